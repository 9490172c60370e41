#pragma once

#include "base/Calendar.h"
#include "base/Date.h"
#include "platform/L10n.h"

#include <QString>

#include <optional>

// The one place where the window turns numbers and dates into text, in the application's language
// rather than the system's, so that a figure reads the same on every card.
namespace hushtally::MacFormat {

// Whole minutes, never rounded up: "<1 分钟" for a part of a minute, "%lld 分钟" up to 59 minutes
// (negative counts included), else hours and minutes. Not-a-number and infinite seconds give "—".
QString duration(double seconds);

// Hour and minute in two digits each, in the locale's hour cycle without a day-period marker.
QString time(Date date, const Calendar& calendar);

// `time` for many dates of one calendar: making the formatter costs far more than using it, so a
// list of times (axis labels, a page's figures) makes it once.
class TimeFormat {
public:
    explicit TimeFormat(const Calendar& calendar);
    QString operator()(Date date) const { return formatter_.string(date); }

private:
    LocalizedDateFormatter formatter_;
};

// The date in the best pattern for the ICU skeleton in the application's locale.
QString date(Date date, std::string_view skeleton, const Calendar& calendar);

// Whole decibels ("—" without a level), rounded half to even as the locale's number format does.
QString decibels(std::optional<double> level);

// A fraction as a whole percentage in the application's locale (0.25 → "25%").
QString percent(double fraction);

}  // namespace hushtally::MacFormat

// The value texts of the trend chart's two measures.
namespace hushtally::ChartMeasureText {

// Seconds rounded half away from zero first, then a duration.
QString duration(double seconds);
// Whole decibels followed by " dB(A)".
QString level(double decibels);

}  // namespace hushtally::ChartMeasureText
