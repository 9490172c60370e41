#include "monitoring/MacOutputRecorder.h"
#include "platform/UserDefaults.h"
#include "shell/TrayMenu.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

class IdleProber final : public OutputProber {
public:
    OutputProbeResult probe(bool, const std::set<std::string>&) override { return {}; }
};

class SyncOff final : public OutputSyncRequests {
public:
    bool isEnabled() const override { return false; }
    void scheduleSync() override {}
};

class NoRemovals final : public RemovedOutputs {
public:
    bool isRemoved(const std::string&, const std::optional<std::string>&) const override { return false; }
};

// A recorder over a temporary folder, with the tray menu over it and the actions counted.
struct TrayFixture {
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    SyncOff sync;
    NoRemovals removals;
    MacOutputRecorder recorder{MacOutputRecorder::Services{
        *defaults, std::make_shared<IdleProber>(), MacOutputHistoryFile(folder.filePath("mac-output.json")),
        MacOutputIdentities(folder.filePath("ids.json")), removals, sync, nullptr, [] { return Date{800000000.0}; },
        [] { return Calendar::gregorianUTC(); }, [] { return UUID::random(); }}};
    int opened = 0;
    int settings = 0;
    int quits = 0;
    TrayMenu menu{recorder, TrayMenu::Actions{[this] { ++opened; }, [this] { ++settings; }, [this] { ++quits; }}};

    std::vector<QString> texts() {
        std::vector<QString> result;
        for (auto* action : menu.menu().actions()) result.push_back(action->isSeparator() ? QString("—") : action->text());
        return result;
    }
};

TEST(TrayMenu, ItemsInOrderFollowingTheRecorder) {
    TrayFixture tray;
    EXPECT_EQ(tray.texts(), (std::vector<QString>{"等待耳机输出", "暂停记录", "—", "打开 Hushtally", "设置…", "退出 Hushtally"}));
    EXPECT_FALSE(tray.menu.statusAction().isEnabled());

    tray.menu.pauseAction().trigger();
    EXPECT_TRUE(tray.recorder.isPaused());
    EXPECT_EQ(tray.menu.statusAction().text(), "记录已暂停");
    EXPECT_EQ(tray.menu.pauseAction().text(), "恢复记录");

    tray.menu.pauseAction().trigger();
    EXPECT_FALSE(tray.recorder.isPaused());
    EXPECT_EQ(tray.menu.pauseAction().text(), "暂停记录");
    EXPECT_EQ(tray.menu.statusAction().text(), "等待耳机输出");
}

TEST(TrayMenu, RecordingSwitchedOffDisablesPause) {
    TrayFixture tray;
    tray.recorder.setEnabled(false);
    EXPECT_EQ(tray.menu.statusAction().text(), "记录已关闭");
    EXPECT_FALSE(tray.menu.pauseAction().isEnabled());
    tray.recorder.setEnabled(true);
    EXPECT_TRUE(tray.menu.pauseAction().isEnabled());
}

TEST(TrayMenu, ActionsReachTheApplication) {
    TrayFixture tray;
    tray.menu.openAction().trigger();
    tray.menu.settingsAction().trigger();
    tray.menu.settingsAction().trigger();
    tray.menu.quitAction().trigger();
    EXPECT_EQ(tray.opened, 1);
    EXPECT_EQ(tray.settings, 2);
    EXPECT_EQ(tray.quits, 1);
}

}  // namespace
}  // namespace hushtally
