/*
 * Puts a newly picked language into the stored preferences first and only then into the
 * application state and the shown texts, so a refused choice leaves those two untouched. A write
 * that fails later for the same key goes the other way: the stored language is read back and given
 * to the state and the texts.
 */
#include "shell/LanguageSwitch.h"

#include "platform/LanguagePreferences.h"
#include "platform/defaults/UserDefaults.h"
#include "shell/AppState.h"

namespace hushtally {

LanguageSwitch::LanguageSwitch(LanguagePreferences& preferences, UserDefaults& standard, AppState& state,
                               std::function<void()> retranslate, QObject* parent)
    : QObject(parent), preferences_(preferences), state_(state), retranslate_(std::move(retranslate)) {
    // `this` as the context object ends the connection with the switch, so the lambda cannot run
    // on a destroyed one.
    connect(&standard, &UserDefaults::writeFailed, this, [this](const QString& key) {
        if (key == QLatin1String(LanguagePreferences::storageKey)) choiceNotStored();
    });
}

void LanguageSwitch::select(AppLanguage language) {
    if (language == state_.language()) return;
    if (!preferences_.setLanguage(language)) {
        // Look-ups read the stored language, so every text already is in it; the picker goes back.
        state_.refuseLanguage();
        return;
    }
    state_.setLanguage(language);
    retranslate_();
}

void LanguageSwitch::choiceNotStored() {
    preferences_.mirrorToAppGroup();
    state_.setLanguage(preferences_.storedLanguage());
    retranslate_();
    state_.refuseLanguage();
}

}  // namespace hushtally
