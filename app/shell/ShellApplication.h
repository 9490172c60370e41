#pragma once

#include "platform/AppLanguage.h"
#include "platform/AppPaths.h"
#include "platform/L10n.h"
#include "shell/AppIconStyle.h"
#include "shell/AppLifecycle.h"
#include "shell/StoredHistoryReads.h"
#include "shell/StoresAtTheEnd.h"
#include "shell/settings/DockIconPolicy.h"
#include "platform/update/UpdateInstaller.h"
#include "shell/settings/UpdateDialogs.h"

#include <QObject>
#include <QString>

#include <expected>
#include <map>
#include <memory>
#include <string>

class QSystemTrayIcon;
class QTemporaryDir;
class QTimer;

namespace hushtally {

class AppState;
class AutostartLoginItem;
class CheckForUpdatesAction;
class ColorSchemeSettings;
class QtTranslations;
class FeedUpdater;
class EventHub;
class HeadphoneBatteryMonitor;
class LanguagePreferences;
class LanguageSwitch;
class LostDisplayWatch;
struct MacBatterySample;
class MacAppearanceSettings;
class MacHeadphoneStore;
class MacOutputRecorder;
class MacPhoneHistoryStore;
class MacWindowModel;
class MainWindow;
class PairingKeyring;
class PowerSourceReader;
class SingleInstance;
class SleepNotifier;
class Translations;
class TrayHosts;
class TrayMenu;
class UserDefaults;
class WidgetSnapshotSink;

// Why the program did not start; the message is shown to the user.
struct StartError {
    QString message;
};

// The composition root: makes every service once, in order, hands them to the parts that use them,
// runs start-up after launch and the quit sequence once on quit (from the tray, a signal, logout or
// the session ending: the session manager's word, SIGTERM or SIGHUP). From the moment any end begins
// the settings' writes pass the log's bounds (StoresAtTheEnd), so that none waits for another
// program's read of the settings file. Should the display go first,
// Qt ends the process without a quit: the quit sequence then runs before that end, and what the
// settings and the headphone store still queue is written (see LostDisplayWatch). A demo run makes no
// service: it shows the sample data and writes nothing.
//
// What a crash or SIGKILL can still lose: the changes of the last milliseconds (a write taken from
// the window is stored once the writer reaches it; longer behind a large write, such as a journal
// with photos), and the open record's time since its last save (at most 10 s).
class ShellApplication final : public QObject,
                               private LifecycleTargets,
                               private AppIconTarget,
                               private TaskListPresence,
                               private DockIconPolicy {
    Q_OBJECT

public:
    struct Options {
        AppPaths paths;
        bool isDemo = false;
        // The stored histories' reads, begun as early as the paths were known; none: the services
        // read the files when they start.
        std::optional<StoredHistoryReads> storedReads;
    };

    static std::expected<std::unique_ptr<ShellApplication>, StartError> create(Options options);
    ~ShellApplication() override;

    // Opens the window and schedules start-up for the event loop's first turn. With the token this
    // start's launcher got (Wayland) the window comes forward with it.
    void launch(const QString& activationToken = {});
    // Chooses a language: stores it, retranslates tray and window and reloads the widgets. The same
    // language does nothing; a language the settings refuse changes nothing and is told beside the
    // picker.
    void selectLanguage(AppLanguage language);

    MainWindow& window() { return *window_; }
    AppState& state() { return *state_; }

private:
    ShellApplication(Options options, std::unique_ptr<UserDefaults> defaults, std::unique_ptr<UserDefaults> appGroup);
    void makeServices();
    void makeArtwork();
    void offerTray();
    void makeTray();
    void makeUpdater();
    // Brings the tray, the window, Qt's texts and the widgets to the stored language.
    void retranslate();
    void reloadWidgetsOnceMirrored();
    UpdateInstallLayout updateLayout() const;
    std::unique_ptr<QObject> makeSettingsPage(MacWindowModel& window);
    void updateTray();
    // Whether the tray shows an item whose menu opens the window again. Without one, closing the
    // window quits: a program with no window and no item could only be found by starting it again.
    bool trayCanReopenWindow() const;
    void openWindow(bool activate);
    void openSettings(bool activate);
    // The battery levels cloud sync reports, by the keys the other machines know the headphones by.
    std::map<std::string, MacBatterySample> batterySamplesForSync() const;
    // Cloud sync refreshes while the window is in front.
    void reportForeground();
    // A new preview sets the pages and the widget export to work on the whole history; once that has
    // quietened down, what they and the load freed goes back to the system.
    void scheduleHeapTrim();
    // The end has begun: the settings' writes pass the log's bounds from now on.
    void beginEnd();
    // What the quit sequence keeps, kept before the process ends without one.
    void saveAsTheDisplayGoes();
    // The part of it that needs not the window's thread, should that thread not answer: the open record
    // closed in the history as last saved, and what the settings and the headphone store still queue.
    void saveWithoutTheWindow();
    // What the settings and the headphone store still queue is written, or told in the program's log.
    void storeWhatIsQueued();

    // LifecycleTargets
    void applyStoredAppIcon() override;
    void applyDockIconSetting() override;
    void mirrorLanguageToAppGroup() override;
    void startCloudSync() override;
    void startRecorder() override;
    void startBatteryMonitor() override;
    void startPhoneLink() override;
    void startUpdater() override;
    void stopBatteryMonitor() override;
    void stopRecorder() override;
    // AppIconTarget
    void setApplicationIcon(const std::optional<QImage>& image) override;
    // TaskListPresence
    bool isHidden() const override { return offTaskList_; }
    bool hide() override;
    // DockIconPolicy
    bool setHidden(bool hidden) override;

    struct Services;

    Options options_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<UserDefaults> appGroup_;
    std::unique_ptr<EventHub> hub_;
    std::unique_ptr<LanguagePreferences> language_;
    std::unique_ptr<Translations> translations_;
    std::unique_ptr<L10n::Installation> l10n_;
    // Qt's own dialog and button texts in the chosen language.
    std::unique_ptr<QtTranslations> qtTranslations_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<AppState> state_;
    std::unique_ptr<LanguageSwitch> languageSwitch_;
    // A demo run keeps an imported page photo in a folder of its own that goes with the run.
    std::unique_ptr<QTemporaryDir> demoSupport_;
    std::unique_ptr<MacAppearanceSettings> appearance_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<ColorSchemeSettings> colorScheme_;
    std::unique_ptr<TrayMenu> trayMenu_;
    std::unique_ptr<TrayHosts> trayHosts_;
    std::unique_ptr<QSystemTrayIcon> trayIcon_;
    UpdateDialogs updateDialogs_;
    std::unique_ptr<FeedUpdater> updater_;  // none when this run offers no updates
    std::unique_ptr<CheckForUpdatesAction> checkForUpdates_;
    std::unique_ptr<AutostartLoginItem> loginItem_;
    AppLifecycle lifecycle_;
    StoresAtTheEnd storesAtTheEnd_;
    // From start-up until the quit sequence.
    std::unique_ptr<LostDisplayWatch> lostDisplay_;
    std::unique_ptr<QTimer> heapTrim_;
    bool offTaskList_ = false;
};

}  // namespace hushtally
