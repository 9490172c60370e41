// The headphone editor as the window makes it: its save and removal on a store over a real defaults
// file, and the demo run's sheet.
#include "kit/HeadphoneArtwork.h"
#include "kit/MacHeadphoneNameModel.h"
#include "pages/DevicesView.h"
#include "pages/HeadphoneEditor.h"
#include "platform/defaults/UserDefaults.h"
#include "shell/AppState.h"
#include "shell/DevicesPageFactory.h"
#include "shell/EditorSheetFactory.h"
#include "shell/HeadphoneEditing.h"
#include "shell/MacWindowModel.h"
#include "shell/MainWindow.h"
#include "shell/PreviewFlow.h"
#include "shell/PreviewSources.h"
#include "store/support/StoreSupport.h"
#include "support/HeldDefaultsWrite.h"
#include "support/QuickItems.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace hushtally {
namespace {

using std::nullopt;

// Answers every headphone with a default state, so sheets and badges work without any battery
// reading.
class NoBattery final : public BatteryStateSource {
public:
    HeadphoneBatteryDisplay::State displayState(const HeadphoneBatteryDisplay::Device&) override { return {}; }
};

// A file that cannot be opened also gives an empty array. A caller comparing two readings must
// first check that one is not empty, or two failed reads would count as equal.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One application run over the defaults file: its store, the editing actions and an editor sheet for
// a headphone.
class AppRun {
public:
    // The file has to open: the result is dereferenced without a check, and every other member
    // works on these defaults.
    explicit AppRun(const QString& path) : defaults(*UserDefaults::open(path)) {}

    // The actions capture this run by pointer and the headphone by copy. The run must therefore
    // outlive the sheet and stay where it is; the tests declare the editor after the run, so it is
    // destroyed first. Saving and removing go through the same HeadphoneEditing as the window
    // would use, and a dismissal is only counted, so the editor can still be questioned after it
    // asked to be closed.
    std::unique_ptr<HeadphoneEditor> sheet(const PreviewHeadphone& headphone) {
        return std::make_unique<HeadphoneEditor>(
            HeadphoneEditor::Inputs{headphone, nullopt, DateInterval::between(Date{700000000}, Date{800000000}),
                                    Calendar::gregorianUTC()},
            HeadphoneEditor::Services{
                [this, headphone](const HeadphonePreferences& preferences) { return editing.save(headphone, preferences); },
                [this, headphone] { return editing.remove(headphone); }, [this] { ++dismissals; }, battery, events,
                *defaults, catalog, artwork, nullptr, {}});
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The store takes the defaults and the event hub, and the editing takes the store and
    // the selection, so each must come after what it refers to.
    std::unique_ptr<UserDefaults> defaults;
    EventHub events;
    MacHeadphoneStore store{*defaults, events, fixedClock(), "UTC"};
    MacHeadphoneSelection selection;
    HeadphoneEditing editing{HeadphoneEditing::Services{&store, [] { return std::vector<MacOutputDevice>{}; }, selection}};
    NoBattery battery;
    FixedCatalogAccess catalog{std::make_shared<const ArtworkCatalogIndex>(HeadphoneArtworkCatalog::empty())};
    NoArtworkCatalog artwork;
    int dismissals = 0;
};

// The identifier is fixed because stored settings are found by it; a second run over the same file
// has to ask for the same headphone.
const PreviewHeadphone pods{.id = "hushtally-headphone:00000000-0000-0000-0000-000000000009", .modelName = "AirPods Pro"};

TEST(EditorSheet, SavedEditsAreReadBackAfterARestart) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.sqlite"));
    {
        // The block ends the first run, its defaults included, before the file is opened again.
        // What the second run reads can then come only from the file, not from memory.
        AppRun run(path);
        auto editor = run.sheet(pods);
        // The spaces around the name are there to be trimmed: "Commute" is what must come back.
        editor->setDisplayName(QStringLiteral("  Commute "));
        editor->setCardColor(QColor::fromRgbF(1, 0.5f, 0));
        editor->setLimitsHistory(true);
        editor->setHistoryStart(Date{750000000});
        editor->setBatteryStyle(HeadphoneBatteryDisplay::Style::rings);
        editor->saveChanges();
        EXPECT_EQ(run.dismissals, 1);
        EXPECT_FALSE(editor->saveError());
    }
    AppRun restarted(path);
    const HeadphonePreferences stored = restarted.store.preferences(pods, nullopt);
    EXPECT_EQ(stored.displayName, "Commute");
    // The colour is kept as a 24-bit number, red first: 1, 0.5 and 0 become FF, 80 and 00.
    EXPECT_EQ(stored.cardColor, 0xFF8000u);
    // A limit is kept as the start of its day in UTC, not as the moment that was set.
    EXPECT_EQ(stored.historyStart, Calendar::gregorianUTC().startOfDay(Date{750000000}));
    // The battery style is not part of the preferences; it has its own key in the defaults, made
    // from the headphone's identifier.
    EXPECT_EQ(restarted.defaults->stringValue("mac.headphoneBatteryStyle." + pods.id), "rings");
}

TEST(EditorSheet, AnUnreadableJournalAlertsAndLeavesTheFileAsItWas) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.sqlite"));
    {
        // Seeds the journal with bytes that are not JSON, then closes the file, so that the
        // reading below sees it at rest.
        auto defaults = *UserDefaults::open(path);
        ASSERT_TRUE(defaults->set(MacHeadphoneStore::journalKey, DefaultsValue(bytes("not json"))));
    }
    const QByteArray before = fileBytes(path);
    ASSERT_FALSE(before.isEmpty());
    {
        AppRun run(path);
        auto editor = run.sheet(pods);
        editor->setDisplayName(QStringLiteral("Commute"));
        // The style lives outside the journal and could be written on its own. Changing it here
        // shows that a save failing on the journal leaves the style alone too.
        editor->setBatteryStyle(HeadphoneBatteryDisplay::Style::rings);
        editor->saveChanges();
        EXPECT_TRUE(editor->saveError());
        editor->confirmRemoval();
        EXPECT_TRUE(editor->removalError());
        // Neither failed action may close the sheet, or the user would lose the edits along with
        // the message.
        EXPECT_EQ(run.dismissals, 0);
        EXPECT_EQ(editor->displayName(), QStringLiteral("Commute")) << "the edits stay for a retry";
    }
    // Compared only after the run has been destroyed, so that a write still waiting at that point
    // would show up as well.
    EXPECT_EQ(fileBytes(path), before) << "neither the journal nor the style was written";
}

TEST(EditorSheet, TheWindowsEditorComesAndGoesWithTheEditing) {
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    EventHub events;
    AppState app(AppLanguage::simplifiedChinese);
    MacWindowModel model(MacWindowModel::Services{.app = app, .defaults = *defaults, .isDemo = true});
    // The host is made before any editing begins and has no editor until the model starts one.
    EditorSheetHost host(EditorSheetSources{model, *defaults, events});
    EXPECT_EQ(host.editor(), nullptr);

    // A copy, because the save below changes the preview the headphone came from; its identifier
    // is needed again afterwards.
    const PreviewHeadphone first = model.displayedPreview()->headphones().front();
    model.openDevice(QString::fromStdString(first.id));
    model.editHeadphone();
    ASSERT_NE(host.editor(), nullptr);
    EXPECT_EQ(host.editor()->inputs().headphone.id, first.id);
    host.editor()->setDisplayName(QStringLiteral("Renamed"));
    // The save ends the editing and the host drops its editor, so the pointer is asked for anew
    // each time instead of being kept.
    host.editor()->saveChanges();
    EXPECT_EQ(host.editor(), nullptr) << "a save dismisses the sheet";
    EXPECT_EQ(model.displayedPreview()->headphone(first.id)->displayName(), "Renamed");
    EXPECT_TRUE(defaults->keys().empty()) << "a demo run writes nothing";
}

// The editor saves a badge style the settings take and then do not store (the disk full by its
// turn), after the sheet has closed: the style reads as stored again, which the badges show, and the
// window's Devices page says the headphone's settings were not saved.
TEST(EditorSheet, ABadgeStyleTheSettingsDidNotStoreIsToldOnTheDevicesPage) {
    QTemporaryDir folder;
    AppRun run(folder.filePath(QStringLiteral("defaults.sqlite")));
    AppState app(AppLanguage::simplifiedChinese);
    MacWindowModel model(MacWindowModel::Services{.app = app, .defaults = *run.defaults, .store = &run.store});
    // The page and the badge exist before the save, because both must follow what happens to the
    // setting afterwards.
    const auto devices = makeDevicesPage(DevicesPageSources{model, *run.defaults, run.events, &run.store});
    MacHeadphoneNameModel badge(run.battery, run.events, *run.defaults);
    badge.setHeadphone(pods);
    auto editor = run.sheet(pods);
    editor->setBatteryStyle(HeadphoneBatteryDisplay::Style::rings);
    {
        // While another write is held up, the style's own write has to wait behind it. This gives
        // the test a moment in which the save is answered and the badge shows rings, but nothing
        // has reached the file.
        testing::HeldWrite held(*run.defaults, "held", "held");
        ASSERT_TRUE(held.waitUntilHeld());
        editor->saveChanges();
        EXPECT_EQ(run.dismissals, 1) << "answered as saved";
        EXPECT_EQ(badge.batteryStyle(), HeadphoneBatteryDisplay::Style::rings);
        // Failures must be switched on before the held write is let go; the other way round, the
        // style might be stored before the switch takes effect.
        run.defaults->setFailsWrites(true);
        ASSERT_TRUE(held.finish());
    }
    run.defaults->waitUntilWritten();
    // Nothing was stored for this headphone before, so going back means the default style,
    // capsules.
    EXPECT_EQ(badge.batteryStyle(), HeadphoneBatteryDisplay::Style::capsules);
    EXPECT_TRUE(devices->showsStoreFailure());
    EXPECT_EQ(devices->storeFailureTitle(), QStringLiteral("无法保存耳机设置"));
}

// A headphone's own photo, as the editor stores it: it makes the journal large enough for the writer
// thread to write it.
DeviceArtwork photo() {
    // The fixed seed makes every call return the same bytes, so a later call can be compared with
    // the photo that was stored.
    std::mt19937 random(7);
    // 160 × 1024 is 163840 bytes, and the picture is passed twice below, so the artwork holds at
    // least 327680 bytes.
    Bytes picture(160 * 1024);
    for (auto& byte : picture) byte = static_cast<std::uint8_t>(random());
    return DeviceArtwork{picture, picture, false, std::nullopt};
}

// Runs the event loop for at least the given time. Queued calls, timers and drawing on this thread
// happen only while events are processed; a plain sleep would hold them back.
void settle(int milliseconds = 300) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// How many pixels of `area` differ between two pictures of the same window.
int changedPixels(const QImage& before, const QImage& after, const QRect& area) {
    // Each comparison adds 0 or 1. The loops include bottom and right, since QRect counts these as
    // its last row and column. The area must lie within both pictures, which callers ensure by
    // intersecting it first.
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) changed += before.pixel(x, y) != after.pixel(x, y);
    }
    return changed;
}

// A window's preview with nothing recorded: the window builds its data pages once it has one.
class EmptySources final : public PreviewSources {
public:
    // Every answer is constant, so repeated refreshes see the same time and the same revision.
    Date clock() const override { return Date{800000000}; }
    Calendar calendar() const override { return Calendar::gregorianUTC(); }
    Date recorderNow() const override { return clock(); }
    std::int64_t revisionSum() const override { return 1; }
    // Only the time is set; the remaining inputs keep their defaults, which stand for nothing
    // recorded.
    PreviewInputs inputs(Date reference) const override { return PreviewInputs{.now = reference}; }
    std::int64_t presentationRevision() const override { return 0; }
    std::set<std::string> recordedDeviceIDs() const override { return {}; }
    ListeningPreview presentation(const ListeningPreview& prepared) const override { return prepared; }
};

// After the settings file was replaced by rename (a restore from a backup), a headphone with a photo
// is renamed: the editor is answered as saved and closes, and the writer thread's write is refused.
// The store goes back to what it last stored, and the window's Devices page says so, over whatever the
// window shows, until the user closes the alert.
TEST(EditorSheet, ARenameTheSettingsRefusedAfterTheSheetClosedIsUndoneAndTold) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.sqlite"));
    AppRun run(path);
    // This name and photo are the state the store must return to. Waiting until they are stored
    // matters: otherwise the later refusal could hit this write as well, and there would be
    // nothing to go back to.
    ASSERT_TRUE(run.store.setPreferences({.displayName = "Desk", .customArtwork = photo()}, pods, nullopt));
    ASSERT_TRUE(run.store.waitUntilStored());
    AppState app(AppLanguage::simplifiedChinese);
    app.setSelection(MacSection::devices);
    // A plain pointer for looking at the page later; the window's parts own it, so it is valid
    // only as long as the window is.
    DevicesView* devices = nullptr;
    EmptySources sources;
    MainWindow window(
        [&] {
            // The flow is made first because the model is given a pointer to it, and the page in
            // turn refers to the model.
            MainWindow::Parts parts;
            parts.flow = std::make_unique<PreviewFlow>(&sources, nullptr);
            parts.model = std::make_unique<MacWindowModel>(MacWindowModel::Services{
                .app = app, .defaults = *run.defaults, .flow = parts.flow.get(), .store = &run.store});
            // The refresh is put off until the event loop runs, when the parts have been handed
            // over. The flow is also the timer's context, so the call is dropped if the flow is
            // gone by then.
            QTimer::singleShot(0, parts.flow.get(), &PreviewFlow::refresh);
            auto page = makeDevicesPage(DevicesPageSources{*parts.model, *run.defaults, run.events, &run.store});
            devices = page.get();
            parts.devicesPage = std::move(page);
            return parts;
        },
        false);
    window.open(true);
    ASSERT_TRUE(window.window());
    // The preview is prepared on a worker; on a loaded machine that takes a while.
    QElapsedTimer waited;
    waited.start();
    while (!window.model()->hasPreview() && waited.elapsed() < 60'000) settle(50);
    ASSERT_TRUE(window.model()->hasPreview());
    settle();
    // The window without the alert, to be compared with the picture taken once the alert is open.
    const QImage before = window.window()->grabWindow();

    const QString backup = folder.filePath(QStringLiteral("backup.sqlite"));
    {
        // The block closes the backup before it is renamed, so the file is complete when it takes
        // the other's place.
        auto restored = UserDefaults::open(backup);
        ASSERT_TRUE(restored) << restored.error().message;
        ASSERT_TRUE((*restored)->set("restored", true));
    }
    // Replaces the name, not the file the run already holds open: the run goes on with the old
    // file while the path now leads to another. Both are in one folder, since a rename cannot
    // cross file systems.
    ASSERT_EQ(std::rename(QFile::encodeName(backup).constData(), QFile::encodeName(path).constData()), 0);

    PreviewHeadphone shown = pods;
    // The sheet starts from the stored preferences, photo included; started from the bare
    // headphone, the save would not carry the photo along.
    shown.preferences = run.store.preferences(pods, nullopt);
    auto editor = run.sheet(shown);
    editor->setDisplayName(QStringLiteral("Commute"));
    editor->saveChanges();
    EXPECT_EQ(run.dismissals, 1) << "answered as saved";
    EXPECT_FALSE(editor->saveError());
    // Waiting brings out the refusal, which came after the save had been answered. The events
    // processed next carry it to the page.
    EXPECT_FALSE(run.store.waitUntilStored());
    settle();

    EXPECT_EQ(run.store.preferences(pods, nullopt).displayName, "Desk");
    // The photo was not edited, but it belongs to the same entry as the name, so undoing the
    // rename must not lose it.
    EXPECT_EQ(run.store.preferences(pods, nullopt).customArtwork, photo());
    ASSERT_TRUE(devices);
    EXPECT_TRUE(devices->showsStoreFailure());
    QQuickItem* page = testing::findItem(window.window()->contentItem(), QStringLiteral("devices-page"));
    ASSERT_TRUE(page) << "the window shows the Devices page";
    QObject* alert = page->findChild<QObject*>(QStringLiteral("storeFailureAlert"));
    ASSERT_TRUE(alert) << "the Devices page holds the alert";
    // Either property will do, so the check does not depend on whether the popup counts as fully
    // opened yet.
    EXPECT_TRUE(alert->property("opened").toBool() || alert->property("visible").toBool());
    auto* content = alert->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(content);
    const QImage shownAlert = window.window()->grabWindow();
    shownAlert.save(QDir(QStringLiteral(HUSHTALLY_SCREENSHOTS))
                        .filePath(QStringLiteral("store-failure-alert-%1.png").arg(QGuiApplication::platformName())));
    // The content's rectangle in scene coordinates, widened to whole pixels and cut to the
    // picture, so that no pixel outside the image is read.
    const QRect area = content->mapRectToScene(content->boundingRect()).toAlignedRect().intersected(shownAlert.rect());
    // More than one pixel in fifty must have changed: for an area of 300 × 100 that is over 600 of
    // 30000. An alert that is open but draws nothing would fail here.
    EXPECT_GT(changedPixels(before, shownAlert, area), area.width() * area.height() / 50) << "the message is drawn";

    QQuickItem* ok = testing::findItem(content, QStringLiteral("storeFailureAlertOK"));
    ASSERT_TRUE(ok);
    // Emits the button's signal directly, so the result does not depend on where the pointer is or
    // which window has the focus.
    QMetaObject::invokeMethod(ok, "clicked");
    settle(150);
    EXPECT_FALSE(devices->showsStoreFailure());
    EXPECT_FALSE(alert->property("visible").toBool());
}

}  // namespace
}  // namespace hushtally
