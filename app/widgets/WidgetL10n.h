#pragma once

#include "platform/FormatArgument.h"
#include "platform/LanguagePreferences.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace hushtally {

class Translations;
class UserDefaults;

// The language a render uses, read once from the shared suite at the start of the render, so that
// every text and date of one picture is in one language.
struct WidgetLanguage {
    // The suite's "appLanguage" as written, else the system's preferred shipped language.
    std::string code;
    // The shipped language whose table gives the texts: `code` when it is shipped, else the system's
    // preferred one. Only shipped codes ever reach the table loader.
    std::string tableCode;
    // The locale of dates and numbers: `code` when it is a well-formed language tag, else `tableCode`;
    // no region is added.
    std::string localeTag;
    const Translations* translations = nullptr;
};

// The widgets' text look-up: keys are the Simplified Chinese source texts, written as the literal
// that opens each call of `text`, `format` or `plural`, so that the build gathers them into the same tables as
// the application's.
class WidgetL10n {
public:
    WidgetL10n() = delete;

    // `suite` is the shared suite opened read-only, null when it cannot be opened.
    static WidgetLanguage resolve(const UserDefaults* suite, const SystemLocale& system, const Translations& tables);

    // The key's text in the language's table; the key itself when the table has none.
    static QString text(std::string_view key, const WidgetLanguage& language);
    template <class... Arguments>
    static QString format(std::string_view key, const WidgetLanguage& language, const Arguments&... arguments) {
        return filled(text(key, language), {FormatArgument(arguments)...});
    }
    // The key's text in the form the language gives `count`, the count filling its first placeholder
    // (as L10n::plural).
    template <class... Arguments>
    static QString plural(std::string_view key, const WidgetLanguage& language, std::int64_t count,
                          const Arguments&... arguments) {
        return filled(countedText(key, language, count), {FormatArgument(count), FormatArgument(arguments)...});
    }

    // True for a BCP 47 language tag that ICU parses whole (letters, digits and hyphens).
    static bool isWellFormedTag(std::string_view tag);

private:
    static QString countedText(std::string_view key, const WidgetLanguage& language, std::int64_t count);
    static QString filled(const QString& format, std::initializer_list<FormatArgument> arguments);
};

}  // namespace hushtally
