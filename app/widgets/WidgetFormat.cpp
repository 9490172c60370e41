#include "widgets/WidgetFormat.h"

#include "platform/L10n.h"

#include <unicode/locid.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace hushtally::WidgetFormat {
namespace {

// About 31 million years: far beyond any listening, and exact as an integer.
constexpr double largestSeconds = 1e15;

}  // namespace

std::int64_t wholeSeconds(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    const double rounded = std::round(seconds);
    if (rounded < 1) return 0;
    return static_cast<std::int64_t>(std::min(rounded, largestSeconds));
}

Components components(double seconds) {
    const std::int64_t total = wholeSeconds(seconds);
    return Components{total / 3600, (total % 3600) / 60, total % 60};
}

QString duration(double seconds, const WidgetLanguage& language) {
    const std::int64_t total = wholeSeconds(seconds);
    const auto parts = components(seconds);
    QString text;
    if (total >= 3600) text = QString::number(parts.hours) + WidgetL10n::text("小时", language) + u' ';
    return text + QString::number(parts.minutes) + WidgetL10n::text("分", language);
}

QString decibels(std::optional<double> level) {
    if (!level || !std::isfinite(*level)) return QStringLiteral("—");
    return WidgetFormat::level(level) + QStringLiteral(" dB");
}

QString level(std::optional<double> level) {
    if (!level || !std::isfinite(*level)) return QStringLiteral("—");
    // Adding zero turns a rounded -0 into 0.
    return QString::number(std::round(*level) + 0.0, 'f', 0);
}

namespace {

// Everything a formatted date depends on besides the instant: language, template, zone and week rules.
std::string formatterKey(std::string_view dateTemplate, const WidgetLanguage& language, const Calendar& calendar) {
    std::string key = language.localeTag;
    key.append(1, '\n').append(dateTemplate).append(1, '\n').append(calendar.timeZoneIdentifier());
    key.append(1, '\n').append(std::to_string(calendar.firstWeekday()) + std::to_string(calendar.minimumDaysInFirstWeek()));
    return key;
}

}  // namespace

const LocalizedDateFormatter& dateFormatter(std::string_view dateTemplate, const WidgetLanguage& language,
                                            const Calendar& calendar) {
    // Languages, templates and zones in use are few; the bound only keeps a hostile stream of them
    // from growing the cache.
    constexpr std::size_t largestCache = 32;
    thread_local std::map<std::string, LocalizedDateFormatter, std::less<>> formatters;
    std::string key = formatterKey(dateTemplate, language, calendar);
    if (const auto found = formatters.find(key); found != formatters.end()) return found->second;
    if (formatters.size() >= largestCache) formatters.clear();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(language.localeTag, status);
    return formatters
        .emplace(std::move(key), L10n::dateFormatter(dateTemplate, calendar, U_SUCCESS(status) ? locale : icu::Locale::getRoot()))
        .first->second;
}

QString date(Date date, std::string_view dateTemplate, const WidgetLanguage& language, const Calendar& calendar) {
    return dateFormatter(dateTemplate, language, calendar).string(date);
}

QString cachedDate(Date date, std::string_view dateTemplate, const WidgetLanguage& language, const Calendar& calendar) {
    // Every model of a timeline labels the same few days; formatting them again is most of a week
    // chart's cost. Keyed by the values the text depends on, never by a formatter's address (which a
    // later language may reuse); bounded like the formatters.
    constexpr std::size_t largestCache = 256;
    thread_local std::map<std::pair<std::string, double>, QString, std::less<>> labels;
    auto key = std::pair(formatterKey(dateTemplate, language, calendar), date.timeIntervalSinceReferenceDate);
    if (const auto found = labels.find(key); found != labels.end()) return found->second;
    if (labels.size() >= largestCache) labels.clear();
    QString label = dateFormatter(dateTemplate, language, calendar).string(date);
    labels.emplace(std::move(key), label);
    return label;
}

}  // namespace hushtally::WidgetFormat
