// The store's side of cloud sync: what it offers under which key, the duration and removal entries a
// pass prepares, and how the cloud's entries replace or join its own.
#include "store/support/StoreSupport.h"

#include "models/MacOutputPatch.h"
#include "monitoring/MacOutputHistory.h"
#include "monitoring/MacOutputRecorder.h"
#include "store/StoreSyncExchange.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hushtally {
namespace {

const std::string maxKey = "hushtally-headphone:11111111-1111-1111-1111-111111111111";
const std::string otherMaxKey = "hushtally-headphone:22222222-2222-2222-2222-222222222222";

// A headphone other machines know as an AirPods Max 2.
std::vector<DeviceSyncEntry> knownMax(const std::string& key) {
    // The order matters to callers that pick by index: the model entry is 0 and the name entry is
    // 1.
    return {entry(Field::headphoneModel, key, 1, "m", "\"AirPods Max 2\""), entry(Field::name, key, 1, "n", "\"Max\"")};
}

// Fills the two parts of the journal directly, without the settling that a store does when cloud
// entries come in. No links are made here, so a test can start from a journal that still has work
// to do.
HeadphoneJournal journalWith(std::vector<DeviceSyncEntry> remote, std::vector<DeviceSyncEntry> pending) {
    HeadphoneJournal journal;
    for (const auto& synced : remote) journal.remote.merge(synced);
    for (const auto& local : pending) journal.pending.merge(local);
    return journal;
}

TEST(StoreSyncExchangeOutgoing, EntriesTravelUnderTheirCloudKeys) {
    auto oneMax = knownMax(maxKey);
    auto twoMaxes = knownMax(maxKey);
    for (const auto& second : knownMax(otherMaxKey)) twoMaxes.push_back(second);
    // "max" is a key that only this machine knows, so this entry can go out only once it is
    // matched to a cloud key. In the first case both entries end up as the name of maxKey, and
    // date 6 beats date 5.
    const auto sampleName = entry(Field::name, "max", 5, "a", "\"Mine\"");
    const auto cloudName = entry(Field::name, maxKey, 6, "b", "\"Newer\"");
    struct Case {
        const char* name;
        HeadphoneJournal journal;
        std::map<std::string, DeviceSyncEntry> expected;
    };
    // Only the key changes on the way out; date, revision and payload must stay as they were, or
    // the cloud would order the entry differently from this machine.
    auto renamed = [](DeviceSyncEntry offered, const std::string& key) {
        offered.key = key;
        return offered;
    };
    const std::vector<Case> cases{
        {"sample and its cloud key: the newer, once", journalWith(oneMax, {sampleName, cloudName}),
         {{cloudName.id(), cloudName}}},
        {"sample alone goes by its only candidate", journalWith(oneMax, {sampleName}),
         {{DeviceSyncEntry::id(Field::name, maxKey), renamed(sampleName, maxKey)}}},
        {"two candidates and no link: not offered", journalWith(twoMaxes, {sampleName}), {}},
        {"keys that travel as they are",
         journalWith({}, {entry(Field::name, "playback:Speakers", 1, "a", "true"), entry(Field::removed, "somekey", 1, "a", "true"),
                          entry(Field::macOutput, "ABC", 1, "a", "true")}),
         {{"name:playback:Speakers", entry(Field::name, "playback:Speakers", 1, "a", "true")},
          {"removed:somekey", entry(Field::removed, "somekey", 1, "a", "true")},
          {"macOutput:ABC", entry(Field::macOutput, "ABC", 1, "a", "true")}}},
        {"local-only removals stay", journalWith({}, {entry(Field::removed, "mac-output:usb", 1, "a", "true"),
                                                      entry(Field::removed, "未知设备", 1, "a", "true")}),
         {}},
    };
    // The whole map is compared, so an entry offered in excess fails the case just as a missing
    // one does.
    for (const auto& test : cases) EXPECT_EQ(journal::outgoingEntries(test.journal), test.expected) << test.name;
}

TEST(StoreSyncExchangeMerge, PendingEntriesLeaveWhenTheCloudCatchesUp) {
    // The cases compare date first and revision second. The local entry, date 10 and revision "b",
    // stays pending only when it is strictly greater: it beats date 9 with revision "z" and date
    // 10 with "a", but a full tie goes to the cloud even if the payload differs.
    const auto local = entry(Field::color, maxKey, 10, "b", "\"blue\"");
    struct Case {
        const char* name;
        DeviceSyncEntry remote;
        bool pendingKept;
    };
    const std::vector<Case> cases{
        {"the uploaded copy", local, false},
        {"newer", entry(Field::color, maxKey, 11, "a", "\"red\""), false},
        {"same date, greater revision", entry(Field::color, maxKey, 10, "c", "\"red\""), false},
        {"same date and revision, other payload", entry(Field::color, maxKey, 10, "b", "\"red\""), false},
        {"older", entry(Field::color, maxKey, 9, "z", "\"red\""), true},
        {"same date, smaller revision", entry(Field::color, maxKey, 10, "a", "\"red\""), true},
    };
    for (const auto& test : cases) {
        StoreFixture fixture;
        auto& store = fixture.withRemote({knownMax(maxKey)[0], knownMax(maxKey)[1]});
        auto journal = store.journal();
        journal.pending.merge(local);
        ASSERT_TRUE(store.persist(journal));
        ASSERT_TRUE(store.mergeRemoteEntry(test.remote));
        EXPECT_EQ(store.journal().pending.entries.contains(local.id()), test.pendingKept) << test.name;
        // The journal and the offer must agree: an entry that has left the pending part must no
        // longer be offered, and one that stays must still go out.
        EXPECT_EQ(store.outgoingEntries().contains(local.id()), test.pendingKept) << test.name;
    }
}

TEST(StoreSyncExchangeMerge, ReplacingSetsTheCloudPartAndKeepsUnsentEntries) {
    StoreFixture fixture;
    auto both = knownMax(maxKey);
    for (const auto& second : knownMax(otherMaxKey)) both.push_back(second);
    auto& store = fixture.withRemote({both[0], both[1], both[2], both[3]});
    auto journal = store.journal();
    const auto unsent = entry(Field::name, "max", 5, "a", "\"Mine\"");
    journal.pending.merge(unsent);
    ASSERT_TRUE(store.persist(journal));
    // An empty full read clears the cloud part but must not touch what was never sent. With no
    // cloud headphone left, the entry for "max" has nothing to travel under and simply waits.
    ASSERT_TRUE(store.replaceRemoteEntries({}));
    EXPECT_TRUE(store.journal().remote.entries.empty());
    EXPECT_TRUE(store.journal().pending.entries.contains(unsent.id()));
    // Two AirPods Max are known again, so "max" could be either. No link may be made, since a
    // wrong one would send this name to the other headphone.
    ASSERT_TRUE(store.replaceRemoteEntries(both));
    EXPECT_TRUE(store.journal().pending.entries.contains(unsent.id()));
    EXPECT_FALSE(store.journal().links.contains("max"));
    // One candidate left: the sample is linked to it and its entry goes out under it.
    ASSERT_TRUE(store.replaceRemoteEntries(knownMax(maxKey)));
    EXPECT_EQ(store.journal().links.at("max"), maxKey);
    EXPECT_TRUE(store.outgoingEntries().contains(DeviceSyncEntry::id(Field::name, maxKey)));
}

TEST(StoreSyncExchangeMerge, AFullReadThatRepeatsTheCloudStillSettlesAndStoresTheRest) {
    // The store settles a repeated full read around its cloud part without copying it; the journal it
    // ends with and stores must be the one the rules give, and an unchanged one is not written again.
    const auto max = knownMax(maxKey);
    const std::string list = R"({"headphones":[{"key":")" + maxKey + R"(","name":"Living room","model":"AirPods Max 2"}]})";
    // A journal some passes old: its links already follow the cloud part, then the local entries.
    const auto settled = [](const std::vector<DeviceSyncEntry>& remote, const std::vector<DeviceSyncEntry>& pending) {
        // The cloud entries are applied first and the local ones merged afterwards without
        // settling. An entry the cloud has already caught up with is therefore still pending when
        // the case starts, which is what the full read has to clear up.
        auto journal = journal::appliedRemoteEntries(journalWith(remote, {}), remote, true);
        for (const auto& local : pending) journal.pending.merge(local);
        return journal;
    };
    const auto listed = std::vector{max[0], max[1], entry(Field::headphoneList, "all", 1, "l", list)};
    struct Case {
        const char* name;
        HeadphoneJournal before;
        std::vector<DeviceSyncEntry> remote;
        bool changes;
    };
    const std::vector<Case> cases{
        {"nothing to settle", settled(max, {}), max, false},
        {"an unsent entry newer than the cloud", settled(max, {entry(Field::name, maxKey, 2, "x", "\"Mine\"")}), max,
         false},
        {"an entry the cloud already holds", settled(max, {max[1]}), max, true},
        {"an entry the cloud holds newer", settled(max, {entry(Field::name, maxKey, 0.5, "x", "\"Old\"")}), max, true},
        {"a sample not linked yet", journalWith(max, {entry(Field::name, "max", 5, "a", "\"Mine\"")}), max, true},
        {"a listed headphone removed elsewhere",
         [&] {
             // Restored here before the cloud's newer removal came in.
             auto journal = settled(listed, {entry(Field::removed, maxKey, 1, "r", "false")});
             // The cloud's removal is merged in directly, so the older local restore of date 1
             // still sits beside it. The full read in this case repeats the same cloud part and
             // yet has to drop that restore.
             journal.remote.merge(entry(Field::removed, maxKey, 2, "r", "true"));
             return journal;
         }(),
         [&] {
             auto remote = listed;
             remote.push_back(entry(Field::removed, maxKey, 2, "r", "true"));
             return remote;
         }(),
         true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        StoreFixture fixture;
        auto& store = fixture.store();
        const auto& before = test.before;
        ASSERT_TRUE(store.persist(before));
        // The expected journal comes from the plain function applied to the same input, so the
        // store's shorter path is held to the full rules. The check below makes sure that each
        // case's changes flag is true to its data before the store is tried.
        const auto expected = journal::appliedRemoteEntries(before, test.remote, true);
        ASSERT_EQ(expected != before, test.changes);
        const auto stored = fixture.storedJournal();
        int changes = 0;
        // Connected after persist(), so that storing the starting journal is not counted as a
        // change of the full read.
        QObject::connect(&store, &MacHeadphoneStore::journalChanged, [&] { ++changes; });

        ASSERT_TRUE(store.replaceRemoteEntries(test.remote));
        EXPECT_EQ(store.journal(), expected);
        EXPECT_EQ(changes, test.changes ? 1 : 0);
        if (test.changes) {
            // The stored bytes are compared as well as the journal in memory, because a store that
            // updated only its memory would lose the result at the next start.
            EXPECT_EQ(fixture.storedJournal(), text(*journal::encodedBytes(expected)));
        } else {
            EXPECT_EQ(fixture.storedJournal(), stored);
        }
        // In another order, and once more: nothing further changes.
        auto reversed = test.remote;
        // The order in which the cloud lists its entries must not matter, and the journal is now
        // settled, so the count may not rise again.
        std::ranges::reverse(reversed);
        ASSERT_TRUE(store.replaceRemoteEntries(reversed));
        EXPECT_EQ(store.journal(), expected);
        EXPECT_EQ(changes, test.changes ? 1 : 0);
    }
}

TEST(StoreSyncExchangeMerge, AHeadphoneRemovedElsewhereKeepsItsListName) {
    const std::string list = R"({"headphones":[{"key":")" + maxKey + R"(","name":"Living room","model":"AirPods Max 2"}]})";
    StoreFixture fixture;
    auto& store = fixture.withRemote({entry(Field::headphoneList, "all", 1, "l", list)});
    // The name is known only from the list entry, as there is no name entry for this key. It has
    // to be noted when the removal comes in, so that the removed headphone can still be shown as
    // "Living room".
    ASSERT_TRUE(store.mergeRemoteEntries({entry(Field::removed, maxKey, 2, "r", "true")}));
    EXPECT_EQ(store.journal().removedHeadphoneNames, (std::map<std::string, std::string>{{maxKey, "Living room"}}));
}

TEST(StoreSyncExchangeMerge, AnUnreadableJournalTakesNothingIn) {
    StoreFixture fixture;
    // Set before store() is first called, so the store meets this journal when it loads. It is
    // valid JSON but not a complete journal.
    ASSERT_TRUE(fixture.defaults->set(MacHeadphoneStore::journalKey, bytes(R"({"pending":{}})")));
    auto& store = fixture.store();
    const auto stored = fixture.storedJournal();
    EXPECT_FALSE(store.prepareForSync());
    EXPECT_FALSE(store.replaceRemoteEntries({entry(Field::name, maxKey, 1, "a", "\"n\"")}));
    EXPECT_FALSE(store.mergeRemoteEntry(entry(Field::name, maxKey, 1, "a", "\"n\"")));
    // Each call must refuse without writing, since storing a fresh journal would overwrite data
    // that could not be read. The start of the duration sync must not be recorded either.
    EXPECT_EQ(fixture.storedJournal(), stored);
    EXPECT_FALSE(fixture.defaults->value(MacHeadphoneStore::durationSyncStartKey));
}

// --- the pass's preparation --------------------------------------------------------------------------

class FixedHistory final : public OutputHistoryForSync {
public:
    // Tests change this between passes, and the next pass sees the change because historyForSync()
    // hands out the current state. The store is given the object's address, so it must exist for
    // as long as passes are run.
    MacOutputHistory history;
    MacOutputHistory historyForSync() override { return history; }
};

// A syncID is what gives an output a cloud identity; with std::nullopt it is known only by its
// local id.
MacOutputDevice output(std::string id, std::string name, std::optional<UUID> syncID) {
    MacOutputDevice device;
    device.id = std::move(id);
    device.name = std::move(name);
    device.syncID = syncID;
    return device;
}

// Start and end are seconds on the same scale as the fixed clock, so they can be written as
// offsets from shanghaiMidnight.
ListeningRecord record(std::string id, double start, double end, std::string device) {
    ListeningRecord made;
    made.id = std::move(id);
    made.start = Date{start};
    made.end = Date{end};
    made.device = SharedText(std::move(device));
    return made;
}

// The fixed clock stands at 800000000 (2026-05-09 16:53:20 UTC); midnight in Shanghai (UTC+8) is
// 799948800 UTC.
constexpr double shanghaiMidnight = 799948800;
const UUID headphoneID = *UUID::parse("AAAAAAAA-0000-0000-0000-000000000001");
// Written in lower case on purpose: the entry must be queued under the upper-case form, or two
// spellings of one id could give two entries.
const std::string recordA = "0f0e0d0c-0b0a-0908-0706-050403020100";
const std::string recordB = "B0000000-0000-0000-0000-00000000000B";

// Parses the record id and writes it out again to get the spelling used in the journal, so the id
// passed in must be a valid UUID. std::nullopt can mean no entry or a payload that could not be
// decoded.
std::optional<MacOutputPatch> queuedPatch(const MacHeadphoneStore& store, const std::string& recordID) {
    const auto found = store.journal().pending.entries.find("macOutput:" + UUID::parse(recordID)->uuidString());
    if (found == store.journal().pending.entries.end()) return std::nullopt;
    return journal::decodePayload<MacOutputPatch>(found->second.payload);
}

TEST(StoreSyncExchangePrepare, DurationsFromTodayOnAreQueuedOnceUntilTheyChange) {
    StoreFixture fixture;
    auto& store = fixture.store();
    FixedHistory source;
    store.setOutputHistory(&source);
    source.history.devices = {output("mac-output:usb", "Studio", headphoneID)};
    source.history.records = {
        record(recordA, shanghaiMidnight - 600, shanghaiMidnight + 300, "mac-output:usb"),  // crosses midnight
        record(recordB, shanghaiMidnight - 900, shanghaiMidnight - 700, "mac-output:usb"),  // yesterday
        record("not-a-uuid", shanghaiMidnight + 10, shanghaiMidnight + 500, "mac-output:usb"),
    };
    ASSERT_TRUE(store.prepareForSync());
    EXPECT_EQ(fixture.defaults->dateValue(MacHeadphoneStore::durationSyncStartKey), Date{shanghaiMidnight});
    // Three records go in and one comes out. The first is cut to start at midnight and keeps its
    // 300 seconds of today, the second ended 700 seconds before midnight, and the third has no
    // UUID to be stored under.
    EXPECT_EQ(store.journal().pending.entries.size(), 1u);
    const MacOutputPatch::Headphone studio{headphoneID, "Studio", std::nullopt};
    EXPECT_EQ(queuedPatch(store, recordA),
              (MacOutputPatch{Date{shanghaiMidnight}, Date{shanghaiMidnight + 300}, studio}));
    // Offered under the upper-case form of the record id.
    EXPECT_TRUE(store.outgoingEntries().contains("macOutput:0F0E0D0C-0B0A-0908-0706-050403020100"));

    // Nothing new: nothing changes.
    const auto journal = store.journal();
    const auto revision = store.presentationRevision();
    // A pass that finds nothing new must leave the journal and its revision alone, or each sync
    // would cause the next round of changes.
    ASSERT_TRUE(store.prepareForSync());
    EXPECT_EQ(store.journal(), journal);
    EXPECT_EQ(store.presentationRevision(), revision);

    // The record grew: queued again with its first start and the later end.
    source.history.records[0].end = Date{shanghaiMidnight + 900};
    ASSERT_TRUE(store.prepareForSync());
    EXPECT_EQ(queuedPatch(store, recordA),
              (MacOutputPatch{Date{shanghaiMidnight}, Date{shanghaiMidnight + 900}, studio}));

    // A custom name for the output re-queues it without any growth.
    PreviewHeadphone renamed = source.history.devices[0].previewHeadphone();
    HeadphonePreferences preferences = store.preferences(renamed, std::nullopt);
    preferences.displayName = "Desk";
    // The new name is saved as a preference and the history still says "Studio". The pass has to
    // look up the name afresh, as comparing ends alone would miss the change.
    ASSERT_TRUE(store.setPreferences(preferences, renamed, std::nullopt));
    ASSERT_TRUE(store.prepareForSync());
    EXPECT_EQ(queuedPatch(store, recordA)->headphone->name, "Desk");
    // The cut-off stays where the first pass put it.
    EXPECT_EQ(fixture.defaults->dateValue(MacHeadphoneStore::durationSyncStartKey), Date{shanghaiMidnight});
}

TEST(StoreSyncExchangePrepare, AShortenedRecordKeepsThePreviousEndAndAnOutputWithoutIdentityItsHeadphone) {
    StoreFixture fixture;
    auto& store = fixture.store();
    FixedHistory source;
    store.setOutputHistory(&source);
    source.history.devices = {output("mac-output:usb", "Studio", headphoneID)};
    source.history.records = {record(recordA, shanghaiMidnight + 100, shanghaiMidnight + 900, "mac-output:usb")};
    ASSERT_TRUE(store.prepareForSync());
    // The output has lost its identity while its record grew. The new end must go out, but the
    // headphone can only come from the patch queued before; building it from the output alone
    // would lose whom the record belongs to.
    source.history.devices = {output("mac-output:usb", "Studio", std::nullopt)};
    source.history.records[0].end = Date{shanghaiMidnight + 1000};
    ASSERT_TRUE(store.prepareForSync());
    const auto patch = queuedPatch(store, recordA);
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->end, Date{shanghaiMidnight + 1000});
    EXPECT_EQ(patch->headphone, (MacOutputPatch::Headphone{headphoneID, "Studio", std::nullopt}));

    auto journal = store.journal();
    journal.queuedOutputEnds->clear();  // as if the record had not been queued
    ASSERT_TRUE(store.persist(journal));
    // The record now ends at 950, before the 1000 already queued. With the remembered ends
    // cleared, the pending patch is the only place that still holds 1000, and the pass must keep
    // that later end.
    source.history.records[0].end = Date{shanghaiMidnight + 950};
    ASSERT_TRUE(store.prepareForSync());
    EXPECT_EQ(queuedPatch(store, recordA)->end, Date{shanghaiMidnight + 1000});
}

// An output removed while it had only a local id later gets a cloud key. The local removal must
// then turn into an entry under that key, unless the cloud already holds a decision.
TEST(StoreSyncExchangePrepare, RemovedOutputsThatGotACloudKeyBecomeRemovals) {
    const std::string cloudKey = HeadphoneDevice::appDeviceKey(headphoneID);
    struct Case {
        const char* name;
        std::vector<DeviceSyncEntry> remote;
        bool newEntry;
    };
    const std::vector<Case> cases{
        {"no entry yet", {}, true},
        {"another machine decided already", {entry(Field::removed, cloudKey, 1, "r", std::nullopt)}, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        StoreFixture fixture;
        auto& store = fixture.store();
        ASSERT_TRUE(store.removeHeadphone("mac-output:usb", "Studio", std::nullopt));
        // This output never gets an identity and so shows that such a removal stays local under
        // its old id.
        ASSERT_TRUE(store.removeHeadphone("mac-output:hdmi", "Monitor", std::nullopt));
        auto journal = store.journal();
        for (const auto& synced : test.remote) journal.remote.merge(synced);
        ASSERT_TRUE(store.persist(journal));
        FixedHistory source;
        source.history.devices = {output("mac-output:usb", "Studio", headphoneID),
                                  output("mac-output:hdmi", "Monitor", std::nullopt)};
        store.setOutputHistory(&source);
        ASSERT_TRUE(store.prepareForSync());
        // Points into the store's journal, so it may be used only until the journal changes again.
        const auto* pending = [&]() -> const DeviceSyncEntry* {
            const auto found = store.journal().pending.entries.find(DeviceSyncEntry::id(Field::removed, cloudKey));
            return found == store.journal().pending.entries.end() ? nullptr : &found->second;
        }();
        EXPECT_EQ(pending != nullptr, test.newEntry);
        if (pending != nullptr) {
            // Dated 1970, the entry loses to any decision with a later date. It carries the old
            // removal to the cloud without overruling what another machine chose meanwhile.
            EXPECT_EQ(pending->modified, Date::fromUnixSeconds(0));
            EXPECT_EQ(pending->payload, bytes("true"));
        }
        // In both cases the local removal of mac-output:usb is used up and its name moves to the
        // cloud key, so the headphone can still be listed as "Studio".
        EXPECT_EQ(store.journal().removedHeadphones, (std::map<std::string, std::string>{{"mac-output:hdmi", "Monitor"}}));
        EXPECT_EQ(store.journal().removedHeadphoneNames->at(cloudKey), "Studio");
    }
}

}  // namespace
}  // namespace hushtally
