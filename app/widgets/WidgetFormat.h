#pragma once

#include "base/Calendar.h"
#include "base/Date.h"
#include "platform/L10n.h"
#include "widgets/WidgetL10n.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

// The widgets' figures as text. Durations count whole seconds, halves away from zero; levels are
// rounded the same way (the application's window rounds its own figures with ICU, halves to even: a
// level of 72.5 reads 72 there and 73 here, each as its own design has it).
namespace hushtally::WidgetFormat {

struct Components {
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
    friend bool operator==(const Components&, const Components&) = default;
};

// The one rounding of seconds: halves away from zero, below 1 and anything not finite as 0, and
// clamped before the integer conversion (a snapshot may hold any double).
std::int64_t wholeSeconds(double seconds);
Components components(double seconds);

// "1小时 5分", "45分", "0分" in the widget's language.
QString duration(double seconds, const WidgetLanguage& language);
// "72 dB", or "—" without a level.
QString decibels(std::optional<double> level);
// The level's whole number alone ("73" for 72.5, "95" for 95.4), or "—" without a level. Printed from
// the rounded double, never through an integer that a huge stored level would overflow.
QString level(std::optional<double> level);
// The date through the localised pattern of an ICU skeleton ("EEEEE", "MMMd"), in the language's
// locale and the calendar's zone.
QString date(Date date, std::string_view dateTemplate, const WidgetLanguage& language, const Calendar& calendar);
// As `date`, remembering the texts it made on this thread (the same days recur in every entry).
QString cachedDate(Date date, std::string_view dateTemplate, const WidgetLanguage& language, const Calendar& calendar);
// The same formatter for many dates: finding the localised pattern costs far more than formatting, so
// each thread keeps the formatters it made for a language, template and zone (a few at most). Valid
// until the next call on the same thread.
const LocalizedDateFormatter& dateFormatter(std::string_view dateTemplate, const WidgetLanguage& language,
                                            const Calendar& calendar);

}  // namespace hushtally::WidgetFormat
