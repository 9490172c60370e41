/*
 * Puts the program together from its settings, language, services, window and tray, and takes it
 * apart again in an order that keeps references valid. create opens the settings, the constructor
 * wires the parts, and launch opens the window before lifecycle_ starts the recorder, sync,
 * battery monitor and phone link. The recorder, headphone store and phone history feed
 * LivePreviewSources, whose PreviewFlow serves the window model and the widget writer. A demo run
 * leaves services_ null, so code shared with it must check that pointer first. At the end the
 * stores are told first, then lifecycle_ quits; a lost display has its own saving paths, one of
 * which may run away from the window's thread.
 */
#include "shell/ShellApplication.h"

#include "artwork/ArtworkDownloads.h"
#include "artwork/GrabCutSegmenter.h"
#include "artwork/HeadphoneArtworkStore.h"
#include "artwork/HeadphoneCutout.h"
#include "kit/MacAppearanceSettings.h"
#include "kit/StoreArtworkSource.h"
#include "shell/DevicesPageFactory.h"
#include "shell/StatsPageFactory.h"
#include "shell/TodayPageFactory.h"
#include "shell/EditorSheetFactory.h"
#include "link/AvahiServiceAnnouncer.h"
#include "link/MacPhoneHistoryStore.h"
#include "link/QtKeychainPairingKeyring.h"
#include "monitoring/BatteryTimer.h"
#include "monitoring/HeadphoneBatteryMonitor.h"
#include "monitoring/MacOutputRecorder.h"
#include "monitoring/PulseOutputFacts.h"
#include "monitoring/UPowerBackend.h"
#include "platform/Clock.h"
#include "platform/CurrentCalendar.h"
#include "preview/MacWidgetSnapshotWriter.h"
#include "preview/SnapshotBuildExecutor.h"
#include "preview/WriterClock.h"
#include "widgetstorage/SessionBusWidgetReloader.h"
#include "widgetstorage/WidgetAppGroupStorage.h"
#include "pages/DevicesView.h"
#include "pages/StatsView.h"
#include "pages/TodayView.h"
#include "platform/ColorScheme.h"
#include "platform/EventHub.h"
#include "platform/LanguagePreferences.h"
#include "platform/Logging.h"
#include "shell/LanguageSwitch.h"
#include "platform/SleepNotifier.h"
#include "platform/Translations.h"
#include "platform/defaults/UserDefaults.h"
#include "shell/AppState.h"
#include "shell/LivePreviewSources.h"
#include "shell/LostDisplay.h"
#include "shell/XlibConnectionLoss.h"
#include "shell/MacWindowModel.h"
#include "shell/MainWindow.h"
#include "shell/PreviewFlow.h"
#include "shell/QtTranslations.h"
#include "shell/ShellArtwork.h"
#include "shell/StoresAtTheEnd.h"
#include "shell/TrayHosts.h"
#include "shell/TrayMenu.h"
#include "store/BatteryDisplayDevices.h"
#include "store/MacHeadphoneStore.h"
#include "sync/CloudContainer.h"
#include "sync/DeviceCloudSync.h"
#include "sync/MacSyncBinding.h"
#include "platform/update/FeedUpdater.h"
#include "shell/settings/CheckForUpdatesAction.h"
#include "shell/settings/LoginItemService.h"
#include "shell/settings/MacSettingsPage.h"
#include "shell/settings/SettingsPageFactory.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <malloc.h>


namespace hushtally {

namespace {

// How long the end waits for the writers once the display is gone: at the end, the settings' writes
// give up on another program's lock after 5 s in all, and the largest journal takes about a second.
constexpr std::chrono::milliseconds lastSaveLimit{10000};
// A save of the whole quit sequence takes the history's save besides.
constexpr std::chrono::milliseconds lastSaveWait = lastSaveLimit + std::chrono::seconds(2);
// How long a thread that met the end first gives the window's thread to begin the save: it turns its
// loop within milliseconds unless it waits for that very thread.
constexpr std::chrono::milliseconds windowAnswerWait{300};

// Lets the recorder ask the headphone store whether an output was removed, through the narrow
// RemovedOutputs interface. The store is borrowed, so it must outlive this object; Services
// declares it earlier for that reason.
class StoreRemovals final : public RemovedOutputs {
public:
    explicit StoreRemovals(const MacHeadphoneStore& store) : store_(store) {}
    bool isRemoved(const std::string& deviceID, const std::optional<std::string>& cloudKey) const override {
        return store_.isRemoved(deviceID, cloudKey);
    }

private:
    const MacHeadphoneStore& store_;
};

// Hands presented previews from PreviewFlow to the widget writer. The writer is borrowed, and
// PreviewFlow in turn gets a plain pointer to this sink, so both must stay until the window's
// parts are gone.
class WidgetWriterSink final : public WidgetSnapshotSink {
public:
    explicit WidgetWriterSink(MacWidgetSnapshotWriter& writer) : writer_(writer) {}
    void schedule(const ListeningPreview& preview) override { writer_.schedule(preview); }

private:
    MacWidgetSnapshotWriter& writer_;
};

// The desktop theme's icon wins; the drawn classic one is the fallback. The fallback is an
// argument, so it is rendered on each call even when the theme has the icon.
QIcon installedIcon() {
    return QIcon::fromTheme(QStringLiteral("hushtally.Hushtally"),
                            QIcon(QPixmap::fromImage(renderAppIconArtwork(MacAppIconStyle::classic, 256, 1))));
}

}  // namespace

// Members are destroyed in reverse order of declaration, so the order here is part of the design.
// The recorder goes before the sleep notifier, removals and cloud sync it was given, the battery
// monitor before its power sources, the phone history before its keyring, the artwork source
// before the artwork store and that before the downloads. Check who borrows whom before moving a
// member.
struct ShellApplication::Services {
    std::unique_ptr<SyncClock> syncClock = SyncClock::system();
    std::unique_ptr<DeviceCloudSync> cloudSync;
    SessionBusWidgetReloader reloader;
    SystemWriterClock writerClock;
    PoolBuildExecutor buildExecutor;
    std::unique_ptr<MacWidgetSnapshotWriter> widgetWriter;
    std::unique_ptr<WidgetWriterSink> widgets;
    std::unique_ptr<MacHeadphoneStore> store;
    std::unique_ptr<StoreRemovals> removals;
    std::unique_ptr<SleepNotifier> sleep;
    std::unique_ptr<MacOutputRecorder> recorder;
    std::unique_ptr<PowerSourceReader> powerSources;
    std::unique_ptr<HeadphoneBatteryMonitor> battery;
    std::unique_ptr<PairingKeyring> keyring;
    std::unique_ptr<MacPhoneHistoryStore> phone;
    std::unique_ptr<ArtworkDownloads> artworkDownloads;
    std::unique_ptr<HeadphoneArtworkStore> artwork;
    std::unique_ptr<StoreArtworkSource> artworkSource;
};

// Fails only when the standard settings cannot be opened; the caller then gets a text with the
// file and the reason. A demo run gets settings in memory and a null appGroup, so neither settings
// file is opened.
std::expected<std::unique_ptr<ShellApplication>, StartError> ShellApplication::create(Options options) {
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<UserDefaults> appGroup;
    if (options.isDemo) {
        // A demo run reads no settings and writes none.
        defaults = UserDefaults::inMemory();
    } else {
        auto opened = UserDefaults::open(options.paths.standardDefaultsFile());
        if (!opened) {
            return std::unexpected(StartError{QStringLiteral("Hushtally cannot read its settings (%1): %2")
                                                  .arg(options.paths.standardDefaultsFile(),
                                                       QString::fromStdString(opened.error().message))});
        }
        defaults = std::move(*opened);
        // Without the shared suite nothing is mirrored for the widgets; the program still runs.
        if (auto suite = UserDefaults::open(options.paths.appGroupDefaultsFile())) appGroup = std::move(*suite);
    }
    // options is moved from here, so the paths had to be read above this line.
    std::unique_ptr<ShellApplication> application(
        new ShellApplication(std::move(options), std::move(defaults), std::move(appGroup)));
    return application;
}

// The body goes from what others need to what needs them: language, state, appearance, services,
// updater, window, tray. The services are made here but not started; that waits for launch.
ShellApplication::ShellApplication(Options options, std::unique_ptr<UserDefaults> defaults,
                                   std::unique_ptr<UserDefaults> appGroup)
    : options_(std::move(options)),
      defaults_(std::move(defaults)),
      appGroup_(std::move(appGroup)),
      hub_(std::make_unique<EventHub>()),
      language_(std::make_unique<LanguagePreferences>(*defaults_, appGroup_.get(), *hub_, SystemLocale::current())),
      translations_(std::make_unique<ShippedTranslations>()),
      l10n_(L10n::install(*language_, *translations_)),
      qtTranslations_(std::make_unique<QtTranslations>()),
      lifecycle_(*this, options_.isDemo),
      storesAtTheEnd_(*defaults_, appGroup_.get()) {
    // L10n must be installed by now: apply looks up the dialog texts in it and makes its locale
    // Qt's default.
    qtTranslations_->apply(language_->effectiveLanguageCode());
    state_ = std::make_unique<AppState>(language_->storedLanguage());
    connect(defaults_.get(), &UserDefaults::fileChangedElsewhereFound, state_.get(), &AppState::settingsFileChangedElsewhere);
    // The callback reaches retranslate, which uses window_ unchecked, so no language may be
    // selected before the window object below exists.
    languageSwitch_ = std::make_unique<LanguageSwitch>(*language_, *defaults_, *state_, [this] { retranslate(); });
    QString applicationSupport = options_.paths.applicationSupport;
    if (options_.isDemo) {
        // A demo run gets a folder of its own for the appearance settings, which QTemporaryDir
        // deletes when it is destroyed. The real application support folder is left alone.
        demoSupport_ = std::make_unique<QTemporaryDir>();
        applicationSupport = demoSupport_->path();
    }
    appearance_ = std::make_unique<MacAppearanceSettings>(*defaults_, applicationSupport);
    if (!options_.isDemo) makeServices();
    // Before the window and the tray: the settings page and makeTray read updater_ once and do not
    // look again for one made later.
    makeUpdater();
    const bool keepOffTaskList = !options_.isDemo && defaults_->boolValue(hideDockIconKey).value_or(false);
    // MainWindow calls this function to get the contents of a window. It uses members that are
    // made further up, and it must cope with a demo run, where services_ is null and the model and
    // pages receive null pointers.
    window_ = std::make_unique<MainWindow>(
        [this] {
            // The flow comes first because the model takes its pointer, and the model before the
            // pages and the editor sheet, which take a reference to it.
            MainWindow::Parts parts;
            if (services_) {
                // The flow needs its sources on construction, so they are made without a parent
                // and given to the flow right after. From then on the flow owns them and deletes
                // them with itself.
                auto* sources = new LivePreviewSources(*services_->recorder, *services_->store, *services_->phone);
                parts.flow = std::make_unique<PreviewFlow>(sources, services_->widgets.get());
                sources->setParent(parts.flow.get());
                connect(parts.flow.get(), &PreviewFlow::presentedPreviewChanged, this,
                        &ShellApplication::scheduleHeapTrim);
            }
            parts.model = std::make_unique<MacWindowModel>(MacWindowModel::Services{
                *state_, *defaults_, services_ ? services_->recorder.get() : nullptr, parts.flow.get(), options_.isDemo,
                services_ ? services_->store.get() : nullptr, {},
                services_ ? services_->artworkSource.get() : nullptr, appearance_.get()});
            // The first refresh waits for the event loop, when the pages below have been made. The
            // flow is the timer's context: if it is deleted before then, the call is dropped.
            if (parts.flow) QTimer::singleShot(0, parts.flow.get(), &PreviewFlow::refresh);
            parts.settingsPage = makeSettingsPage(*parts.model);
            const TodayPageSources pageSources{*parts.model, *defaults_, *hub_, appearance_.get(),
                                               services_ ? services_->battery.get() : nullptr};
            parts.todayPage = makeTodayPage(pageSources);
            parts.statsPage = makeStatsPage(pageSources);
            parts.devicesPage = makeDevicesPage(DevicesPageSources{
                *parts.model, *defaults_, *hub_, services_ ? services_->store.get() : nullptr,
                services_ ? services_->battery.get() : nullptr});
            parts.editorSheet = std::make_unique<EditorSheetHost>(
                EditorSheetSources{*parts.model, *defaults_, *hub_, services_ ? services_->battery.get() : nullptr,
                                   services_ ? services_->artwork.get() : nullptr});
            return parts;
        },
        keepOffTaskList);
    // The window may be active already when this signal comes, and activeChanged would not tell of
    // that, so the state is reported once at the end besides being connected.
    connect(window_.get(), &MainWindow::windowCreated, this, [this] {
        QQuickWindow* window = window_->window();
        connect(window, &QWindow::activeChanged, this, &ShellApplication::reportForeground);
        // destroyed is emitted from QObject's own destructor, when the window part of the object
        // is gone. Cloud sync is therefore told false directly instead of through
        // reportForeground, which would ask the window.
        connect(window, &QObject::destroyed, this, [this] {
            if (services_) services_->cloudSync->setForeground(false);
        });
        reportForeground();
    });
    if (!options_.isDemo) offerTray();
    connect(window_.get(), &MainWindow::closed, this, [this] {
        // Nothing could bring the window back: the program ends as the tray's quit ends it.
        if (!trayCanReopenWindow()) QCoreApplication::quit();
    });
    // The destructor runs the same two steps in the same order, for an end that never passes
    // through the event loop's quit. After a normal quit they run twice, so both must accept a
    // second call.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        beginEnd();
        lifecycle_.quit();
    });
}

// What points at something goes before what it points at. The update action sits in the tray menu,
// the icon holds the menu without owning it, and the menu holds the colour scheme. The window's
// model and pages hold pointers into services_, so the services go last.
ShellApplication::~ShellApplication() {
    beginEnd();
    lifecycle_.quit();
    checkForUpdates_.reset();
    trayIcon_.reset();
    trayHosts_.reset();
    trayMenu_.reset();
    colorScheme_.reset();
    window_.reset();
    // Until the window is gone: its drawing thread may still meet the display's end, and the window's
    // thread waits for it meanwhile. The services the saves use go after.
    lostDisplay_.reset();
    services_.reset();
}

// Runs once, from the constructor, and not in a demo run. It only constructs and connects; the
// start methods below set the services going. Most parts take references to earlier ones, so the
// steps cannot be reordered freely.
void ShellApplication::makeServices() {
    services_ = std::make_unique<Services>();
    auto& services = *services_;
    const AppPaths& paths = options_.paths;
    services.widgetWriter = std::make_unique<MacWidgetSnapshotWriter>(MacWidgetSnapshotWriter::Services{
        WidgetAppGroupStorage::snapshotURL(paths.sharedContainer), *language_, services.reloader, services.writerClock,
        services.buildExecutor});
    services.widgets = std::make_unique<WidgetWriterSink>(*services.widgetWriter);
    services.store = std::make_unique<MacHeadphoneStore>(*defaults_, *hub_, Clock::deviceSync(),
                                                         systemTimeZoneIdentifier());
    services.removals = std::make_unique<StoreRemovals>(*services.store);
    // The sample callback reads the recorder, phone history and battery monitor, which are made
    // further down. It must not be called before this method has returned, which holds as long as
    // sync stays idle until startCloudSync. The database callbacks copy the paths and so do not
    // depend on this frame.
    services.cloudSync = std::make_unique<DeviceCloudSync>(
        DeviceCloudSync::Services{*services.store, *defaults_, *hub_, *services.syncClock,
                                  [paths] { return std::shared_ptr<CloudDatabase>(CloudContainer::open(paths)); },
                                  [paths] { return CloudContainer::namesServer(paths); }},
        MacSyncBinding::platform([this] { return batterySamplesForSync(); }));
    services.sleep = std::make_unique<LogindSleepNotifier>(QDBusConnection::systemBus());
    services.recorder = std::make_unique<MacOutputRecorder>(MacOutputRecorder::Services{
        *defaults_, std::make_shared<PulseOutputProber>(),
        MacOutputHistoryFile(StoredHistoryReads::outputHistoryFile(paths)),
        MacOutputIdentities(paths.sharedContainer + QLatin1Char('/') + QLatin1String(MacOutputIdentities::fileName)),
        *services.removals, *services.cloudSync, services.sleep.get(), Clock::now, [] { return currentCalendar(); },
        [] { return UUID::random(); }, nullptr,
        options_.storedReads ? std::optional(options_.storedReads->output) : std::nullopt});
    // The recorder consults the store about removed outputs, so a change in the store's journal
    // has to make it look again.
    connect(services.store.get(), &MacHeadphoneStore::journalChanged, services.recorder.get(),
            &MacOutputRecorder::refreshStatus);
    // Store and recorder need each other. The recorder gets the store through removals at
    // construction, so the store can learn of the recorder only afterwards, by this call.
    services.store->setOutputHistory(services.recorder.get());
    services.powerSources = std::make_unique<UPowerBackend>(QDBusConnection::systemBus());
    services.battery = std::make_unique<HeadphoneBatteryMonitor>(*defaults_, *hub_, *services.powerSources,
                                                                 std::make_unique<QtBatteryTimer>(), Clock::now,
                                                                 HeadphoneBatteryMonitor::Frequency::live);
    services.keyring = std::make_unique<QtKeychainPairingKeyring>();
    services.phone = std::make_unique<MacPhoneHistoryStore>(MacPhoneHistoryStore::Services{
        .defaults = *defaults_,
        .file = StoredHistoryReads::phoneHistoryFile(paths),
        .keyring = *services.keyring,
        .makeAnnouncer = [] { return std::make_unique<AvahiServiceAnnouncer>(); },
        .now = Clock::now,
        .storedRead = options_.storedReads ? std::optional(options_.storedReads->phone) : std::nullopt});
    makeArtwork();
}

// Needs services_ to exist already. The downloads are made first because the artwork store keeps
// using them, and the source wraps the finished store for the window model.
void ShellApplication::makeArtwork() {
    auto& services = *services_;
    services.artworkDownloads = std::make_unique<ArtworkDownloads>(ArtworkDownloadSettings{});
    HeadphoneArtworkStore::Configuration configuration{
        HeadphoneArtworkStore::shippedCatalog(), options_.paths.caches + QStringLiteral("/HeadphoneArtwork"),
        HeadphoneArtworkStore::configuredCatalogURL(), Clock::now};
    // Shared with the workers that cut pictures out; it holds no state of its own.
    configuration.toArtwork = [segmenter = std::make_shared<const GrabCutSegmenter>()](const QImage& picture) {
        return HeadphoneCutout::artwork(picture, *segmenter);
    };
    configuration.readsCachedCatalogInBackground = true;
    // configuration is moved from here, so every setting must be made above this line.
    services.artwork = std::make_unique<HeadphoneArtworkStore>(std::move(configuration), *services.artworkDownloads);
    services.artworkSource = std::make_unique<StoreArtworkSource>(*services.artwork);
}

void ShellApplication::makeUpdater() {
    // Decided once per run: a demo run and a build without feed or key have no update function.
    auto configuration = updaterConfiguration(options_.isDemo, UpdaterBundleInfo::fromBuild());
    // updater_ then stays null for the whole run: startUpdater does nothing, the tray menu gets no
    // update entry and the settings page receives a null updater.
    if (!configuration) return;
    const AppPaths& paths = options_.paths;
    updater_ = std::make_unique<FeedUpdater>(FeedUpdater::Services{
        .configuration = std::move(*configuration),
        .defaults = *defaults_,
        .driver = updateDialogs_,
        .layout = updateLayout(),
        .currentVersion = programVersion(),
        .downloadFolder = paths.caches + QStringLiteral("/Updates"),
    });
}

// One definition for the updater, which gets this layout, and for the login item, which looks up
// its launch path in it. If the two used different folders, login could start a program the
// updater does not maintain.
UpdateInstallLayout ShellApplication::updateLayout() const {
    return UpdateInstallLayout{options_.paths.applicationSupport + QStringLiteral("/Program")};
}

// Called from the window's factory. The login item belongs to the application and not to the page,
// and is made at most once, so later pages get the same one. A demo run has none.
std::unique_ptr<QObject> ShellApplication::makeSettingsPage(MacWindowModel& window) {
    if (services_ && !loginItem_) {
        // An updatable installation starts at login through its "current" link, not a fixed version.
        const LoginItem running = LoginItem::forCurrentProcess();
        // Only the entry's folder is taken from the running process; the program to start is the
        // stable path.
        const QString program = stableLaunchPath(updateLayout(), QCoreApplication::applicationFilePath());
        loginItem_ = std::make_unique<AutostartLoginItem>(
            LoginItem(QFileInfo(running.entryPath()).absolutePath(), program));
    }
    MacHeadphoneStore* store = services_ ? services_->store.get() : nullptr;
    // The namespace is spelled out because this method has the same name and would hide the free
    // function.
    return hushtally::makeSettingsPage(SettingsPageSources{
        .defaults = *defaults_,
        .app = *state_,
        .selectLanguage = [this](AppLanguage language) { selectLanguage(language); },
        .appIcon = *this,
        .isDemo = options_.isDemo,
        .dock = this,
        .recorder = services_ ? services_->recorder.get() : nullptr,
        .phone = services_ ? services_->phone.get() : nullptr,
        .store = store,
        .cloudSync = services_ ? services_->cloudSync.get() : nullptr,
        .events = hub_.get(),
        .loginItem = loginItem_.get(),
        .updater = updater_.get(),
        .appearance = appearance_.get(),
        .window = &window,
    });
}

// With a tray host present the icon is made at once; otherwise it waits for one to appear. Until
// then trayIcon_ is null, so closing the window ends the program.
void ShellApplication::offerTray() {
    trayHosts_ = std::make_unique<TrayHosts>(QDBusConnection::sessionBus());
    if (trayHosts_->availableNow()) {
        makeTray();
        return;
    }
    // A panel started after us: the item appears there, and closing the window keeps the program.
    connect(trayHosts_.get(), &TrayHosts::hostAppeared, this, &ShellApplication::makeTray);
    // Watching starts after the connection, so a host found straight away is not missed.
    trayHosts_->watch();
}

// Reads services_ unchecked, which holds because the constructor offers a tray only outside a demo
// run.
void ShellApplication::makeTray() {
    // hostAppeared can come again, for example when a panel restarts. A second pass would replace
    // the icon and connect to the settings twice.
    if (trayIcon_) return;
    colorScheme_ = std::make_unique<PortalColorSchemeSettings>(QDBusConnection::sessionBus());
    // The tray menu keeps using the colour scheme, so that is made just before it and released
    // after it.
    trayMenu_ = std::make_unique<TrayMenu>(*services_->recorder,
                                           TrayMenu::Actions{[this] { openWindow(true); }, [this] { openSettings(true); },
                                                             [] { QCoreApplication::quit(); }},
                                           *colorScheme_);
    trayIcon_ = std::make_unique<QSystemTrayIcon>(ShellArtwork::menuBarGlyph());
    trayIcon_->setToolTip(QStringLiteral("Hushtally"));
    if (updater_) {
        checkForUpdates_ = std::make_unique<CheckForUpdatesAction>(*updater_);
        // Inserted before the quit entry, which stays below it. The action remains ours and is
        // deleted before the menu.
        trayMenu_->menu().insertAction(&trayMenu_->quitAction(), checkForUpdates_.get());
    }
    trayIcon_->setContextMenu(&trayMenu_->menu());
    // Either key can change whether the icon shows, whoever changes it: the settings page or
    // another writer of these settings.
    connect(defaults_.get(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == QLatin1String(hideDockIconKey) || key == QLatin1String(showMenuBarIconKey)) updateTray();
    });
    updateTray();
}

// Keys that were never set count as hide false and show true. The null check matters for
// setHidden(false), which comes here even when no tray was ever made.
void ShellApplication::updateTray() {
    if (!trayIcon_) return;
    trayIcon_->setVisible(menuBarExtraInserted(options_.isDemo, defaults_->boolValue(hideDockIconKey).value_or(false),
                                               defaults_->boolValue(showMenuBarIconKey).value_or(true)));
}

// Decides whether closing the window ends the program. All three must hold: if the icon exists but
// the settings hide it, there is nothing to click and the answer is false.
bool ShellApplication::trayCanReopenWindow() const {
    // Without a tray icon Qt's tray is never asked: its first answer would stay for the whole run.
    return trayIcon_ && trayIcon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void ShellApplication::launch(const QString& activationToken) {
    // Before the window's first frame, which the display may not see the end of.
    if (services_) {
        lostDisplay_ = std::make_unique<LostDisplayWatch>(
            LostDisplayWatch::Saves{[this] { saveAsTheDisplayGoes(); }, [this] { saveWithoutTheWindow(); }}, windowAnswerWait,
            lastSaveWait);
        // Comes after the watch is in place, since a connection loss may be noticed from here on.
        catchXlibConnectionLoss();
    }
    // The window asks for activation only when the launcher passed a token; with an empty one it
    // opens without doing so.
    window_->open(!activationToken.isEmpty(), activationToken);
    // The services start on the event loop's next turn, so opening the window does not wait for
    // them.
    QTimer::singleShot(0, this, [this] {
        lifecycle_.start();
        // Once started: exit runs its handlers in the reverse order of their making, and the save's
        // parts have made theirs by now.
        if (lostDisplay_) lostDisplay_->coverExit();
    });
}

void ShellApplication::beginEnd() { storesAtTheEnd_.begin(); }

void ShellApplication::openWindow(bool activate) { window_->open(activate); }

// The section is chosen before the window opens, so that a new window comes up on the settings
// instead of switching to them.
void ShellApplication::openSettings(bool activate) {
    state_->setSelection(MacSection::settings);
    window_->open(activate);
}

void ShellApplication::selectLanguage(AppLanguage language) { languageSwitch_->select(language); }

// Called by languageSwitch_ once the language has changed: the code is read from language_ at this
// moment. Qt's texts and locale go first, so that the menus and pages renewed below find them in
// place. The tray menu and the update action may be missing.
void ShellApplication::retranslate() {
    qtTranslations_->apply(language_->effectiveLanguageCode());
    if (services_) {
        services_->recorder->refreshStatus();
        reloadWidgetsOnceMirrored();
    }
    if (trayMenu_) trayMenu_->retranslate();
    if (checkForUpdates_) checkForUpdates_->retranslate();
    window_->retranslate();
}

// The widgets read the language from the shared container: they are told to reload once its mirror
// there is stored, not while the write may still be on its way.
void ShellApplication::reloadWidgetsOnceMirrored() {
    // Without the shared suite there is no write to wait for.
    if (!appGroup_) {
        services_->reloader.reloadAllTimelines();
        return;
    }
    // This runs later, when the write is done, so services_ is looked at again instead of being
    // taken for granted.
    appGroup_->whenWritten(this, [this] {
        if (services_) services_->reloader.reloadAllTimelines();
    });
}

// Qualified because the method hides the free function of the same name; the new icon reaches Qt
// through setApplicationIcon.
void ShellApplication::applyStoredAppIcon() { hushtally::applyStoredAppIcon(*defaults_, *this); }

void ShellApplication::applyDockIconSetting() { applyHiddenDockIcon(*defaults_, *this); }

void ShellApplication::mirrorLanguageToAppGroup() { language_->mirrorToAppGroup(); }

// The observers are made by a callback, because the battery observer needs the hub, the monitor
// and the sync itself. The captured reference points into services_ and holds only as long as that
// does.
void ShellApplication::startCloudSync() {
    auto& services = *services_;
    services.cloudSync->start([this, &services] {
        return std::vector{MacSyncBinding::batteryObserver(*hub_, services.battery.get(), *services.cloudSync)};
    });
}

// Gathers the battery samples cloud sync sends, on request. Without a phone snapshot
// phoneHeadphones stays nullopt, while a snapshot with no devices gives an empty list, so the two
// cases remain distinguishable. batteryDisplayDevices works out the devices and preferred keys and
// passes them to the callback, which asks the monitor.
std::map<std::string, MacBatterySample> ShellApplication::batterySamplesForSync() const {
    const auto& services = *services_;
    BatteryDisplaySources sources{services.recorder->devices(), std::nullopt};
    if (const auto& snapshot = services.phone->snapshot()) {
        std::vector<SyncedHeadphoneList::Headphone> phoneHeadphones;
        for (const auto& [key, device] : snapshot->devices) phoneHeadphones.push_back({key, device.name, device.model});
        sources.phoneHeadphones = std::move(phoneHeadphones);
    }
    return batteryDisplayDevices(*services.store, sources, [&services](const auto& devices, const auto& preferredKeys) {
        return services.battery->macSamples(devices, preferredKeys);
    });
}

// Each presentation pushes the trim back: with presentations at 0 s and 3 s, one trim runs at 8 s
// and none at 5 s.
void ShellApplication::scheduleHeapTrim() {
    // The widget snapshot is built 0.4 s after a presentation and the pages' analyses start with it;
    // a few seconds later the work on the whole history is done.
    constexpr auto quietAfterPresentation = std::chrono::seconds(5);
    if (!heapTrim_) {
        heapTrim_ = std::make_unique<QTimer>();
        heapTrim_->setSingleShot(true);
        heapTrim_->setInterval(quietAfterPresentation);
        connect(heapTrim_.get(), &QTimer::timeout, this, [] {
            // The workers' heaps keep what decoding and preparing freed until asked: give it back
            // away from the main thread, since the walk over every heap takes a moment.
            QThreadPool::globalInstance()->start([] { malloc_trim(0); });
        });
    }
    // Starting a running QTimer restarts its interval, which is what joins a burst of
    // presentations into one trim.
    heapTrim_->start();
}

// window_ is already null while the destructor deletes the window, and a signal arriving then must
// not reach into it. No window counts as not in the foreground.
void ShellApplication::reportForeground() {
    const QQuickWindow* window = window_ ? window_->window() : nullptr;
    if (services_) services_->cloudSync->setForeground(window != nullptr && window->isActive());
}

// The full save, for when the window's thread still answers: lifecycle_ quits as on a normal end,
// then the queued writes are stored.
void ShellApplication::saveAsTheDisplayGoes() {
    lifecycle_.quit();
    storeWhatIsQueued();
}

// The fallback when the window's thread does not answer within 300 ms. It leaves lifecycle_ alone,
// since its steps belong to that thread, and has the recorder save its history up to now.
// services_ is set because the watch is made only when it is.
void ShellApplication::saveWithoutTheWindow() {
    services_->recorder->saveAtTheEnd(Clock::now());
    storeWhatIsQueued();
}

// Waits at most 10 s for the writers, while the watch allows 12 s for the whole save, so about 2 s
// remain for the history. Raising one limit means raising the other.
void ShellApplication::storeWhatIsQueued() {
    // The window's thread may not answer any more (the watch's thread runs this then): the store's
    // pointer is read, never its state.
    (void)storesAtTheEnd_.storeWhatIsQueued(services_->store.get(), lastSaveLimit);
}

// This and the other start and stop methods are the steps lifecycle_ calls. Those that use
// services_ do not check it, so they must not be called in a demo run, which lifecycle_ is told
// about when it is made.
void ShellApplication::startRecorder() { services_->recorder->start(); }

void ShellApplication::startBatteryMonitor() { services_->battery->start(); }

void ShellApplication::startPhoneLink() { services_->phone->start(); }

// Checked, unlike the services, because an ordinary run can lack an updater too.
void ShellApplication::startUpdater() {
    if (updater_) updater_->start();
}

void ShellApplication::stopBatteryMonitor() { services_->battery->stop(); }

void ShellApplication::stopRecorder() { services_->recorder->stop(); }

// No image means going back to the installed icon. The icon is set for the application, so it
// serves windows that set none of their own.
void ShellApplication::setApplicationIcon(const std::optional<QImage>& image) {
    const QIcon icon = image ? QIcon(QPixmap::fromImage(*image)) : installedIcon();
    QGuiApplication::setWindowIcon(icon);
}

// Returns false, with nothing changed, when the program would become unreachable or the platform
// cannot do it. A caller can thus tell a refused request from one carried out.
bool ShellApplication::hide() {
    // Only a tray can stand in for the task list, and Wayland has no hint to leave it.
    if (!trayIcon_ || !QSystemTrayIcon::isSystemTrayAvailable() ||
        QGuiApplication::platformName() == QLatin1String("wayland")) {
        return false;
    }
    offTaskList_ = true;
    updateTray();
    if (window_) window_->setKeepOffTaskList(true);
    return true;
}

// Hiding can be refused, showing cannot. Showing puts the window back on the task list first and
// then lets the settings decide about the tray icon.
bool ShellApplication::setHidden(bool hidden) {
    if (hidden) return hide();
    offTaskList_ = false;
    window_->setKeepOffTaskList(false);
    updateTray();
    return true;
}

}  // namespace hushtally
