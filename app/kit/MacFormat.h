#pragma once

#include "base/Calendar.h"
#include "base/Date.h"
#include "platform/L10n.h"

#include <QString>

#include <optional>
#include <string_view>

// The one place where the window turns numbers and dates into text, in the application's language
// rather than the system's, so that a figure reads the same on every card.
namespace hushtally::MacFormat {

// Whole minutes, never rounded up: "<1 分钟" for a part of a minute, "%lld 分钟" up to 59 minutes
// (negative counts included), else hours and minutes. Not-a-number and infinite seconds give "—".
QString duration(double seconds);

// How a time of day is written. A time never leaves the half of the day open: where the locale's
// clock counts 12 hours it carries the day-period marker ("8:17 PM", "下午8:17"), where it counts 24
// it has none ("20:17", and "19:40" or "07:05" in Chinese in China).
enum class ClockStyle {
    // Every time a person reads on its own: a figure, a span, a readout's title.
    marked,
    // Chart axes, where labels stand close together and a marker would crowd them: always 24 hours
    // with two-digit hours ("06:00", "18:00") in the locale's separator.
    axis,
};

// The ICU skeleton of a clock style, for a format that puts a date before the time ("MMMd" + this).
std::string_view clockSkeleton(ClockStyle style);

QString time(Date date, const Calendar& calendar, ClockStyle style = ClockStyle::marked);

// A minute of the day (0 to 1440) for a chart whose values are minutes rather than dates. The day's
// end reads "24:00" where the clock counts 24 hours, and as midnight where it counts 12.
QString timeOfDay(int minutes, ClockStyle style);

// `time` for many dates of one calendar: making the formatter costs far more than using it, so a
// list of times (axis labels, a page's figures) makes it once.
class TimeFormat {
public:
    explicit TimeFormat(const Calendar& calendar, ClockStyle style = ClockStyle::marked);
    QString operator()(Date date) const { return formatter_.string(date); }

private:
    LocalizedDateFormatter formatter_;
};

// The formatter for the ICU skeleton in the application's locale, made once on each thread for each
// language, zone and week rule and kept: making one costs far more than using it. The reference holds
// until this thread next asks for a formatter it has not made yet.
const LocalizedDateFormatter& dateFormatter(std::string_view skeleton, const Calendar& calendar);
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
