/*
 * Turns the stored language choice and the system's preferred languages into the one code that
 * localisation uses, and carries a change outwards. The stored choice is read afresh on each call,
 * while the system's side is fixed at construction. A change is stored first, then mirrored, then
 * announced, because mirroring reads the stored value back.
 */
#include "platform/LanguagePreferences.h"

#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"

#include <QLocale>

namespace hushtally {

SystemLocale SystemLocale::current() {
    const QLocale system = QLocale::system();
    const QString region =
        system.territory() == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(system.territory());
    return SystemLocale{system.uiLanguages(), region};
}

LanguagePreferences::LanguagePreferences(UserDefaults& standard, UserDefaults* appGroupSuite, EventHub& hub,
                                         SystemLocale system)
    : standard_(standard), appGroupSuite_(appGroupSuite), hub_(hub), system_(std::move(system)) {}

AppLanguage LanguagePreferences::storedLanguage() const {
    const auto stored = standard_.stringValue(storageKey);
    if (!stored) return AppLanguage::system;
    return AppLanguages::fromRawValue(*stored).value_or(AppLanguage::system);
}

std::string LanguagePreferences::effectiveLanguageCode(const std::optional<std::string>& stored,
                                                       const SystemLocale& system) {
    // Anything but a shipped code falls through to the system's list, so an unknown stored text
    // acts like no choice at all.
    if (stored && AppLanguages::isShippedCode(*stored)) return *stored;
    return AppLanguages::preferredShippedCode(system.preferredLanguages)
        .value_or(std::string(AppLanguages::sourceLanguageCode));
}

std::string LanguagePreferences::effectiveLanguageCode() const {
    return effectiveLanguageCode(standard_.stringValue(storageKey), system_);
}

std::expected<void, DefaultsError> LanguagePreferences::setLanguage(AppLanguage language) {
    // A missing value reads as `system`, so choosing `system` before any choice was stored writes
    // and posts nothing.
    if (language == storedLanguage()) return {};
    // A refusal is a line in the program's log already: the settings say so for every write they refuse.
    if (auto stored = standard_.set(storageKey, std::string(AppLanguages::rawValue(language))); !stored) return stored;
    mirrorToAppGroup();
    // Posted last, so that a listener asking for the language already gets the new one.
    hub_.post(QString::fromLatin1(NotificationName::languageChanged));
    return {};
}

void LanguagePreferences::mirrorToAppGroup() {
    if (appGroupSuite_ == nullptr) return;
    // The widget host falls back to the system's language; the suite logs the refusal itself.
    (void)appGroupSuite_->set(storageKey, effectiveLanguageCode());
}

}  // namespace hushtally
