// The headphone editor as the window makes it: its save and removal on a store over a real defaults
// file, and the demo run's sheet.
#include "kit/HeadphoneArtwork.h"
#include "kit/MacHeadphoneNameModel.h"
#include "pages/HeadphoneEditor.h"
#include "platform/UserDefaults.h"
#include "shell/AppState.h"
#include "shell/EditorSheetFactory.h"
#include "shell/HeadphoneEditing.h"
#include "shell/MacWindowModel.h"
#include "store/support/StoreSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using std::nullopt;

class NoBattery final : public BatteryStateSource {
public:
    HeadphoneBatteryDisplay::State displayState(const HeadphoneBatteryDisplay::Device&) override { return {}; }
};

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One application run over the defaults file: its store, the editing actions and an editor sheet for
// a headphone.
class AppRun {
public:
    explicit AppRun(const QString& path) : defaults(*UserDefaults::open(path)) {}

    std::unique_ptr<HeadphoneEditor> sheet(const PreviewHeadphone& headphone) {
        return std::make_unique<HeadphoneEditor>(
            HeadphoneEditor::Inputs{headphone, nullopt, DateInterval::between(Date{700000000}, Date{800000000}),
                                    Calendar::gregorianUTC()},
            HeadphoneEditor::Services{
                [this, headphone](const HeadphonePreferences& preferences) { return editing.save(headphone, preferences); },
                [this, headphone] { return editing.remove(headphone); }, [this] { ++dismissals; }, battery, events,
                *defaults, catalog, artwork, nullptr, {}});
    }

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

const PreviewHeadphone pods{.id = "hushtally-headphone:00000000-0000-0000-0000-000000000009", .modelName = "AirPods Pro"};

TEST(EditorSheet, SavedEditsAreReadBackAfterARestart) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.sqlite"));
    {
        AppRun run(path);
        auto editor = run.sheet(pods);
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
    EXPECT_EQ(stored.cardColor, 0xFF8000u);
    EXPECT_EQ(stored.historyStart, Calendar::gregorianUTC().startOfDay(Date{750000000}));
    EXPECT_EQ(restarted.defaults->stringValue("mac.headphoneBatteryStyle." + pods.id), "rings");
}

TEST(EditorSheet, AnUnreadableJournalAlertsAndLeavesTheFileAsItWas) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.sqlite"));
    {
        auto defaults = *UserDefaults::open(path);
        ASSERT_TRUE(defaults->set(MacHeadphoneStore::journalKey, DefaultsValue(bytes("not json"))));
    }
    const QByteArray before = fileBytes(path);
    ASSERT_FALSE(before.isEmpty());
    {
        AppRun run(path);
        auto editor = run.sheet(pods);
        editor->setDisplayName(QStringLiteral("Commute"));
        editor->setBatteryStyle(HeadphoneBatteryDisplay::Style::rings);
        editor->saveChanges();
        EXPECT_TRUE(editor->saveError());
        editor->confirmRemoval();
        EXPECT_TRUE(editor->removalError());
        EXPECT_EQ(run.dismissals, 0);
        EXPECT_EQ(editor->displayName(), QStringLiteral("Commute")) << "the edits stay for a retry";
    }
    EXPECT_EQ(fileBytes(path), before) << "neither the journal nor the style was written";
}

TEST(EditorSheet, TheWindowsEditorComesAndGoesWithTheEditing) {
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    EventHub events;
    AppState app(AppLanguage::simplifiedChinese);
    MacWindowModel model(MacWindowModel::Services{.app = app, .defaults = *defaults, .isDemo = true});
    EditorSheetHost host(EditorSheetSources{model, *defaults, events});
    EXPECT_EQ(host.editor(), nullptr);

    const PreviewHeadphone first = model.displayedPreview()->headphones().front();
    model.openDevice(QString::fromStdString(first.id));
    model.editHeadphone();
    ASSERT_NE(host.editor(), nullptr);
    EXPECT_EQ(host.editor()->inputs().headphone.id, first.id);
    host.editor()->setDisplayName(QStringLiteral("Renamed"));
    host.editor()->saveChanges();
    EXPECT_EQ(host.editor(), nullptr) << "a save dismisses the sheet";
    EXPECT_EQ(model.displayedPreview()->headphone(first.id)->displayName(), "Renamed");
    EXPECT_TRUE(defaults->keys().empty()) << "a demo run writes nothing";
}

}  // namespace
}  // namespace hushtally
