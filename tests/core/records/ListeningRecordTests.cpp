/*
 * Covers how a listening record gets its device key, how repeated keys are remembered, and how
 * records are written to and read from JSON. The key tests compare the direct deviceKey() with the
 * two faster ways, the DeviceKeys memo and deviceKeysOf, which have to agree with it. The JSON
 * tests fix the written text and the error kinds. They also check that decoded records share
 * storage for repeated texts without taking on each other's values.
 */
#include "records/ListeningRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace hushtally {
namespace {

// Written in lower case on purpose for the key tests: the device key and the JSON text are
// expected to contain it in upper case.
const UUID appID = *UUID::parse("0f8fad5b-d9cb-469f-a165-70867728950e");

// Leaves the optional members absent, so a test sets just what it is about.
ListeningRecord record(std::string id, double start, double end) {
    return ListeningRecord{.id = std::move(id), .start = Date{start}, .end = Date{end}};
}

TEST(DeviceKey, Forms) {
    struct Case {
        std::string name;
        ListeningRecord record;
        std::string key;
    };
    // Can set a device text beside the description, which is needed to show which of the two wins.
    auto withInfo = [](HeadphoneDevice info, SharedText device = std::nullopt) {
        auto r = record("r", 0, 1);
        r.deviceInfo = std::move(info);
        r.device = std::move(device);
        return r;
    };
    auto withDevice = [](std::string device) {
        auto r = record("r", 0, 1);
        r.device = std::move(device);
        return r;
    };
    // The rows follow the order of precedence: an application device id, then the description,
    // then the device text, then the fixed unknown text. Only the described form is trimmed and
    // folded to lower case, so " Night Buds " becomes "10:night buds" while " Some Phones " keeps
    // its blanks. The name stands in for an absent model but not for an empty one. Lengths are in
    // bytes: "kölner" counts 7, as ö takes two.
    const std::vector<Case> cases{
        {"application device wins over everything",
         withInfo(HeadphoneDevice{"Buds", "Acme", "X1", "local", appID}, std::string("ignored")),
         "hushtally-headphone:0F8FAD5B-D9CB-469F-A165-70867728950E"},
        {"described", withInfo(HeadphoneDevice{"Pods", "Apple Inc.", "AirPods Pro"}),
         "hkdevice:10:apple inc.|11:airpods pro"},
        {"folded: blanks and case", withInfo(HeadphoneDevice{"Pods", "  APPLE INC.\n", "AirPods PRO "}),
         "hkdevice:10:apple inc.|11:airpods pro"},
        {"name when the model is absent", withInfo(HeadphoneDevice{" Night Buds ", std::nullopt, std::nullopt}),
         "hkdevice:0:|10:night buds"},
        {"present but empty model stays empty", withInfo(HeadphoneDevice{"Night Buds", "Acme", ""}),
         "hkdevice:4:acme|0:"},
        {"byte counts", withInfo(HeadphoneDevice{"x", "Kölner", "A|B:c"}), "hkdevice:7:kölner|5:a|b:c"},
        {"device text as stored", withDevice(" Some Phones "), " Some Phones "},
        {"unknown", record("r", 0, 1), "未知设备"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.record.deviceKey(), c.key) << c.name;
        // A new memo for each row, so its key is built from this record and cannot be left over
        // from an earlier one.
        ListeningRecord::DeviceKeys memo;
        EXPECT_EQ(memo.keyFor(c.record), c.key) << c.name;
    }
    EXPECT_EQ(HeadphoneDevice::appDeviceKey(appID), "hushtally-headphone:0F8FAD5B-D9CB-469F-A165-70867728950E");
}

TEST(DeviceKey, MemoBuildsTheKeyOfEachRecentDescriptionOnce) {
    auto a = record("a", 0, 1);
    // Equal texts apart from the local identifier are used below to separate two questions:
    // whether descriptions are equal, and whether their keys are.
    a.deviceInfo = HeadphoneDevice{"Buds", "Acme", "X1", "one"};
    auto b = a;
    b.deviceInfo = HeadphoneDevice{"Buds", "Acme", "X1", "two"};  // same key, not equal
    auto equalToA = a;
    equalToA.deviceInfo = HeadphoneDevice{"Buds", "Acme", "X1", "one"};  // equal, stored apart
    auto c = record("c", 0, 1);
    c.deviceInfo = HeadphoneDevice{"Cans", "Acme", "Y1"};
    auto plain = record("p", 0, 1);
    plain.device = std::string("phone");

    ListeningRecord::DeviceKeys memo;
    // The view is kept for its address. Comparing texts could not tell a remembered key from one
    // built again, but comparing data() can.
    const std::string_view first = memo.keyFor(a);
    EXPECT_EQ(first, "hkdevice:4:acme|2:x1");
    // A record with a plain device text is answered in between and must not push out the
    // remembered description.
    EXPECT_EQ(memo.keyFor(plain), "phone");
    EXPECT_EQ(memo.keyFor(c), "hkdevice:4:acme|2:y1");
    EXPECT_EQ(memo.keyFor(b), "hkdevice:4:acme|2:x1");
    // A description met shortly before, or an equal one, reads the key built for it.
    EXPECT_EQ(memo.keyFor(a).data(), first.data());
    // equalToA holds its own copy of the description, so the memo has to recognise it by value and
    // not just by where it is stored.
    EXPECT_EQ(memo.keyFor(equalToA).data(), first.data());
    EXPECT_EQ(memo.keyFor(c), "hkdevice:4:acme|2:y1");

    // Beyond the remembered few, the oldest is built again.
    for (std::size_t i = 0; i < ListeningRecord::DeviceKeys::rememberedCount; ++i) {
        auto other = record("o", 0, 1);
        // Each round brings a description not met before. After rememberedCount of them there is
        // no room left for the earlier ones.
        other.deviceInfo = HeadphoneDevice{"Other", "Acme", "Z" + std::to_string(i)};
        EXPECT_EQ(memo.keyFor(other), "hkdevice:4:acme|2:z" + std::to_string(i));
    }
    // Only the text is compared now. The address in first is not used again, as the key it pointed
    // to may have been replaced.
    EXPECT_EQ(memo.keyFor(a), "hkdevice:4:acme|2:x1");
}

TEST(DeviceKey, KeysOfRecordsAreEachRecordsKeyOnce) {
    // A null local identifier leaves that member absent, so two calls with the same model give
    // equal descriptions in separate objects.
    const auto described = [](const char* model, const char* local = nullptr) {
        auto r = record("d", 0, 1);
        r.deviceInfo = HeadphoneDevice{"Buds", "Acme", model, local ? std::optional<std::string>(local) : std::nullopt};
        return r;
    };
    const auto plain = [](const char* device) {
        auto r = record("p", 0, 1);
        r.device = std::string(device);
        return r;
    };
    const ListeningRecord x1 = described("X1");
    // More descriptions than the key memo remembers, met again after all of them.
    std::vector<ListeningRecord> many;
    // The temporary string lives until the end of the statement, so its c_str() is valid for the
    // whole call.
    for (int i = 0; i < 12; ++i) many.push_back(described(("M" + std::to_string(i)).c_str()));
    std::vector<ListeningRecord> manyTwice = many;
    manyTwice.insert(manyTwice.end(), many.begin(), many.end());
    // Ends on the first description once more, 25 records in all, so the list returns to an early
    // description after the eleven others.
    manyTwice.push_back(many.front());
    // The rows aim at the places where skipping repeated work could go wrong: runs of one stored
    // description, switches between descriptions and plain texts, equal values in separate
    // storage, and two sources that yield the same key.
    const struct {
        const char* name;
        std::vector<ListeningRecord> records;
    } cases[] = {
        {"no records", {}},
        {"one stored description again and again", {x1, x1, x1}},
        {"alternating with device texts and the unknown device",
         {x1, plain("phone"), x1, record("u", 0, 1), plain("phone"), record("u", 0, 1), x1}},
        {"equal descriptions stored apart", {x1, described("X1"), described("X1")}},
        {"different descriptions with one key", {described("X1", "one"), described("X1", "two")}},
        {"a device text that reads as the unknown device", {plain("未知设备"), record("u", 0, 1)}},
        {"more descriptions than are remembered", manyTwice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::string, std::less<>> expected;
        // The expected set is built the plain way, one deviceKey() for each record, and the set
        // drops duplicates. That makes it the reference for the faster function.
        for (const auto& r : c.records) expected.insert(r.deviceKey());
        EXPECT_EQ(deviceKeysOf(c.records), expected);
    }
}

TEST(DeviceKey, DateComparisonsWithNaN) {
    const Date a{10};
    const Date nan{std::nan("")};
    EXPECT_TRUE(a.isAtOrBefore(a));
    EXPECT_TRUE(a.isAtOrAfter(a));
    // Comparisons with NaN are false, so neither function can be written as the negation of the
    // opposite strict comparison: !(a > NaN) would be true here.
    EXPECT_FALSE(a.isAtOrBefore(nan));
    EXPECT_FALSE(nan.isAtOrAfter(a));
}

TEST(ListeningRecordJson, RecordWithoutOptionalsWritesThreeKeys) {
    // Absent optionals leave no key instead of a null. The whole number 10 is written as 10.0
    // because dates are stored as doubles.
    EXPECT_EQ(Json::encode(record("r1", 10, 20.5)).value(), R"({"id":"r1","start":10.0,"end":20.5})");
}

TEST(ListeningRecordJson, FullRecordRoundTrips) {
    // The fractions .25 and .5 are exact in binary, so the expected text does not depend on
    // rounding.
    auto full = record("r2", 756000000.25, 756000600.5);
    full.decibels = 71.5;
    full.device = std::string("phones");
    full.deviceInfo = HeadphoneDevice{"Buds", "Acme", "X1", "loc", appID};
    full.sourceProductType = std::string("iPhone15,2");
    full.sourceName = std::string("Phone");
    full.sourceBundleIdentifier = std::string("com.example.health");
    full.sourceVersion = std::string("17.1");
    full.sourceOSVersion = std::string("17.1.2");
    full.wearTimeIsFinal = true;
    const auto text = Json::encode(full).value();
    // Comparing the whole text fixes the order of the keys and their spelling, which a round trip
    // alone would not notice.
    EXPECT_EQ(text,
              R"({"id":"r2","start":756000000.25,"end":756000600.5,"decibels":71.5,"device":"phones",)"
              R"("deviceInfo":{"name":"Buds","manufacturer":"Acme","model":"X1","localIdentifier":"loc",)"
              R"("appDeviceID":"0F8FAD5B-D9CB-469F-A165-70867728950E"},"sourceProductType":"iPhone15,2",)"
              R"("sourceName":"Phone","sourceBundleIdentifier":"com.example.health","sourceVersion":"17.1",)"
              R"("sourceOSVersion":"17.1.2","wearTimeIsFinal":true})");
    // Reads the text back into an equal record, so no member is written and then ignored by the
    // reader.
    EXPECT_EQ(Json::decode<ListeningRecord>(text).value(), full);
}

TEST(ListeningRecordJson, DecodingFailures) {
    struct Case {
        std::string json;
        Json::JsonError::Kind kind;
    };
    using Kind = Json::JsonError::Kind;
    // A text that is not a UUID gives dataCorrupted, since its type is right and its content is
    // not. Inside a description the name is required, so one with just a model gives keyNotFound.
    // There is no conversion between types: true is no number, 0 is no boolean and "70" is no
    // level.
    const std::vector<Case> cases{
        {R"({"id":"a","start":1})", Kind::keyNotFound},
        {R"({"id":"a","start":true,"end":2})", Kind::typeMismatch},
        {R"({"id":"a","start":1,"end":2,"decibels":"70"})", Kind::typeMismatch},
        {R"({"id":"a","start":1,"end":2,"deviceInfo":{"name":"x","appDeviceID":"not-a-uuid"}})", Kind::dataCorrupted},
        {R"({"id":"a","start":1,"end":2,"deviceInfo":{"model":"x"}})", Kind::keyNotFound},
        {R"({"id":7,"start":1,"end":2})", Kind::typeMismatch},
        {R"({"id":"a","start":1,"end":2,"wearTimeIsFinal":0})", Kind::typeMismatch},
    };
    for (const auto& c : cases) {
        const auto decoded = Json::decode<ListeningRecord>(c.json);
        // Stops here if decoding succeeded, because the next line reads the error.
        ASSERT_FALSE(decoded.has_value()) << c.json;
        EXPECT_EQ(decoded.error().kind, c.kind) << c.json << ": " << decoded.error().description();
    }
}

TEST(ListeningRecordJson, ExtraKeysAndNullOptionalsDecode) {
    const auto decoded = Json::decode<ListeningRecord>(
        R"({"future":[1,2],"id":"a","start":1,"end":0.5,"decibels":null,"deviceInfo":null,"sourceName":null,)"
        R"("device":"d"})");
    // The unknown key holds an array, so the reader has to skip a nested value and not just a
    // plain one.
    ASSERT_TRUE(decoded.has_value()) << decoded.error().description();
    EXPECT_FALSE(decoded->decibels.has_value());
    EXPECT_FALSE(decoded->deviceInfo.has_value());
    EXPECT_EQ(decoded->end, Date{0.5}) << "an end before the start is accepted unchanged";
    // A null description counts as absent, so the key falls back to the device text.
    EXPECT_EQ(decoded->deviceKey(), "d");
}

TEST(ListeningRecordJson, NaNRefusesToEncode) {
    auto bad = record("a", 1, 2);
    bad.decibels = std::nan("");
    // Encoding reports a NaN as an error instead of writing it, since JSON has no notation for
    // one.
    EXPECT_EQ(Json::encode(bad).error().kind, Json::JsonError::Kind::invalidValue);
    // The same holds for a NaN inside a date, which is written as a number too.
    EXPECT_FALSE(Json::encode(record("b", std::nan(""), 2)).has_value());
}

TEST(ListeningRecordJson, DecodingSharesRepeatedTexts) {
    const auto decoded = Json::decode<std::vector<ListeningRecord>>(
        R"([{"id":"a","start":1,"end":2,"sourceName":"Phone","deviceInfo":{"name":"B"}},)"
        R"({"id":"b","start":2,"end":3,"sourceName":"Phone","deviceInfo":{"name":"B"}}])");
    ASSERT_TRUE(decoded.has_value());
    // Checks that the storage is the same. Equality alone would also hold for two separate copies
    // and would not show any sharing.
    EXPECT_TRUE((*decoded)[0].sourceName.sharesStorageWith((*decoded)[1].sourceName));
    EXPECT_TRUE((*decoded)[0].deviceInfo.sharesStorageWith((*decoded)[1].deviceInfo));
}

// Records read in one run share what repeats; a description or text that differs anywhere (a
// later member, a length, a UUID) must still decode to its own value, as it does read alone.
TEST(ListeningRecordJson, RepeatedValuesShareOnlyWhatIsEqual) {
    // The members are pasted in as raw JSON, so a row can decide their order, escapes and nulls,
    // which an encoder would even out.
    const auto recordWith = [](std::string_view id, std::string_view members) {
        return R"({"id":")" + std::string(id) + R"(","start":1,"end":2,)" + std::string(members) + "}";
    };
    // Each pair is close enough to be confused by a careless comparison. "BB" with "C" and "B"
    // with "BC" read the same when joined, escaped quotes imitate a member boundary, and two UUIDs
    // differ in their last digit. Other pairs are equal though written differently, such as a null
    // model and an absent one, or the same members in another order.
    const struct {
        std::string_view first, second;
    } cases[] = {
        {R"("deviceInfo":{"name":"B","model":"X"})", R"("deviceInfo":{"name":"B","model":"Y"})"},
        {R"("deviceInfo":{"name":"BB","model":"C"})", R"("deviceInfo":{"name":"B","model":"BC"})"},
        {R"("deviceInfo":{"name":"B\"model\"C","model":"D"})", R"("deviceInfo":{"name":"B","model":"C\"model\"D"})"},
        {R"("deviceInfo":{"name":"B","model":"M"})", R"("deviceInfo":{"name":"B","model":"M","manufacturer":"A"})"},
        {R"("deviceInfo":{"name":"B","model":null})", R"("deviceInfo":{"name":"B"})"},
        {R"("deviceInfo":{"name":"ab"})", R"("deviceInfo":{"name":"ab"})"},
        {R"("deviceInfo":{"name":"B","model":"M"})", R"("deviceInfo":{"model":"M","name":"B"})"},
        {R"("deviceInfo":{"name":"B","appDeviceID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})",
         R"("deviceInfo":{"name":"B","appDeviceID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5E"})"},
        {R"("sourceVersion":"1.0.1","sourceName":"P")", R"("sourceVersion":"1.1.1","sourceName":"P")"},
        {R"("sourceVersion":"17.4","sourceOSVersion":"17.4")", R"("sourceVersion":"17.5","sourceOSVersion":"17.4")"},
    };
    for (const auto& c : cases) {
        const std::string first = recordWith("a", c.first);
        const std::string second = recordWith("b", c.second);
        // Each pair twice over, so that the second time both are already known.
        const auto decoded =
            Json::decode<std::vector<ListeningRecord>>("[" + first + "," + second + "," + first + "," + second + "]");
        ASSERT_TRUE(decoded.has_value()) << c.first << ": " << decoded.error().description();
        // Decoded singly, a record has no neighbour to share with, so these two serve as the
        // reference.
        const auto alone = std::array{Json::decode<ListeningRecord>(first), Json::decode<ListeningRecord>(second)};
        for (std::size_t i = 0; i < decoded->size(); ++i) {
            // Even positions hold the first record and odd ones the second, so i % 2 picks the
            // right reference for all four.
            EXPECT_EQ((*decoded)[i], alone[i % 2].value()) << c.first << " / " << c.second << " at " << i;
        }
    }
}

}  // namespace
}  // namespace hushtally
