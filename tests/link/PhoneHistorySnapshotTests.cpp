/*
 * Checks how a phone's history snapshot is read from JSON, written to it and compared. The reading
 * tests put JSON text together by hand, so it can also be broken, out of order or hold unknown
 * members, and reduce each decoding result to one word for a table of cases. Tests further down
 * look inside a decoded snapshot or the error's path to the failing member. The writing tests
 * start from snapshots built in memory, compare exact text, and decode it again to see that
 * nothing present got lost.
 */
#include "link/PhoneHistorySnapshot.h"

#include "core/support/JsonTree.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using Kind = Json::JsonError::Kind;
using LocalHistoryLink::LinkError;

// Its form matters in three ways: it must parse as a UUID, it must equal what uuidString() gives
// back, upper case and hyphens included, and its 36 characters set where the offsets used on the
// text below fall.
constexpr const char* phoneA = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

// A snapshot's JSON with its members replaced or added ("name": text) or removed ("name": null in
// `removed`).
std::string snapshotJson(const std::string& extra = "", const std::string& records = "[]",
                         const std::string& wearEdits = "[]", bool withVersion = true) {
    std::string json = "{";
    // The cases overwrite the version's digit by position: the brace takes index 0, the quoted
    // name 1 to 9 and the colon 10, so the digit sits at 11. Another member or a space in front of
    // it would make them replace the wrong character.
    if (withVersion) json += R"("version":1,)";
    // With the version present the id starts at index 24 and ends at 59. Replacing 8 characters
    // from 24 thus spoils only its first group, and the first 60 characters of the text end inside
    // the id's still open string. While the lists hold no "{}", its first occurrence is the value
    // of devices.
    json += std::string(R"("phoneID":")") + phoneA + R"(","capturedAt":790000000,"records":)" + records +
            R"(,"wearEdits":)" + wearEdits + R"(,"devices":{})";
    // Goes in as raw text after devices, unchecked, so a case can pass several members, a name
    // given twice or broken JSON.
    if (!extra.empty()) json += "," + extra;
    return json + "}";
}

std::string record(double start, double end) {
    // The numbers pass through the JSON encoder, so close or extreme values such as 10.001 and
    // -1e308 reach the decoder as doubles and not rounded to a fixed count of decimals.
    return R"({"id":"r","start":)" + Json::encode(start).value() + R"(,"end":)" + Json::encode(end).value() + "}";
}

// The outcome as one comparable word: "ok", the JSON error kind, or "invalidSnapshot".
std::string verdict(const std::string& json) {
    const auto decoded = decodeChecked(json);
    if (decoded) return "ok";
    // The error holds one of two types: a LinkError when the JSON could be read but the snapshot
    // breaks a rule, or a JsonError when the text or a member's type is wrong. get_if gives null
    // for the second, which the switch then takes.
    if (const auto* link = std::get_if<LinkError>(&decoded.error())) {
        return *link == LinkError::invalidSnapshot ? "invalidSnapshot" : "other link error";
    }
    switch (std::get<Json::JsonError>(decoded.error()).kind) {
        case Kind::invalidJson: return "invalidJson";
        case Kind::keyNotFound: return "keyNotFound";
        case Kind::valueNotFound: return "valueNotFound";
        case Kind::typeMismatch: return "typeMismatch";
        case Kind::dataCorrupted: return "dataCorrupted";
        case Kind::invalidValue: return "invalidValue";
    }
    // Reached only by a kind the switch doesn't list; "?" matches no expected word, so such a case
    // fails.
    return "?";
}

TEST(PhoneHistorySnapshot, DecodeCheckedAcceptsOnlySoundSnapshots) {
    // Spans must end after they start: 10 to 10.001 passes, 10 to 10 and 11 to 10 don't. From
    // -1e308 to 1e308 the order is right, but the length, 2e308, is beyond the largest double and
    // becomes infinite. Version 2 is a readable integer that breaks a rule, while 1.5 already
    // fails as a type. A null is accepted for an optional member such as soundReduction, but is
    // valueNotFound for a required one.
    const struct {
        const char* name;
        std::string json;
        const char* expected;
    } cases[] = {
        {"empty lists and map", snapshotJson(), "ok"},
        {"version 2", snapshotJson().replace(11, 1, "2"), "invalidSnapshot"},
        {"no version", snapshotJson("", "[]", "[]", false), "keyNotFound"},
        {"version null", snapshotJson().replace(11, 1, "null"), "valueNotFound"},
        {"version 1.5", snapshotJson().replace(11, 1, "1.5"), "typeMismatch"},
        {"record start equals end", snapshotJson("", "[" + record(10, 10) + "]"), "invalidSnapshot"},
        {"record 1 ms long", snapshotJson("", "[" + record(10, 10.001) + "]"), "ok"},
        {"record reversed", snapshotJson("", "[" + record(11, 10) + "]"), "invalidSnapshot"},
        {"record length overflows", snapshotJson("", "[" + record(-1e308, 1e308) + "]"), "invalidSnapshot"},
        {"wear edit start equals end", snapshotJson("", "[]", R"([{"start":5,"end":5,"isListening":true}])"), "invalidSnapshot"},
        {"wear edit", snapshotJson("", "[]", R"([{"start":5,"end":6,"isListening":false}])"), "ok"},
        {"samples absent", snapshotJson(), "ok"},
        {"samples empty", snapshotJson(R"("soundReduction":[])"), "ok"},
        {"samples null", snapshotJson(R"("soundReduction":null)"), "ok"},
        {"sample valid", snapshotJson(R"("soundReduction":[{"start":1,"end":2,"depth":0,"environment":null}])"), "ok"},
        {"sample not after its start", snapshotJson(R"("soundReduction":[{"start":2,"end":2,"depth":20}])"), "invalidSnapshot"},
        {"sample without depth", snapshotJson(R"("soundReduction":[{"start":1,"end":2}])"), "keyNotFound"},
        {"unknown keys", snapshotJson(R"("future":{"a":[1,2,{"b":"}]"}]},"more":[1,2])"), "ok"},
        {"unknown key with broken JSON", snapshotJson(R"("future":[1,2,})"), "invalidJson"},
        {"phone name empty", snapshotJson(R"("phoneName":"")"), "ok"},
        {"phone name a number", snapshotJson(R"("phoneName":3)"), "typeMismatch"},
        {"bad phone id", snapshotJson().replace(24, 8, "nonsense"), "dataCorrupted"},
        {"records not a list", snapshotJson("", "{}"), "typeMismatch"},
        {"records null", snapshotJson("", "null"), "valueNotFound"},
        {"a record without id", snapshotJson("", R"([{"start":1,"end":2}])"), "keyNotFound"},
        {"trailing text", snapshotJson() + "x", "invalidJson"},
        {"trailing white space", snapshotJson() + " \n", "ok"},
        {"cut short", snapshotJson().substr(0, 60), "invalidJson"},
        {"an array", "[1,2]", "typeMismatch"},
        {"a number", "7", "typeMismatch"},
        {"nothing", "", "invalidJson"},
        {"missing comma", R"({"version":1 "phoneID":"x"})", "invalidJson"},
        {"unclosed string", R"({"version":1,"phoneName":"abc)", "invalidJson"},
        {"escaped key", R"({"vers\u0069on":1,"phoneID":")" + std::string(phoneA) +
                            R"(","capturedAt":0,"records":[],"wearEdits":[],"devices":{}})", "ok"},
        {"escaped quote and backslash in a name", snapshotJson(R"("phoneName":"a\"b\\")"), "ok"},
        {"escapes inside unknown members", snapshotJson(R"("future":["\\",{"b":"\"}]"}],"more":"\\\\")"), "ok"},
        {"record id with escapes and brackets", snapshotJson("", R"([{"id":"r\"}]\\","start":1,"end":2}])"), "ok"},
        {"string ends in an escaped quote", R"({"version":1,"phoneName":"abc\"})", "invalidJson"},
        {"list ends in an escaped quote", R"({"version":1,"future":["abc\"]})", "invalidJson"},
        {"device without model", snapshotJson().replace(snapshotJson().find("{}"), 2, R"({"k":{"name":"n"}})"), "keyNotFound"},
    };
    for (const auto& c : cases) {
        // The expectation doesn't stop the loop, so one run reports all failing cases, each with
        // its name and text.
        EXPECT_EQ(verdict(c.json), c.expected) << c.name << ": " << c.json;
    }
}

TEST(PhoneHistorySnapshot, DecodingErrorsNameTheMemberAndElement) {
    // The first record is sound and the second has text for its start, so the path must count
    // elements from 0 and point at index 1, not just name the list.
    const auto decoded = decodeChecked(snapshotJson("", "[" + record(1, 2) + R"(,{"id":"b","start":"x","end":2}])"));
    ASSERT_FALSE(decoded);
    const auto& error = std::get<Json::JsonError>(decoded.error());
    EXPECT_EQ(error.kind, Kind::typeMismatch);
    EXPECT_EQ(error.codingPath, "records[1].start");
}

TEST(PhoneHistorySnapshot, DecodesEveryFieldAndKeepsTheLastOfDuplicateKeys) {
    // phoneName stands twice in this text, with other members between, and the later value must
    // win.
    const std::string json = snapshotJson(
        R"("wearEditsModifiedAt":12.5,"phoneName":"Ada's iPhone","soundReduction":[{"start":1,"end":2,"depth":18.5,"environment":61}],"phoneName":"Later")",
        "[" + record(1, 2) + "," + record(3, 4) + "]", R"([{"start":5,"end":6,"isListening":true}])");
    const auto decoded = decodeChecked(json);
    ASSERT_TRUE(decoded) << description(decoded.error());
    EXPECT_EQ(decoded->phoneID.uuidString(), phoneA);
    EXPECT_EQ(decoded->capturedAt, Date{790000000});
    EXPECT_EQ(decoded->records.size(), 2u);
    EXPECT_EQ(decoded->records[1].start, Date{3});
    EXPECT_EQ(decoded->wearEdits.size(), 1u);
    EXPECT_EQ(decoded->wearEditsModifiedAt, Date{12.5});
    EXPECT_EQ(decoded->phoneName, "Later");
    ASSERT_TRUE(decoded->soundReduction);
    EXPECT_EQ(decoded->soundReduction->front(), (PhoneSoundReductionSample{Date{1}, Date{2}, 18.5, 61.0}));
}

TEST(PhoneHistorySnapshot, EncodingWritesFieldsInOrderAndLeavesAbsentOptionalsOut) {
    PhoneHistorySnapshot snapshot;
    snapshot.phoneID = *UUID::parse(phoneA);
    // A quarter is exact in binary, so the expected text can spell out 790000000.25 without any
    // rounding.
    snapshot.capturedAt = Date{790000000.25};
    // The version is written as 1 though the test never sets it, and the three optional members
    // left unset don't appear, not even as null.
    EXPECT_EQ(encoded(snapshot).value(),
              std::string(R"({"version":1,"phoneID":")") + phoneA +
                  R"(","capturedAt":790000000.25,"records":[],"wearEdits":[],"devices":{}})");

    snapshot.phoneName = "";
    // Makes the optional hold an empty list, which is not the same as leaving it unset.
    snapshot.soundReduction.emplace();
    snapshot.devices["k"] = {"AirPods", "A2084"};
    snapshot.records.push_back(ListeningRecord{.id = "a", .start = Date{1}, .end = Date{2}});
    const auto text = encoded(snapshot);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(R"("phoneName":"")"), std::string::npos);
    EXPECT_EQ(decodeChecked(*text).value(), snapshot);  // an empty name and an empty list stay present

    // JSON has no way to write NaN, so encoding must fail as a whole and name the member at fault.
    snapshot.records.front().decibels = std::nan("");
    const auto unencodable = encoded(snapshot);
    ASSERT_FALSE(unencodable);
    EXPECT_EQ(unencodable.error().codingPath, "records[0].decibels");
}

TEST(PhoneHistorySnapshot, EqualityFollowsOrderAndPresence) {
    PhoneHistorySnapshot a;
    a.records = {ListeningRecord{.id = "1", .start = Date{1}, .end = Date{2}}, ListeningRecord{.id = "2", .start = Date{3}, .end = Date{4}}};
    PhoneHistorySnapshot reordered = a;
    std::swap(reordered.records[0], reordered.records[1]);
    EXPECT_NE(a, reordered);
    PhoneHistorySnapshot withEmptySamples = a;
    // Differs from the first snapshot only in that the list is present, though empty.
    withEmptySamples.soundReduction.emplace();
    EXPECT_NE(a, withEmptySamples);
    PhoneHistorySnapshot nanSample = a;
    nanSample.soundReduction = {{PhoneSoundReductionSample{Date{1}, Date{2}, std::nan(""), std::nullopt}}};
    // NaN is unequal to itself, and a snapshot that holds one inherits this: it doesn't even equal
    // itself, so equality can't be used to find such a snapshot again.
    EXPECT_NE(nanSample, nanSample);
    EXPECT_EQ(a, PhoneHistorySnapshot(a));
}

// The previous writer's bytes for snapshots that use every member, awkward numbers and texts included.
TEST(PhoneHistorySnapshot, EncodedBytesAreThePreviousWritersBytes) {
    PhoneHistorySnapshot bare;
    bare.phoneID = *UUID::parse(phoneA);
    PhoneHistorySnapshot full = bare;
    full.capturedAt = Date{790000000.1};
    // The id needs a quote, a backslash and a line break escaped. The numbers try a negative zero,
    // small and large exponents, the smallest double above zero (5e-324) and a third, which has no
    // finite decimal form.
    full.records = {ListeningRecord{.id = "a\"\\\n", .start = Date{-0.0}, .end = Date{1e-7}, .decibels = 1.0 / 3},
                    ListeningRecord{.id = "b", .start = Date{5e-324}, .end = Date{1e21}, .wearTimeIsFinal = true}};
    // Mixes characters of three and two UTF-8 bytes with a control character that JSON only allows
    // escaped.
    full.records.back().device = std::string("王 \x01 é");
    full.wearEdits = {WearEdit{.start = Date{10.5}, .end = Date{20}, .isListening = false}};
    full.devices = {{"k", {"AirPods \u00e9", "A2084"}}, {"未知", {"", ""}}};
    // The sum is not the double nearest to 0.3 but 0.30000000000000004, so a writer that keeps
    // fewer than 17 digits changes it.
    full.wearEditsModifiedAt = Date{0.1 + 0.2};
    // Unlike the control characters below 0x20, this one may stand in JSON unescaped, so writers
    // can differ on it.
    full.phoneName = "Phone \x7f";
    // The last number is the double just below 60; rounding it to 60 would change the value. The
    // first sample has no environment, the second has a depth of zero.
    full.soundReduction = {{Date{1}, Date{2.5}, -3.25, std::nullopt}, {Date{3}, Date{4}, 0, 59.999999999999993}};
    for (const auto& snapshot : {bare, full}) {
        const auto text = encoded(snapshot);
        ASSERT_TRUE(text);
        // previousWriterText starts from the text just encoded, not from the snapshot, and must
        // give back the same bytes; a different escape, digit or member order would show here.
        EXPECT_EQ(*text, previousWriterText(*text));
    }
}

}  // namespace
}  // namespace hushtally
