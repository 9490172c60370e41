/*
 * Converts between the language setting, its stored text and the codes the application ships. The
 * enum's numeric values index the tables, so enum, rawValues and allCases must keep one order.
 * System locale names take a separate path: each is reduced to lower-case subtags and matched, and
 * the first that fits decides.
 */
#include "platform/AppLanguage.h"

#include "platform/L10n.h"

#include <algorithm>

namespace hushtally {

namespace {

// Entry n belongs to enumerator n; a new language needs the same position in the enum, here and in
// allCases.
constexpr std::array<std::string_view, 7> rawValues{"system", "zh-Hans", "zh-Hant", "en", "de", "ja", "fr"};

std::optional<std::string> shippedCodeFor(const QString& preference) {
    // "zh_TW.UTF-8@variant" → subtags zh, tw
    QString tag = preference.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    // Locale names join subtags with underscores and language tags with hyphens; one form lets a
    // single split serve both.
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    const QStringList subtags = tag.toLower().split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (subtags.isEmpty()) return std::nullopt;
    const QString& language = subtags.front();
    if (language == QStringLiteral("zh")) {
        // Script is tested before region, so "zh-Hans-HK" gives "zh-Hans" although it names hk.
        if (subtags.contains(QStringLiteral("hant"))) return "zh-Hant";
        if (subtags.contains(QStringLiteral("hans"))) return "zh-Hans";
        for (const char* region : {"tw", "hk", "mo"}) {
            if (subtags.contains(QLatin1String(region))) return "zh-Hant";
        }
        return "zh-Hans";
    }
    // Only the language subtag counts here: "de_DE.UTF-8" gives "de", while "C" becomes "c" and
    // matches nothing.
    const std::string code = language.toStdString();
    if (AppLanguages::isShippedCode(code)) return code;
    return std::nullopt;
}

}  // namespace

std::string_view AppLanguages::rawValue(AppLanguage language) { return rawValues[static_cast<std::size_t>(language)]; }

std::optional<AppLanguage> AppLanguages::fromRawValue(std::string_view rawValue) {
    const auto found = std::find(rawValues.begin(), rawValues.end(), rawValue);
    if (found == rawValues.end()) return std::nullopt;
    // The position carries over: "de" is found at 4, and allCases[4] is german.
    return allCases[static_cast<std::size_t>(found - rawValues.begin())];
}

bool AppLanguages::isShippedCode(std::string_view code) {
    return std::find(shippedCodes.begin(), shippedCodes.end(), code) != shippedCodes.end();
}

QString AppLanguages::title(AppLanguage language) {
    switch (language) {
    case AppLanguage::system: return L10n::string("跟随系统");
    case AppLanguage::simplifiedChinese: return QStringLiteral("简体中文");
    case AppLanguage::traditionalChinese: return QStringLiteral("繁體中文");
    case AppLanguage::english: return QStringLiteral("English");
    case AppLanguage::german: return QStringLiteral("Deutsch");
    case AppLanguage::japanese: return QStringLiteral("日本語");
    case AppLanguage::french: return QStringLiteral("Français");
    }
    return {};
}

std::optional<std::string> AppLanguages::preferredShippedCode(const QStringList& preferredLanguages) {
    for (const QString& preference : preferredLanguages) {
        if (auto code = shippedCodeFor(preference)) return code;
    }
    return std::nullopt;
}

}  // namespace hushtally
