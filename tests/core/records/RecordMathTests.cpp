/*
 * Checks by worked example how listening records become summaries, hour-of-day readings and JSON
 * text. Small builders make records on one fixed UTC day or around real clock changes, and the
 * tests hand them to RecordMath and compare the results with figures worked out by hand. Without
 * an interval the records are summed as they stand, overlaps included; with one, raw records are
 * first fitted into it, so that shared time counts once. Seconds are compared exactly, while
 * levels in dB come from logarithms and get a tolerance.
 */
#include "records/RecordMath.h"

#include "core/support/WallClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace hushtally {
namespace {

// 2024-05-01 00:00:00 UTC: 736214400 s after 2001-01-01.
constexpr double dayStart = 736214400;

// Plain arithmetic on seconds, with no calendar involved: at(10, 0) is 736214400 + 36000 =
// 736250400, the start that the JSON test expects in its text.
Date at(int hour, int minute, double second = 0) { return Date{dayStart + hour * 3600.0 + minute * 60.0 + second}; }

// Records built here share the id "r". Fitting keeps one record per id, so a test that fits
// several must give them ids of their own.
ListeningRecord record(Date start, Date end, std::optional<double> decibels = std::nullopt,
                       std::string device = "phones") {
    return ListeningRecord{.id = "r", .start = start, .end = end, .decibels = decibels, .device = std::move(device)};
}

Calendar calendarIn(std::string_view zone) { return Calendar::gregorian(zone).value(); }

// Takes UTC so that instants near a clock change are unambiguous: in Berlin on 2024-10-27, 00:30
// and 01:30 UTC both read 02:30 on the wall.
Date utc(int year, int month, int day, int hour, int minute = 0) {
    return fixtures::wallClock(Calendar::gregorianUTC(), year, month, day, hour, minute);
}

TEST(Summary, NoRecords) {
    const auto summary = RecordMath::summarize(std::vector<ListeningRecord>{});
    EXPECT_EQ(summary.duration, 0);
    EXPECT_FALSE(summary.hasRecords());
    EXPECT_EQ(summary.longest, 0);
    // What cannot exist without records is absent rather than 0; plain sums are 0 and the bands
    // keep their three entries.
    EXPECT_FALSE(summary.longestInterval);
    EXPECT_FALSE(summary.level);
    EXPECT_FALSE(summary.below65Duration);
    EXPECT_FALSE(summary.below85Duration());
    EXPECT_EQ(summary.bands, (std::vector<double>{0, 0, 0}));
    EXPECT_TRUE(summary.devices.empty());
}

// A run grows only if a record starts exactly where the one before it ended. In the overlap case
// 10:20 is not 10:30, so the second record opens a run of 1200 s and the first run's 1800 s
// stands. A later run must be strictly longer to win: 600 + 1200 = 1800 does not replace 1800, but
// 1200 + 1200 = 2400 does.
TEST(Summary, LongestRunContinuesOnlyAcrossTouchingRecords) {
    struct Case {
        std::string name;
        std::vector<ListeningRecord> records;
        double longest;
        DateInterval longestInterval;
    };
    const std::vector<Case> cases{
        {"touching records form one run",
         {record(at(10, 0), at(10, 30)), record(at(10, 30), at(11, 0))},
         3600,
         DateInterval::between(at(10, 0), at(11, 0))},
        {"a gap of one second begins a new run",
         {record(at(10, 0), at(10, 30)), record(at(10, 30, 1), at(11, 0, 1))},
         1800,
         DateInterval::between(at(10, 0), at(10, 30))},
        {"an overlap begins a new run",
         {record(at(10, 0), at(10, 30)), record(at(10, 20), at(10, 40))},
         1800,
         DateInterval::between(at(10, 0), at(10, 30))},
        {"of two equal runs the first keeps the title",
         {record(at(8, 0), at(8, 30)), record(at(9, 0), at(9, 10)), record(at(9, 10), at(9, 30))},
         1800,
         DateInterval::between(at(8, 0), at(8, 30))},
        {"a longer later run wins",
         {record(at(8, 0), at(8, 30)), record(at(9, 0), at(9, 20)), record(at(9, 20), at(9, 40))},
         2400,
         DateInterval::between(at(9, 0), at(9, 40))},
    };
    for (const auto& c : cases) {
        const auto summary = RecordMath::summarize(c.records);
        EXPECT_EQ(summary.longest, c.longest) << c.name;
        EXPECT_EQ(summary.longestInterval, c.longestInterval) << c.name;
    }
}

// Levels are averaged as power, 10^(dB/10), weighted by seconds, and only then turned back into
// dB. Time without a level stays out of the mean, the bands and the time below a limit, but counts
// in the duration.
TEST(Summary, EnergyMeanLevelAndBands) {
    struct Case {
        std::string name;
        std::vector<std::optional<double>> levels;  // 600 s each, back to back
        // Empty means only that the value is not compared; below65 decides whether a level must
        // exist, as in the five-level case.
        std::optional<double> level;
        // Seconds below 60 dB, from 60 to under 85, and from 85 up.
        std::vector<double> bands;
        // The limit is exclusive: of 59.9, 60, 65, 84.9 and 85 dB only the first two count, 2 *
        // 600 = 1200.
        std::optional<double> below65;
        // Equals the first two bands together, here 600 + 1800 = 2400, but is absent when no
        // record has a level.
        std::optional<double> below85;
    };
    const std::vector<Case> cases{
        {"70 and 90 dB for equal time",
         {70.0, 90.0},
         10 * std::log10((600 * 1e7 + 600 * 1e9) / 1200),
         {0, 600, 600},
         0,
         600},
        {"60 dB is band 1, 85 dB band 2, 65 dB not below 65",
         {59.9, 60.0, 65.0, 84.9, 85.0},
         std::nullopt,
         {600, 1800, 600},
         1200,
         2400},
        {"records without a level count only as time", {std::nullopt, 50.0}, 50.0, {600, 0, 0}, 600, 600},
        {"only records without a level",
         {std::nullopt, std::nullopt},
         std::nullopt,
         {0, 0, 0},
         std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<ListeningRecord> records;
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            records.push_back(
                record(at(10, static_cast<int>(i) * 10), at(10, static_cast<int>(i) * 10 + 10), c.levels[i]));
        }
        const auto summary = RecordMath::summarize(records);
        EXPECT_EQ(summary.duration, 600.0 * static_cast<double>(c.levels.size())) << c.name;
        if (c.level) {
            // ASSERT leaves the test here, before an empty level could be dereferenced.
            ASSERT_TRUE(summary.level) << c.name;
            EXPECT_NEAR(*summary.level, *c.level, 1e-9) << c.name;
        }
        // The level and the time below 65 dB are present or absent together.
        EXPECT_EQ(summary.level.has_value(), c.below65.has_value()) << c.name;
        EXPECT_EQ(summary.bands, c.bands) << c.name;
        EXPECT_EQ(summary.below65Duration, c.below65) << c.name;
        EXPECT_EQ(summary.below85Duration(), c.below85) << c.name;
    }
    const auto mixed =
        RecordMath::summarize(std::vector{record(at(10, 0), at(10, 10), 70.0), record(at(10, 10), at(10, 20), 90.0)});
    // A literal check on the formula used above: the mean power is 5.05e8, which gives 87.03 dB,
    // where averaging the decibels would give 80.
    EXPECT_NEAR(*mixed.level, 87.03, 0.005);
}

TEST(Summary, TimePerDeviceKey) {
    auto described = record(at(11, 0), at(11, 10));
    // The description outranks the plain device "phones" that this record still carries. Its key
    // holds the maker and model in lower case, each after its length, and leaves out the name
    // "Buds".
    described.deviceInfo = HeadphoneDevice{"Buds", std::string("Acme"), std::string("X1")};
    auto unknown = record(at(12, 0), at(12, 5));
    unknown.device.reset();
    const auto summary = RecordMath::summarize(std::vector{record(at(10, 0), at(10, 30)),
                                                           record(at(10, 40), at(10, 40), std::nullopt, "silent"),
                                                           described, unknown, record(at(13, 0), at(13, 30))});
    const std::map<std::string, double, std::less<>> expected{{"phones", 3600},
                                                              {"silent", 0},
                                                              {"hkdevice:4:acme|2:x1", 600},
                                                              {std::string(ListeningRecord::unknownDeviceKey), 300}};
    EXPECT_EQ(summary.devices, expected) << "a zero-length record still creates its key";
    // 1800 + 0 + 600 + 300 + 1800, so the per-device times add up to the whole duration.
    EXPECT_EQ(summary.duration, 4500);
}

TEST(Summary, RawRecordsAreFittedSoOverlapsCountOnce) {
    auto a = record(at(10, 0), at(10, 30), 70.0);
    // With a shared id, fitting would let the later record replace this one instead of overlapping
    // it.
    a.id = "a";
    auto b = record(at(10, 10), at(10, 20), 70.0);
    b.id = "b";
    auto outside = record(at(11, 0), at(12, 0), 70.0);
    outside.id = "outside";
    const std::vector records{a, b, outside};
    // b lies inside a, so fitting cuts 10:00 to 10:30 into three touching pieces totalling 1800 s;
    // the third record starts after the interval ends and adds nothing.
    const auto summary = RecordMath::summarize(records, DateInterval::between(at(10, 0), at(10, 45)));
    EXPECT_EQ(summary.duration, 1800);
    EXPECT_EQ(summary.longest, 1800) << "fragments touch";
    // The overlap keeps its level because both records say 70 dB.
    EXPECT_NEAR(*summary.level, 70, 1e-9);
    EXPECT_EQ(RecordMath::summarize(records).duration, 3600 + 1800 + 600) << "fitted input is summed as given";
}

TEST(Summary, AccumulatorReadsAtAnyPoint) {
    RecordMath::SummaryAccumulator accumulator;
    accumulator.add(record(at(10, 0), at(10, 10), 80.0));
    // A snapshot: the record added next must not change it, so its duration stays 600.
    const auto first = accumulator.summary();
    accumulator.add(record(at(10, 10), at(10, 20), 80.0));
    EXPECT_EQ(first.duration, 600);
    EXPECT_FALSE(accumulator.result.level) << "the level is filled only by the getter";
    EXPECT_NEAR(*accumulator.summary().level, 80, 1e-9);
    EXPECT_EQ(accumulator.summary().duration, 1200);
}

TEST(SummaryJson, RoundTripAndOptionalKeys) {
    // Absent optional values leave their keys out instead of writing null. The text is compared
    // whole, so key order and the ".0" on whole numbers matter too.
    EXPECT_EQ(Json::encode(ListeningSummary{}).value(),
              R"({"duration":0.0,"longest":0.0,"levelDuration":0.0,"bands":[0.0,0.0,0.0],"devices":{}})");
    const auto summary = RecordMath::summarize(std::vector{record(at(10, 0), at(10, 10), 70.0)});
    const auto text = Json::encode(summary).value();
    // below65Duration is written as 0.0 here because a level exists; in the empty summary above
    // the key is missing.
    EXPECT_EQ(text, R"({"duration":600.0,"longest":600.0,"longestInterval":{"start":736250400.0,"duration":600.0},)"
                    R"("level":70.0,"levelDuration":600.0,"below65Duration":0.0,"bands":[0.0,600.0,0.0],)"
                    R"("devices":{"phones":600.0}})");
    const auto decoded = Json::decode<ListeningSummary>(text).value();
    EXPECT_EQ(Json::encode(decoded).value(), text);

    // Decoding accepts whole numbers for doubles, reads null as an absent optional and ignores
    // unknown keys.
    const auto loose = Json::decode<ListeningSummary>(
        R"({"duration":5,"longest":5,"level":null,"levelDuration":5,"bands":[1],"devices":{},"extra":true})");
    ASSERT_TRUE(loose) << loose.error().description();
    EXPECT_FALSE(loose->level);
    EXPECT_EQ(loose->below85Duration(), 1.0) << "bands are not checked; missing ones count as 0";

    const auto missing = Json::decode<ListeningSummary>(R"({"duration":5,"longest":5,"levelDuration":5,"devices":{}})");
    ASSERT_FALSE(missing);
    // The optional keys are missing as well, but only the required "bands" makes decoding fail.
    EXPECT_EQ(missing.error().kind, Json::JsonError::Kind::keyNotFound);
}

TEST(HourlyReadingJson, RoundTrip) {
    const RecordMath::HourlyReading reading{120, 60, 6e8};
    const auto text = Json::encode(reading).value();
    EXPECT_EQ(text, R"({"duration":120.0,"levelDuration":60.0,"energy":600000000.0})");
    const auto decoded = Json::decode<RecordMath::HourlyReading>(text).value();
    EXPECT_EQ(decoded.energy, 6e8);
    // The mean divides by levelDuration, not duration: 6e8 / 60 = 1e7, which is 70 dB. Dividing by
    // 120 would give about 67.
    EXPECT_NEAR(*decoded.averageLevel(), 70, 1e-9);
    // With no levelled time there is nothing to divide by, so the average is absent.
    EXPECT_FALSE(RecordMath::HourlyReading{}.averageLevel());
    EXPECT_FALSE(Json::decode<RecordMath::HourlyReading>(R"({"duration":1,"levelDuration":1})"));
}

// The seconds each hour of the day received.
std::vector<std::pair<int, double>> hoursOf(const std::vector<double>& distribution) {
    std::vector<std::pair<int, double>> hours;
    for (std::size_t hour = 0; hour < distribution.size(); ++hour) {
        // Untouched hours hold exactly 0, so expected lists need to name only the hours that
        // received time.
        if (distribution[hour] != 0) {
            hours.emplace_back(static_cast<int>(hour), distribution[hour]);
        }
    }
    return hours;
}

// Pieces are cut at local hour starts and summed by hour of day. A repeated hour can therefore
// exceed 3600 s: the autumn record lasts 10800 s, of which hour 2 gets 7200. At +05:30 the cuts
// fall on half past in UTC, so 15:10 to 16:40 splits into 3000 and 2400 s.
TEST(HourlyReadings, PiecesFollowTheCalendarsHours) {
    using Hours = std::vector<std::pair<int, double>>;
    struct Case {
        std::string name;
        std::string zone;
        ListeningRecord record;
        std::optional<DateInterval> interval;
        Hours hours;
    };
    const std::vector<Case> cases{
        {"whole-hour zone", "UTC", record(at(10, 50), at(12, 10)), std::nullopt, {{10, 600}, {11, 3600}, {12, 600}}},
        {"clipped to an interval", "UTC", record(at(10, 50), at(12, 10)), DateInterval::between(at(0, 0), at(11, 30)),
         Hours{{10, 600}, {11, 1800}}},
        {"outside the interval", "UTC", record(at(10, 50), at(12, 10)), DateInterval::between(at(13, 0), at(14, 0)),
         Hours{}},
        {"end not after start", "UTC", record(at(10, 50), at(10, 50)), std::nullopt, Hours{}},
        // 01:30 CET to 03:30 CEST: 02:00 does not exist.
        {"spring forward skips an hour", "Europe/Berlin", record(utc(2024, 3, 31, 0, 30), utc(2024, 3, 31, 1, 30)),
         std::nullopt, Hours{{1, 1800}, {3, 1800}}},
        // 01:30 CEST, 02:00–03:00 CEST, 02:00–03:00 CET, to 03:30 CET.
        {"fall back repeats an hour", "Europe/Berlin", record(utc(2024, 10, 26, 23, 30), utc(2024, 10, 27, 2, 30)),
         std::nullopt, Hours{{1, 1800}, {2, 7200}, {3, 1800}}},
        // 15:10 to 16:40 at +05:30.
        {"half-hour zone", "Asia/Kolkata", record(utc(2024, 5, 1, 9, 40), utc(2024, 5, 1, 11, 10)), std::nullopt,
         Hours{{15, 3000}, {16, 2400}}},
    };
    for (const auto& c : cases) {
        const auto calendar = calendarIn(c.zone);
        const std::vector records{c.record};
        EXPECT_EQ(hoursOf(RecordMath::hourlyDistribution(records, c.interval, calendar)), c.hours) << c.name;
    }
}

TEST(HourlyReadings, LevelsAndPieceStarts) {
    const auto berlin = calendarIn("Europe/Berlin");
    // Across the repeated hour: each piece starts at its own occurrence.
    const auto loud = record(utc(2024, 10, 27, 0, 30), utc(2024, 10, 27, 1, 30), 80.0);
    std::vector<std::pair<Date, double>> pieces;
    // The callback gets linear power, 10^(80/10) = 1e8, not decibels.
    RecordMath::forEachHour(loud, std::nullopt, berlin,
                            [&](Date hourStart, double seconds, std::optional<double> power) {
                                pieces.emplace_back(hourStart, seconds);
                                EXPECT_EQ(power, 1e8);
                            });
    // Both pieces belong to local hour 2, yet their starts are different instants, 02:00 CEST and
    // 02:00 CET. The first is the start of the hour, 00:00 UTC, although the record begins at
    // 00:30.
    EXPECT_EQ(pieces,
              (std::vector<std::pair<Date, double>>{{utc(2024, 10, 27, 0), 1800}, {utc(2024, 10, 27, 1), 1800}}));

    // The second record has no level and also falls in the repeated hour 2. Both have the id "r",
    // which does no harm as nothing is fitted without an interval.
    const auto readings = RecordMath::hourlyReadings(
        std::vector{loud, record(utc(2024, 10, 27, 1, 30), utc(2024, 10, 27, 1, 40))}, std::nullopt, berlin);
    // One entry per hour of the day, used or not; the indexing below relies on it.
    ASSERT_EQ(readings.size(), 24u);
    EXPECT_EQ(readings[2].duration, 3600 + 600);
    EXPECT_EQ(readings[2].levelDuration, 3600);
    // The 600 s without a level do not pull the average down.
    EXPECT_NEAR(*readings[2].averageLevel(), 80, 1e-9);
    EXPECT_FALSE(readings[3].averageLevel());
}

TEST(HourlyReadings, RawRecordsAreFittedIntoTheInterval) {
    auto a = record(at(10, 0), at(11, 0), 70.0);
    a.id = "a";
    auto b = record(at(10, 30), at(11, 30), 70.0);
    b.id = "b";
    const auto distribution = RecordMath::hourlyDistribution(
        std::vector{a, b}, DateInterval::between(at(10, 15), at(11, 15)), Calendar::gregorianUTC());
    // 10:15 to 11:00 is 2700 s and 11:00 to 11:15 is 900 s. Without fitting, the overlap from
    // 10:30 would count twice and hour 10 would get 4500.
    EXPECT_EQ(hoursOf(distribution), (std::vector<std::pair<int, double>>{{10, 2700}, {11, 900}}));
}

}  // namespace
}  // namespace hushtally
