/*
 * Checks the iCloud card's own rules against a fake engine and a fake store, so that every state
 * can be set directly and no sync has to run. A test fills in the fakes, builds the card with
 * make(), and then compares what the card shows. Changes to the engine after that reach the card
 * through a post on the event hub that names the engine as sender. Calls in the other direction
 * are read back from the fakes, as recorded writes, counted passes or stored keys.
 */
#include "platform/EventHub.h"
#include "shell/settings/CloudSyncSources.h"
#include "shell/settings/MacHeadphoneSyncSettings.h"
#include "shell/settings/support/SettingsFakes.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <map>

namespace hushtally {
namespace {

using testing::FakeEngine;
using testing::FakeMatching;

// The id is what the fake store looks links and candidates up by; the model name turns up as the
// row title and inside the option titles.
PreviewHeadphone headphone(const char* id, const char* model) {
    PreviewHeadphone made;
    made.id = id;
    made.modelName = model;
    return made;
}

// Encodes a real image, so that the avatar can be decoded; the case with bad bytes below is its
// counterpart.
Bytes pngBytes() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

// The fakes are declared before the card, so they outlive it. Set their state before make() for
// the card to start from it; a later change to the engine needs a post.
struct SyncFixture {
    FakeEngine engine;
    FakeMatching store;
    EventHub hub;
    std::unique_ptr<MacHeadphoneSyncSettings> card;

    void make(std::vector<PreviewHeadphone> headphones = {headphone("a", "AirPods Max"), headphone("b", "AirPods Pro"),
                                                          headphone("c", "AirPods")}) {
        card = std::make_unique<MacHeadphoneSyncSettings>(std::move(headphones), engine, store, hub);
    }
    // The fake engine posts nothing by itself, so tests send its notification here. The sender is
    // a parameter so that posts from strangers can be tried too.
    void post(const QObject* sender) { hub.post(QString::fromUtf8(NotificationName::cloudSyncChanged), sender); }
};

TEST(SyncSettings, StatusLabelTakesTheFirstThatApplies) {
    using Status = MacHeadphoneSyncSettings::Status;
    struct Case {
        const char* name;
        bool syncing;
        std::optional<QString> error;
        std::optional<Date> last;
        Status status;
    };
    const Date when = Date::fromUnixSeconds(1'700'000'000);
    // Each case leaves the lower ranks set where it can: the first has a pass, an error and a last
    // sync at once, and the pass wins; the second has an error and a last sync, and the error
    // wins.
    const Case cases[] = {
        {"a pass over an old error", true, QStringLiteral("Netzwerk"), when, Status::syncing},
        {"an error", false, QStringLiteral("Netzwerk"), when, Status::error},
        {"never synced", false, std::nullopt, std::nullopt, Status::waiting},
        {"synced", false, std::nullopt, when, Status::lastSync},
    };
    for (const auto& testCase : cases) {
        // A new fixture for each case, so no state carries over from the one before.
        SyncFixture f;
        f.engine.enabled = true;
        f.engine.syncing = testCase.syncing;
        f.engine.error = testCase.error;
        f.engine.last = testCase.last;
        f.make();
        EXPECT_EQ(f.card->status(), testCase.status) << testCase.name;
    }
    SyncFixture f;
    // The error text has to come through unchanged, markup characters included.
    f.engine.error = QStringLiteral("<b>Fehler</b>");
    f.make();
    EXPECT_EQ(f.card->statusText(), "<b>Fehler</b>");
}

TEST(SyncSettings, MirrorsMoveOnlyWithTheEnginesOwnNotification) {
    SyncFixture f;
    f.make();
    f.card->setEnabled(true);
    // The fake only records the request and keeps its own state, so the card must still read as
    // off: it shows what the engine reports, not what was asked for.
    EXPECT_EQ(f.engine.writes, std::vector<bool>{true});
    EXPECT_FALSE(f.card->enabled());

    f.engine.enabled = true;
    // The engine is already on at this point, so a card that reacted to a foreign or null sender
    // would turn on here and fail the next check.
    QObject stranger;
    f.post(&stranger);
    f.post(nullptr);
    EXPECT_FALSE(f.card->enabled());
    f.post(&f.engine);
    EXPECT_TRUE(f.card->enabled());
    EXPECT_EQ(f.card->status(), MacHeadphoneSyncSettings::Status::waiting);
}

TEST(SyncSettings, SyncNowIsRefusedDuringAPass) {
    SyncFixture f;
    f.engine.enabled = true;
    f.engine.syncing = true;
    f.make();
    f.card->syncNow();
    // The refused press is not kept for later either: the count below ends at 1, not 2.
    EXPECT_EQ(f.engine.passes, 0);
    f.engine.syncing = false;
    // Brings the cleared flag to the card before the second press.
    f.post(&f.engine);
    f.card->syncNow();
    EXPECT_EQ(f.engine.passes, 1);
}

TEST(SyncSettings, MatchingRowsOnlyAfterAPassForUnsettledHeadphonesWithCandidates) {
    SyncFixture f;
    f.engine.enabled = true;
    // Headphone a has a link already and c has no candidates, so only b can give a row.
    f.store.keys = {{"a", "cloud-a"}};
    f.store.candidates = {{"a", {"cloud-a", "cloud-x"}}, {"b", {"k1", "k2"}}, {"c", {}}};
    f.make();
    // Candidates alone are not enough; no pass has finished yet, since the last sync is unset.
    EXPECT_FALSE(f.card->showsMatching());

    f.engine.last = Date::fromUnixSeconds(1'700'000'000);
    f.post(&f.engine);
    ASSERT_TRUE(f.card->showsMatching());
    const QVariantList rows = f.card->matchRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toMap()["title"], "AirPods Pro");
    // Each title shows key, model name and zero-based candidate index. The prompt shifts the
    // options by one, so option 2 is candidate 1, which is k2.
    EXPECT_EQ(rows[0].toMap()["options"].toStringList(),
              QStringList({"选择要同步的耳机", "k1/AirPods Pro/0", "k2/AirPods Pro/1"}));

    // The prompt must write no key at all, not even an empty one.
    f.card->chooseMatch("b", 0);
    EXPECT_FALSE(f.store.keys.contains("b"));
    f.card->chooseMatch("b", 2);
    EXPECT_EQ(f.store.keys["b"], "k2");
    EXPECT_TRUE(f.card->matchRows().isEmpty());
}

TEST(SyncSettings, NoCloudHeadphonesNoteAndAccountRow) {
    struct Case {
        const char* name;
        std::optional<std::string> profileName;
        std::optional<Bytes> avatar;
        bool accountRow;
        bool picture;
    };
    // A name or a picture is enough for the account row. Bytes that do not decode count as no
    // picture, but the name still keeps the row.
    const Case cases[] = {
        {"name only", "Anna", std::nullopt, true, false},
        {"picture only", std::nullopt, pngBytes(), true, true},
        {"bad picture bytes", "Anna", Bytes{'n', 'o', 't', ' ', 'p', 'n', 'g'}, true, false},
        {"neither", std::nullopt, std::nullopt, false, false},
    };
    for (const auto& testCase : cases) {
        SyncFixture f;
        f.store.name = testCase.profileName;
        f.store.avatar = testCase.avatar;
        // The same in every case, so the note is shown to depend on the missing cloud headphones
        // and not on the profile.
        f.store.hasCloud = false;
        f.make();
        EXPECT_EQ(f.card->showsAccountRow(), testCase.accountRow) << testCase.name;
        EXPECT_EQ(!f.card->avatarSource().isEmpty(), testCase.picture) << testCase.name;
        EXPECT_TRUE(f.card->showsNoCloudHeadphonesNote()) << testCase.name;
    }
}

}  // namespace
}  // namespace hushtally
