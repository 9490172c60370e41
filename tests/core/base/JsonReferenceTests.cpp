// The reader and writer against the previous engine (nlohmann's, kept here as the reference): the
// same verdict and the same value for damaged widget files, damaged histories and hostile texts, the
// same bytes out.
#include "base/Json.h"
#include "core/formats/WidgetFixtures.h"
#include "core/reference/RandomHistories.h"
#include "core/support/DamagedText.h"
#include "core/support/JsonTree.h"
#include "formats/WatchListeningSnapshot.h"
#include "formats/WidgetArchiveAssets.h"
#include "formats/WidgetSnapshot.h"
#include "json-reference/ReferenceReader.h"
#include "records/ListeningRecord.h"
#include "sync/DeviceSyncState.h"
#include "wear/WearEdit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace hushtally {
namespace {

std::optional<JsonTree> referenceTree(std::string_view text) {
    try {
        return JsonTree::parse(text.begin(), text.end());
    } catch (const JsonTree::exception&) {
        return std::nullopt;
    }
}

JsonTree treeOf(const Json::Element& element) {
    if (element.isObject()) {
        JsonTree object = JsonTree::object();
        for (Json::Element key = element.firstChild(); !key.isEndOf(element);) {
            const Json::Element value = key.next();
            object[std::string(key.stringValue())] = treeOf(value);  // a repeated key keeps its last value
            key = value.next();
        }
        return object;
    }
    if (element.isArray()) {
        JsonTree array = JsonTree::array();
        for (Json::Element item = element.firstChild(); !item.isEndOf(element); item = item.next()) {
            array.push_back(treeOf(item));
        }
        return array;
    }
    if (element.isString()) return JsonTree(std::string(element.stringValue()));
    if (element.isBool()) return JsonTree(element.boolValue());
    if (element.isInt64()) return JsonTree(element.int64Value());
    if (element.isUInt64()) return JsonTree(element.uint64Value());
    if (element.isDouble()) return JsonTree(element.doubleValue());
    return JsonTree(nullptr);
}

// Texts the previous engine accepted by mistake: a byte-order mark, and a NUL byte where it stopped
// reading as if the text had ended.
bool refusedOnPurpose(std::string_view text) {
    return text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string_view::npos;
}

void expectSameDocument(const std::string& text) {
    const auto reference = referenceTree(text);
    const auto document = Json::parse(text);
    if (refusedOnPurpose(text)) {
        EXPECT_FALSE(document.has_value());
        return;
    }
    ASSERT_EQ(document.has_value(), reference.has_value()) << text;
    if (reference) {
        // Dumped text compares numbers by their exact text, so -0.0 and 0.0 differ too.
        EXPECT_EQ(treeOf(document->root()).dump(), reference->dump()) << text;
    }
}

TEST(JsonReference, DamagedWidgetFilesReadAsBefore) {
    auto snapshot = WidgetFixtures::snapshot();
    snapshot.days.resize(6);
    const std::array files{Json::encode(snapshot).value(), Json::encode(WidgetFixtures::archive()).value()};
    std::uint32_t seed = 11;
    for (const auto& file : files) {
        for (const auto& text : fixtures::truncations(file, 300)) {
            expectSameDocument(text);
        }
        for (const auto& text : fixtures::mutations(file, 1500, seed++)) {
            expectSameDocument(text);
        }
    }
}

// A history with crowded, overlapping records of every shape, and one record with every member.
std::string historyFile() {
    auto records = fixtures::RandomHistory(5).records(30, 86400, 60);
    ListeningRecord full;
    full.id = "r2";
    full.start = Date{756000000.25};
    full.end = Date{756000600.5};
    full.decibels = 71.5;
    full.device = std::string("phones");
    full.deviceInfo = HeadphoneDevice{"Buds 王", "Acme", "X1", "loc", UUID::parse("0F8FAD5B-D9CB-469F-A165-70867728950E")};
    full.sourceProductType = std::string("iPhone15,2");
    full.sourceName = std::string("Phone");
    full.sourceBundleIdentifier = std::string("com.example.health");
    full.sourceVersion = std::string("17.1");
    full.sourceOSVersion = std::string("17.1.2");
    full.wearTimeIsFinal = true;
    records.push_back(full);
    return Json::encode(records).value();
}

// Listening and not-listening edits, some with an assigned device.
std::string wearEditsFile() { return Json::encode(fixtures::RandomHistory(6).edits(30, 86400, 60)).value(); }

// A journal with every field kind, a cleared value and a removal.
std::string journalFile() {
    using Field = DeviceSyncEntry::Field;
    DeviceSyncState state;
    Date clockTime{790000000.125};
    const DeviceSyncClock clock{[&clockTime] { return clockTime = clockTime + 1.5; },
                                [] { return UUID::parse("00000000-0000-4000-8000-000000000001").value(); }};
    state.set(Field::name, "hkdevice:5:sonic|6:wave 4", Bytes{'W', 'a', 'v', 'e'}, false, Date::distantPast(), clock);
    state.set(Field::color, "hkdevice:5:sonic|6:wave 4", std::nullopt, false, Date::distantPast(), clock);
    state.set(Field::merge, "hkdevice:1:a|1:b", Bytes{'k'}, true, Date::distantPast(), clock);
    state.set(Field::historyStart, "hushtally-headphone:6F1A9C1E-3B4D-4E5F-8A7B-1C2D3E4F5A6B", Bytes{0, 255}, false,
              Date::distantPast(), clock);
    return Json::encode(state).value();
}

template <class T>
json_reference::Outcome outcomeOf(const std::expected<T, Json::JsonError>& value) {
    if (!value) return {false, value.error().description(), static_cast<int>(value.error().kind), value.error().codingPath};
    return {true, Json::encode(*value).value(), 0, {}};
}

// Today's reader on one format, and its writer on what it read; top-level arrays in batches of about
// `batchBytes` of text.
json_reference::Outcome decodedToday(json_reference::Format format, std::string_view text, std::size_t batchBytes) {
    switch (format) {
        case json_reference::Format::history: return outcomeOf(Json::detail::decodeArray<ListeningRecord>(text, batchBytes));
        case json_reference::Format::wearEdits: return outcomeOf(Json::detail::decodeArray<WearEdit>(text, batchBytes));
        case json_reference::Format::syncJournal: return outcomeOf(Json::decode<DeviceSyncState>(text));
    }
    return {};
}

// The same verdict, the same error kind and coding path, or the same value (compared as the previous
// writer's text of the reference's value against today's writer on today's value).
void expectSameValue(json_reference::Format format, const std::string& text,
                     std::size_t batchBytes = Json::detail::ArrayBatches::defaultBatchBytes) {
    const auto reference = json_reference::decode(format, text);
    const auto today = decodedToday(format, text, batchBytes);
    if (refusedOnPurpose(text)) {
        EXPECT_FALSE(today.decoded);
        return;
    }
    ASSERT_EQ(today.decoded, reference.decoded) << text << "\ntoday: " << today.text << "\nreference: " << reference.text;
    if (!today.decoded && today.errorKind == static_cast<int>(Json::JsonError::Kind::invalidJson) && !referenceTree(text)) {
        // Not JSON at all. The previous reader handed elements to the coders as it went and so could
        // name an element's error before it reached the broken syntax after it; the broken syntax may
        // now be found first.
        return;
    }
    if (today.decoded) {
        EXPECT_EQ(today.text, reference.text) << text;
    }
    EXPECT_EQ(today.errorKind, reference.errorKind) << text << "\n" << today.text;
    EXPECT_EQ(today.codingPath, reference.codingPath) << text << "\n" << today.text;
}

void expectSameHistory(const std::string& text, std::size_t batchBytes = Json::detail::ArrayBatches::defaultBatchBytes) {
    expectSameValue(json_reference::Format::history, text, batchBytes);
}

TEST(JsonReference, DamagedHistoriesDecodeAsBefore) {
    const auto file = historyFile();
    ASSERT_TRUE(json_reference::decode(json_reference::Format::history, file).decoded);
    expectSameHistory(file);
    for (const auto& text : fixtures::truncations(file, 400)) {
        expectSameHistory(text);
    }
    for (const auto& text : fixtures::mutations(file, 4000, 29)) {
        expectSameHistory(text);
    }
}

// Long arrays are read in batches that end at a guessed separator, which the batch's parse checks.
// With small batches, damage and texts that look like separators ("},{" in a name) land near the ends
// of batches: the verdict, error and value stay those of the reference.
TEST(JsonReference, DamagedHistoriesDecodeAsBeforeInSmallBatches) {
    auto records = fixtures::RandomHistory(7).records(12, 86400, 60);
    for (const std::string name : {"a},{b", "\"},{\"id\":\"x\"}", "}, {", "]],[[", "x\\"}) {
        ListeningRecord record = records.back();
        record.id = "r-" + name;
        record.sourceName = name;
        records.push_back(std::move(record));
    }
    const std::string file = Json::encode(records).value();
    for (const std::size_t batchBytes : {std::size_t{1}, std::size_t{90}, std::size_t{700}, std::size_t{2500}}) {
        SCOPED_TRACE(batchBytes);
        expectSameHistory(file, batchBytes);
        for (const auto& text : fixtures::truncations(file, 150)) {
            expectSameHistory(text, batchBytes);
        }
        for (const auto& text : fixtures::mutations(file, 800, 41)) {
            expectSameHistory(text, batchBytes);
        }
    }
    EXPECT_EQ(Json::detail::decodeArray<ListeningRecord>(file, 1).value(), records);
}

TEST(JsonReference, DamagedEditsAndJournalsDecodeAsBefore) {
    std::uint32_t seed = 31;
    for (const auto& [format, file] : {std::pair{json_reference::Format::wearEdits, wearEditsFile()},
                                       std::pair{json_reference::Format::syncJournal, journalFile()}}) {
        ASSERT_TRUE(json_reference::decode(format, file).decoded) << file;
        expectSameValue(format, file);
        for (const auto& text : fixtures::truncations(file, 300)) {
            expectSameValue(format, text);
        }
        for (const auto& text : fixtures::mutations(file, 2000, seed++)) {
            expectSameValue(format, text);
        }
    }
}

TEST(JsonReference, HostileRecordMembersDecodeAsBefore) {
    const auto withMember = [](std::string_view member) {
        return R"([{"id":"a","start":1,"end":2},{"id":"b","start":3,"end":4,)" + std::string(member) + "}]";
    };
    for (const std::string member :
         {R"("decibels":1e400)", R"("decibels":-0)", R"("decibels":9223372036854775808)", R"("decibels":"70")",
          R"("decibels":null)", R"("start":1e400,"x":0)", R"("start":-1e-400,"x":0)", R"("start":18446744073709551616,"x":0)",
          R"("id":7)", R"("id":null)", R"("id":"\ud800")", R"("id":"\udc00\ud800")", R"("device":"\u0000")",
          "\"device\":\"\xC0\xAF\"", "\"device\":\"\xED\xA0\x80\"", R"("wearTimeIsFinal":0)", R"("wearTimeIsFinal":null)",
          R"("deviceInfo":{"model":"x"})", R"("deviceInfo":{"name":"x","appDeviceID":"not-a-uuid"})",
          R"("deviceInfo":{"name":"x","appDeviceID":"0f8fad5b-d9cb-469f-a165-70867728950e"})", R"("deviceInfo":[])",
          R"("id":"c","id":"d")", R"("end":5,"end":"x")", R"("future":[[[[{"a":1e400}]]]])", R"("sourceName":{"a":1})"}) {
        expectSameHistory(withMember(member));
    }
    for (const std::string text : {"[]", "{}", "null", "[null]", "[1]", "[[]]", "[{}]", " [ ] ", "[{\"id\":\"a\"}]"}) {
        expectSameHistory(text);
    }
}

TEST(JsonReference, HostileNumbersAndStrings) {
    for (const std::string text :
         {"1e400", "-1e400", "1e-400", "-0", "-0.0", "9223372036854775807", "9223372036854775808",
          "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809",
          "123456789012345678901234567890", "[18446744073709551616, \"18446744073709551616\"]", "01", "1.", ".5",
          "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\udc00\"", "\"\\u0000\"", "\"\xC0\xAF\"", "\"\xE0\x80\xAF\"",
          "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"a\x01\"", "{\"a\":1,\"a\":2}", "[1,]", "[1 2]", "{\"a\" 1}",
          "nul", "true false", " [1] ", "[1]x"}) {
        expectSameDocument(text);
    }
    EXPECT_EQ(Json::decode<double>("18446744073709551616").value(), 18446744073709551616.0);
    EXPECT_EQ(Json::decode<std::int64_t>("-9223372036854775809").value(), std::numeric_limits<std::int64_t>::min());
}

TEST(JsonReference, RefusedOnPurposeWithATypedError) {
    const std::string deep = std::string(Json::maxDepth + 1, '[') + std::string(Json::maxDepth + 1, ']');
    const std::string deepEnough = std::string(Json::maxDepth, '[') + std::string(Json::maxDepth, ']');
    EXPECT_TRUE(Json::parse(deepEnough).has_value());
    for (const std::string& text : {std::string("\xEF\xBB\xBF[1]"), std::string("[1]\0x", 5), std::string("1\0", 2), deep}) {
        const auto document = Json::parse(text);
        ASSERT_FALSE(document.has_value());
        EXPECT_EQ(document.error().kind, Json::JsonError::Kind::invalidJson);
    }
    for (const std::string& text : {std::string("\xEF\xBB\xBF[1]"), std::string("[1]\0x", 5), std::string("[1,\0]", 6), deep}) {
        const auto history = Json::decode<std::vector<double>>(text);
        ASSERT_FALSE(history.has_value());
        EXPECT_EQ(history.error().kind, Json::JsonError::Kind::invalidJson);
    }
}

// A watch snapshot with every optional member, a bare day, awkward numbers and texts, and the device
// history inside it.
WatchListeningSnapshot watchSnapshot() {
    using Day = WatchListeningSnapshot::Day;
    const Day full{Date{794836800.125}, 3600.5, {0, 1e-7, 59.999999999999993, 1e21}, -0.0, "Buds 王 \"x\"\n\x01",
                   1.0 / 3, "art\\1", Date{-1.5}, 5e-324, DateInterval{Date{8}, 9}, 1.7976931348623157e308, Date{11.25}};
    const Day bare{.start = Date{0}, .duration = 0, .hourly = {}};
    WatchListeningSnapshot snapshot{Date{100}, {full, bare}};
    snapshot.deviceHistory = WatchDeviceHistory{
        .devices = {{"k1", "One \u00e9", "Model/1", "art-1"}, {"未知设备", "Two", "Two", std::nullopt}},
        .recentDays = {{Date{86400}, {{"k1", 60.5}, {"未知设备", 0.1 + 0.2}}}},
        .total = {{"k1", 120.25}, {"未知设备", 1e-300}},
        .customArtworkID = "custom",
    };
    return snapshot;
}

WatchDeviceArtwork watchArtwork() { return {"set-1", Date{12.5}, {{"case", {0x89, 0x50, 0x00, 0xff}}, {"empty", {}}}}; }

// The previous writer was nlohmann's dump of the tree the coders built; re-dumping our text's tree
// gives its bytes.
TEST(JsonReference, SameBytesAsBefore) {
    for (const auto& text : {Json::encode(WidgetFixtures::snapshot()).value(), Json::encode(WidgetFixtures::archive()).value(),
                             Json::encode(watchSnapshot()).value(), Json::encode(watchArtwork()).value()}) {
        EXPECT_EQ(text, previousWriterText(text));
    }
    // Histories, edits and journals straight from the previous writer.
    for (const auto& [format, file] : {std::pair{json_reference::Format::history, historyFile()},
                                       std::pair{json_reference::Format::wearEdits, wearEditsFile()},
                                       std::pair{json_reference::Format::syncJournal, journalFile()}}) {
        EXPECT_EQ(file, json_reference::decode(format, file).text);
    }
    std::mt19937_64 random(3);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double number = 0;
        std::memcpy(&number, &bits, sizeof number);
        if (!std::isfinite(number)) continue;
        ASSERT_EQ(Json::encode(number).value(), JsonTree(number).dump()) << bits;
    }
    for (int i = 0; i < 20000; ++i) {
        std::string text(random() % 12, ' ');
        for (auto& byte : text) byte = static_cast<char>(random() % 4 == 0 ? random() % 0x20 : random() % 256);
        ASSERT_EQ(Json::encode(text).value(), JsonTree(text).dump(-1, ' ', false, JsonTree::error_handler_t::replace));
    }
}

}  // namespace
}  // namespace hushtally
