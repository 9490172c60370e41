/*
 * Checks how synced journal entries turn into what the user sees of headphones from other devices:
 * resolved merges, removals, the set and order of keys, links to local headphones, titles and
 * moods. The first tests call the journal functions on a journal built in memory. The later ones
 * put remote entries into a StoreFixture and ask the store, which also lets them count its posts
 * and signals. An entry is given as field, key, time, replica and JSON value, where a missing
 * value means the setting was cleared.
 */
#include "store/support/StoreSupport.h"

#include "base/Text.h"
#include "platform/L10n.h"
#include "store/SyncedHeadphones.h"
#include "support/EquivalentTexts.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

// Fills the remote half only; a test that needs pending changes adds them itself.
HeadphoneJournal remoteJournal(std::initializer_list<DeviceSyncEntry> remote) {
    HeadphoneJournal journal;
    for (const auto& synced : remote) journal.remote.merge(synced);
    return journal;
}

// The value of a merge entry, naming the key merged into. merge("S", "One") gives
// {"key":"S","info":{"name":"One","localIdentifier":"L-One"}}. Nothing is escaped, so the
// arguments must not contain quotes or backslashes.
std::string merge(std::string_view key, std::string_view infoName = {}) {
    std::string json = R"({"key":")" + std::string(key) + "\"";
    if (!infoName.empty()) json += R"(,"info":{"name":")" + std::string(infoName) + R"(","localIdentifier":"L-)" + std::string(infoName) + "\"}";
    return json + "}";
}

PreviewHeadphone localHeadphone(std::string id, std::string modelName) {
    PreviewHeadphone headphone;
    headphone.id = std::move(id);
    headphone.modelName = std::move(modelName);
    return headphone;
}

// Each key maps straight to its final survivor: with a into b and b into c, both a and b give c. A
// cycle must end somewhere, so a into b and b into a leaves only b into a. A merge into itself, a
// bare string instead of an object and a cleared entry all give nothing.
TEST(MacHeadphoneStoreCloud, MergesResolveChainsAndCycles) {
    using Merges = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        HeadphoneJournal journal;
        Merges expected;
    };
    HeadphoneJournal pendingOnly;
    pendingOnly.pending.merge(entry(Field::merge, "a", 1, "r", merge("b")));
    const std::vector<Case> cases{
        {"chain", remoteJournal({entry(Field::merge, "a", 1, "r", merge("b")), entry(Field::merge, "b", 1, "r", merge("c"))}),
         Merges{{"a", "c"}, {"b", "c"}}},
        {"cycle", remoteJournal({entry(Field::merge, "a", 1, "r", merge("b")), entry(Field::merge, "b", 1, "r", merge("a"))}),
         Merges{{"b", "a"}}},
        {"into itself", remoteJournal({entry(Field::merge, "a", 1, "r", merge("a"))}), Merges{}},
        {"unreadable or cleared",
         remoteJournal({entry(Field::merge, "a", 1, "r", "\"b\""), entry(Field::merge, "c", 1, "r", std::nullopt)}), Merges{}},
        {"pending is never read", pendingOnly, Merges{}},
    };
    for (const auto& testCase : cases) EXPECT_EQ(journal::resolvedMerges(testCase.journal), testCase.expected) << testCase.name;
}

// Peers may spell a key in another canonically equivalent form: removals, merges, the order and the
// links of either spelling name the same headphone.
TEST(MacHeadphoneStoreCloud, KeysOfEitherSpellingNameOneHeadphone) {
    // The table also holds pairs that are not equivalent, so each check compares with
    // spelling.equivalent and covers both answers: equivalent spellings must meet, different ones
    // must stay apart.
    for (const auto& spelling : testing::textSpellings()) {
        SCOPED_TRACE(spelling.what);
        const std::string local = "hkdevice:" + spelling.first;
        const std::string peers = "hkdevice:" + spelling.second;
        auto journal = remoteJournal({entry(Field::removed, peers, 1, "r", "true"),
                                      entry(Field::merge, "hkdevice:old", 1, "r", merge(peers)),
                                      entry(Field::order, "all", 1, "r", "[\"" + peers + "\"]")});
        EXPECT_EQ(journal::removedFlag(journal, local, true), spelling.equivalent);
        // The merge resolves whichever spelling is used, so at() finds the old key; what differs
        // is whether its target, in canonical form, is the local key.
        EXPECT_EQ(journal::resolvedMerges(journal).at("hkdevice:old") == Text::canonical(local), spelling.equivalent);

        // The remote removal is under the peers' spelling and this pending one under the local
        // spelling. Equivalent spellings fall together into one key, others count as two, and the
        // value "false" does not keep the key from being counted.
        journal.pending.set(Field::removed, local, bytes("false"), false, Date::distantPast(),
                            DeviceSyncClock{[] { return Date{10}; }, [] { return UUID(UUID::Bytes{}); }});
        EXPECT_EQ(journal::removedEntryKeys(journal).size(), spelling.equivalent ? 1u : 2u);

        // Links are read back from stored text here, to show that decoding itself brings their
        // keys into canonical form; the lookup below uses only that form.
        const std::string stored = R"({"pending":{"schemaVersion":1,"entries":{}},)"
                                   R"("remote":{"schemaVersion":1,"entries":{}},"links":{")" + peers +
                                   R"(":"hushtally-headphone:X"}})";
        const auto decoded = Json::decode<HeadphoneJournal>(stored);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->links.contains(Text::canonical(local)), spelling.equivalent);
    }
}

TEST(MacHeadphoneStoreCloud, SyncedKeysComeFromTheListOrFromSettings) {
    using Keys = std::set<std::string>;
    // Without a list, keys are gathered from the settings: k1 has only a cleared name and drops
    // out, k2 has a colour, k3 is named in the order, and k4 is merged away so that k5 stands for
    // it.
    const auto k1k5 = {entry(Field::name, "k1", 1, "r", std::nullopt), entry(Field::color, "k2", 1, "r", "\"blue\""),
                       entry(Field::order, "all", 1, "r", R"(["k3"])"), entry(Field::merge, "k4", 1, "r", merge("k5"))};
    EXPECT_EQ(journal::syncedHeadphoneKeys(remoteJournal(k1k5)), (Keys{"k2", "k3", "k5"}));

    auto listed = remoteJournal(k1k5);
    listed.remote.merge(entry(Field::headphoneList, "all", 1, "r", R"({"headphones":[]})"));
    // An empty list is an answer, not a gap: it hides all the keys the settings would give.
    EXPECT_TRUE(journal::syncedHeadphoneList(listed));
    EXPECT_EQ(journal::syncedHeadphoneKeys(listed), Keys{});

    // The listed headphone has a key but no name or model, so the list cannot be decoded and the
    // settings decide again.
    auto unreadableList = remoteJournal(k1k5);
    unreadableList.remote.merge(entry(Field::headphoneList, "all", 1, "r", R"({"headphones":[{"key":"x"}]})"));
    EXPECT_EQ(journal::syncedHeadphoneKeys(unreadableList), (Keys{"k2", "k3", "k5"}));

    // A removed key is dropped despite its name, and keys starting with "playback:" or
    // "mac-output:" do not count as synced headphones.
    auto removed = remoteJournal({entry(Field::name, "k", 1, "r", "\"K\""), entry(Field::removed, "k", 1, "r", "true"),
                                  entry(Field::name, "playback:p", 1, "r", "\"P\""),
                                  entry(Field::color, "mac-output:m", 1, "r", "\"blue\"")});
    EXPECT_EQ(journal::syncedHeadphoneKeys(removed), Keys{});
    // Pending changes do count for removals, unlike for merges: clearing the removal at time 2
    // outdoes the remote one of time 1, and the key returns.
    removed.pending.merge(entry(Field::removed, "k", 2, "r", std::nullopt));
    EXPECT_EQ(journal::syncedHeadphoneKeys(removed), Keys{"k"});
}

TEST(MacHeadphoneStoreCloud, LinksFollowTheCandidatesOfTheFamily) {
    StoreFixture fixture;
    auto& store = fixture.withRemote({entry(Field::headphoneModel, "P2", 1, "r", "\"AirPods Pro 3\""),
                                      entry(Field::headphoneModel, "P1", 1, "r", "\"AirPods Pro 3\""),
                                      entry(Field::headphoneModel, "M", 1, "r", "\"AirPods Max 2\"")});
    const auto pro = localHeadphone("local-pro", "AirPods Pro 3");
    // Candidates come sorted by key, though P2 was entered first.
    EXPECT_EQ(store.cloudKeyCandidates(pro), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(store.cloudKeyCandidates(localHeadphone("max", "AirPods Max")), std::vector<std::string>{});
    // Two candidates leave the choice to the user, so there is no key until one is set. A single
    // candidate, as for "AirPods Max 2" below, is taken without asking.
    EXPECT_EQ(store.cloudKey(pro), std::nullopt);
    EXPECT_EQ(store.cloudKey(localHeadphone("max", "AirPods Max 2")), "M");
    // An output of this computer gets no cloud key, even with exactly one candidate for its model.
    EXPECT_EQ(store.cloudKey(localHeadphone("mac-output:usb", "AirPods Max 2")), std::nullopt);

    store.setCloudKey(pro, "M");  // not a candidate of its family
    EXPECT_EQ(fixture.posts(), 0);
    store.setCloudKey(pro, "P2");
    EXPECT_EQ(store.cloudKey(pro), "P2");
    EXPECT_EQ(fixture.posts(), 1);

    // Choosing the same link again leaves the journal as it is, so no journalChanged is sent, but
    // the choice is still posted.
    QSignalSpy journalChanges(&store, &MacHeadphoneStore::journalChanged);
    store.setCloudKey(pro, "P2");
    EXPECT_EQ(journalChanges.count(), 0);
    EXPECT_EQ(fixture.posts(), 2);

    // The linked key changes family: no fallback to the one candidate left.
    fixture.withRemote({entry(Field::headphoneModel, "P2", 2, "r", "\"AirPods 4\"")});
    EXPECT_EQ(store.cloudKeyCandidates(pro), std::vector<std::string>{"P1"});
    EXPECT_EQ(store.cloudKey(pro), std::nullopt);
    // The stored link outlives its use: cloudKey gives nothing while P2 is of another family, yet
    // the user's choice stays in the journal.
    EXPECT_EQ(store.journal().links.at("local-pro"), "P2");
}

TEST(MacHeadphoneStoreCloud, MenuTitles) {
    const std::string described = HeadphoneDevice{"x", "Apple", "AirPods Pro", std::nullopt, std::nullopt}.id();
    StoreFixture fixture;
    auto& store = fixture.withRemote({entry(Field::name, "spaced", 1, "r", "\"  Desk  \""),
                                      entry(Field::name, "unknown", 1, "r", "\"未知设备\""),
                                      entry(Field::name, "device", 1, "r", "\"hkdevice-ish\"")});
    // The last argument is a zero-based position, shown plus one. The synced name is trimmed and
    // used if it says something; a placeholder for an unknown device or a name that looks like a
    // device key gives way to the model. A key that carries a description adds the model read from
    // it, in lower case.
    EXPECT_EQ(store.cloudHeadphoneTitle("spaced", "AirPods Pro 3", 2), "3. Desk");
    EXPECT_EQ(store.cloudHeadphoneTitle("unknown", "AirPods Pro 3", 0), "1. AirPods Pro 3");
    EXPECT_EQ(store.cloudHeadphoneTitle("device", "AirPods Pro 3", 9), "10. AirPods Pro 3");
    EXPECT_EQ(store.cloudHeadphoneTitle(described, "AirPods Pro 3", 0), "1. AirPods Pro 3 \u00B7 airpods pro");
}

std::vector<std::string> ids(const std::vector<PreviewHeadphone>& headphones) {
    std::vector<std::string> result;
    for (const auto& headphone : headphones) result.push_back(headphone.id);
    return result;
}

TEST(MacHeadphoneStoreCloud, SyncedHeadphonesComeInTheSyncedOrder) {
    StoreFixture fixture;
    auto& store = fixture.withRemote({entry(Field::name, "A", 1, "r", "\"Alpha\""), entry(Field::name, "B", 1, "r", "\"Beta\""),
                                      entry(Field::name, "C", 1, "r", "\"Gamma\""), entry(Field::name, "Z", 1, "r", "\"Zeta\""),
                                      entry(Field::removed, "Z", 1, "r", "true"),
                                      entry(Field::order, "all", 1, "r", R"(["B","A","B","Z"])")});
    const auto headphones = store.syncedHeadphones({}, {});
    // B is named twice in the order but comes once, Z is ordered but removed, and C, which the
    // order does not mention, follows at the end.
    EXPECT_EQ(ids(headphones), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(headphones[0].preferences.displayName, "Beta");
    EXPECT_EQ(headphones[0].cloudKey, "B");

    // Without a list every known device joins; a removed one does not.
    journal::KnownDevices known{{"D", {"Delta", "AirPods Max 2"}}, {"Z", {"Zeta", "x"}}};
    EXPECT_EQ(ids(store.syncedHeadphones({}, known)), (std::vector<std::string>{"B", "A", "C", "D"}));
}

TEST(MacHeadphoneStoreCloud, AKeyThatNamesNothingShowsOnlyWithRecords) {
    StoreFixture fixture;
    auto& store = fixture.withRemote({entry(Field::cardColor, "hushtally-headphone:U", 1, "r", "5"),
                                      entry(Field::cardColor, "Desk Key", 1, "r", "5")});
    // A card colour alone gives neither key a name or model, so neither is shown until the first
    // argument lists it as having records.
    EXPECT_TRUE(store.syncedHeadphones({}, {}).empty());
    const auto shown = store.syncedHeadphones({"hushtally-headphone:U", "Desk Key"}, {});
    ASSERT_EQ(shown.size(), 2u);
    // "Desk Key" is readable, so the key itself serves as the model name. The generated key below
    // is not, and gets the translated text for unknown headphones, compared through L10n so that
    // the test holds in any language.
    EXPECT_EQ(shown[0].modelName, "Desk Key");
    EXPECT_EQ(shown[1].modelName, L10n::string("未知耳机").toStdString());
    EXPECT_EQ(shown[1].defaultTone, AuraTone::blue);
    EXPECT_EQ(shown[1].defaultArtwork, "");
}

TEST(MacHeadphoneStoreCloud, ListsModelsAndMergeInformation) {
    StoreFixture fixture;
    auto& store = fixture.withRemote(
        {entry(Field::headphoneList, "all", 1, "r",
               R"({"headphones":[{"key":"S","name":"Studio","model":"AirPods Max 2"},{"key":"S","name":"Other","model":"x"},)"
               R"({"key":"R","name":"Restored","model":"AirPods 4"}]})"),
         entry(Field::merge, "m2", 1, "r", merge("S", "Two")), entry(Field::merge, "m1", 1, "r", merge("S", "One")),
         entry(Field::removed, "R", 1, "r", "true"), entry(Field::removed, "seen", 1, "r", std::nullopt),
         entry(Field::removed, "unseen", 1, "r", std::nullopt)});
    // The list names S twice and the first row wins, so "Studio" stays and "Other" is ignored. R
    // is listed but removed. Both "seen" and "unseen" have a cleared removal, which marks them as
    // restored, but only "seen" is passed in here.
    const auto headphones = store.syncedHeadphones({"seen"}, {{"D", {"Delta", "AirPods 4"}}});
    // With a list, only restored keys seen here join; known devices do not.
    ASSERT_EQ(ids(headphones), (std::vector<std::string>{"S", "seen"}));
    const auto& studio = headphones[0];
    EXPECT_EQ(studio.modelName, "AirPods Max 2");
    EXPECT_EQ(studio.defaultTone, AuraTone::violet);  // the built-in sample's
    EXPECT_EQ(studio.defaultColor, AirPodsMaxColor::purple);
    EXPECT_EQ(studio.preferences.displayName, "Studio");
    // Both m1 and m2 are merged into S and carry information. It has no model of its own, so the
    // model comes from the list.
    ASSERT_TRUE(studio.batteryDeviceInfo);
    EXPECT_EQ(studio.batteryDeviceInfo->name, "One");  // the smaller merged key's information
    EXPECT_EQ(studio.batteryDeviceInfo->localIdentifier, "L-One");
    EXPECT_EQ(studio.batteryDeviceInfo->model, "AirPods Max 2");
}

TEST(MacHeadphoneStoreCloud, MoodsThatAreNotMoodsAreSkipped) {
    // Built from the mood's own raw value, so the test does not depend on how that value is
    // spelled.
    const std::string happy = "\"" + std::string(ListeningMoods::rawValue(ListeningMood::happy)) + "\"";
    StoreFixture fixture;
    auto& store = fixture.withRemote({entry(Field::mood, "1-2026-3-7", 1, "r", happy),
                                      entry(Field::mood, "1-2026-3-8", 1, "r", "\"x\""),
                                      entry(Field::mood, "1-2026-3-9", 1, "r", std::nullopt)});
    // Neither the unknown value "x" nor the cleared entry spoils the rest: the readable mood still
    // comes through under its key.
    EXPECT_EQ(store.syncedMoods(), (std::map<std::string, ListeningMood>{{"1-2026-3-7", ListeningMood::happy}}));
}

}  // namespace
}  // namespace hushtally
