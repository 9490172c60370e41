/*
 * Runs the program's start and quit sequences once each, and keeps the Dock icon and menu bar icon
 * settings consistent with each other. A demo gets its stored icon style but starts no services,
 * so quitting it stops none.
 */
#include "shell/AppLifecycle.h"

#include "platform/defaults/UserDefaults.h"

namespace hushtally {

void AppLifecycle::start() {
    if (started_) return;
    started_ = true;
    targets_.applyStoredAppIcon();
    if (isDemo_) return;
    targets_.applyDockIconSetting();
    targets_.mirrorLanguageToAppGroup();
    targets_.startCloudSync();
    targets_.startRecorder();
    targets_.startBatteryMonitor();
    targets_.startPhoneLink();
    targets_.startUpdater();
}

void AppLifecycle::quit() {
    if (quit_) return;
    quit_ = true;
    if (isDemo_ || !started_) return;
    targets_.stopBatteryMonitor();
    targets_.stopRecorder();
}

void applyHiddenDockIcon(UserDefaults& defaults, TaskListPresence& presence) {
    if (!defaults.boolValue(hideDockIconKey).value_or(false) || presence.isHidden()) return;
    // If hiding fails, the setting is switched off again to match the icon still showing.
    if (!presence.hide()) (void)defaults.set(hideDockIconKey, false);
}

bool menuBarExtraInserted(bool isDemo, bool hidesDockIcon, bool showsMenuBarIcon) {
    if (isDemo) return false;
    return hidesDockIcon || showsMenuBarIcon;
}

void setMenuBarExtraInserted(UserDefaults& defaults, bool isDemo, bool inserted) {
    // A hidden Dock icon forces the menu bar icon on, so changes then must not overwrite the
    // stored choice.
    if (isDemo || defaults.boolValue(hideDockIconKey).value_or(false)) return;
    if (defaults.boolValue(showMenuBarIconKey).value_or(true) == inserted) return;
    (void)defaults.set(showMenuBarIconKey, inserted);
}

}  // namespace hushtally
