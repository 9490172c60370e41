#pragma once

#include "platform/AppLanguage.h"
#include "shell/MacSection.h"

#include <QObject>

#include <optional>

namespace hushtally {

// What the application keeps across windows: the section the window shows (shared two-way by the
// window, the tray menu and the settings shortcut) and the language in force, with word of a choice
// that was not stored. Main thread only.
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

signals:
    void selectionChanged();
    void languageChanged();
    void languageRefused();

private:
    std::optional<MacSection> selection_;
    AppLanguage language_;
};

}  // namespace hushtally
