#pragma once

#include "platform/AppLanguage.h"

#include <QString>
#include <QStringList>

#include <expected>
#include <optional>
#include <string>

namespace hushtally {

class EventHub;
class UserDefaults;
struct DefaultsError;

// What the system says about languages: its preferred languages, most preferred first, and the region
// of its current locale (empty when it has none).
struct SystemLocale {
    QStringList preferredLanguages;
    QString regionCode;

    // From the process environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG through QLocale).
    static SystemLocale current();
};

// The user's language choice, stored as the raw value under "appLanguage" in the standard defaults,
// and its effective code mirrored under the same key into the application group's suite for the
// widget host. Reads are safe from any thread (localisation runs on workers too); changes come from
// the main thread.
class LanguagePreferences {
public:
    static constexpr const char* storageKey = "appLanguage";

    // `appGroupSuite` is null when the suite could not be opened: nothing is mirrored then.
    LanguagePreferences(UserDefaults& standard, UserDefaults* appGroupSuite, EventHub& hub, SystemLocale system);

    // A missing value, a value that is not text or a text that names no language all read as `system`.
    AppLanguage storedLanguage() const;
    // The stored language's code; for `system` the system's first preferred shipped language, else
    // "zh-Hans". Never "system".
    std::string effectiveLanguageCode() const;
    const SystemLocale& systemLocale() const { return system_; }

    // Does nothing when `language` equals the stored choice. Otherwise stores it, mirrors the effective
    // code and posts "Hushtally.languageChanged" (no object). A choice the standard defaults refuse is
    // neither mirrored nor posted: the stored language stays in force everywhere.
    [[nodiscard]] std::expected<void, DefaultsError> setLanguage(AppLanguage language);
    // Writes the effective code into the application group's suite (start-up and every change).
    void mirrorToAppGroup();

    // The rule above for any stored value: the widget host applies it to the suite's value.
    static std::string effectiveLanguageCode(const std::optional<std::string>& stored, const SystemLocale& system);

private:
    UserDefaults& standard_;
    UserDefaults* appGroupSuite_;
    EventHub& hub_;
    const SystemLocale system_;
};

}  // namespace hushtally
