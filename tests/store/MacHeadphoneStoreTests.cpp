/*
 * Google Test cases that check how MacHeadphoneStore keeps its HeadphoneJournal, in memory and as
 * JSON in the defaults. A StoreFixture supplies the defaults and the store. The first store() call
 * does the loading, migration and clean-up, so a test that needs older or broken data writes it
 * before that call. Changes then go through the store's own setters or through persist(), and the
 * effect is read back from journal(), the stored text, posts(), the journalChanged signal and the
 * two revision counters. The functions in the journal namespace are pure lookups and are tested on
 * journals built by hand.
 */
#include "store/support/StoreSupport.h"

#include "core/support/JsonTree.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace hushtally {
namespace {

TEST(MacHeadphoneStoreJournal, NoJournalStoresNothingUntilTheFirstChange) {
    StoreFixture fixture;
    EXPECT_EQ(fixture.store().journal(), HeadphoneJournal{});
    // Starting the store without a journal must not write one. The stored text appears with the
    // first successful change below.
    EXPECT_FALSE(fixture.storedJournal());
    ASSERT_TRUE(fixture.store().removeHeadphone("hushtally-headphone:A", "Desk Phones", std::nullopt));
    const auto stored = nlohmann::json::parse(*fixture.storedJournal());
    std::vector<std::string> keys;
    // nlohmann::json keeps object members sorted by name, so the expected lists are alphabetical
    // whatever order the members were written in.
    for (const auto& [key, value] : stored.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"links", "pending", "remote", "removedHeadphoneNames"}));

    // A fresh fixture is needed because the first one already holds a removed name. Naming a
    // playback device leaves that optional member out, while links is written although it is
    // empty.
    StoreFixture plain;
    ASSERT_TRUE(plain.store().setPlaybackDeviceName("Phone", "hkdevice:x"));
    std::vector<std::string> plainKeys;
    const auto plainStored = nlohmann::json::parse(*plain.storedJournal());
    for (const auto& [key, value] : plainStored.items()) plainKeys.push_back(key);
    EXPECT_EQ(plainKeys, (std::vector<std::string>{"links", "pending", "remote"}));
}

// One older preferences object becomes one pending entry per preference, so k yields "name:k" and
// "cardColor:k". The result stays in memory and the older value stays in the defaults, so nothing
// is lost if the app ends before the first change is stored.
TEST(MacHeadphoneStoreJournal, MigratesOlderPreferencesEveryStartUntilStored) {
    StoreFixture fixture;
    const std::string older = R"({"k":{"displayName":"","cardColor":255}})";
    ASSERT_TRUE(fixture.defaults->set(MacHeadphoneStore::olderPreferencesKey, DefaultsValue(bytes(older))));
    const auto& pending = fixture.store().journal().pending.entries;
    ASSERT_EQ(pending.size(), 2u);
    const auto& name = pending.at("name:k");
    const auto& card = pending.at("cardColor:k");
    // An empty display name is carried over as the JSON string of two quote marks. That differs
    // from an entry without a payload, which stands for a cleared value.
    EXPECT_EQ(text(*name.payload), "\"\"");
    EXPECT_EQ(text(*card.payload), "255");
    // The earliest date lets migrated values lose to a remote entry with any later date, since a
    // pending entry counts only when it is strictly newer.
    EXPECT_EQ(name.modified, Date::distantPast());
    EXPECT_EQ(card.modified, Date::distantPast());
    EXPECT_NE(name.revision, card.revision);
    EXPECT_FALSE(fixture.storedJournal());
    EXPECT_TRUE(fixture.defaults->value(MacHeadphoneStore::olderPreferencesKey));
}

// The older switch is deleted whatever it holds, but the start date goes only when the switch was
// the boolean false. The text "no" does not count as false, and a missing switch also leaves the
// start date alone.
TEST(MacHeadphoneStoreJournal, TheOlderDurationSwitchGoesAtStart) {
    struct Case {
        std::optional<DefaultsValue> syncsDurations;
        bool startKept;
    };
    for (const auto& testCase : {Case{DefaultsValue(false), false}, Case{DefaultsValue(true), true},
                                 Case{DefaultsValue("no"), true}, Case{std::nullopt, true}}) {
        StoreFixture fixture;
        if (testCase.syncsDurations) {
            ASSERT_TRUE(fixture.defaults->set("mac.syncsDurations", *testCase.syncsDurations));
        }
        ASSERT_TRUE(fixture.defaults->set("mac.durationSyncStart", DefaultsValue(Date{1})));
        // Called only for its effect: getting the store runs the clean-up that is checked next.
        fixture.store();
        EXPECT_FALSE(fixture.defaults->value("mac.syncsDurations"));
        EXPECT_EQ(fixture.defaults->value("mac.durationSyncStart").has_value(), testCase.startKept);
    }
}

TEST(MacHeadphoneStoreJournal, AnUnreadableJournalIsNeverOverwritten) {
    // The first text lacks links, the second holds an entry whose field is "x", and the third is
    // not JSON. The two adjacent literals in the middle join into one string.
    const std::vector<std::string> unreadable{
        R"({"pending":{"schemaVersion":1,"entries":{}},"remote":{"schemaVersion":1,"entries":{}}})",
        R"({"pending":{"schemaVersion":1,"entries":{"x:k":{"field":"x","key":"k","modified":1,"revision":"r"}}},)"
        R"("remote":{"schemaVersion":1,"entries":{}},"links":{}})",
        "not json",
    };
    for (const auto& stored : unreadable) {
        StoreFixture fixture;
        ASSERT_TRUE(fixture.defaults->set(MacHeadphoneStore::journalKey, DefaultsValue(bytes(stored))));
        auto& store = fixture.store();
        EXPECT_TRUE(store.loadError());
        // The fallback journal equals that of a first start, so only loadError tells the two
        // situations apart.
        EXPECT_EQ(store.journal(), HeadphoneJournal{});
        QSignalSpy journalChanges(&store, &MacHeadphoneStore::journalChanged);
        // Every call here runs before the first check. The keys cover synced and local removals as
        // well as names, preferences and a direct persist, because one path that still wrote would
        // replace the text that could not be read.
        const std::vector<std::expected<void, StoreError>> results{
            store.removeHeadphone("hushtally-headphone:A", "A", std::nullopt),
            store.removeHeadphone("mac-output:x", "X", std::nullopt),
            store.setPlaybackDeviceName("Phone", "k"),
            store.setPreferences(HeadphonePreferences{.displayName = "Desk"},
                                 PreviewHeadphone{.id = "hushtally-headphone:A", .modelName = "AirPods 4"}, std::nullopt),
            store.persist(HeadphoneJournal{.links = {{"a", "b"}}}),
        };
        for (const auto& result : results) {
            ASSERT_FALSE(result) << stored;
            EXPECT_EQ(result.error().kind, StoreError::Kind::unreadableJournal);
        }
        EXPECT_EQ(fixture.storedJournal(), stored);
        EXPECT_EQ(fixture.posts(), 0);
        EXPECT_EQ(journalChanges.count(), 0);
    }
}

TEST(MacHeadphoneStoreJournal, CountersRiseOnlyForChangesThatMatterToThem) {
    struct Case {
        const char* name;
        std::function<void(HeadphoneJournal&)> change;
        int durations;
        int presentation;
    };
    // A remote macOutput entry raises both counters, a pending one only the presentation counter.
    // Removals raise both, whether synced or local. Queued ends and removed names raise neither,
    // yet they are still stored.
    const std::vector<Case> cases{
        {"equal", [](HeadphoneJournal&) {}, 0, 0},
        {"pending macOutput",
         [](HeadphoneJournal& j) { j.pending.merge(entry(Field::macOutput, "U", 1, "r", "{}")); }, 0, 1},
        {"remote macOutput",
         [](HeadphoneJournal& j) { j.remote.merge(entry(Field::macOutput, "U", 1, "r", "{}")); }, 1, 1},
        {"queued output ends only", [](HeadphoneJournal& j) { j.queuedOutputEnds.emplace(); }, 0, 0},
        {"removed names only", [](HeadphoneJournal& j) { j.removedHeadphoneNames = {{{"k", "K"}}}; }, 0, 0},
        {"pending removal", [](HeadphoneJournal& j) { j.pending.merge(entry(Field::removed, "k", 1, "r", "true")); }, 1, 1},
        {"local removal", [](HeadphoneJournal& j) { j.removedHeadphones = {{{"mac-output:x", "X"}}}; }, 1, 1},
        {"artwork selection", [](HeadphoneJournal& j) { j.artworkSelections = {{{"k", "p"}}}; }, 0, 1},
        {"a link", [](HeadphoneJournal& j) { j.links["k"] = "c"; }, 0, 1},
    };
    for (const auto& testCase : cases) {
        StoreFixture fixture;
        auto& store = fixture.store();
        QSignalSpy journalChanges(&store, &MacHeadphoneStore::journalChanged);
        // auto makes a copy here, so the change does not touch the store's own journal before
        // persist() gets the new one.
        auto changed = store.journal();
        testCase.change(changed);
        ASSERT_TRUE(store.persist(changed)) << testCase.name;
        EXPECT_EQ(store.durationRevision(), testCase.durations) << testCase.name;
        EXPECT_EQ(store.presentationRevision(), testCase.presentation) << testCase.name;
        // Persisting an equal journal succeeds but neither stores nor signals. The queued output
        // ends case adds just an empty map, and that already differs from having no map, so it is
        // stored.
        const bool stored = changed != HeadphoneJournal{};
        EXPECT_EQ(journalChanges.count(), stored ? 1 : 0) << testCase.name;
        EXPECT_EQ(fixture.storedJournal().has_value(), stored) << testCase.name;
    }
}

TEST(MacHeadphoneStoreJournal, AFailedDefaultsWriteChangesNothing) {
    StoreFixture fixture;
    auto& store = fixture.store();
    // The key has to be removed first. Restoring a key that is not removed does nothing, so the
    // failing write would never be tried.
    ASSERT_TRUE(store.removeHeadphone("hushtally-headphone:A", "A", std::nullopt));
    const auto storedBefore = fixture.storedJournal();
    const auto journalBefore = store.journal();
    const auto revisions = std::pair(store.durationRevision(), store.presentationRevision());
    const int postsBefore = fixture.posts();
    fixture.defaults->setFailsWrites(true);
    const auto result = store.restoreHeadphone("hushtally-headphone:A");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, StoreError::Kind::defaultsWriteFailed);
    EXPECT_EQ(store.journal(), journalBefore);
    EXPECT_EQ(std::pair(store.durationRevision(), store.presentationRevision()), revisions);
    EXPECT_EQ(fixture.posts(), postsBefore);
    fixture.defaults->setFailsWrites(false);
    EXPECT_EQ(fixture.storedJournal(), storedBefore);
}

// The date decides first, and the revision text only breaks a tie. Remote 5 "a" beats pending 4
// "z" although "z" sorts later, at equal dates pending "b" beats remote "a", and a full tie goes
// to remote.
TEST(MacHeadphoneStoreJournal, EffectiveEntryTakesPendingOnlyWhenStrictlyNewer) {
    struct Case {
        const char* name;
        double remoteDate;
        std::string remoteRevision;
        double pendingDate;
        std::string pendingRevision;
        bool pendingWins;
    };
    for (const auto& c : {Case{"full tie", 5, "b", 5, "b", false}, Case{"remote revision sorts first", 5, "a", 5, "b", true},
                          Case{"pending revision sorts first", 5, "b", 5, "a", false},
                          Case{"pending earlier", 5, "a", 4, "z", false}, Case{"pending later", 5, "z", 6, "a", true}}) {
        HeadphoneJournal journal;
        journal.remote.merge(entry(Field::name, "k", c.remoteDate, c.remoteRevision, "\"remote\""));
        journal.pending.merge(entry(Field::name, "k", c.pendingDate, c.pendingRevision, "\"pending\""));
        const auto effective = journal::effectiveEntry(journal, Field::name, "k");
        ASSERT_TRUE(effective) << c.name;
        EXPECT_EQ(text(*effective->payload), c.pendingWins ? "\"pending\"" : "\"remote\"") << c.name;
    }
    EXPECT_FALSE(journal::effectiveEntry(HeadphoneJournal{}, Field::name, "k"));
}

TEST(MacHeadphoneStoreJournal, RemovalStatesAndKeyKinds) {
    HeadphoneJournal journal;
    // An entry without a payload means restored and the payload true means removed. Another
    // payload, or no entry at all, leaves the state undetermined.
    journal.remote.merge(entry(Field::removed, "restored", 1, "r", std::nullopt));
    journal.remote.merge(entry(Field::removed, "text", 1, "r", "\"yes\""));
    journal.remote.merge(entry(Field::removed, "gone", 1, "r", "true"));
    using State = journal::RemovalState;
    EXPECT_EQ(journal::removalState(journal, "restored"), State::restored);
    EXPECT_EQ(journal::removalState(journal, "text"), State::undetermined);
    EXPECT_EQ(journal::removalState(journal, "gone"), State::removed);
    EXPECT_EQ(journal::removalState(journal, "none"), State::undetermined);
    const std::set<std::string> all{"restored", "text", "gone", "none"};
    // Undetermined keys match neither flag, so the two results together can be smaller than the
    // set passed in: "text" and "none" appear in neither.
    EXPECT_EQ(journal::keysMatchingRemovedFlag(all, journal, true), std::set<std::string>{"gone"});
    EXPECT_EQ(journal::keysMatchingRemovedFlag(all, journal, false), std::set<std::string>{"restored"});

    // The prefixes are matched with their exact case, so "playback:x" is refused while
    // "Playback:x" passes as a headphone key.
    for (const auto& [key, expected] : std::vector<std::pair<std::string, bool>>{
             {"", false}, {"playback:x", false}, {"mac-output:x", false}, {"Playback:x", true},
             {"MAC-OUTPUT:x", true}, {"hkdevice:x", true}, {"hushtally-headphone:x", true}}) {
        EXPECT_EQ(journal::isHeadphoneKey(key), expected) << key;
    }
    // Names are trimmed, and blank ones, the placeholder 未知设备 and names that look like keys give
    // nothing. "Mac-Output:x" comes through where "mac-output:x" does not, while "HKDevice:abc" is
    // refused even in mixed case.
    for (const auto& [name, expected] : std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>>{
             {std::nullopt, std::nullopt}, {"  ", std::nullopt}, {"未知设备", std::nullopt},
             {"HKDevice:abc", std::nullopt}, {"mac-output:x", std::nullopt}, {"Mac-Output:x", "Mac-Output:x"},
             {"hushtally-headphone:x", std::nullopt}, {"  Desk Phones \n", "Desk Phones"}}) {
        EXPECT_EQ(journal::presentableName(name), expected) << name.value_or("<none>");
    }
}

TEST(MacHeadphoneStoreRemovals, LocalAndSyncedRemovalsAndRestoring) {
    StoreFixture fixture;
    auto& store = fixture.store();
    // These keys are removed on this Mac only: they land in removedHeadphones and add no pending
    // entry. The empty key is accepted too.
    for (const std::string key : {"mac-output:x", "未知设备", ""}) {
        ASSERT_TRUE(store.removeHeadphone(key, "Name " + key, std::nullopt));
    }
    EXPECT_TRUE(store.journal().pending.entries.empty());
    EXPECT_EQ(store.journal().removedHeadphones->size(), 3u);
    EXPECT_EQ(store.removedKeys({}), (std::set<std::string>{"", "mac-output:x", "未知设备"}));

    // A blank name gives no details entry, but the name is kept as given.
    ASSERT_TRUE(store.removeHeadphone("hushtally-headphone:A", "  ", std::nullopt));
    EXPECT_TRUE(store.journal().pending.entries.contains("removed:hushtally-headphone:A"));
    EXPECT_FALSE(store.journal().pending.entries.contains("removedDeviceDetails:hushtally-headphone:A"));
    EXPECT_EQ(store.journal().removedHeadphoneNames->at("hushtally-headphone:A"), "  ");

    // Removing again writes no entry but persists and posts.
    const auto removedEntry = store.journal().pending.entries.at("removed:hushtally-headphone:A");
    const int posts = fixture.posts();
    ASSERT_TRUE(store.removeHeadphone("hushtally-headphone:A", "  ", std::nullopt));
    // The entry must stay equal, so repeating a removal does not make it look newer than it is.
    EXPECT_EQ(store.journal().pending.entries.at("removed:hushtally-headphone:A"), removedEntry);
    EXPECT_EQ(fixture.posts(), posts + 1);

    // The name in the details entry is trimmed, unlike the one in removedHeadphoneNames, which is
    // kept as given.
    ASSERT_TRUE(store.removeHeadphone("hushtally-headphone:B", " Desk Phones ", "0x2014"));
    const auto details = journal::decodePayload<RemovedDeviceDetails>(
        store.journal().pending.entries.at("removedDeviceDetails:hushtally-headphone:B").payload);
    EXPECT_EQ(details, (RemovedDeviceDetails{"Desk Phones", "0x2014"}));

    // Restoring what is not removed does nothing at all.
    const int postsBeforeRestore = fixture.posts();
    ASSERT_TRUE(store.restoreHeadphone("hushtally-headphone:C"));
    EXPECT_EQ(fixture.posts(), postsBeforeRestore);

    ASSERT_TRUE(store.restoreHeadphone("hushtally-headphone:B"));
    // Restoring keeps the entry but takes its payload away. If the entry were dropped instead, an
    // older remote removal of the same key would count again.
    EXPECT_FALSE(store.journal().pending.entries.at("removed:hushtally-headphone:B").payload);
    EXPECT_FALSE(store.removedKeys({}).contains("hushtally-headphone:B"));
    EXPECT_TRUE(store.journal().pending.entries.contains("removedDeviceDetails:hushtally-headphone:B"));
    EXPECT_TRUE(store.journal().removedHeadphoneNames->contains("hushtally-headphone:B"));

    // A local key is restored by leaving the local map, again without a pending entry.
    ASSERT_TRUE(store.restoreHeadphone("mac-output:x"));
    EXPECT_FALSE(store.removedKeys({}).contains("mac-output:x"));
    EXPECT_FALSE(store.journal().pending.entries.contains("removed:mac-output:x"));
}

TEST(MacHeadphoneStoreRemovals, LocalKeyPairsAndMerges) {
    StoreFixture fixture;
    auto& store = fixture.store();
    auto journal = store.journal();
    journal.remote.merge(entry(Field::removed, "hushtally-headphone:A", 1, "r", "true"));
    journal.remote.merge(entry(Field::removed, "hushtally-headphone:M", 1, "r", "true"));
    // This merge entry makes S the survivor of M, so questions about M are answered with the state
    // of S.
    journal.remote.merge(entry(Field::merge, "hushtally-headphone:M", 1, "r", R"({"key":"hushtally-headphone:S"})"));
    journal.remote.merge(entry(Field::removed, "hushtally-headphone:S", 1, "r", "true"));
    ASSERT_TRUE(store.persist(journal));

    // A merged key is not listed; a pair joins its other key; the pass is not repeated.
    const std::map<std::string, std::string> localKeys{{"hushtally-headphone:A", "mac-output:a"},
                                                       {"hushtally-headphone:Z", "mac-output:z"}};
    // A is removed, so its partner mac-output:a joins it. Z is not removed, so mac-output:z stays
    // out. M gives way to S, which is listed because it has a removal of its own.
    EXPECT_EQ(store.removedKeys(localKeys),
              (std::set<std::string>{"hushtally-headphone:A", "hushtally-headphone:S", "mac-output:a"}));

    EXPECT_TRUE(store.isRemoved("mac-output:a", "hushtally-headphone:A"));
    EXPECT_FALSE(store.isRemoved("mac-output:a", std::nullopt));  // the id alone is never looked up
    EXPECT_TRUE(store.isRemoved("mac-output:m", "hushtally-headphone:M"));  // answered for the survivor
    // This id was itself removed locally, so it is found without a paired key. The removal of
    // mac-output:a is known only through the key passed with it.
    ASSERT_TRUE(store.removeHeadphone("mac-output:q", "Q", std::nullopt));
    EXPECT_TRUE(store.isRemoved("mac-output:q", std::nullopt));
}

TEST(MacHeadphoneStorePreferences, PlaybackNamesAndTheAccountProfile) {
    StoreFixture fixture;
    auto& store = fixture.store();
    auto journal = store.journal();
    // The stored key carries the prefix "playback:", while callers pass the bare "phone".
    journal.remote.merge(entry(Field::name, "playback:phone", 7, "r", "\"Remote Phone\""));
    journal.remote.merge(entry(Field::profileName, "account", 1, "r", "\"Lin\""));
    // The avatar payload is base64 inside a JSON string: AAEC decodes to the bytes 0, 1, 2.
    journal.remote.merge(entry(Field::profileAvatar, "account", 1, "r", "\"AAEC\""));
    ASSERT_TRUE(store.persist(journal));
    EXPECT_EQ(store.profileName(), "Lin");
    EXPECT_EQ(store.profileAvatar(), (Bytes{0, 1, 2}));
    EXPECT_EQ(store.playbackDeviceName("phone"), "Remote Phone");

    const int posts = fixture.posts();
    ASSERT_TRUE(store.setPlaybackDeviceName(" Remote Phone ", "phone"));  // equal after trimming
    EXPECT_EQ(fixture.posts(), posts);
    // A blank name clears the device name by writing a pending entry without a payload, which
    // hides the remote name.
    ASSERT_TRUE(store.setPlaybackDeviceName("  ", "phone"));
    const auto& cleared = store.journal().pending.entries.at("name:playback:phone");
    EXPECT_FALSE(cleared.payload);
    // The clearing entry must be dated after the remote entry's 7. Otherwise the remote one would
    // win and "Remote Phone" would come back.
    EXPECT_GT(cleared.modified, Date{7});
    EXPECT_EQ(store.playbackDeviceName("phone"), std::nullopt);
    EXPECT_EQ(fixture.posts(), posts + 1);
    // With no name to clear, the call succeeds without a post.
    ASSERT_TRUE(store.setPlaybackDeviceName(std::nullopt, "never-named"));
    EXPECT_EQ(fixture.posts(), posts + 1);
}

// The stored journal's bytes are those of the previous writer: with only the required members, and
// with every member, awkward keys, payloads and dates.
TEST(MacHeadphoneStoreJournal, StoredBytesAreThePreviousWritersBytes) {
    StoreFixture bare;
    StoreFixture full;
    // One third has no finite decimal form, so its digits show how the writer rounds. The key
    // contains the separator characters ":" and "|" and a space.
    full.withRemote({entry(Field::name, "hkdevice:5:sonic|6:wave 4", 1.0 / 3, "r1", "\"Wave \u00e9\"")});
    auto journal = full.store().journal();
    // This key mixes non-ASCII text, a quote, a backslash and a control character, which JSON
    // treats differently, and negative zero tests whether the sign is kept.
    journal.pending.merge(entry(Field::color, "mac-output:王\"\\\x01", -0.0, "r2", std::nullopt));
    journal.pending.merge(entry(Field::removed, "playback:x", 1e21, "r3", "true"));
    // JSON does not require the delete character 0x7f to be escaped, so writers may differ on it.
    // The empty string is used as a link key as well.
    journal.links = {{"a\x7f", "b"}, {"", "c"}};
    // In doubles, 0.1 + 0.2 is 0.30000000000000004, which needs all 17 significant digits to read
    // back as the same value.
    journal.queuedOutputEnds = std::map<std::string, Date>{{"0F8FAD5B-D9CB-469F-A165-70867728950E", Date{0.1 + 0.2}}};
    // Present but empty, which is not the same as an absent member.
    journal.removedHeadphones = std::map<std::string, std::string>{};
    journal.removedHeadphoneNames = std::map<std::string, std::string>{{"k", "Name \x01"}};
    journal.artworkSelections = std::map<std::string, std::string>{{"k", "art"}};
    ASSERT_TRUE(full.store().persist(journal).has_value());
    bare.withRemote({entry(Field::name, "k", 1, "r", "\"n\"")});
    for (const auto* fixture : {&bare, &full}) {
        const auto stored = fixture->storedJournal();
        ASSERT_TRUE(stored);
        // The expected text is derived from the stored text and compared as a whole string, so a
        // difference in escaping, number form or member order fails the test.
        EXPECT_EQ(*stored, previousWriterText(*stored));
    }
}

}  // namespace
}  // namespace hushtally
