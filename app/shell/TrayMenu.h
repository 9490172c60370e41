#pragma once

#include "platform/ColorScheme.h"

#include <QObject>
#include <QPalette>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace hushtally {

class MacOutputRecorder;

// The tray item's menu: the recorder's status line, pause or resume, opening the window, its settings
// and quitting. It follows the recorder live; texts are looked up again on `retranslate`.
class TrayMenu : public QObject {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> openWindow;    // open "main" and bring it forward
        std::function<void()> openSettings;  // settings section, then open and bring forward
        std::function<void()> quit;
    };

    // The menu is drawn in the desktop's colour scheme, followed live, and dark like the window where
    // the desktop states none (where the tray host draws the menu itself, it uses its own).
    TrayMenu(MacOutputRecorder& recorder, Actions actions, const ColorSchemeSettings& scheme, QObject* parent = nullptr);
    ~TrayMenu() override;

    QMenu& menu() { return *menu_; }
    void retranslate();

    QAction& statusAction() { return *status_; }
    QAction& pauseAction() { return *pause_; }
    QAction& openAction() { return *open_; }
    QAction& settingsAction() { return *settings_; }
    QAction& quitAction() { return *quit_; }

private:
    void refreshRecording();
    void applyColorScheme();

    MacOutputRecorder& recorder_;
    const ColorSchemeSettings& scheme_;
    Actions actions_;
    std::unique_ptr<QMenu> menu_;
    QAction* status_;
    QAction* pause_;
    QAction* open_;
    QAction* settings_;
    QAction* quit_;
};

// A menu's colours in a scheme: light surfaces for a light desktop, else dark ones, with readable texts.
QPalette menuPalette(ColorScheme scheme);

}  // namespace hushtally
