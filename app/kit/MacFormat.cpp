#include "kit/MacFormat.h"

#include "platform/L10n.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace hushtally::MacFormat {
namespace {

constexpr auto noValue = u"—";
constexpr int minutesPerDay = 1440;

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The locale's whole-number format; the locale's own rounding (half to even) applies.
QString wholeNumber(double value, bool asPercent) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = L10n::formattingLocale();
    std::unique_ptr<icu::NumberFormat> format(asPercent ? icu::NumberFormat::createPercentInstance(locale, status)
                                                        : icu::NumberFormat::createInstance(locale, status));
    if (U_FAILURE(status) || !format) return QString::number(std::nearbyint(asPercent ? value * 100 : value));
    format->setMaximumFractionDigits(0);
    format->setMinimumFractionDigits(0);
    icu::UnicodeString text;
    format->format(value, text);
    return fromIcu(text);
}

// Midnight at the end of a day in a 24-hour clock's pattern: "k" counts the hours 1 to 24, so the
// pattern with "k" for "H" writes 24 (pattern letters inside quotes are text and stay).
QString endOfDay(const QString& pattern) {
    QString counted = pattern;
    bool quoted = false;
    for (QChar& character : counted) {
        if (character == u'\'') quoted = !quoted;
        if (!quoted && character == u'H') character = u'k';
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString(reinterpret_cast<const UChar*>(counted.utf16()), static_cast<int32_t>(counted.size())),
                                 L10n::formattingLocale(), status);
    if (U_FAILURE(status)) return QStringLiteral("24:00");
    format.setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString text;
    format.format(Date{0}.unixSeconds() * 1000.0, text);
    return fromIcu(text);
}

// The whole minutes of a finite count of seconds, held within the 64-bit range.
std::int64_t wholeMinutes(double seconds) {
    const double minutes = std::trunc(seconds / 60);
    constexpr double limit = 9.2e18;
    if (minutes >= limit) return static_cast<std::int64_t>(limit);
    if (minutes <= -limit) return -static_cast<std::int64_t>(limit);
    return static_cast<std::int64_t>(minutes);
}

}  // namespace

QString duration(double seconds) {
    if (!std::isfinite(seconds)) return QString::fromUtf16(noValue);
    const std::int64_t minutes = wholeMinutes(seconds);
    if (minutes == 0) return seconds > 0 ? L10n::string("<1 分钟") : L10n::string("0 分钟");
    if (minutes > 59) {
        return L10n::format("%@小时%@%@分钟", QString::number(minutes / 60), QStringLiteral(" "),
                            QString::number(minutes % 60));
    }
    return L10n::format("%lld 分钟", minutes);
}

std::string_view clockSkeleton(ClockStyle style) {
    // "j" is the locale's own hour with its day period where it counts 12 hours.
    return style == ClockStyle::axis ? "HHmm" : "jmm";
}

QString time(Date date, const Calendar& calendar, ClockStyle style) { return TimeFormat(calendar, style)(date); }

QString timeOfDay(int minutes, ClockStyle style) {
    const Calendar utc = Calendar::gregorianUTC();
    const int minute = std::clamp(minutes, 0, minutesPerDay);
    const LocalizedDateFormatter formatter = L10n::dateFormatter(clockSkeleton(style), utc);
    const QString pattern = formatter.pattern();
    if (minute == minutesPerDay && pattern.contains(u'H')) return endOfDay(pattern);
    return formatter.string(Date{minute * 60.0});
}

TimeFormat::TimeFormat(const Calendar& calendar, ClockStyle style)
    : formatter_(L10n::dateFormatter(clockSkeleton(style), calendar)) {}

// Finding a skeleton's pattern and building its formatter costs far more than formatting, and a page
// formats many dates with the same few skeletons. Each thread keeps the formatters it made (they are
// not to be shared between threads), keyed by everything the text depends on besides the instant, so
// a change of language or zone simply makes new ones. The bound only keeps a stream of zones from
// growing the cache.
const LocalizedDateFormatter& dateFormatter(std::string_view skeleton, const Calendar& calendar) {
    constexpr std::size_t largestCache = 32;
    thread_local std::map<std::string, LocalizedDateFormatter, std::less<>> formatters;
    const icu::Locale locale = L10n::formattingLocale();
    std::string key = locale.getName();
    key.append(1, '\n').append(skeleton).append(1, '\n').append(calendar.timeZoneIdentifier());
    key.append(1, '\n').append(std::to_string(calendar.firstWeekday()) + std::to_string(calendar.minimumDaysInFirstWeek()));
    if (const auto found = formatters.find(key); found != formatters.end()) return found->second;
    if (formatters.size() >= largestCache) formatters.clear();
    return formatters.emplace(std::move(key), L10n::dateFormatter(skeleton, calendar, locale)).first->second;
}

QString date(Date date, std::string_view skeleton, const Calendar& calendar) {
    return dateFormatter(skeleton, calendar).string(date);
}

QString decibels(std::optional<double> level) {
    if (!level || !std::isfinite(*level)) return QString::fromUtf16(noValue);
    return wholeNumber(*level, false);
}

QString percent(double fraction) {
    if (!std::isfinite(fraction)) return QString::fromUtf16(noValue);
    return wholeNumber(fraction, true);
}

}  // namespace hushtally::MacFormat

namespace hushtally::ChartMeasureText {

QString duration(double seconds) { return MacFormat::duration(std::round(seconds)); }

QString level(double decibels) { return MacFormat::decibels(decibels) + QStringLiteral(" dB(A)"); }

}  // namespace hushtally::ChartMeasureText
