/*
 * Checks how a preview is prepared from phone records, this computer's records, records synced
 * from other computers and manual edits. The helpers build the inputs, prepare joins them into
 * health, computer, manual and combined lists, and the tests compare these as stretches of device
 * key and hours. Other tests look at what comes with the lists: device identity after merges,
 * cancellation, and when a list is shared instead of copied. The last one follows which later
 * changes to a preview keep its cached day and history start.
 */
#include "preview/ListeningPreview.h"
#include "PreviewSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using namespace hushtally::testing;

// Marks a span as not listened to. It names no device, so it cuts whatever was recorded in that
// time.
WearEdit removal(double fromHour, double toHour) { return WearEdit{hour(fromHour), hour(toHour), false, std::nullopt}; }

// The opposite edit: it adds listening on the given device, so a key is required.
WearEdit listening(double fromHour, double toHour, std::string key) {
    return WearEdit{hour(fromHour), hour(toHour), true, WearEdit::Device{std::move(key), std::nullopt}};
}

PreviewInputs inputs(std::vector<ListeningRecord> mac, std::vector<ListeningRecord> synced,
                     std::vector<ListeningRecord> phone, std::vector<WearEdit> edits = {},
                     std::map<std::string, std::string> aliases = {}, std::set<std::string> removed = {}) {
    // The fields are filled by position, and their order differs from the parameters: the edits
    // come before the phone records here but after them above. The 7 at the end is the revision
    // that the tests expect back.
    return PreviewInputs{hour(20),
                         makeSharedRecords(std::move(mac)),
                         makeSharedRecords(std::move(synced)),
                         std::move(edits),
                         makeSharedRecords(std::move(phone)),
                         nullptr,
                         std::move(aliases),
                         std::move(removed),
                         7};
}

ListeningPreview prepared(const PreviewInputs& given) {
    return ListeningPreview::prepare(given, Cancellation::never(), Calendar::gregorianUTC());
}

TEST(ListeningPreviewPreparation, JoinsSources) {
    struct Case {
        std::string name;
        PreviewInputs given;
        // From the phone's records, after aliases, removed devices and removal edits.
        std::vector<Stretch> health;
        // From this computer's records and the synced ones, before the phone takes precedence.
        std::vector<Stretch> mac;
        // From listening edits alone.
        std::vector<Stretch> manual;
        // All sources in one list without overlaps, where the phone's records displace the
        // computers'.
        std::vector<Stretch> combined;
    };
    // In the second case the synced m2 runs to 3 but is dropped as a copy of the local m2. If the
    // local pieces were merged into 1 to 2 first, the id m2 could be lost and the copy would add 2
    // to 3. Where sources overlap the weaker one is cut, not dropped: max at 4 to 5 against pro
    // from 4.5 keeps 4 to 4.5. Aliases apply before removals, so alias-of-gone becomes gone and
    // then vanishes, while chain-a stops at chain-b.
    const std::vector<Case> cases{
        {"another computer's copy of a local record counts once",
         inputs({record("m1", "max", 1, 2)}, {record("m1", "max", 1, 2), record("o1", "pro", 3, 4)}, {}),
         {},
         {{"max", 1, 2}, {"pro", 3, 4}},
         {},
         {{"max", 1, 2}, {"pro", 3, 4}}},
        {"a local id is read before adjacent pieces merge",
         inputs({record("m1", "mac-output:a", 1, 1.5), record("m2", "mac-output:a", 1.5, 2)},
                {record("m2", "mac-output:b", 1.5, 3)}, {}),
         {},
         {{"mac-output:a", 1, 2}},
         {},
         {{"mac-output:a", 1, 2}}},
        {"this computer's records win over another's",
         inputs({record("m1", "max", 1, 2)}, {record("o1", "pro", 1.5, 3)}, {}),
         {},
         {{"max", 1, 2}, {"pro", 2, 3}},
         {},
         {{"max", 1, 2}, {"pro", 2, 3}}},
        {"the phone wins in the combined list; the computer list keeps its record",
         inputs({record("m1", "max", 1, 2), record("m2", "max", 4, 5)}, {},
                {record("p1", "pro", 1, 2), record("p2", "pro", 4.5, 6)}),
         {{"pro", 1, 2}, {"pro", 4.5, 6}},
         {{"max", 1, 2}, {"max", 4, 5}},
         {},
         {{"pro", 1, 2}, {"max", 4, 4.5}, {"pro", 4.5, 6}}},
        {"merged devices show under the target, one hop only; removed keys and targets vanish",
         inputs({record("m1", "gone", 1, 2)}, {},
                {record("p1", "old", 1, 2), record("p2", "chain-a", 3, 4), record("p3", "alias-of-gone", 5, 6),
                 record("p4", "pro", 7, 8)},
                {}, {{"old", "pro"}, {"chain-a", "chain-b"}, {"chain-b", "chain-c"}, {"alias-of-gone", "gone"}},
                {"gone"}),
         {{"pro", 1, 2}, {"chain-b", 3, 4}, {"pro", 7, 8}},
         {},
         {},
         {{"pro", 1, 2}, {"chain-b", 3, 4}, {"pro", 7, 8}}},
        {"a removal edit shortens health, computer and combined lists alike",
         inputs({record("m1", "max", 5, 7)}, {}, {record("p1", "pro", 1, 3)}, {removal(2, 2.5), removal(6, 6.5)}),
         {{"pro", 1, 2}, {"pro", 2.5, 3}},
         {{"max", 5, 6}, {"max", 6.5, 7}},
         {},
         {{"pro", 1, 2}, {"pro", 2.5, 3}, {"max", 5, 6}, {"max", 6.5, 7}}},
        {"a listening edit shows only in manual and combined records",
         inputs({record("m1", "max", 1, 2)}, {}, {record("p1", "pro", 3, 4)}, {listening(5, 6, "pro")}),
         {{"pro", 3, 4}},
         {{"max", 1, 2}},
         {{"pro", 5, 6}},
         {{"max", 1, 2}, {"pro", 3, 4}, {"pro", 5, 6}}},
        {"a listening edit on a removed device leaves no manual record",
         inputs({}, {}, {record("p1", "pro", 3, 4)}, {listening(5, 6, "gone")}, {}, {"gone"}),
         {{"pro", 3, 4}},
         {},
         {},
         {{"pro", 3, 4}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto preview = prepared(testCase.given);
        EXPECT_EQ(coverage(preview.healthRecords()), testCase.health);
        EXPECT_EQ(coverage(preview.macRecords()), testCase.mac);
        EXPECT_EQ(coverage(preview.manualRecords()), testCase.manual);
        // The combined list comes as a pointer and is dereferenced on the next line, so a null has
        // to end the test here.
        ASSERT_NE(preview.combinedRecords(), nullptr);
        EXPECT_EQ(coverage(*preview.combinedRecords()), testCase.combined);
        EXPECT_EQ(preview.revision(), 7);
        EXPECT_FALSE(preview.isDemo());
        // The inputs carry neither headphones nor moods; both are set on the finished preview.
        EXPECT_TRUE(preview.headphones().empty());
        EXPECT_TRUE(preview.syncedMoods().empty());
    }
}

ListeningRecord describedRecord(std::string id) {
    auto result = record(std::move(id), "ignored", 1, 2);
    result.deviceInfo = HeadphoneDevice{"AirPods Pro", std::nullopt, std::string("A2084"), std::nullopt,
                                        *UUID::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")};
    return result;
}

TEST(ListeningPreviewPreparation, DeviceIdentity) {
    const auto described = describedRecord("p1");
    // Asked of the record instead of spelled out, so the alias below matches however the key is
    // formed from the device's details.
    const std::string key = described.deviceKey();

    // Without merges or removals the records come through as given, identity included; no removal
    // edit means the phone list is not even cut at now.
    auto late = record("late", "pro", 21, 22);
    const auto untouched = prepared(inputs({}, {}, {described, late}));
    EXPECT_EQ(untouched.healthRecords(), (std::vector{described, late}));

    // One record reaches the key through its device details, the other has it as plain text; the
    // alias has to catch both.
    const auto merged = prepared(inputs({}, {}, {described, record("p2", key, 3, 4)}, {}, {{key, "pro"}}));
    ASSERT_EQ(merged.healthRecords().size(), 2u);
    for (const auto& result : merged.healthRecords()) {
        EXPECT_EQ(*result.device, "pro");
        // The details describe the device that was merged away, so they must not stay on a record
        // that now belongs to pro.
        EXPECT_FALSE(result.deviceInfo.has_value());
    }
    // Re-keyed records share one text of the target.
    EXPECT_TRUE(merged.healthRecords()[0].device.sharesStorageWith(merged.healthRecords()[1].device));
}

TEST(ListeningPreviewPreparation, EmptyInputsStillHaveADay) {
    const auto preview = ListeningPreview::prepare(PreviewInputs{hour(20)}, Cancellation::never(),
                                                   Calendar::gregorianUTC());
    ASSERT_TRUE(preview.cachedHistoryStart().has_value());
    // With no records to give a start, the history begins with the day of now.
    EXPECT_EQ(*preview.cachedHistoryStart(), testDay());
    // A day without listening is still computed and cached, as an empty day and not as a null.
    ASSERT_NE(preview.cachedDay(), nullptr);
    EXPECT_EQ(preview.cachedDay()->combined.duration, 0);
    EXPECT_TRUE(preview.cachedDay()->segments.empty());
    EXPECT_EQ(preview.soundReduction(), nullptr);
    EXPECT_TRUE(preview.isOutputOnly());
}

// Cancels at the first, second, third and fourth check in turn and expects each to end the
// preparation. Adding or dropping a check in prepare means changing the loop's bound, the 5 and
// the 4 below.
TEST(ListeningPreviewPreparation, EndsAtEachCancellationCheck) {
    const auto given = inputs({record("m1", "max", 1, 2)}, {}, {record("p1", "pro", 3, 4)}, {removal(3.5, 3.6)});
    for (int failingCall = 1; failingCall <= 4; ++failingCall) {
        int calls = 0;
        // True at one call only: with failingCall 3, calls 1 and 2 return false and call 3
        // cancels.
        const auto countingCancellation = [&] { return ++calls == failingCall; };
        EXPECT_THROW((void)ListeningPreview::prepare(given, countingCancellation, Calendar::gregorianUTC()),
                     CancellationError)
            << "check " << failingCall;
    }
    int calls = 0;
    EXPECT_NO_THROW((void)ListeningPreview::prepare(given, [&] { return ++calls == 5; }, Calendar::gregorianUTC()));
    // The run that waits for a fifth check completes after four, so the loop above has covered all
    // of them for these inputs.
    EXPECT_EQ(calls, 4);
}

// Years of phone records with nothing to join them with or edit them by are the preview's lists as
// they came: shared with the caller, never copied. Anything to join makes a list of its own; aliases
// and removals copy the phone's list only when they change one of its records.
TEST(ListeningPreviewPreparation, APhoneHistoryAloneIsSharedNotCopied) {
    const struct {
        const char* name;
        std::vector<ListeningRecord> mac;
        std::vector<WearEdit> edits;
        std::map<std::string, std::string> aliases;
        std::set<std::string> removed;
        // Whether the health list is the caller's own phone list, the same object and not an equal
        // one.
        bool phoneShared;
        // The same for the combined list, which also needs that there is nothing to join with the
        // phone's records.
        bool combinedShared;
        std::vector<Stretch> combined;
    } cases[] = {
        {"phone alone", {}, {}, {}, {}, true, true, {{"pro", 3, 4}, {"max", 5, 6}}},
        {"with this computer's records", {record("m1", "max", 1, 2)}, {}, {}, {}, true, false,
         {{"max", 1, 2}, {"pro", 3, 4}, {"max", 5, 6}}},
        {"with a listening edit", {}, {listening(7, 8, "pro")}, {}, {}, true, false,
         {{"pro", 3, 4}, {"max", 5, 6}, {"pro", 7, 8}}},
        {"aliases and removals of other devices", {}, {}, {{"mac-output:a", "cloud-a"}}, {"old"}, true, true,
         {{"pro", 3, 4}, {"max", 5, 6}}},
        {"an alias to itself", {}, {}, {{"pro", "pro"}}, {}, true, true, {{"pro", 3, 4}, {"max", 5, 6}}},
        {"an alias of one of its devices", {}, {}, {{"max", "pro"}}, {}, false, false, {{"pro", 3, 4}, {"pro", 5, 6}}},
        {"one of its devices removed", {}, {}, {}, {"max"}, false, false, {{"pro", 3, 4}}},
        {"an alias to a removed device", {}, {}, {{"pro", "gone"}}, {"gone"}, false, false, {{"max", 5, 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept in a variable because its phone list is compared by address after the preview has
        // been made.
        const auto given =
            inputs(c.mac, {}, {record("p1", "pro", 3, 4), record("p2", "max", 5, 6)}, c.edits, c.aliases, c.removed);
        const auto preview = prepared(given);
        ASSERT_NE(preview.combinedRecords(), nullptr);
        // Equal contents would not tell a copy from the original, so the addresses are compared.
        EXPECT_EQ(&preview.healthRecords() == given.phoneRecords.get(), c.phoneShared);
        EXPECT_EQ(preview.combinedRecords() == given.phoneRecords.get(), c.combinedShared);
        EXPECT_EQ(coverage(*preview.combinedRecords()), c.combined);
    }
}

TEST(ListeningPreviewPreparation, CacheRules) {
    auto preview = prepared(inputs({}, {}, {record("p1", "pro", 3, 4), record("p2", "max", 5, 6)}));
    // The order matters below, where max is looked up at index 1.
    preview.setHeadphones({PreviewHeadphone{"pro", "AirPods Pro"}, PreviewHeadphone{"max", "AirPods Max"}});

    // An empty set changes nothing, so the cached day and history start stay along with the lists.
    const auto keptAll = preview.removingDevices({});
    EXPECT_NE(keptAll.cachedDay(), nullptr);
    EXPECT_TRUE(keptAll.cachedHistoryStart().has_value());
    EXPECT_EQ(&keptAll.healthRecords(), &preview.healthRecords());

    HeadphonePreferences named;
    named.displayName = "Mine";
    // Preferences change how headphones are shown and not what was recorded, so the cache stays
    // valid.
    const auto withPreferences = preview.applyingPreferences({{"max", named}});
    EXPECT_NE(withPreferences.cachedDay(), nullptr);
    EXPECT_EQ(&withPreferences.healthRecords(), &preview.healthRecords());
    EXPECT_EQ(withPreferences.headphones()[1].preferences, named);
    // A headphone missing from the map keeps the preferences it had, here the defaults.
    EXPECT_EQ(withPreferences.headphones()[0].preferences, HeadphonePreferences{});

    // Any non-empty set clears the cache, even if no record matches it.
    const auto matchingNothing = preview.removingDevices({"nothing"});
    EXPECT_EQ(matchingNothing.cachedDay(), nullptr);
    EXPECT_FALSE(matchingNothing.cachedHistoryStart().has_value());
    EXPECT_EQ(matchingNothing.healthRecords().size(), 2u);
    // Nothing dropped: the lists stay shared rather than copied.
    EXPECT_EQ(&matchingNothing.healthRecords(), &preview.healthRecords());
    EXPECT_EQ(matchingNothing.combinedRecords(), preview.combinedRecords());

    const auto withoutMax = preview.removingDevices({"max"});
    EXPECT_EQ(coverage(withoutMax.healthRecords()), (std::vector<Stretch>{{"pro", 3, 4}}));
    EXPECT_EQ(coverage(*withoutMax.combinedRecords()), (std::vector<Stretch>{{"pro", 3, 4}}));
    ASSERT_EQ(withoutMax.headphones().size(), 1u);
    // The headphone goes together with its records.
    EXPECT_EQ(withoutMax.headphones()[0].id, "pro");
    // Recomputed without the cache, the day agrees with what the records say.
    EXPECT_EQ(withoutMax.today().combined.duration, 3600);
}

}  // namespace
}  // namespace hushtally
