/*
 * Checks the values that cross the sync boundary: how they are cleaned up, when they count as
 * valid, how they turn into listening records, and what their JSON looks like. Most tests walk a
 * table of cases and compare the result with a literal, so the expected JSON texts and device keys
 * pin the stored format itself. Two local helpers build records and shorten them to id and end
 * time for the merge tests. Device keys tie the groups together: a patch yields a record with a
 * key, merging compares keys, and rekeying replaces them.
 */
#include "models/MacOutputPatch.h"
#include "models/RecordKeys.h"
#include "models/RemovedDeviceDetails.h"
#include "models/SyncedHeadphoneList.h"
#include "models/SyncedHeadphoneModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using std::nullopt;
using Kind = Json::JsonError::Kind;

// The same UUID is spelled out in the expected device keys and JSON texts below, so a change here
// must be made there too. The parse result is dereferenced unchecked, so the literal has to stay a
// valid UUID.
const UUID headphoneID = *UUID::parse("0F8FAD5B-D9CB-469F-A165-70867728950E");

// An accepted code comes back exactly as given, with its case, sign and leading zeros; normalizing
// only decides between keeping and refusing. The limit is the value, not the digit count:
// 0x000000001 has nine digits but is 1 and passes, while 0x100000000 is 2^32 and needs 33 bits.
TEST(RemovedDeviceDetails, NormalizedModelCode) {
    struct Case {
        std::optional<std::string> code;
        std::optional<std::string> normalized;
    };
    const std::vector<Case> cases{
        {"0X1A2B", "0X1A2B"},  // unchanged, upper case included
        {"0x2014", "0x2014"},
        {"0xffffffff", "0xffffffff"},
        {"0x000000001", "0x000000001"},  // leading zeros are not significant
        {"0x+1f", "0x+1f"},              // the sign an integer parse allows
        {"0x-0", "0x-0"},
        {"0x", nullopt},
        {"0X", nullopt},
        {" 0x1a2b", nullopt},  // nothing is trimmed
        {"0x1a2b ", nullopt},
        {"0x 1a2b", nullopt},
        {"0x100000000", nullopt},  // nine significant digits: more than 32 bits
        {"0x1g", nullopt},
        {"0x0x12", nullopt},
        {"0x-1", nullopt},  // no wrapping of negatives
        {"0x+", nullopt},
        {"x1a2b", nullopt},
        {"", nullopt},
        {nullopt, nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemovedDeviceDetails::normalizedModelCode(c.code), c.normalized) << c.code.value_or("(none)");
    }
}

// Names are trimmed at both ends but keep their inner spacing. Text that reads as a model code or
// carries a device key prefix, in any of the letter cases tried here, gives no name, and neither
// does the placeholder 未知设备. Trimming comes first, which is why the padded 0x2014 and the padded
// placeholder are refused too.
TEST(RemovedDeviceDetails, NormalizedName) {
    struct Case {
        std::optional<std::string> name;
        std::optional<std::string> normalized;
    };
    const std::vector<Case> cases{
        {" \n Night  Buds \n", "Night  Buds"},
        {"0x", "0x"},  // nothing after the prefix: no code, so a name
        {"0xZebra", "0xZebra"},
        {"0x1A2B3C4D", nullopt},
        {"  0x2014\t", nullopt},
        {"HKDevice:5:apple|7:a2096", nullopt},
        {"Mac-Output:BuiltIn", nullopt},
        {"hushtally-headphone:0F8FAD5B-D9CB-469F-A165-70867728950E", nullopt},
        {"未知设备", nullopt},
        {" 未知设备 ", nullopt},
        {"", nullopt},
        {" \n ", nullopt},
        {nullopt, nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemovedDeviceDetails::normalizedName(c.name), c.normalized) << c.name.value_or("(none)");
    }
}

// An absent model code leaves its key out instead of writing null, and unknown keys are ignored on
// reading. Only the name is required, so a text with just a model code fails with keyNotFound.
TEST(RemovedDeviceDetails, Json) {
    EXPECT_EQ(Json::encode(RemovedDeviceDetails{"Buds", nullopt}).value(), R"({"name":"Buds"})");
    EXPECT_EQ(Json::encode(RemovedDeviceDetails{"Buds", "0x2014"}).value(), R"({"name":"Buds","modelCode":"0x2014"})");
    EXPECT_EQ(Json::decode<RemovedDeviceDetails>(R"({"name":"Buds","x":1})").value(),
              (RemovedDeviceDetails{"Buds", nullopt}));
    EXPECT_EQ(Json::decode<RemovedDeviceDetails>(R"({"modelCode":"0x1"})").error().kind, Kind::keyNotFound);
}

TEST(MacOutputPatch, ValidityAndRecords) {
    const MacOutputPatch bare{Date{100}, Date{200}, nullopt};
    EXPECT_TRUE(bare.isValid());
    // A patch must have a positive length: an end equal to the start is already invalid.
    EXPECT_FALSE((MacOutputPatch{Date{100}, Date{100}, nullopt}).isValid());
    EXPECT_FALSE((MacOutputPatch{Date{200}, Date{100}, nullopt}).isValid());
    // An infinite end does lie after the start, so comparing the two dates is not enough; both
    // must be finite.
    EXPECT_FALSE((MacOutputPatch{Date{100}, Date{std::numeric_limits<double>::infinity()}, nullopt}).isValid());
    EXPECT_FALSE((MacOutputPatch{Date{std::numeric_limits<double>::quiet_NaN()}, Date{100}, nullopt}).isValid());
    // The dates are fine here; the name alone, blank after trimming, makes the patch invalid.
    EXPECT_FALSE(
        (MacOutputPatch{Date{100}, Date{200}, MacOutputPatch::Headphone{headphoneID, " \n ", nullopt}}).isValid());

    // Without a headphone the record falls back to the plain device name Mac and carries no device
    // description. Wear time is final from the start, and no loudness is claimed.
    const auto plain = bare.listeningRecord("r1");
    EXPECT_EQ(plain.id, "r1");
    EXPECT_EQ(plain.device, std::string("Mac"));
    EXPECT_EQ(plain.deviceInfo, nullopt);
    EXPECT_EQ(plain.sourceName, std::string("Mac"));
    EXPECT_EQ(plain.wearTimeIsFinal, true);
    EXPECT_EQ(plain.decibels, nullopt);

    const MacOutputPatch named{Date{100}, Date{200}, MacOutputPatch::Headphone{headphoneID, "Max", "A2096"}};
    // The description must carry the headphone's UUID, because the device key expected below is
    // built from it and not from the name or model code.
    const HeadphoneDevice info{"Max", nullopt, "A2096", nullopt, headphoneID};
    EXPECT_EQ(named.deviceInfo(), info);
    const auto record = named.listeningRecord("r2");
    EXPECT_EQ(record.device, std::string("hushtally-headphone:0F8FAD5B-D9CB-469F-A165-70867728950E"));
    // The stored device text and the key derived from the record have to agree, otherwise the same
    // headphone would be found under two keys.
    EXPECT_EQ(record.deviceKey(), *record.device);
    EXPECT_EQ(record.deviceInfo, info);
    EXPECT_EQ(record.start, Date{100});
    EXPECT_EQ(record.end, Date{200});
}

// Whole numbers are written with a decimal part, so 200 becomes 200.0, while reading also accepts
// a plain 1. Missing optional parts are left out at both levels, the headphone itself and its
// model code.
TEST(MacOutputPatch, Json) {
    const MacOutputPatch patch{Date{100.5}, Date{200}, MacOutputPatch::Headphone{headphoneID, "Max", nullopt}};
    const auto text = Json::encode(patch).value();
    EXPECT_EQ(text,
              R"({"start":100.5,"end":200.0,"headphone":{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","name":"Max"}})");
    EXPECT_EQ(Json::decode<MacOutputPatch>(text).value(), patch);
    EXPECT_EQ(Json::encode(MacOutputPatch{Date{1}, Date{2}, nullopt}).value(), R"({"start":1.0,"end":2.0})");
    EXPECT_EQ(Json::decode<MacOutputPatch>(R"({"start":1,"end":2,"headphone":{"id":"nope","name":"x"}})").error().kind,
              Kind::dataCorrupted);
    // A null headphone counts as none; what fails here is the missing end.
    EXPECT_EQ(Json::decode<MacOutputPatch>(R"({"start":1,"headphone":null})").error().kind, Kind::keyNotFound);
}

// Builds a record with a loudness of 70 and the source name Mac, so the joining tests can see
// which of these survive.
ListeningRecord piece(std::string id, double start, double end, std::string device) {
    ListeningRecord record;
    record.id = std::move(id);
    record.start = Date{start};
    record.end = Date{end};
    record.device = std::move(device);
    record.sourceName = std::string("Mac");
    record.decibels = 70;
    return record;
}

// Shortens each record to id@end, for example a@200, so one comparison covers the order, the
// surviving ids and the end times. The %g format prints 100 without decimals and a NaN end as nan.
std::vector<std::string> ids(const std::vector<ListeningRecord>& records) {
    std::vector<std::string> result;
    for (const auto& record : records) {
        std::array<char, 32> end{};
        std::snprintf(end.data(), end.size(), "%g", record.end.timeIntervalSinceReferenceDate);
        result.push_back(record.id + "@" + end.data());
    }
    return result;
}

// The gap runs from the end reached so far to the next start: 160 - 100 = 60 still joins, 160.5 -
// 100 = 60.5 does not. Records are sorted by start first, so the chain given as c, a, b is joined
// as a, b, c with gaps of 30 and 20. The first record's id survives.
TEST(MacOutputPatch, MergeAdjacentRecords) {
    const std::string mac = "mac-output:usb-phones";
    // In the cut-off case the second piece starts at 10000 with no gap at all, so only the cut-off
    // can keep the two apart.
    const Date cutOff{10000};
    struct Case {
        std::string name;
        std::vector<ListeningRecord> records;
        std::vector<std::string> merged;
    };
    const std::vector<Case> cases{
        {"gap of 60 s joins", {piece("a", 0, 100, mac), piece("b", 160, 200, mac)}, {"a@200"}},
        {"gap of 60.5 s does not", {piece("a", 0, 100, mac), piece("b", 160.5, 200, mac)}, {"a@100", "b@200"}},
        {"overlap joins and keeps the later end", {piece("a", 0, 300, mac), piece("b", 100, 200, mac)}, {"a@300"}},
        {"a chain collapses",
         {piece("c", 220, 300, mac), piece("a", 0, 100, mac), piece("b", 130, 200, mac)},
         {"a@300"}},
        {"a phone-side headphone is never joined",
         {piece("a", 0, 100, "hkdevice:5:apple|5:a2096"), piece("b", 100, 200, "hkdevice:5:apple|5:a2096")},
         {"a@100", "b@200"}},
        {"other devices are not joined",
         {piece("a", 0, 100, mac), piece("b", 100, 200, mac + "2")},
         {"a@100", "b@200"}},
        {"starting exactly at the cut-off is not joined",
         {piece("a", 9000, 10000, mac), piece("b", 10000, 10100, mac)},
         {"a@10000", "b@10100"}},
        {"equal starts go by id", {piece("b", 0, 50, mac + "2"), piece("a", 0, 100, mac)}, {"a@100", "b@50"}},
        {"a gap that is not a number is not joined",
         {piece("a", 0, std::numeric_limits<double>::quiet_NaN(), mac), piece("b", 100, 200, mac)},
         {"a@nan", "b@200"}},
        {"one record comes back as it is", {piece("z", 5, 6, mac)}, {"z@6"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ids(MacOutputPatch::mergeAdjacentRecords(c.records, cutOff)), c.merged) << c.name;
    }
}

TEST(MacOutputPatch, JoinedRecordsTakeTheLaterDescription) {
    // Both descriptions share one UUID and so one device key despite their different names; with
    // different keys the pieces would not be joined.
    HeadphoneDevice early{"Old name", nullopt, nullopt, nullopt, headphoneID};
    HeadphoneDevice late{"New name", nullopt, nullopt, nullopt, headphoneID};
    auto first = piece("a", 0, 100, early.id());
    first.deviceInfo = early;
    first.sourceVersion = std::string("1.0");
    auto second = piece("b", 120, 200, late.id());
    second.deviceInfo = late;
    second.sourceName = std::string("Other");
    // The later piece is passed first, so the result cannot depend on the order of the input.
    const auto merged = MacOutputPatch::mergeAdjacentRecords({second, first}, Date{1000});
    ASSERT_EQ(merged.size(), 1u);
    const auto& joined = merged.front();
    EXPECT_EQ(joined.id, "a");
    EXPECT_EQ(joined.start, Date{0});
    EXPECT_EQ(joined.end, Date{200});
    EXPECT_EQ(joined.deviceInfo, late);
    EXPECT_EQ(joined.device, first.device);
    EXPECT_EQ(joined.sourceName, std::string("Mac"));
    // Both pieces had a loudness of 70, yet the joined record has none, and the first piece's
    // source version is dropped as well.
    EXPECT_EQ(joined.decibels, nullopt);
    EXPECT_EQ(joined.sourceVersion, nullopt);
    EXPECT_EQ(joined.wearTimeIsFinal, true);

    // The piece that ends earlier keeps the earlier description.
    auto inner = second;
    // The inner piece starts later (10 against 0) but ends earlier (50 against 100), which shows
    // that the end decides whose description is kept.
    inner.start = Date{10};
    inner.end = Date{50};
    EXPECT_EQ(MacOutputPatch::mergeAdjacentRecords({first, inner}, Date{1000}).front().deviceInfo, early);
}

// Raw values must match exactly, including case, and a model outside the list is corrupt data, not
// an empty value.
TEST(SyncedHeadphoneModel, RawValuesAndJson) {
    EXPECT_EQ(SyncedHeadphoneModels::rawValue(SyncedHeadphoneModel::airPodsMax2), "AirPods Max 2");
    EXPECT_EQ(SyncedHeadphoneModels::fromRawValue("AirPods Pro 3"), SyncedHeadphoneModel::airPodsPro3);
    EXPECT_EQ(SyncedHeadphoneModels::fromRawValue("airpods 4"), nullopt);
    EXPECT_EQ(Json::encode(SyncedHeadphoneModel::airPods4).value(), R"("AirPods 4")");
    EXPECT_EQ(Json::decode<SyncedHeadphoneModel>(R"("AirPods Max 2")").value(), SyncedHeadphoneModel::airPodsMax2);
    EXPECT_EQ(Json::decode<SyncedHeadphoneModel>(R"("AirPods Max")").error().kind, Kind::dataCorrupted);
    EXPECT_EQ(Json::decode<SyncedHeadphoneModel>(R"({"model":"AirPods 4"})").error().kind, Kind::typeMismatch);
}

// A key is either a headphone device id, judged by its manufacturer and model code, or a bare
// model name. Bare names match in any case, unlike raw values, but must otherwise be exact. A
// missing or empty manufacturer is accepted, while Sony rules a match out even when the model code
// fits.
TEST(SyncedHeadphoneModel, ForDeviceKey) {
    struct Case {
        std::string key;
        std::optional<SyncedHeadphoneModel> model;
    };
    const std::vector<Case> cases{
        {HeadphoneDevice{"Pods", "Apple", "A3063"}.id(), SyncedHeadphoneModel::airPodsPro3},
        {HeadphoneDevice{"Pods", nullopt, "0x2019"}.id(), SyncedHeadphoneModel::airPods4},
        {HeadphoneDevice{"Pods", "Apple Inc.", "AirPods Max 2"}.id(), SyncedHeadphoneModel::airPodsMax2},
        {HeadphoneDevice{"Pods", "", "airpods 4"}.id(), SyncedHeadphoneModel::airPods4},
        {HeadphoneDevice{"Pods", "Sony", "AirPods Pro 3"}.id(), nullopt},
        {HeadphoneDevice{"Pods", "Sony", "A3063"}.id(), nullopt},
        {HeadphoneDevice{"Pods", "Apple", "A2096"}.id(), nullopt},  // a model, but not one of the three
        {"aIRpODS mAX 2", SyncedHeadphoneModel::airPodsMax2},
        {"AirPods 4 ", nullopt},  // no trimming
        {"AirPods 4 (ANC)", nullopt},
        {"hkdevice:broken", nullopt},
        {"", nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SyncedHeadphoneModels::forDeviceKey(c.key), c.model) << c.key;
}

TEST(SyncedHeadphoneList, Json) {
    const SyncedHeadphoneList list{{{"k2", "Second", ""}, {"k1", "First", "AirPods 4"}}};
    const auto text = Json::encode(list).value();
    EXPECT_EQ(
        text,
        R"({"headphones":[{"key":"k2","name":"Second","model":""},{"key":"k1","name":"First","model":"AirPods 4"}]})");
    EXPECT_EQ(Json::decode<SyncedHeadphoneList>(text).value(), list);
    // Order is part of the list's value, so the same entries swapped are a different list.
    EXPECT_NE((SyncedHeadphoneList{{list.headphones[1], list.headphones[0]}}), list);
    EXPECT_EQ(Json::decode<SyncedHeadphoneList>(R"({})").error().kind, Kind::keyNotFound);
    // An empty model is allowed but a missing one is not. The path names the entry that lacks the
    // key, not the key itself.
    EXPECT_EQ(Json::decode<SyncedHeadphoneList>(R"({"headphones":[{"key":"k","name":"n"}]})").error().codingPath,
              "headphones[0]");
    EXPECT_EQ(SyncedHeadphoneList::entryID, "headphoneList:all");
}

TEST(WithDeviceKey, RekeysOnlyWhenTheKeyDiffers) {
    // The device text is never the key here, because the description set on the next line takes
    // precedence over it.
    auto record = piece("r", 0, 10, "ignored");
    record.deviceInfo = HeadphoneDevice{"Max", nullopt, nullopt, nullopt, headphoneID};
    record.sourceOSVersion = std::string("17.0");
    const auto same = withDeviceKey(record, "hushtally-headphone:0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(same, record);

    // The description has to go when the key changes, since the key would otherwise still be
    // derived from it and the new device text would have no effect.
    const auto moved = withDeviceKey(record, "merged-key");
    EXPECT_EQ(moved.device, std::string("merged-key"));
    EXPECT_EQ(moved.deviceInfo, nullopt);
    EXPECT_EQ(moved.deviceKey(), "merged-key");
    // Comparing the whole record shows that nothing else changes, including the system version set
    // above.
    auto expected = record;
    expected.device = std::string("merged-key");
    expected.deviceInfo = nullopt;
    EXPECT_EQ(moved, expected);
}

}  // namespace
}  // namespace hushtally
