// The window's controls that write a setting, over the services the program makes and a real settings
// file: a change the settings refuse at once, and one they take and then fail to store, leave each
// control on the stored value, the service behind it too (what the next start reads), and the control
// says so beside itself until a change of it is stored.
#include "sync/support/SyncFakes.h"

#include "kit/MacAppearanceSettings.h"
#include "kit/MacPageAppearanceControlsModel.h"
#include "monitoring/MacOutputRecorder.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/update/FeedUpdater.h"
#include "platform/update/UpdateUserDriver.h"
#include "shell/AppIconStyle.h"
#include "shell/AppState.h"
#include "shell/settings/MacAppIconSettings.h"
#include "shell/settings/MacHeadphoneSyncSettings.h"
#include "shell/settings/MacRecordingSettings.h"
#include "shell/settings/MacSettingsPage.h"
#include "shell/settings/MacUpdateSettings.h"
#include "shell/settings/SettingsPageFactory.h"
#include "shell/settings/support/SettingsFakes.h"
#include "shell/support/IdleRecorder.h"
#include "store/MacHeadphoneStore.h"
#include "store/support/StoreSupport.h"
#include "support/HeldDefaultsWrite.h"
#include "sync/DeviceCloudSync.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace hushtally {
namespace {

// Every control tells a refusal with this same text, whichever way the change failed.
const QString refusal = QStringLiteral("无法保存此设置，已恢复原来的选择。");

// One output, always the default one, never playing: the recording card lists it.
class OneOutput final : public OutputProber {
public:
    // Gives the same answer whatever the arguments, so the output stays found while a test changes
    // the recording settings.
    OutputProbeResult probe(bool, const std::set<std::string>&) override {
        return {ProbedOutput{"mac-output:phones", "TestPhones", std::nullopt}, false};
    }
};

// Shows nothing and leaves the callback of an offered update uncalled, so no update is accepted
// here.
class SilentDriver final : public UpdateUserDriver {
public:
    void offerUpdate(const QString&, std::function<void(bool)>) override {}
    void showUpToDate(const QString&) override {}
    void showInstalled(const QString&) override {}
    void showFailure() override {}
};

// The settings page as the program makes it, over a settings file, with the services behind its
// controls: the recorder (started, its output found), the sync engine, the updater, the pages' looks.
struct Controls {
    // Runs once the members below are made. The recorder has to have found its output before the
    // page is used, as the device control needs a row to switch.
    Controls() {
        recorder.start();
        // An EXPECT, since GoogleTest's ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(QTest::qWaitFor([this] { return recorder.output().has_value(); }, 10000));
        page = makeSettingsPage(SettingsPageSources{.defaults = *defaults,
                                                    .app = app,
                                                    .selectLanguage = {},
                                                    .appIcon = icon,
                                                    .recorder = &recorder,
                                                    .store = &store,
                                                    .cloudSync = &sync,
                                                    .events = &hub,
                                                    .loginItem = &login,
                                                    .updater = &updater,
                                                    .appearance = &appearance});
    }
    // The page hands out its cards as plain objects. The cast gives null for another type, so
    // these accessors need a page that was made with the matching service.
    MacRecordingSettings& recording() const { return *qobject_cast<MacRecordingSettings*>(page->recording()); }
    MacHeadphoneSyncSettings& cloud() const { return *qobject_cast<MacHeadphoneSyncSettings*>(page->sync()); }
    MacUpdateSettings& updates() const { return *qobject_cast<MacUpdateSettings*>(page->updates()); }
    MacAppIconSettings& appIcon() const { return *qobject_cast<MacAppIconSettings*>(page->appIcon()); }
    // An empty list gives an invalid variant, which reads as false: without a row, the output
    // counts as not recorded.
    bool recordsPhones() const { return recording().deviceRows().value(0).toMap().value("recorded").toBool(); }
    // Gives the raw value of the first option marked as selected, or an empty string if none is.
    QString selectedIcon() const {
        for (const QVariant& option : appIcon().options()) {
            if (option.toMap().value("selected").toBool()) return option.toMap().value("rawValue").toString();
        }
        return {};
    }

    // The order of the members matters. The folder is made first and removed last, after the
    // settings file in it is closed; the defaults come before the services that refer to them.
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::open(folder.filePath(QStringLiteral("defaults.sqlite"))).value();
    EventHub hub;
    testing::SyncOff syncRequests;
    testing::NoRemovals removals;
    // The date and the calendar are fixed, so the recorder does not depend on the day or the time
    // zone of the machine.
    MacOutputRecorder recorder{MacOutputRecorder::Services{
        *defaults, std::make_shared<OneOutput>(), MacOutputHistoryFile(folder.filePath(QStringLiteral("mac-output.json"))),
        MacOutputIdentities(folder.filePath(QStringLiteral("ids.json"))), removals, syncRequests, nullptr,
        [] { return Date{800000000.0}; }, [] { return Calendar::gregorianUTC(); }, [] { return UUID::random(); }}};
    MacHeadphoneStore store{*defaults, hub, fixedClock(), "UTC"};
    testing::FakeSyncClock clock;
    std::shared_ptr<testing::FakeCloudDatabase> database = std::make_shared<testing::FakeCloudDatabase>();
    // The callback captures this, so a Controls object must not be moved after it is made.
    DeviceCloudSync sync{DeviceCloudSync::Services{store, *defaults, hub, clock, [this] { return std::shared_ptr<CloudDatabase>(database); }},
                         DeviceCloudSync::Platform{}};
    SilentDriver driver;
    FeedUpdater updater{FeedUpdater::Services{.configuration = {QUrl(QStringLiteral("https://updates.test/feed.json")), Bytes(32, 1)},
                                              .defaults = *defaults,
                                              .driver = driver,
                                              .layout = {folder.filePath(QStringLiteral("Program"))},
                                              .currentVersion = *UpdateVersion::parsed("1.0"),
                                              .downloadFolder = folder.filePath(QStringLiteral("Updates"))}};
    MacAppearanceSettings appearance{*defaults, folder.path()};
    // Works on the same appearance object that the page is given, so a case can compare the
    // control with the service behind it.
    MacPageAppearanceControlsModel todayLook{appearance, MacAppearancePage::today};
    testing::NoIcon icon;
    testing::FakeLoginItem login;
    AppState app{AppLanguage::simplifiedChinese};
    // Declared last, so it is destroyed before the services it uses.
    std::unique_ptr<MacSettingsPage> page;
};

TEST(RefusedSettings, EveryControlGoesBackToTheStoredValueAndSaysSo) {
    // One row of the table: how to change a control, how to tell that it is on its stored value,
    // and where it tells of a failure. All three take the Controls object as an argument, since
    // each case makes a new one.
    struct Control {
        const char* name;
        std::function<void(Controls&)> change;
        // What the control and its service show: true while that is the stored value, as it was.
        std::function<bool(const Controls&)> showsStored;
        std::function<QString(const Controls&)> told;
    };
    // Each change moves away from the value a new settings file gives: recording and the device
    // are on, sync and the update switches off, the icon classic and the backdrop aura. Most rows
    // compare the control with its service too, so a control that went back alone would not pass.
    const std::vector<Control> controls{
        {"记录 Mac 耳机输出", [](Controls& c) { c.recording().setEnabled(false); },
         [](const Controls& c) { return c.recording().isEnabled() && c.recorder.isEnabled(); },
         [](const Controls& c) { return c.recording().settingErrors().value("recording").toString(); }},
        {"记录 TestPhones", [](Controls& c) { c.recording().setRecordsDevice(QStringLiteral("mac-output:phones"), false); },
         [](const Controls& c) { return c.recordsPhones() && c.recorder.excludedIDs().empty(); },
         [](const Controls& c) { return c.recording().settingErrors().value("devices").toString(); }},
        {"同步到 iCloud", [](Controls& c) { c.cloud().setEnabled(true); },
         [](const Controls& c) { return !c.cloud().enabled() && !c.sync.isEnabled(); },
         [](const Controls& c) { return c.cloud().settingErrors().value("enabled").toString(); }},
        {"自动检查更新", [](Controls& c) { c.updates().setChecksAutomatically(true); },
         [](const Controls& c) { return !c.updates().checksAutomatically() && !c.updater.automaticallyChecksForUpdates(); },
         [](const Controls& c) { return c.updates().settingErrors().value("automaticChecks").toString(); }},
        {"自动下载并安装更新", [](Controls& c) { c.updates().setInstallsAutomatically(true); },
         [](const Controls& c) { return !c.updates().installsAutomatically(); },
         [](const Controls& c) { return c.updates().settingErrors().value("automaticInstalls").toString(); }},
        {"应用图标", [](Controls& c) { c.appIcon().select(QStringLiteral("black")); },
         [](const Controls& c) { return c.selectedIcon() == QStringLiteral("classic"); },
         [](const Controls& c) { return c.appIcon().error(); }},
        {"今天页背景", [](Controls& c) { c.todayLook.selectBackdrop(1); },
         [](const Controls& c) { return c.todayLook.backdropIndex() == 0 && c.appearance.today().backdrop == MacBackdrop::aura; },
         [](const Controls& c) { return c.todayLook.settingError(); }},
    };
    // Seven controls in two ways make 14 cases. Each has its own folder and services, so a refusal
    // in one cannot affect the next.
    for (const bool later : {false, true}) {
        for (const Control& control : controls) {
            SCOPED_TRACE(control.name);
            SCOPED_TRACE(later ? "taken, then not stored at its turn" : "refused at once");
            Controls c;
            ASSERT_TRUE(c.page);
            // A control that did not start on the stored value would make the checks after the
            // refusal meaningless.
            ASSERT_TRUE(control.showsStored(c));
            if (later) {
                // The settings file's writer is busy with another write while the change is taken; the
                // disk is full by the change's turn.
                testing::HeldWrite held(*c.defaults, "held", "held");
                // The other write must hold the writer before the change is made. Otherwise the
                // change could be stored before failures are switched on, and there would be
                // nothing to take back.
                ASSERT_TRUE(held.waitUntilHeld());
                control.change(c);
                // The new value shows at once, while its write is still waiting, and no error is
                // told yet.
                EXPECT_FALSE(control.showsStored(c)) << "taken at first";
                EXPECT_TRUE(control.told(c).isEmpty());
                // Switched on while the change is still in the queue, so the failure meets it at
                // its turn and not when it was accepted.
                c.defaults->setFailsWrites(true);
                ASSERT_TRUE(held.finish());
                // Returns once the queued writes have had their turn; without it the checks below
                // could run before the change has failed.
                c.defaults->waitUntilWritten();
            } else {
                // Here failures are on before the change is made, so the control is checked right
                // after the call, with no wait.
                c.defaults->setFailsWrites(true);
                control.change(c);
            }
            // Both ways have to end alike: the old value on the control and its service, and the
            // refusal text beside it.
            EXPECT_TRUE(control.showsStored(c));
            EXPECT_EQ(control.told(c), refusal);

            // A change stored says nothing more.
            c.defaults->setFailsWrites(false);
            // The same change can be made again because the control went back. This time it is
            // stored, so the new value stays and the text from the refusal is gone.
            control.change(c);
            EXPECT_FALSE(control.showsStored(c));
            EXPECT_TRUE(control.told(c).isEmpty());
        }
    }
}

}  // namespace
}  // namespace hushtally
