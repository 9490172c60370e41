/*
 * Checks what a MacHeadphoneStore answers from synced entries: the listening records it returns,
 * the headphone key each is filed under, and the wear edits it picks. The tests write entries by
 * hand, put them in a StoreFixture's journal with withRemote, then query the store. Returned
 * records are reduced to start and end seconds so that they compare as plain numbers.
 */
#include "store/support/StoreSupport.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

const std::string headphoneID = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
const std::string headphoneKey = "hushtally-headphone:" + headphoneID;

// Pads n to two digits so that the last group has the twelve a UUID needs: 7 gives 07. n must stay
// within 0 to 99.
std::string recordID(int n) { return "00000000-0000-0000-0000-0000000000" + std::string(n < 10 ? "0" : "") + std::to_string(n); }

DeviceSyncEntry output(int n, double start, double end, const std::string& id = headphoneID) {
    return entry(Field::macOutput, recordID(n), 1, "r",
                 R"({"start":)" + std::to_string(start) + R"(,"end":)" + std::to_string(end) + R"(,"headphone":{"id":")" +
                     id + R"(","name":"Phones"}})");
}

std::vector<std::pair<double, double>> spans(const std::vector<ListeningRecord>& records) {
    std::vector<std::pair<double, double>> result;
    for (const auto& record : records) {
        result.emplace_back(record.start.timeIntervalSinceReferenceDate, record.end.timeIntervalSinceReferenceDate);
    }
    return result;
}

TEST(MacHeadphoneStoreSyncedRecords, PiecesJoinWithinAMinuteBeforeTheReferenceDate) {
    using Spans = std::vector<std::pair<double, double>>;
    struct Case {
        const char* name;
        double secondStart;
        double reference;
        Spans expected;
    };
    // The first piece ends at 1100, so a second start of 1130 leaves 30 s and gives one span,
    // while 1190 leaves 90 s and gives two. The last case has the 30 s gap again, but its second
    // piece starts at the reference date itself, which keeps them apart.
    for (const auto& c : {Case{"30 s apart", 1130, 1e9, Spans{{1000, 1200}}},
                          Case{"90 s apart", 1190, 1e9, Spans{{1000, 1100}, {1190, 1200}}},
                          Case{"at the reference date", 1130, 1130, Spans{{1000, 1100}, {1130, 1200}}}}) {
        StoreFixture fixture;
        auto& store = fixture.withRemote({output(1, 1000, 1100), output(2, c.secondStart, 1200)});
        EXPECT_EQ(spans(store.syncedOutputRecords({}, {}, Date{c.reference})), c.expected) << c.name;
    }
}

TEST(MacHeadphoneStoreSyncedRecords, OwnInvalidAndRemovedRecordsAreLeftOut) {
    const std::string mergedID = "11111111-8B86-D011-B42D-00C04FC964FF";
    StoreFixture fixture;
    // Each record after the first has its own reason to drop out: 2 is named in the call's second
    // argument, one key is no UUID, 3 ends before it starts, the payload of 4 is an array, and 5
    // belongs to a headphone merged into S, which is removed.
    auto& store = fixture.withRemote(
        {output(1, 1000, 1100), output(2, 5000, 5100), entry(Field::macOutput, "not-a-uuid", 1, "r", "{}"),
         output(3, 6000, 5900), entry(Field::macOutput, recordID(4), 1, "r", "[]"), output(5, 7000, 7100, mergedID),
         entry(Field::merge, "hushtally-headphone:" + mergedID, 1, "r", R"({"key":"S"})"),
         entry(Field::removed, "S", 1, "r", "true")});
    const auto records = store.syncedOutputRecords({}, {recordID(2)}, Date{1e9});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, recordID(1));
    EXPECT_EQ(records[0].deviceKey(), headphoneKey);
    EXPECT_EQ(records[0].sourceName, std::string("Mac"));

    // Removed through the output the cloud key is paired with.
    ASSERT_TRUE(store.removeHeadphone("mac-output:m", "Desk", std::nullopt));
    // Record 2 is no longer excluded by its ID here, yet both go, since their shared headphone key
    // maps to the output just removed.
    EXPECT_TRUE(store.syncedOutputRecords({{headphoneKey, "mac-output:m"}}, {}, Date{1e9}).empty());
}

TEST(MacHeadphoneStoreSyncedRecords, AliasesWithAndWithoutAList) {
    using Aliases = std::map<std::string, std::string>;
    const MacHeadphoneStore::LocalKeyMap local{{"c", "mac-output:m"}, {"v", "mac-output:v"}};
    const auto merges = {entry(Field::merge, "k", 1, "r", R"({"key":"v"})"),
                         entry(Field::merge, "c2", 1, "r", R"({"key":"c"})")};
    StoreFixture unlisted;
    // Without a headphone list, aliases lead to local keys: k merges into v, which local maps to
    // mac-output:v.
    EXPECT_EQ(unlisted.withRemote(merges).keyAliases(local),
              (Aliases{{"c", "mac-output:m"}, {"v", "mac-output:v"}, {"k", "mac-output:v"}, {"c2", "mac-output:m"}}));

    StoreFixture listed;
    listed.withRemote(merges);
    // Merged on top of the first call's entries, so k and c2 are still known. With a list the
    // direction turns round: mac-output:m leads to c. The same holds for v, which is not listed
    // and whose removed entry has no payload.
    listed.withRemote({entry(Field::headphoneList, "all", 1, "r", R"({"headphones":[{"key":"c","name":"C","model":"m"}]})"),
                       entry(Field::removed, "v", 1, "r", std::nullopt)});
    EXPECT_EQ(listed.store().keyAliases(local),
              (Aliases{{"mac-output:m", "c"}, {"mac-output:v", "v"}, {"k", "v"}, {"c2", "c"}}));
}

TEST(MacHeadphoneStoreSyncedRecords, RecordsAreFiledUnderTheirAlias) {
    StoreFixture fixture;
    auto& store = fixture.withRemote({output(1, 1000, 1100)});
    const auto records = store.syncedOutputRecords({{headphoneKey, "mac-output:m"}}, {}, Date{1e9});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].deviceKey(), "mac-output:m");
    EXPECT_FALSE(records[0].deviceInfo);
}

std::string editsJSON(const std::vector<WearEdit>& edits) { return *Json::encode(edits); }

TEST(MacHeadphoneStoreSyncedRecords, WearEditsFromTheNewerSource) {
    const WearEdit cloudEdit{Date{10}, Date{20}, true, WearEdit::Device{"mac-output:m", HeadphoneDevice{"Phones"}}};
    const WearEdit phoneEdit{Date{30}, Date{40}, false, std::nullopt};
    PhoneHistorySnapshot phone;
    // With wearEditsModifiedAt unset, this date is what the cloud entry's 100 is weighed against.
    phone.capturedAt = Date{100};
    phone.wearEdits = {phoneEdit};

    StoreFixture empty;
    EXPECT_TRUE(empty.store().wearEdits(nullptr, {}).empty());
    EXPECT_EQ(empty.store().wearEdits(&phone, {}), std::vector<WearEdit>{phoneEdit});

    StoreFixture fixture;
    auto& store = fixture.withRemote({entry(Field::wearEdits, "all", 100, "r", editsJSON({cloudEdit})),
                                      entry(Field::headphoneList, "all", 1, "r",
                                            R"({"headphones":[{"key":"c","name":"C","model":"m"}]})")});
    const MacHeadphoneStore::LocalKeyMap local{{"c", "mac-output:m"}};
    // Equal dates: the cloud's list, its device re-filed under the cloud key without information.
    const WearEdit refiled{Date{10}, Date{20}, true, WearEdit::Device{"c", std::nullopt}};
    EXPECT_EQ(store.wearEdits(&phone, local), std::vector<WearEdit>{refiled});
    // Without local keys nothing is re-filed, so the edit keeps its device key and name.
    EXPECT_EQ(store.wearEdits(nullptr, {}), std::vector<WearEdit>{cloudEdit});
    // One second past the cloud's 100, so the phone's list wins although capturedAt is still 100.
    phone.wearEditsModifiedAt = Date{101};
    EXPECT_EQ(store.wearEdits(&phone, local), std::vector<WearEdit>{phoneEdit});

    StoreFixture unreadable;
    EXPECT_TRUE(unreadable.withRemote({entry(Field::wearEdits, "all", 100, "r", "{}")}).wearEdits(nullptr, {}).empty());
}

}  // namespace
}  // namespace hushtally
