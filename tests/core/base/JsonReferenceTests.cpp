// The reader and writer against the previous engine (nlohmann's, kept here as the reference): the
// same verdict and the same value for damaged widget files, damaged histories and hostile texts, the
// same bytes out.
#include "base/Json.h"
#include "core/formats/WidgetFixtures.h"
#include "core/reference/RandomHistories.h"
#include "core/support/DamagedText.h"
#include "core/support/JsonTree.h"
#include "formats/WidgetArchiveAssets.h"
#include "formats/WidgetSnapshot.h"
#include "json-reference/ReferenceReader.h"
#include "records/ListeningRecord.h"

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

// The same verdict, the same error kind and coding path, or the same records (compared as the
// previous writer's text of the reference's records against today's writer on today's records).
void expectSameHistory(const std::string& text) {
    const auto reference = json_reference::decodeHistory(text);
    const auto records = Json::decode<std::vector<ListeningRecord>>(text);
    if (refusedOnPurpose(text)) {
        EXPECT_FALSE(records.has_value());
        return;
    }
    ASSERT_EQ(records.has_value(), reference.decoded) << text << "\nreference: " << reference.text;
    if (!records && records.error().kind == Json::JsonError::Kind::invalidJson && !referenceTree(text)) {
        // Not JSON at all. The previous reader handed elements to the coders as it went and so could
        // name an element's error before it reached the broken syntax after it; the broken syntax may
        // now be found first.
        return;
    }
    if (records) {
        EXPECT_EQ(Json::encode(*records).value(), reference.text) << text;
    } else {
        EXPECT_EQ(static_cast<int>(records.error().kind), reference.errorKind) << text << "\n" << records.error().description();
        EXPECT_EQ(records.error().codingPath, reference.codingPath) << text << "\n" << records.error().description();
    }
}

TEST(JsonReference, DamagedHistoriesDecodeAsBefore) {
    const auto file = historyFile();
    ASSERT_TRUE(json_reference::decodeHistory(file).decoded);
    expectSameHistory(file);
    for (const auto& text : fixtures::truncations(file, 400)) {
        expectSameHistory(text);
    }
    for (const auto& text : fixtures::mutations(file, 4000, 29)) {
        expectSameHistory(text);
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

// The previous writer was nlohmann's dump of the tree the coders built; re-dumping our text's tree
// gives its bytes.
TEST(JsonReference, SameBytesAsBefore) {
    const auto previousText = [](std::string_view text) {
        return JsonTree::parse(text).dump(-1, ' ', false, JsonTree::error_handler_t::replace);
    };
    for (const auto& text : {Json::encode(WidgetFixtures::snapshot()).value(), Json::encode(WidgetFixtures::archive()).value()}) {
        EXPECT_EQ(text, previousText(text));
    }
    // The history straight from the previous writer.
    const auto history = historyFile();
    EXPECT_EQ(history, json_reference::decodeHistory(history).text);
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
