/*
 * Settles which language a widget speaks and looks its texts up in it. `resolve` derives three
 * codes from the stored preference and the system's locale; `text` and `countedText` then use the
 * table code, and show the key itself, which is the source text, when there is no translation.
 */
#include "widgets/WidgetL10n.h"

#include "platform/L10n.h"
#include "platform/Translations.h"
#include "platform/defaults/UserDefaults.h"

#include <unicode/locid.h>

#include <algorithm>

namespace hushtally {
namespace {

constexpr std::size_t longestTag = 64;

}  // namespace

bool WidgetL10n::isWellFormedTag(std::string_view tag) {
    if (tag.empty() || tag.size() > longestTag) return false;
    const bool plain = std::ranges::all_of(tag, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
    if (!plain) return false;
    UErrorCode status = U_ZERO_ERROR;
    // The view need not end in a null, so its length is passed along; at most 64, it fits the
    // cast.
    const icu::Locale locale = icu::Locale::forLanguageTag(
        icu::StringPiece(tag.data(), static_cast<int32_t>(tag.size())), status);
    // "und" parses without error but yields an empty language, which the length test refuses.
    return U_SUCCESS(status) && !locale.isBogus() && std::string_view(locale.getLanguage()).size() >= 2;
}

WidgetLanguage WidgetL10n::resolve(const UserDefaults* suite, const SystemLocale& system, const Translations& tables) {
    const std::optional<std::string> stored =
        suite ? suite->stringValue(LanguagePreferences::storageKey) : std::optional<std::string>();
    const std::string systemCode = LanguagePreferences::effectiveLanguageCode(std::nullopt, system);
    WidgetLanguage language;
    // `code` keeps a stored value as it is, even a malformed one. With "en_US" the underscore
    // fails the tag check, so `localeTag` takes `tableCode` instead.
    language.code = stored.value_or(systemCode);
    language.tableCode = LanguagePreferences::effectiveLanguageCode(stored, system);
    language.localeTag = isWellFormedTag(language.code) ? language.code : language.tableCode;
    // Borrowed, not owned: the tables must outlive each copy of the language.
    language.translations = &tables;
    return language;
}

namespace {

QString sourceText(std::string_view key) { return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())); }

}  // namespace

QString WidgetL10n::text(std::string_view key, const WidgetLanguage& language) {
    if (language.translations != nullptr) {
        if (auto text = language.translations->text(language.tableCode, key)) return *text;
    }
    return sourceText(key);
}

QString WidgetL10n::countedText(std::string_view key, const WidgetLanguage& language, std::int64_t count) {
    if (language.translations != nullptr) {
        if (auto text = language.translations->countedText(language.tableCode, key, count)) return *text;
    }
    // The fallback is the bare key, whatever the count.
    return sourceText(key);
}

QString WidgetL10n::filled(const QString& format, std::initializer_list<FormatArgument> arguments) {
    return L10n::filled(format, arguments);
}

}  // namespace hushtally
