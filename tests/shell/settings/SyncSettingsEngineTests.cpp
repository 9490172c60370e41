// The iCloud card as the program builds it: over the real sync engine and the real headphone store,
// with only the cloud database and the clock replaced.
#include "sync/support/SyncFakes.h"

#include "platform/EventHub.h"
#include "platform/L10n.h"
#include "platform/defaults/UserDefaults.h"
#include "shell/AppIconStyle.h"
#include "shell/AppState.h"
#include "shell/settings/MacHeadphoneSyncSettings.h"
#include "shell/settings/MacSettingsPage.h"
#include "shell/settings/SettingsPageFactory.h"
#include "shell/settings/support/SettingsFakes.h"
#include "store/MacHeadphoneStore.h"
#include "sync/CloudRecordSchema.h"
#include "sync/DeviceCloudSync.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace hushtally {
namespace {

using testing::settle;
using Field = DeviceSyncEntry::Field;

using testing::NoIcon;

// Builds a headphone model record as the cloud would hold it. Entries made here differ only in key
// and model, so neither date nor revision can tell two of them apart.
DeviceSyncEntry modelEntry(std::string key, std::string_view model) {
    // The payload is the name in double quotes: the 13 characters of AirPods Max 2 become 15
    // bytes. Nothing is escaped, so a model name containing a quote or backslash would not form a
    // proper quoted string.
    const std::string payload = "\"" + std::string(model) + "\"";
    return DeviceSyncEntry{Field::headphoneModel, std::move(key), Date{700000000}, "r1", Bytes(payload.begin(), payload.end())};
}

// Makes the store repeatable: the time stands still, and the ids count up in their last byte, the
// first ending in 01 and the second in 02. The one-byte counter wraps, so ids repeat after 256 of
// them.
DeviceSyncClock storeClock() {
    // Held by shared pointer so that copies of the lambda go on with one count instead of each
    // starting again.
    auto counter = std::make_shared<std::uint8_t>(0);
    return DeviceSyncClock{[] { return Date{800000000}; }, [counter] {
                               UUID::Bytes raw{};
                               raw[15] = ++*counter;
                               return UUID(raw);
                           }};
}

// Wires one engine, one store and one settings page over shared defaults and one hub. The member
// order matters: the constructor body needs the defaults, hub, clock and store already built, and
// destruction in reverse drops the page before the engine it points to, and the engine before the
// store. The engine's database callback keeps the fixture's address, so the fixture has to stay
// where it was built.
struct EngineCard {
    EngineCard() {
        sync = std::make_unique<DeviceCloudSync>(
            DeviceCloudSync::Services{store, *defaults, hub, clock, [this] { return std::shared_ptr<CloudDatabase>(database); }},
            DeviceCloudSync::Platform{});
        page = makeSettingsPage(SettingsPageSources{.defaults = *defaults,
                                                    .app = app,
                                                    .selectLanguage = {},
                                                    .appIcon = icon,
                                                    .store = &store,
                                                    .cloudSync = sync.get(),
                                                    .events = &hub});
        // The page keeps ownership, and the pointer is null if the page's sync object has another
        // type.
        card = qobject_cast<MacHeadphoneSyncSettings*>(page->sync());
    }
    // The zone as another machine left it.
    void cloudHolds(std::initializer_list<DeviceSyncEntry> entries) {
        // Indexing creates the zone even when there are no entries, so an empty list gives a zone
        // that exists but holds nothing.
        database->zones[std::string(CloudRecordSchema::zoneName)];
        for (const auto& held : entries) database->put(CloudRecordSchema::newRecord(held));
    }
    // Lists the ids in the card's own row order, so comparing the result checks both which rows
    // show and how they are ordered.
    QStringList rowIDs() const {
        QStringList ids;
        for (const QVariant& row : card->matchRows()) ids << row.toMap().value("id").toString();
        return ids;
    }

    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    EventHub hub;
    testing::FakeSyncClock clock;
    std::shared_ptr<testing::FakeCloudDatabase> database = std::make_shared<testing::FakeCloudDatabase>();
    MacHeadphoneStore store{*defaults, hub, storeClock(), "UTC"};
    AppState app{AppLanguage::simplifiedChinese};
    NoIcon icon;
    std::unique_ptr<DeviceCloudSync> sync;
    std::unique_ptr<MacSettingsPage> page;
    MacHeadphoneSyncSettings* card = nullptr;
};

TEST(SyncSettingsEngine, TheCardFollowsTheEngineThroughItsOwnPostsOnly) {
    EngineCard f;
    ASSERT_NE(f.card, nullptr);
    EXPECT_FALSE(f.card->enabled());

    f.card->setEnabled(true);
    EXPECT_TRUE(f.sync->isEnabled());
    EXPECT_TRUE(f.card->enabled());
    // Switching on does not finish a pass, so there is neither an error nor a last sync to show
    // yet.
    EXPECT_EQ(f.card->status(), MacHeadphoneSyncSettings::Status::waiting);

    // Another engine on the same hub (a second window's test double) does not move this card.
    DeviceCloudSync other(DeviceCloudSync::Services{f.store, *f.defaults, f.hub, f.clock,
                                                    [&f] { return std::shared_ptr<CloudDatabase>(f.database); }},
                          DeviceCloudSync::Platform{});
    // Attached only now, so the refreshes caused by the card's own engine above are not counted.
    QSignalSpy refreshes(f.card, &MacHeadphoneSyncSettings::mirrorsChanged);
    // Toggles whatever state this engine started with, which makes it a real change in either
    // case.
    other.setEnabled(!other.isEnabled());
    EXPECT_EQ(refreshes.count(), 0);

    // One failure is queued for one pass: the first sync below uses it up and ends in an error,
    // and the second goes through.
    f.database->fetchFailures.push_back(CloudErrors::make(CloudErrorCode::networkFailure, "down"));
    f.card->syncNow();
    settle();
    EXPECT_EQ(f.card->status(), MacHeadphoneSyncSettings::Status::error);
    EXPECT_EQ(f.card->statusText(), *f.sync->errorMessage());
    // A failed first pass leaves no completed sync, so matching stays hidden until the next one
    // succeeds.
    EXPECT_FALSE(f.card->showsMatching());

    f.card->syncNow();
    settle();
    EXPECT_EQ(f.card->status(), MacHeadphoneSyncSettings::Status::lastSync);
    EXPECT_EQ(f.card->showsMatching(), true);

    f.card->setEnabled(false);
    EXPECT_FALSE(f.sync->isEnabled());
    EXPECT_FALSE(f.card->enabled());
}

TEST(SyncSettingsEngine, ARunningPassDisablesSyncNowAndStartsNoSecondPass) {
    EngineCard f;
    f.cloudHolds({});
    f.card->setEnabled(true);
    // Set before the sync starts, so its request is parked and the pass stays open while the card
    // is examined.
    f.database->holding = true;
    f.card->syncNow();
    settle();
    EXPECT_TRUE(f.card->syncing());
    EXPECT_EQ(f.card->status(), MacHeadphoneSyncSettings::Status::syncing);
    // Counted in the middle of the pass; a second pass would show up as a further held request.
    const std::size_t held = f.database->heldRequests();
    f.card->syncNow();
    settle();
    EXPECT_EQ(f.database->heldRequests(), held);
    // Switched off before the release, so that requests made later in the pass are not parked too.
    // The loop then lets go of what is held and settles after each release.
    f.database->holding = false;
    while (f.database->heldRequests() > 0) {
        f.database->release();
        settle();
    }
    EXPECT_FALSE(f.card->syncing());
    // Still one after everything has run, so the second press was dropped and not queued for
    // later.
    EXPECT_EQ(f.database->fetches, 1);
    EXPECT_EQ(f.card->status(), MacHeadphoneSyncSettings::Status::lastSync);
}

TEST(SyncSettingsEngine, HeadphonesFromTheCloudAreMatchedThroughTheStore) {
    EngineCard f;
    // P2 is put in before P1 on purpose for the choice below: option 2 still means P2, so the
    // options do not follow the order of insertion.
    f.cloudHolds({modelEntry("P2", "AirPods Pro 3"), modelEntry("P1", "AirPods Pro 3"), modelEntry("M", "AirPods Max 2")});
    f.card->setEnabled(true);
    f.card->syncNow();
    settle();
    ASSERT_EQ(f.card->status(), MacHeadphoneSyncSettings::Status::lastSync);
    EXPECT_FALSE(f.card->showsNoCloudHeadphonesNote());
    // The Max has one candidate of its family and is linked by itself; the Pro has two to choose from;
    // nothing in the cloud is an AirPods 4.
    EXPECT_EQ(f.rowIDs(), QStringList{"pro"});
    const QVariantMap row = f.card->matchRows().front().toMap();
    // Two candidates plus the prompt that stands first.
    EXPECT_EQ(row.value("options").toStringList().size(), 3);
    EXPECT_EQ(row.value("options").toStringList().front(), L10n::string("选择要同步的耳机"));

    // Index 0 is the prompt and no headphone, so choosing it links nothing and the row stays.
    f.card->chooseMatch(QStringLiteral("pro"), 0);
    EXPECT_EQ(f.rowIDs(), QStringList{"pro"});
    // With the prompt at 0, the candidates start at 1: P1 is option 1 and P2 is option 2. Once the
    // link is stored, the headphone is settled and its row goes.
    f.card->chooseMatch(QStringLiteral("pro"), 2);
    EXPECT_EQ(f.store.cloudKey(PreviewHeadphone::samples()[1]), "P2");
    EXPECT_EQ(f.rowIDs(), QStringList{});
}

}  // namespace
}  // namespace hushtally
