#pragma once

#include "platform/AppLanguage.h"
#include "shell/MacSection.h"

#include <QObject>

#include <optional>

namespace hushtally {

// What the application keeps across windows: the section the window shows (shared two-way by the
// window, the tray menu and the settings shortcut), the language in force, with word of a choice
// that was not stored, and whether the window still has to say that the settings file was changed by
// another program. Main thread only.
class AppState : public QObject {
    Q_OBJECT

public:
    explicit AppState(AppLanguage language, QObject* parent = nullptr)
        : QObject(parent), selection_(MacSection::today), language_(language) {}

    const std::optional<MacSection>& selection() const { return selection_; }
    void setSelection(std::optional<MacSection> selection) {
        if (selection == selection_) return;
        selection_ = selection;
        emit selectionChanged();
    }

    AppLanguage language() const { return language_; }
    void setLanguage(AppLanguage language) {
        if (language == language_) return;
        language_ = language;
        emit languageChanged();
    }
    // The language last chosen was not stored: the language in force is the stored one.
    void refuseLanguage() { emit languageRefused(); }

    // Another program changed the settings file (older contents put back, say), so no change is stored
    // until the next start: the window tells it once a run, as soon as it is shown.
    bool tellsSettingsFileChanged() const { return tellsSettingsFileChanged_; }
    void settingsFileChangedElsewhere() {
        if (settingsFileChangeFound_) return;
        settingsFileChangeFound_ = true;
        tellsSettingsFileChanged_ = true;
        emit tellsSettingsFileChangedChanged();
    }
    void settingsFileChangeTold() {
        if (!tellsSettingsFileChanged_) return;
        tellsSettingsFileChanged_ = false;
        emit tellsSettingsFileChangedChanged();
    }

signals:
    void selectionChanged();
    void languageChanged();
    void languageRefused();
    void tellsSettingsFileChangedChanged();

private:
    std::optional<MacSection> selection_;
    AppLanguage language_;
    bool settingsFileChangeFound_ = false;
    bool tellsSettingsFileChanged_ = false;
};

}  // namespace hushtally
