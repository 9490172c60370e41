#pragma once

#include "platform/AppLanguage.h"

#include <QObject>

#include <functional>

namespace hushtally {

class AppState;
class LanguagePreferences;
class UserDefaults;

// Chooses the application's language: stores it, then brings every place that shows text to it (the
// window, the tray menu, Qt's own texts, the widgets through their mirror). The language in force is
// always the stored one: a choice the settings refuse leaves every place as it was, and the
// application state says it was refused, for the picker to tell the user.
class LanguageSwitch : public QObject {
    Q_OBJECT

public:
    // `retranslate` brings every place to the language the preferences now hold; `standard` is the
    // store they keep it in, whose later word that a choice was not stored the switch acts on.
    LanguageSwitch(LanguagePreferences& preferences, UserDefaults& standard, AppState& state,
                   std::function<void()> retranslate, QObject* parent = nullptr);

    // The language in force chosen again does nothing.
    void select(AppLanguage language);
    // The settings took the last choice and then could not store it (the stored language already reads
    // back): every place goes back to the stored language, the widgets' mirror too, and the picker
    // says why.
    void choiceNotStored();

private:
    LanguagePreferences& preferences_;
    AppState& state_;
    std::function<void()> retranslate_;
};

}  // namespace hushtally
