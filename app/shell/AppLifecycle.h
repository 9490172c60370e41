#pragma once

#include <QString>

namespace hushtally {

class UserDefaults;

// What start-up and quit ask of the program's parts. The composition root implements it over the
// real services; tests record the calls.
class LifecycleTargets {
public:
    virtual ~LifecycleTargets() = default;
    virtual void applyStoredAppIcon() = 0;
    // Keeps the program off the task list when the user chose so (see applyHiddenDockIcon).
    virtual void applyDockIconSetting() = 0;
    virtual void mirrorLanguageToAppGroup() = 0;
    virtual void startCloudSync() = 0;
    virtual void startRecorder() = 0;
    virtual void startBatteryMonitor() = 0;
    virtual void startPhoneLink() = 0;
    // Does nothing while the program has no updater.
    virtual void startUpdater() = 0;
    virtual void stopBatteryMonitor() = 0;
    virtual void stopRecorder() = 0;
};

// Start-up and the quit sequence, each run at most once. In a demo run only the icon is applied and
// nothing is stopped: no service ever ran.
class AppLifecycle {
public:
    AppLifecycle(LifecycleTargets& targets, bool isDemo) : targets_(targets), isDemo_(isDemo) {}

    void start();
    // Stops the battery monitor before the recorder, which closes its open record and saves.
    void quit();

    bool hasStarted() const { return started_; }
    bool hasQuit() const { return quit_; }

private:
    LifecycleTargets& targets_;
    bool isDemo_;
    bool started_ = false;
    bool quit_ = false;
};

// How the program stays off the task list (the other platform's hidden Dock icon): a window hint that
// only works where a system tray shows the program instead.
class TaskListPresence {
public:
    virtual ~TaskListPresence() = default;
    virtual bool isHidden() const = 0;
    // False when this desktop cannot keep the program off the task list.
    virtual bool hide() = 0;
};

inline constexpr const char* hideDockIconKey = "mac.hideDockIcon";
inline constexpr const char* showMenuBarIconKey = "mac.showMenuBarIcon";

// Reads "mac.hideDockIcon" (missing: false); when set and the program is not hidden yet, hides it, and
// stores false when that fails: the program then stays on the task list, without a message.
void applyHiddenDockIcon(UserDefaults& defaults, TaskListPresence& presence);

// Whether the tray item is shown: never in a demo run; always while the program is off the task list;
// else as the user chose.
bool menuBarExtraInserted(bool isDemo, bool hidesDockIcon, bool showsMenuBarIcon);
// The tray item was removed or added from outside: stored only when it may change and differs.
void setMenuBarExtraInserted(UserDefaults& defaults, bool isDemo, bool inserted);

}  // namespace hushtally
