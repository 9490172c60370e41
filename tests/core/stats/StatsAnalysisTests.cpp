/*
 * Checks three sides of StatsAnalysis with hand-built values: how device totals are ranked, which
 * figures are computed from stored fields, and how the structure is written to and read from JSON.
 * Ranked usage passes through one helper that turns it into plain pairs, so expected results can
 * be written as literals. The JSON tests first pin the exact text, then a write, read and write
 * cycle, then which incomplete or ill-typed inputs the reader refuses.
 */
#include "stats/StatsAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using Usage = std::pair<std::string, double>;

// Keeps the order of the input, because the order is what the ranking tests compare.
std::vector<Usage> pairs(const std::vector<StatsAnalysis::DeviceUsage>& usage) {
    std::vector<Usage> result;
    for (const auto& entry : usage) {
        result.emplace_back(entry.key, entry.duration);
    }
    return result;
}

// Zero, negative and not-a-number totals are dropped before ranking. NaN has to go in particular:
// it compares false with every number, so a sort by duration would have no consistent order.
TEST(DeviceUsage, RankedLongestFirstThenByKey) {
    struct Case {
        std::string name;
        std::map<std::string, double, std::less<>> seconds;
        std::vector<Usage> expected;
    };
    const std::vector<Case> cases{
        {"empty", {}, {}},
        {"only zeros", {{"a", 0}, {"b", 0}}, {}},
        {"ties by key, zero left out", {{"b", 30}, {"a", 30}, {"c", 45}, {"d", 0}}, {{"c", 45}, {"a", 30}, {"b", 30}}},
        {"negative and not-a-number left out",
         {{"a", -5}, {"b", std::numeric_limits<double>::quiet_NaN()}, {"c", 1}},
         {{"c", 1}}},
        {"the unknown device is ranked like any key",
         {{"未知设备", 10}, {"hkdevice:4:acme|2:x1", 10}},
         {{"hkdevice:4:acme|2:x1", 10}, {"未知设备", 10}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pairs(StatsAnalysis::DeviceUsage::ranked(c.seconds)), c.expected) << c.name;
    }
}

// The literals are split because 'a' and 'b' are hex digits: written in one piece, "\xCC\x81b"
// would take the b into the last escape.
TEST(DeviceUsage, TiesCompareKeysAfterComposition) {
    // "éa" (composed) sorts before "éb" (decomposed), although 'e' is below the composed é's first byte.
    const std::vector<StatsAnalysis::DeviceUsage> totals{{"e\xCC\x81"
                                                          "b",
                                                          5},
                                                         {"\xC3\xA9"
                                                          "a",
                                                          5}};
    // Both totals are 5, so the key decides. Raw bytes would put 0x65 before 0xC3 and reverse the
    // result; composed, both keys start with é and 'a' < 'b' settles it. The keys come back with
    // their original bytes, so composition serves the comparison and does not rewrite them.
    EXPECT_EQ(pairs(StatsAnalysis::DeviceUsage::ranked(totals)), (std::vector<Usage>{{"\xC3\xA9"
                                                                                      "a",
                                                                                      5},
                                                                                     {"e\xCC\x81"
                                                                                      "b",
                                                                                      5}}));
}

// Both figures are computed on demand from fields set here by hand. A day counts as recorded when
// its seconds are above zero, so {0, 120, 0, 3600} gives 2, and the device map is ranked by the
// same rule as above.
TEST(StatsAnalysis, DerivedFigures) {
    StatsAnalysis analysis;
    analysis.days = {0, 120, 0, 3600};
    analysis.summary.devices = {{"a", 30}, {"b", 60}};
    EXPECT_EQ(analysis.recordedDays(), 2);
    EXPECT_EQ(pairs(analysis.deviceUsage()), (std::vector<Usage>{{"b", 60}, {"a", 30}}));
}

// Fields not named here keep their defaults: the optionals stay empty and the counts stay 0, which
// is what the exact text below relies on.
StatsAnalysis::Bucket bucketWithoutListening() {
    return StatsAnalysis::Bucket{.start = Date{100}, .end = Date{200}, .future = true};
}

// Compares the whole text, so a reordered field, a changed number form or a null written for an
// absent optional fails. Durations and dates appear as 0.0 and 100.0, while counts appear as plain
// integers. The catalog entry shows that the rule for absent optionals reaches nested types: its
// missing info leaves only the name.
TEST(StatsAnalysisJson, WritesKeysInFieldOrderAndLeavesOutAbsentOptionals) {
    StatsAnalysis analysis;
    analysis.buckets = {bucketWithoutListening()};
    analysis.days = {0};
    analysis.dailyDeviceCatalog = {{"phones", DeviceCatalogEntry{"Phones", std::nullopt}}};
    EXPECT_EQ(Json::encode(analysis).value(),
              R"({"summary":{"duration":0.0,"longest":0.0,"levelDuration":0.0,"bands":[0.0,0.0,0.0],"devices":{}},)"
              R"("buckets":[{"start":100.0,"end":200.0,"future":true,"sessionCount":0,"longestSession":0.0,)"
              R"("recordedDays":0,"elapsedDays":0,"dailyDeviceUsage":[]}],"days":[0.0],)"
              R"("dailyDeviceCatalog":{"phones":{"name":"Phones"}}})");
}

TEST(StatsAnalysisJson, RoundTripsEveryField) {
    const HeadphoneDevice buds{"Buds", std::string("Acme"), std::string("B1"), std::nullopt, std::nullopt};
    StatsAnalysis analysis;
    analysis.summary.duration = 90;
    analysis.summary.devices = {{"k", 90}};
    analysis.buckets = {StatsAnalysis::Bucket{
        .start = Date{0},
        .end = Date{86400},
        .duration = 90,
        .future = false,
        .sessionCount = 2,
        .longestSession = 60,
        .averageLevel = 71.5,
        .recordedDays = 1,
        .elapsedDays = 1,
        .mostWornDevice = StatsAnalysis::DailyDevice{"k", DeviceCatalogEntry{"Buds", buds}},
        .dailyDeviceUsage = {{"k", 90}},
    }};
    // One day and one bucket, matching lengths as a real analysis has them, although the reader
    // does not insist on it.
    analysis.days = {90};
    analysis.hourlyDistribution = std::vector<double>(24, 0.0);
    analysis.trendHours = {{StatsAnalysis::TrendHour{Date{0}, Date{1800}, RecordMath::HourlyReading{90, 60, 6e8}}}};
    analysis.previousDuration = 30;
    analysis.dailyDeviceCatalog = {{"k", DeviceCatalogEntry{"Buds", buds}}};

    const auto text = Json::encode(analysis).value();
    const auto decoded = Json::decode<StatsAnalysis>(text);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().description();
    // Comparing the two texts finds whatever reading loses. It cannot find a field that writing
    // leaves out both times, so two nested values are also checked directly on the decoded object.
    EXPECT_EQ(Json::encode(*decoded).value(), text);
    EXPECT_EQ(decoded->buckets.at(0).mostWornDevice->artwork.info, buds);
    EXPECT_EQ(decoded->trendHours->at(0).end, Date{1800});
}

// Reading is strict about required keys and number types but not about consistency: two days
// without buckets and a one-entry hourlyDistribution are accepted, and unknown keys are skipped. A
// null optional reads as an absent one.
TEST(StatsAnalysisJson, ReadingChecksRequiredKeysOnly) {
    const std::string summary = R"("summary":{"duration":0,"longest":0,"levelDuration":0,"bands":[],"devices":{}})";
    struct Case {
        std::string name;
        std::string text;
        bool succeeds;
    };
    const std::vector<Case> cases{
        {"no catalog", "{" + summary + R"(,"buckets":[],"days":[]})", false},
        {"no trend, any lengths, unknown keys",
         "{" + summary + R"(,"buckets":[],"days":[1,2],"hourlyDistribution":[1],"extra":1,"dailyDeviceCatalog":{}})",
         true},
        {"bucket with null optionals",
         "{" + summary +
             R"(,"buckets":[{"start":0,"end":1,"duration":null,"future":false,"sessionCount":0,"longestSession":0,)"
             R"("recordedDays":0,"elapsedDays":0,"dailyDeviceUsage":[]}],"days":[],"dailyDeviceCatalog":{}})",
         true},
        {"bucket without sessionCount",
         "{" + summary +
             R"(,"buckets":[{"start":0,"end":1,"future":false,"longestSession":0,)"
             R"("recordedDays":0,"elapsedDays":0,"dailyDeviceUsage":[]}],"days":[],"dailyDeviceCatalog":{}})",
         false},
        {"fractional count",
         "{" + summary +
             R"(,"buckets":[{"start":0,"end":1,"future":false,"sessionCount":1.5,"longestSession":0,)"
             R"("recordedDays":0,"elapsedDays":0,"dailyDeviceUsage":[]}],"days":[],"dailyDeviceCatalog":{}})",
         false},
    };
    for (const auto& c : cases) {
        const auto decoded = Json::decode<StatsAnalysis>(c.text);
        EXPECT_EQ(decoded.has_value(), c.succeeds) << c.name;
        // The extra checks are chosen by the start of the case name, so renaming a case silently
        // turns them off.
        if (decoded && c.name.starts_with("no trend")) {
            EXPECT_FALSE(decoded->trendHours);
            EXPECT_EQ(decoded->days.size(), 2U);
        }
        // Of the two cases whose names start this way, only the one with null optionals decodes,
        // so at(0) finds its bucket.
        if (decoded && c.name.starts_with("bucket")) {
            EXPECT_FALSE(decoded->buckets.at(0).duration);
            EXPECT_FALSE(decoded->buckets.at(0).averageLevel);
        }
    }
}

}  // namespace
}  // namespace hushtally
