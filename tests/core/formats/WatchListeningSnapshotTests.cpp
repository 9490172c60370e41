/*
 * Pins down how per-day listening levels are averaged, which of two end dates a day reports, and
 * how the snapshot is written to and read from JSON. The averaging test runs one table of day
 * lists through a single loop. The JSON tests compare exact text and then decode it again, so key
 * order, number format and the omission of absent fields are all part of the contract.
 */
#include "formats/WatchListeningSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using Day = WatchListeningSnapshot::Day;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The start is fixed and the hours stay empty, so a case differs only in level, listening time and
// level time, in that argument order.
Day leveled(std::optional<double> level, double duration, std::optional<double> levelDuration) {
    return Day{.start = Date{0}, .duration = duration, .hourly = {}, .averageLevel = level,
               .levelDuration = levelDuration};
}

TEST(WatchListeningSnapshot, WeightedAverageLevelIsAnEnergyMeanThatTellsWhenItWasEstimated) {
    struct Case {
        std::string name;
        std::vector<Day> days;
        std::optional<double> value;  // absent: no average
        // Compared only when an average exists; cases expecting none can leave it at false.
        bool isEstimated = false;
    };
    // Decibels are turned into energies, averaged and turned back: 60 dB is 1e6 and 80 dB is 1e8,
    // so equal weights give about 77.03 dB, not the arithmetic 70.
    const double energyMean = 10 * std::log10((1e6 + 1e8) / 2);
    // Weights are level times where present: 3600 s at 60 dB and 1200 s at 80 dB reduce to 3:1,
    // hence (3e6 + 1e8) / 4. A levelled day whose level time is absent or zero marks the result as
    // estimated, even when its listening time is zero too and it adds no weight. A level of 4000
    // dB would need 1e400, which overflows to infinity and gives no average.
    const std::vector<Case> cases{
        {"no days", {}, std::nullopt},
        {"no usable level", {leveled(std::nullopt, 600, 600), leveled(nan, 600, 600), leveled(infinity, 600, 600)},
         std::nullopt},
        {"one day", {leveled(70, 9000, 600)}, 70},
        {"60 and 80 dB", {leveled(60, 0, 3600), leveled(80, 0, 3600)}, energyMean},
        {"weighted by level time", {leveled(60, 1, 3600), leveled(80, 1, 1200)}, 10 * std::log10((3e6 + 1e8) / 4)},
        {"no level time: weighed by listening",
         {leveled(60, 3600, 3600), leveled(80, 3600, std::nullopt)},
         energyMean,
         true},
        {"zero level time: weighed by listening", {leveled(60, 3600, 3600), leveled(80, 3600, 0)}, energyMean, true},
        {"unusable level time and listening still estimates",
         {leveled(70, 3600, 600), leveled(90, 0, std::nullopt)},
         70,
         true},
        {"that day alone", {leveled(90, 0, std::nullopt)}, std::nullopt},
        {"a day without a usable level does not estimate", {leveled(70, 600, 600), leveled(nan, 600, std::nullopt)},
         70},
        {"energy beyond a double", {leveled(4000, 600, 600)}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto average = WatchListeningSnapshot::weightedAverageLevel(c.days);
        // A fatal check, because the lines below dereference both optionals.
        ASSERT_EQ(average.has_value(), c.value.has_value()) << c.name;
        if (average) {
            EXPECT_NEAR(average->value, *c.value, 1e-9) << c.name;
            EXPECT_EQ(average->isEstimated, c.isEstimated) << c.name;
        }
    }
    EXPECT_NEAR(energyMean, 77.03, 0.005);
}

TEST(WatchListeningSnapshot, LastRecordEndPrefersTheRecordOverTheSample) {
    Day day{.start = Date{0}, .duration = 0, .hourly = {}};
    EXPECT_FALSE(day.lastRecordEnd().has_value());
    day.latestSampleEnd = Date{200};
    EXPECT_EQ(day.lastRecordEnd(), Date{200});
    // The record end is deliberately earlier than the sample end, so picking the later of the two
    // dates would fail here.
    day.latestRecordEnd = Date{100};
    EXPECT_EQ(day.lastRecordEnd(), Date{100});
}

TEST(WatchListeningSnapshot, JsonFormInFieldOrderWithAbsentFieldsOmitted) {
    // Positional initialisation with a different value in each field: a reordered or swapped
    // member shows up in the text below.
    const Day full{Date{1.5}, 2, {3, 4}, 70.5, "Phones", 5, "art", Date{6}, 7, DateInterval{Date{8}, 9}, 10, Date{11.25}};
    const Day bare{.start = Date{0}, .duration = 0, .hourly = {}};
    WatchListeningSnapshot snapshot{Date{100}, {full, bare}};
    const std::string text = Json::encode(snapshot).value();
    EXPECT_EQ(text, R"({"generatedAt":100.0,"days":[)"
                    R"({"start":1.5,"duration":2.0,"hourly":[3.0,4.0],"averageLevel":70.5,"headphone":"Phones",)"
                    R"("headphoneDuration":5.0,"headphoneArtwork":"art","latestSampleEnd":6.0,"longest":7.0,)"
                    R"("longestInterval":{"start":8.0,"duration":9.0},"levelDuration":10.0,"latestRecordEnd":11.25},)"
                    R"({"start":0.0,"duration":0.0,"hourly":[]}]})");
    EXPECT_EQ(Json::decode<WatchListeningSnapshot>(text).value(), snapshot);

    // The history is set only now, so the exact text above also proves that an absent one writes
    // no key.
    snapshot.deviceHistory = WatchDeviceHistory{{{"k", "n", "n", std::nullopt}}, {}, {{"k", 60}}, std::nullopt};
    const std::string withHistory = Json::encode(snapshot).value();
    EXPECT_NE(withHistory.find(R"(,"deviceHistory":{"devices":[{"id":"k")"), std::string::npos) << withHistory;
    EXPECT_EQ(Json::decode<WatchListeningSnapshot>(withHistory).value(), snapshot);
}

TEST(WatchListeningSnapshot, DecodingFailsOnAMissingRequiredDayKey) {
    const auto decoded = Json::decode<WatchListeningSnapshot>(
        R"({"generatedAt":0,"days":[{"start":0,"duration":0,"hourly":[]},{"start":0,"duration":0}]})");
    // The first day is complete, so the index in the path must be 1. The path names the object
    // lacking the key, not the key itself.
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error().kind, Json::JsonError::Kind::keyNotFound);
    EXPECT_EQ(decoded.error().codingPath, "days[1]");

    // An explicit null for an optional member reads the same as a missing key.
    const auto nulls = Json::decode<WatchListeningSnapshot>(
        R"({"generatedAt":0,"deviceHistory":null,"days":[{"start":0,"duration":0,"hourly":[1],"headphone":null}]})");
    ASSERT_TRUE(nulls.has_value()) << nulls.error().description();
    EXPECT_FALSE(nulls->deviceHistory.has_value());
    EXPECT_FALSE(nulls->days.at(0).headphone.has_value());
}

}  // namespace
}  // namespace hushtally
