/*
 * Looks up translated texts, fills their placeholders, and formats durations and dates for the
 * language and region in force. A guard from install() registers a binding to the preferences and
 * tables, and look-ups read the newest binding still alive under a shared lock. With none
 * registered, a key is its own text and the region is US. The locale identifier built from the
 * binding feeds both Qt and ICU, so language and region reach number, duration and date formats
 * the same way.
 */
#include "platform/L10n.h"

#include "base/Calendar.h"
#include "platform/LanguagePreferences.h"
#include "platform/Translations.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <cmath>
#include <string>
#include <vector>

namespace hushtally {

// Holds references, not copies: both objects must outlive the guard that owns this binding.
struct L10n::Installation::Binding {
    const LanguagePreferences& preferences;
    const Translations& translations;
};

namespace {

// Durations beyond this (about 31 million years) are shown as this.
constexpr double largestDuration = 1e15;

// Both types hold UTF-16, so the units are copied as they are. The length is passed because
// getBuffer() does not promise a terminating null.
QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::UnicodeString toIcu(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

// A language tag needs hyphens, so "en_DE" becomes "en-DE" before `keywords` (an extension such as
// "-u-ca-gregory") is appended. A tag that ICU rejects gives the US locale.
icu::Locale icuLocale(std::string_view keywords = {}) {
    std::string tag = L10n::localeIdentifier();
    std::replace(tag.begin(), tag.end(), '_', '-');
    tag += keywords;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    return U_FAILURE(status) ? icu::Locale::getUS() : locale;
}

// Only ASCII digits count; QChar::isDigit() would also accept digits of other scripts.
bool isDigit(QChar character) { return character >= u'0' && character <= u'9'; }

// Pads an integer text to `width` digits with zeros after its sign; other texts stay as they are.
QString zeroPadded(QString text, qsizetype width) {
    // The width counts digits without the sign: "-5" at width 3 becomes "-005", where printf would
    // give "-05".
    const bool negative = text.startsWith(u'-');
    const qsizetype digits = text.size() - (negative ? 1 : 0);
    const bool isInteger = digits > 0 && std::all_of(text.begin() + (negative ? 1 : 0), text.end(), isDigit);
    if (!isInteger || digits >= width) return text;
    text.insert(negative ? 1 : 0, QString(width - digits, u'0'));
    return text;
}

}  // namespace

// The installations alive, oldest first. Look-ups hold the lock shared for their whole read; a guard
// going away takes it alone, so it waits for them.
struct L10n::Installation::Registry {
    std::shared_mutex mutex;
    // Not owned: each pointer belongs to an Installation, which adds it when constructed and
    // erases it when destroyed.
    std::vector<const Binding*> alive;
};

// Never destroyed: a guard may outlive static destruction.
L10n::Installation::Registry& L10n::Installation::registry() {
    static auto* const registry = new Registry;
    return *registry;
}

// `read` runs with the lock held, so it must not look anything up again, install, or drop a guard:
// locking this mutex twice on one thread is undefined and can deadlock. It gets null when nothing
// is installed. The plain `auto` returns results by value, so no reference into the binding leaves
// the lock.
template <class Read>
auto L10n::Installation::withCurrent(const Read& read) {
    auto& installed = registry();
    const std::shared_lock lock(installed.mutex);
    return read(installed.alive.empty() ? nullptr : installed.alive.back());
}

L10n::Installation::Installation(std::unique_ptr<const Binding> binding) : binding_(std::move(binding)) {
    auto& installed = registry();
    const std::unique_lock lock(installed.mutex);
    installed.alive.push_back(binding_.get());
}

// Erasing by pointer lets guards go in any order; when the newest goes, the one before it is
// current again. The body runs before `binding_` is freed, so no look-up can find a dangling
// pointer.
L10n::Installation::~Installation() {
    auto& installed = registry();
    const std::unique_lock lock(installed.mutex);
    std::erase(installed.alive, binding_.get());
}

std::unique_ptr<L10n::Installation> L10n::install(const LanguagePreferences& preferences,
                                                  const Translations& translations) {
    return std::unique_ptr<Installation>(
        new Installation(std::make_unique<const Installation::Binding>(Installation::Binding{preferences, translations})));
}

QString L10n::string(std::string_view key) { return translated(key, std::nullopt); }

QString L10n::countedString(std::string_view key, std::int64_t count) { return translated(key, count); }

// The language code is asked for on each call and nothing is cached here. Without a matching text
// the key itself is shown, so a key must be readable UTF-8 text.
QString L10n::translated(std::string_view key, std::optional<std::int64_t> count) {
    return Installation::withCurrent([key, count](const Installation::Binding* binding) {
        if (binding != nullptr) {
            const std::string code = binding->preferences.effectiveLanguageCode();
            const Translations& tables = binding->translations;
            if (auto text = count ? tables.countedText(code, key, *count) : tables.text(code, key)) return *text;
        }
        return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
    });
}

QString L10n::filled(const QString& format, std::initializer_list<FormatArgument> arguments) {
    return filled(format, std::span<const FormatArgument>(arguments.begin(), arguments.size()));
}

// Builds the result in one pass and never scans inserted text again, so a '%' inside an argument
// stays as it is. With the arguments 7 and "a", "%2$@ / %1$03d" gives "a / 007".
QString L10n::filled(const QString& format, std::span<const FormatArgument> arguments) {
    QString result;
    result.reserve(format.size());
    std::size_t nextArgument = 0;
    const qsizetype length = format.size();
    qsizetype position = 0;
    while (position < length) {
        const qsizetype percent = format.indexOf(u'%', position);
        if (percent < 0) {
            result += QStringView(format).sliced(position);
            break;
        }
        result += QStringView(format).sliced(position, percent - position);
        qsizetype cursor = percent + 1;
        if (cursor < length && format[cursor] == u'%') {
            result += u'%';
            position = cursor + 1;
            continue;
        }
        // "%<n>$" picks argument n (from 1).
        std::optional<std::size_t> argumentNumber;
        qsizetype digitsEnd = cursor;
        while (digitsEnd < length && isDigit(format[digitsEnd])) ++digitsEnd;
        // Digits are an argument number only when '$' follows; otherwise the cursor stays and they
        // are read again below as zero flag and width, as in "%02d".
        if (digitsEnd > cursor && digitsEnd < length && format[digitsEnd] == u'$') {
            argumentNumber = QStringView(format).sliced(cursor, digitsEnd - cursor).toULongLong();
            cursor = digitsEnd + 1;
        }
        // The zero is not skipped: the width loop reads it as a leading digit, which adds nothing.
        const bool zeroPadding = cursor < length && format[cursor] == u'0';
        qsizetype width = 0;
        // Stopping once the width reaches 100 keeps it at 999 or less, so a long run of digits can
        // neither overflow it nor ask for huge padding.
        while (cursor < length && isDigit(format[cursor]) && width < 100) {
            width = width * 10 + format[cursor].digitValue();
            ++cursor;
        }
        while (cursor < length && format[cursor] == u'l') ++cursor;
        if (cursor >= length || !QStringView(u"@diu").contains(format[cursor])) {
            // Not a placeholder of ours: kept as written.
            result += QStringView(format).sliced(percent, cursor - percent);
            // Resumes at the character that did not fit, which may itself be a '%' that starts a
            // real placeholder.
            position = cursor;
            continue;
        }
        // A numbered placeholder does not advance the running count: "%2$@ %@" takes argument 2,
        // then argument 1. A number past the end inserts nothing.
        const std::size_t index = argumentNumber ? *argumentNumber - 1 : nextArgument++;
        // "%0$@" names no argument: its index wraps past the end.
        QString text = index < arguments.size() ? arguments[index].text : QString();
        // A width without the zero flag is read but has no effect: "%5d" is not padded with
        // spaces.
        if (format[cursor] != u'@' && zeroPadding) text = zeroPadded(std::move(text), width);
        result += text;
        position = cursor + 1;
    }
    return result;
}

// Joins the app's language with the system's region: "en" on a system set to DE gives "en_DE". An
// empty region counts as US.
std::string L10n::localeIdentifier() {
    return Installation::withCurrent([](const Installation::Binding* binding) {
        if (binding == nullptr) return std::string(AppLanguages::sourceLanguageCode) + "_US";
        const QString region = binding->preferences.systemLocale().regionCode;
        return binding->preferences.effectiveLanguageCode() + "_" +
               (region.isEmpty() ? std::string("US") : region.toStdString());
    });
}

icu::Locale L10n::formattingLocale() { return icuLocale(std::string_view{}); }

// The language code may contain hyphens, so the separators are made uniform: "zh-Hans_CN" becomes
// "zh_Hans_CN".
QLocale L10n::locale() {
    QString identifier = QString::fromStdString(localeIdentifier());
    identifier.replace(u'-', u'_');
    return QLocale(identifier);
}

// 3725 seconds are 62 whole minutes, shown as 1 hour and 2 minutes; seconds are cut off, not
// rounded. Zero and negative values show 0 minutes.
QString L10n::durationText(double seconds) {
    if (seconds > 0 && seconds < 60) return L10n::string("不足 1 分钟");
    // NaN is handled first because std::clamp would pass it through. Clamping must come before the
    // cast, since converting a double outside the integer's range is undefined; infinity ends at
    // the upper bound.
    const double clamped = std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, largestDuration);
    const auto minutes = static_cast<std::int64_t>(clamped / 60);
    UErrorCode status = U_ZERO_ERROR;
    const icu::MeasureFormat format(icuLocale(), UMEASFMT_WIDTH_WIDE, status);
    std::vector<icu::Measure> measures;
    if (minutes >= 60) measures.emplace_back(icu::Formattable(minutes / 60), icu::MeasureUnit::createHour(status), status);
    measures.emplace_back(icu::Formattable(minutes % 60), icu::MeasureUnit::createMinute(status), status);
    icu::UnicodeString text;
    icu::FieldPosition field;
    format.formatMeasures(measures.data(), static_cast<std::int32_t>(measures.size()), text, field, status);
    // ICU calls do nothing once `status` holds a failure, so this one check covers all the steps
    // above.
    if (U_FAILURE(status) || text.isEmpty()) return compactDurationText(clamped);
    return fromIcu(text);
}

// Fixed text without look-up or ICU, so it also serves as the fallback of durationText(). Hours
// are written even when zero: 300 seconds give "0 h 5 min".
QString L10n::compactDurationText(double seconds) {
    if (seconds > 0 && seconds < 60) return QStringLiteral("0 h <1 min");
    const double clamped = std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, largestDuration);
    const auto minutes = static_cast<std::int64_t>(clamped / 60);
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

namespace {

// Making a pattern generator loads the locale's data and costs far more than a look-up in it: each
// thread keeps the last locale's. A generator is not for two threads at once.
icu::DateTimePatternGenerator* patternGenerator(const icu::Locale& locale) {
    // The returned pointer stays owned by this thread's cache and is valid until the next call
    // here with another locale.
    thread_local std::unique_ptr<icu::DateTimePatternGenerator> generator;
    thread_local std::string generatorLocale;
    if (!generator || generatorLocale != locale.getName()) {
        UErrorCode status = U_ZERO_ERROR;
        generator.reset(icu::DateTimePatternGenerator::createInstance(locale, status));
        // A null generator is tried again on the next call, even for the same locale; meanwhile
        // the caller uses its template as the pattern.
        if (U_FAILURE(status)) generator.reset();
        generatorLocale = locale.getName();
    }
    return generator.get();
}

}  // namespace

LocalizedDateFormatter L10n::dateFormatter(std::string_view dateTemplate, const Calendar& calendar) {
    return dateFormatter(dateTemplate, calendar, icuLocale());
}

// The template names the fields wanted, and the generator arranges them for the locale: "MMMd"
// becomes "MMM d" in US English.
LocalizedDateFormatter L10n::dateFormatter(std::string_view dateTemplate, const Calendar& calendar,
                                           const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString pattern = toIcu(dateTemplate);
    if (icu::DateTimePatternGenerator* generator = patternGenerator(locale)) {
        // A template that writes its hour with two letters ("HHmm") keeps two digits where the
        // locale's own pattern has one (Japanese "H:mm"): chart axes line their hours up.
        const bool twoDigitHour = dateTemplate.find("HH") != std::string_view::npos;
        const icu::UnicodeString best = generator->getBestPattern(
            pattern, twoDigitHour ? UDATPG_MATCH_HOUR_FIELD_LENGTH : UDATPG_MATCH_NO_OPTIONS, status);
        if (U_SUCCESS(status)) pattern = best;
    }
    // Reset because ICU would refuse the calls below if the pattern search had left a failure
    // here.
    status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    // Always Gregorian, whatever calendar the locale prefers. It takes ownership of the time zone;
    // ICU answers an unknown identifier with a zone that behaves as GMT.
    auto gregorian = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(toIcu(calendar.timeZoneIdentifier())), locale, status);
    // The cast relies on firstWeekday() counting as ICU does, from 1 for Sunday to 7 for Saturday.
    // Both week settings replace the locale's defaults and decide the week numbers.
    gregorian->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(calendar.firstWeekday()));
    gregorian->setMinimalDaysInFirstWeek(static_cast<std::uint8_t>(calendar.minimumDaysInFirstWeek()));
    // The format deletes its former calendar and owns this one, hence release(); the time zone
    // comes with it.
    format->adoptCalendar(gregorian.release());
    return LocalizedDateFormatter(std::move(format));
}

QString L10n::dateText(Date date, DateStyle dateStyle, TimeStyle timeStyle) {
    if (dateStyle == DateStyle::omitted && timeStyle == TimeStyle::omitted) return {};
    // Both tables are indexed by the enum's value, so their order must follow DateStyle and
    // TimeStyle; a new enumerator needs an entry at the same place.
    constexpr icu::DateFormat::EStyle dateStyles[] = {icu::DateFormat::kNone, icu::DateFormat::kShort,
                                                      icu::DateFormat::kMedium, icu::DateFormat::kLong,
                                                      icu::DateFormat::kFull};
    constexpr icu::DateFormat::EStyle timeStyles[] = {icu::DateFormat::kNone, icu::DateFormat::kShort,
                                                      icu::DateFormat::kMedium, icu::DateFormat::kFull};
    // No zone is set here, so times appear in ICU's default time zone, unlike dateFormatter(),
    // which takes the calendar's.
    const std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        dateStyles[static_cast<int>(dateStyle)], timeStyles[static_cast<int>(timeStyle)], icuLocale("-u-ca-gregory")));
    if (!format) return {};
    icu::UnicodeString text;
    // ICU counts in milliseconds since 1970, hence the factor.
    format->format(date.unixSeconds() * 1000.0, text);
    return fromIcu(text);
}

LocalizedDateFormatter::LocalizedDateFormatter(std::unique_ptr<icu::SimpleDateFormat> format)
    : format_(std::move(format)) {}
// Moving leaves the source without a format; string() and pattern() must not be called on it
// afterwards.
LocalizedDateFormatter::LocalizedDateFormatter(LocalizedDateFormatter&&) noexcept = default;
LocalizedDateFormatter& LocalizedDateFormatter::operator=(LocalizedDateFormatter&&) noexcept = default;
LocalizedDateFormatter::~LocalizedDateFormatter() = default;

QString LocalizedDateFormatter::string(Date date) const {
    icu::UnicodeString text;
    format_->format(date.unixSeconds() * 1000.0, text);
    return fromIcu(text);
}

// Gives the pattern in use, after the locale's generator has arranged the template, not the
// template that was asked for.
QString LocalizedDateFormatter::pattern() const {
    icu::UnicodeString pattern;
    format_->toPattern(pattern);
    return fromIcu(pattern);
}

}  // namespace hushtally
