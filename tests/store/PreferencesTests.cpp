/*
 * Checks how MacHeadphoneStore works out a headphone's preferences from several sources and what
 * it writes back after an edit. Entries reach a store either as cloud entries through withRemote
 * or as local ones merged into a copy of the journal and persisted, and the tests then read the
 * result with preferences(). Edits go through setPreferences(), which takes the new values, the
 * headphone as it was shown and an optional alias. Their effect is read from the pending entries,
 * the local artwork selections and the fixture's post count.
 */
#include "store/support/StoreSupport.h"

#include "sync/DeviceSyncDay.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

const std::string cloud = "hushtally-headphone:C";

// The id stays the same whatever the model name, so entries saved for one of these headphones are
// found again for another. Passing std::nullopt as cloudKey gives a headphone that has only its id
// and, where a test passes one, an alias.
PreviewHeadphone headphone(std::string modelName = "AirPods 4", std::optional<std::string> cloudKey = cloud) {
    PreviewHeadphone result;
    result.id = "hkdevice:5:apple|9:airpods 4";
    result.modelName = std::move(modelName);
    result.cloudKey = std::move(cloudKey);
    return result;
}

TEST(MacHeadphoneStorePreferences, NamesComeFromHereThenTheCloudThenTheAlias) {
    StoreFixture fixture;
    auto& store = fixture.withRemote({entry(Field::name, cloud, 5, "r", "\"Cloud Name\"")});
    const auto phones = headphone();
    EXPECT_EQ(store.preferences(phones, std::nullopt).displayName, "Cloud Name");

    // A name under the alias counts only when neither the id nor the cloud has an entry.
    auto aliasOnly = headphone("AirPods 4", std::nullopt);
    auto journal = store.journal();
    journal.pending.merge(entry(Field::name, "mac-output:usb", 1, "a", "\"Alias Name\""));
    ASSERT_TRUE(store.persist(journal));
    EXPECT_EQ(store.preferences(aliasOnly, "mac-output:usb").displayName, "Alias Name");
    EXPECT_EQ(store.preferences(phones, "mac-output:usb").displayName, "Cloud Name");

    // Cleared here: the entry without payload hides the cloud's name and the headphone's own.
    auto own = phones;
    own.preferences.displayName = "Own";
    // The new values are empty while own shows "Own", so the save sees a name being cleared and
    // must record that as an entry. With nothing recorded, "Cloud Name" would show again on the
    // next read.
    ASSERT_TRUE(store.setPreferences(HeadphonePreferences{}, own, std::nullopt));
    EXPECT_FALSE(store.journal().pending.entries.at("name:" + phones.id).payload);
    EXPECT_EQ(store.preferences(own, std::nullopt).displayName, std::nullopt);
}

TEST(MacHeadphoneStorePreferences, UnpresentableStoredNamesFallBackToTheHeadphonesOwn) {
    // The stored values are JSON text: a blank name, the unknown-device label, three names shaped
    // like ids (one in different letter case), and a number where a string is expected. Each gets
    // its own fixture so that no entry carries over.
    for (const char* stored : {"\"  \"", "\"未知设备\"", "\"HKDevice:5:apple\"", "\"mac-output:usb\"",
                               "\"hushtally-headphone:X\"", "42"}) {
        StoreFixture fixture;
        auto& store = fixture.withRemote({entry(Field::name, cloud, 5, "r", stored)});
        auto phones = headphone();
        phones.preferences.displayName = "Own";
        EXPECT_EQ(store.preferences(phones, std::nullopt).displayName, "Own") << stored;
    }
}

TEST(MacHeadphoneStorePreferences, SavingWritesOnlyWhatDiffersFromWhatWasShown) {
    StoreFixture fixture;
    auto& store = fixture.withRemote({entry(Field::cardColor, cloud, 900, "r", "1")});
    auto max = headphone("AirPods Max 2");
    max.preferences = store.preferences(max, std::nullopt);
    // No stored colour: an AirPods Max with a cloud key shows its family's default colour.
    ASSERT_EQ(max.preferences.productColor, AirPodsMaxColor::starlight);
    EXPECT_EQ(store.preferences(headphone("AirPods Max 2", std::nullopt), std::nullopt).productColor, std::nullopt);

    QSignalSpy journalChanges(&store, &MacHeadphoneStore::journalChanged);
    // Saving back exactly what was shown must write nothing. The starlight colour here is a
    // default that was never stored, and writing it would turn the default into a stored choice.
    ASSERT_TRUE(store.setPreferences(max.preferences, max, std::nullopt));
    EXPECT_EQ(journalChanges.count(), 0);
    EXPECT_EQ(fixture.posts(), 0);

    auto named = max.preferences;
    named.displayName = "Studio";
    named.cardColor = 0x112233;
    ASSERT_TRUE(store.setPreferences(named, max, std::nullopt));
    const auto& pending = store.journal().pending.entries;
    EXPECT_EQ(text(*pending.at("name:" + max.id).payload), "\"Studio\"");
    // The colour is stored as a decimal number: 0x112233 is 17 * 65536 + 34 * 256 + 51 = 1122867.
    EXPECT_EQ(text(*pending.at("cardColor:" + max.id).payload), "1122867");
    EXPECT_FALSE(pending.contains("color:" + max.id));
    // Dated after everything the cloud holds, so the next sync cannot lose it.
    EXPECT_GT(pending.at("name:" + max.id).modified, Date{900});
    // The save wrote two entries, name and card colour, but posts once.
    EXPECT_EQ(fixture.posts(), 1);

    // Read again so that the shown state includes the name and card colour just saved; the next
    // save then differs in the product colour alone.
    max.preferences = store.preferences(max, std::nullopt);
    auto uncoloured = max.preferences;
    // Clearing a colour that was only a default still needs an entry without payload, because with
    // no entry at all starlight would be shown again.
    uncoloured.productColor = std::nullopt;
    ASSERT_TRUE(store.setPreferences(uncoloured, max, std::nullopt));
    EXPECT_FALSE(store.journal().pending.entries.at("color:" + max.id).payload);
    EXPECT_EQ(fixture.posts(), 2);
}

TEST(MacHeadphoneStorePreferences, TheNewestOfTheThreeArtworksWins) {
    // The Base64 text AQI= decodes to the two bytes 1 and 2, which the comparison with
    // DeviceArtwork below relies on.
    const std::string png = R"("png":"AQI=")";
    StoreFixture fixture;
    auto& store = fixture.withRemote(
        {entry(Field::artwork, cloud, 10, "b", "{" + png + R"(,"removesBackground":false,"cutoutVersion":2})")});
    const auto phones = headphone();
    auto journal = store.journal();
    // This ties with the cloud's artwork at date 10, and both hold the same image. Only the
    // cloud's cutoutVersion of 2 shows which one was picked.
    journal.pending.merge(entry(Field::artwork, phones.id, 10, "a", "{" + png + R"(,"removesBackground":false})"));
    ASSERT_TRUE(store.persist(journal));
    // Equal dates: the greater revision.
    EXPECT_EQ(store.preferences(phones, std::nullopt).customArtwork->cutoutVersion, 2);

    journal.pending.merge(entry(Field::artwork, "mac-output:usb", 11, "a", "{" + png + "}"));
    ASSERT_TRUE(store.persist(journal));
    // The older form under the alias is newest: a cut-out without original or version.
    EXPECT_EQ(store.preferences(phones, "mac-output:usb").customArtwork,
              (DeviceArtwork{Bytes{1, 2}, std::nullopt, true, std::nullopt}));

    // A cleared artwork competes by date like a stored one: 12 beats the 10 of the other two, so
    // the result is no artwork and not a fall back to an older image.
    journal.pending.merge(entry(Field::artwork, "mac-output:usb", 12, "a", std::nullopt));
    ASSERT_TRUE(store.persist(journal));
    EXPECT_EQ(store.preferences(phones, "mac-output:usb").customArtwork, std::nullopt);
}

TEST(MacHeadphoneStorePreferences, TheArtworkChoiceStaysLocalAndPostsNothing) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const auto phones = headphone();
    auto chosen = phones.preferences;
    chosen.artworkSelectionID = "AirPods4Photo";
    // The choice is written under both the id and the alias, so a later read finds it by id even
    // without alias or cloud key.
    ASSERT_TRUE(store.setPreferences(chosen, phones, "mac-output:usb"));
    EXPECT_EQ(store.journal().artworkSelections,
              (std::map<std::string, std::string>{{phones.id, "AirPods4Photo"}, {"mac-output:usb", "AirPods4Photo"}}));
    EXPECT_TRUE(store.journal().pending.entries.empty());
    EXPECT_EQ(fixture.posts(), 0);
    EXPECT_TRUE(fixture.storedJournal());
    EXPECT_EQ(store.preferences(headphone("AirPods 4", std::nullopt), std::nullopt).artworkSelectionID, "AirPods4Photo");

    auto shown = phones;
    shown.preferences = chosen;
    // Going back from the choice to none has to drop it under both keys; one left behind would
    // keep the map from becoming empty.
    ASSERT_TRUE(store.setPreferences(phones.preferences, shown, "mac-output:usb"));
    EXPECT_EQ(store.journal().artworkSelections, std::nullopt);  // left empty, stored as absent
}

TEST(MacHeadphoneStorePreferences, TheHistoryStartKeepsItsCalendarDayInEveryZone) {
    const Date storedDay{794534400};  // 2026-03-07 00:00 UTC
    for (const std::string zone : {"Pacific/Kiritimati", "America/Los_Angeles", "Asia/Shanghai"}) {
        StoreFixture fixture(zone);
        auto& store = fixture.store();
        const auto localMidnight = DeviceSyncDay::local(storedDay, zone);
        ASSERT_TRUE(localMidnight) << zone;
        auto late = HeadphonePreferences{};
        // Half an hour before the day ends, the UTC date can differ from the local one. In Los
        // Angeles local midnight is 08:00 UTC on March 7, so this moment is 07:30 UTC on March 8,
        // yet the stored day must still be March 7.
        late.historyStart = Date{localMidnight->timeIntervalSinceReferenceDate + 23.5 * 3600};
        const auto phones = headphone("AirPods 4", std::nullopt);
        ASSERT_TRUE(store.setPreferences(late, phones, std::nullopt));
        EXPECT_EQ(journal::decodePayload<Date>(store.journal().pending.entries.at("historyStart:" + phones.id).payload),
                  storedDay)
            << zone;
        EXPECT_EQ(store.preferences(phones, std::nullopt).historyStart, localMidnight) << zone;
    }
}

TEST(MacHeadphoneStorePreferences, CardColoursOutsideThirtyTwoBitsAreIgnored) {
    StoreFixture fixture;
    // 4294967296 is 2^32, one more than 32 bits hold. It must give no colour, not wrap round to 0,
    // while 2^32 - 1 below is still accepted.
    auto& store = fixture.withRemote({entry(Field::cardColor, cloud, 1, "r", "4294967296")});
    EXPECT_EQ(store.preferences(headphone(), std::nullopt).cardColor, std::nullopt);
    StoreFixture largest;
    EXPECT_EQ(largest.withRemote({entry(Field::cardColor, cloud, 1, "r", "4294967295")})
                  .preferences(headphone(), std::nullopt)
                  .cardColor,
              0xFFFFFFFFu);
}

}  // namespace
}  // namespace hushtally
