#pragma once

#include "base/Date.h"
#include "platform/FormatArgument.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Locale;
class SimpleDateFormat;
U_NAMESPACE_END

namespace hushtally {

class Calendar;
class LanguagePreferences;
class Translations;

// A date formatter for one locale, calendar and time zone. Not to be shared between threads.
class LocalizedDateFormatter {
public:
    explicit LocalizedDateFormatter(std::unique_ptr<icu::SimpleDateFormat> format);
    LocalizedDateFormatter(LocalizedDateFormatter&&) noexcept;
    LocalizedDateFormatter& operator=(LocalizedDateFormatter&&) noexcept;
    ~LocalizedDateFormatter();

    QString string(Date date) const;
    // The ICU pattern chosen for the template in this locale.
    QString pattern() const;

private:
    std::unique_ptr<icu::SimpleDateFormat> format_;
};

// Every text the application shows is written in its code in Simplified Chinese, and that text is the
// key under which the chosen language's table holds the translation. Keys are given as string
// literals in the calls themselves (L10n::string, L10n::format, L10n::plural, or L10n::key for a key
// kept in a table of the code), so that the build can gather them for the translation tables.
//
// Every look-up reads the language setting again: a change takes effect at the next look-up. Callable
// from any thread.
class L10n {
public:
    L10n() = delete;

    // The key's text in the effective language's table; the key itself when the table has none.
    static QString string(std::string_view key);
    // string(key) with its placeholders filled (see L10n::filled).
    template <class... Arguments>
    static QString format(std::string_view key, const Arguments&... arguments) {
        return filled(string(key), {FormatArgument(arguments)...});
    }
    // The text of a key that a count stands beside, in the form the language gives that count, with
    // the count filling its first placeholder and the arguments the others:
    // plural("%lld 副耳机", 1) is "1 pair of headphones" in English, plural("天", 2) is "days". The
    // build makes such keys plural messages in the tables; a language with one form (Chinese,
    // Japanese) has one text for every count.
    template <class... Arguments>
    static QString plural(std::string_view key, std::int64_t count, const Arguments&... arguments) {
        return filled(countedString(key, count), {FormatArgument(count), FormatArgument(arguments)...});
    }
    // Marks a literal as a key without looking it up, for keys held in tables and looked up later.
    static constexpr std::string_view key(std::string_view key) { return key; }

    // Fills the placeholders of a localised format: "%@", "%d", "%i", "%u", "%ld", "%lld" (a width with
    // zero padding such as "%02d" pads with zeros), positional forms such as "%1$@" and "%2$lld", and
    // "%%" for a percent sign. Placeholders take the arguments in order, positional ones by number;
    // a missing argument gives empty text. Anything else after a "%" stays as written. The format is
    // never handed to printf.
    static QString filled(const QString& format, std::initializer_list<FormatArgument> arguments);
    static QString filled(const QString& format, std::span<const FormatArgument> arguments);
    // The form of the key's text for `count`, its placeholders left as written; the key itself when
    // the table has none.
    static QString countedString(std::string_view key, std::int64_t count);

    // The effective language code with the region of the system's locale ("US" when it has none), as
    // in "zh-Hans_CN" or "en_US".
    static std::string localeIdentifier();
    static QLocale locale();
    // The same locale for ICU's number and date formats.
    static icu::Locale formattingLocale();

    // A duration in words: "不足 1 分钟" (looked up) for more than 0 and less than 60 seconds; otherwise
    // whole hours and minutes in full words in the application's locale, leading zero units dropped
    // ("1 hour, 5 minutes", "5 minutes", "0 minutes"); negative as zero.
    static QString durationText(double seconds);
    // A compact duration that needs no locale data, also durationText's fallback: "0 h <1 min" for
    // more than 0 and less than 60 seconds, else whole hours and minutes as "1 h 2 min"; negative and
    // not-a-number as zero.
    static QString compactDurationText(double seconds);

    // A formatter with the best pattern for the ICU skeleton `dateTemplate` (such as "MMMd" or "Hm")
    // in the application's locale, with the calendar's time zone and week rules. A two-letter hour
    // ("HHmm") is kept two digits long.
    static LocalizedDateFormatter dateFormatter(std::string_view dateTemplate, const Calendar& calendar);
    // The same in a locale of the caller's (the widget host's language has its own).
    static LocalizedDateFormatter dateFormatter(std::string_view dateTemplate, const Calendar& calendar,
                                                const icu::Locale& locale);

    enum class DateStyle { omitted, numeric, abbreviated, long_, complete };
    enum class TimeStyle { omitted, shortened, standard, complete };
    // A date in the application's locale, Gregorian, in the process's time zone.
    static QString dateText(Date date, DateStyle dateStyle = DateStyle::abbreviated,
                            TimeStyle timeStyle = TimeStyle::omitted);

    // The language state and tables that look-ups read. The application installs its own at start
    // and keeps the guard for its whole run (workers read it); tests install theirs per case. Both
    // objects must outlive the guard. Look-ups read the newest installation still alive, so guards
    // may go in any order. Destroying a guard waits for the look-ups reading it on other threads, so
    // its objects may go right after it, even while workers still look texts up. Without an
    // installation, look-ups answer in the source language with the locale "zh-Hans_US".
    class Installation {
    public:
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;
        ~Installation();

    private:
        friend class L10n;
        struct Binding;
        struct Registry;
        explicit Installation(std::unique_ptr<const Binding> binding);
        static Registry& registry();
        // Calls `read` with the current binding (null without one) while no guard can go away.
        template <class Read>
        static auto withCurrent(const Read& read);

        std::unique_ptr<const Binding> binding_;
    };
    [[nodiscard]] static std::unique_ptr<Installation> install(const LanguagePreferences& preferences,
                                                               const Translations& translations);

private:
    // The key's text in the effective language, in the form for `count` when there is one.
    static QString translated(std::string_view key, std::optional<std::int64_t> count);
};

}  // namespace hushtally
