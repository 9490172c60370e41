/*
 * Checks which parts of the program are started and stopped, in which order, and how the settings
 * for the dock icon and the tray item are applied. AppLifecycle is driven against a target that
 * writes down each call, so one comparison of the list covers order, repeats and omissions
 * together. The two settings are tested as free functions over an in-memory defaults, with a fake
 * presence standing in for a desktop that can or cannot hide the program.
 */
#include "platform/defaults/UserDefaults.h"
#include "shell/AppLifecycle.h"
#include "shell/DemoMode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hushtally {
namespace {

// Every call goes into one shared list; separate counters would lose the order between starting
// and stopping.
class RecordingTargets final : public LifecycleTargets {
public:
    std::vector<std::string> calls;
    void applyStoredAppIcon() override { calls.push_back("icon"); }
    void applyDockIconSetting() override { calls.push_back("dock"); }
    void mirrorLanguageToAppGroup() override { calls.push_back("language"); }
    void startCloudSync() override { calls.push_back("sync"); }
    void startRecorder() override { calls.push_back("recorder"); }
    void startBatteryMonitor() override { calls.push_back("battery"); }
    void startPhoneLink() override { calls.push_back("phone"); }
    void startUpdater() override { calls.push_back("updater"); }
    void stopBatteryMonitor() override { calls.push_back("stop battery"); }
    void stopRecorder() override { calls.push_back("stop recorder"); }
};

// A desktop whose answer is chosen by the test. Hiding succeeds exactly when canHide is set, and
// attempts counts the tries, so "already hidden, not asked again" differs from "asked and
// succeeded".
class FakePresence final : public TaskListPresence {
public:
    bool hidden = false;
    bool canHide = true;
    int attempts = 0;
    bool isHidden() const override { return hidden; }
    bool hide() override {
        ++attempts;
        hidden = canHide;
        return canHide;
    }
};

// The argument must match as a whole and with its case, at any place after the first entry, so
// "--demo=1" and "x--demo" do not count.
TEST(AppLifecycle, DemoNeedsTheWholeArgument) {
    const struct {
        QStringList arguments;
        bool demo;
    } cases[] = {
        {{"Hushtally", "--demo"}, true},
        {{"Hushtally", "-v", "--demo", "x"}, true},
        {{"Hushtally"}, false},
        {{"--demo"}, false},  // the program's own name
        {{"Hushtally", "--demo=1"}, false},
        {{"Hushtally", "--dem"}, false},
        {{"Hushtally", "x--demo"}, false},
        {{"Hushtally", "--DEMO"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(containsDemoArgument(c.arguments), c.demo) << c.arguments.join(' ').toStdString();
}

TEST(AppLifecycle, StartsInOrderAndQuitsOnceBatteryFirst) {
    RecordingTargets targets;
    AppLifecycle lifecycle(targets, false);
    lifecycle.quit();  // before start: nothing ran, nothing to stop
    EXPECT_TRUE(targets.calls.empty());

    // A second target, so that the early quit above cannot influence this list. Start and quit are
    // each called twice, yet every name appears once: a repeated call has no effect.
    RecordingTargets started;
    AppLifecycle running(started, false);
    running.start();
    running.start();
    running.quit();
    running.quit();
    // The battery monitor is stopped before the recorder, although it was started after it; the
    // other parts have no stop call among the targets.
    EXPECT_EQ(started.calls, (std::vector<std::string>{"icon", "dock", "language", "sync", "recorder", "battery", "phone",
                                                       "updater", "stop battery", "stop recorder"}));
}

// The list is compared after quit as well: since a demo run started neither the recorder nor the
// battery monitor, it must not stop them.
TEST(AppLifecycle, DemoOnlyAppliesTheIcon) {
    RecordingTargets targets;
    AppLifecycle lifecycle(targets, true);
    lifecycle.start();
    lifecycle.quit();
    EXPECT_EQ(targets.calls, std::vector<std::string>{"icon"});
}

TEST(AppLifecycle, HiddenDockIconFallsBackWhenTheDesktopCannotHide) {
    // Hiding is tried just when the setting is true and the program is not hidden yet. In the last
    // case the one attempt fails and the stored true becomes false, so the setting tells what the
    // desktop really shows. An unset value stays unset and is not replaced by false.
    const struct {
        std::optional<bool> stored;
        bool alreadyHidden;
        bool canHide;
        int attempts;
        std::optional<bool> after;
    } cases[] = {
        {std::nullopt, false, true, 0, std::nullopt},
        {false, false, true, 0, false},
        {true, false, true, 1, true},
        {true, true, true, 0, true},
        {true, false, false, 1, false},
    };
    for (const auto& c : cases) {
        auto defaults = UserDefaults::inMemory();
        if (c.stored) {
            ASSERT_TRUE(defaults->set(hideDockIconKey, *c.stored));
        }
        FakePresence presence;
        presence.hidden = c.alreadyHidden;
        presence.canHide = c.canHide;
        applyHiddenDockIcon(*defaults, presence);
        EXPECT_EQ(presence.attempts, c.attempts);
        EXPECT_EQ(defaults->boolValue(hideDockIconKey), c.after);
    }
}

TEST(AppLifecycle, TrayItemShownByTheRules) {
    // A true first argument (the demo run) wins over the other two; without it, either of them
    // being true is enough.
    EXPECT_FALSE(menuBarExtraInserted(true, true, true));
    EXPECT_TRUE(menuBarExtraInserted(false, true, false));
    EXPECT_TRUE(menuBarExtraInserted(false, false, true));
    EXPECT_FALSE(menuBarExtraInserted(false, false, false));

    // The steps below share this store and build on each other: the false stored by the third call
    // is what the last expectation finds unchanged.
    auto defaults = UserDefaults::inMemory();
    setMenuBarExtraInserted(*defaults, false, true);  // the default already: nothing stored
    EXPECT_FALSE(defaults->value(showMenuBarIconKey));
    setMenuBarExtraInserted(*defaults, true, false);  // demo: ignored
    EXPECT_FALSE(defaults->value(showMenuBarIconKey));
    setMenuBarExtraInserted(*defaults, false, false);
    EXPECT_EQ(defaults->boolValue(showMenuBarIconKey), false);
    ASSERT_TRUE(defaults->set(hideDockIconKey, true));
    setMenuBarExtraInserted(*defaults, false, true);  // forced on while off the task list: ignored
    EXPECT_EQ(defaults->boolValue(showMenuBarIconKey), false);
}

}  // namespace
}  // namespace hushtally
