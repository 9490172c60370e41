#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hushtally {

// The user-interface language setting. Raw values are the stored texts.
enum class AppLanguage {
    system,
    simplifiedChinese,
    traditionalChinese,
    english,
    german,
    japanese,
    french,
};

namespace AppLanguages {

inline constexpr std::array<AppLanguage, 7> allCases{
    AppLanguage::system,  AppLanguage::simplifiedChinese, AppLanguage::traditionalChinese, AppLanguage::english,
    AppLanguage::german,  AppLanguage::japanese,          AppLanguage::french,
};

// The language codes the application ships, the source language (whose texts are the keys) first.
inline constexpr std::string_view sourceLanguageCode = "zh-Hans";
inline constexpr std::array<std::string_view, 6> shippedCodes{"zh-Hans", "zh-Hant", "en", "de", "ja", "fr"};

std::string_view rawValue(AppLanguage language);
// Any text other than the seven raw values gives no language.
std::optional<AppLanguage> fromRawValue(std::string_view rawValue);
bool isShippedCode(std::string_view code);

// "跟随系统" looked up for `system`; the others in their own language, never translated.
QString title(AppLanguage language);

// The first shipped language among the system's preferred languages, most preferred first, in any of
// the forms the system uses ("de-DE", "de_DE.UTF-8", "zh-Hant-TW", "zh_HK"): Chinese goes by script,
// else by region (Taiwan, Hong Kong and Macao write Traditional). Absent when none is shipped.
std::optional<std::string> preferredShippedCode(const QStringList& preferredLanguages);

}  // namespace AppLanguages

}  // namespace hushtally
