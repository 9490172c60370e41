/*
 * Checks the arithmetic that turns raw samples into a chart report: samples are clipped to a
 * window, ordered and numbered by start, split into runs, summed, and put in order of their
 * midpoints. Duration, average and runs are worked out from the full list, and only then are the
 * points thinned for drawing. The functions are called directly on hand-made samples, so no event
 * loop or card is needed.
 */
#include "kit/SoundReductionReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hushtally {
namespace {

using Point = SoundReductionReport::Point;

// Times in seconds after 10:00 of the test day.
constexpr double ten = 800000000;
Date at(double seconds) { return Date{ten + seconds}; }
// From 10 hours before the zero of at() to 14 hours after it, 86400 seconds in all.
const DateInterval day = DateInterval::between(at(-36000), at(50400));

// Samples have a level of 60 unless a test passes std::nullopt, so the ambient runs differ from
// the depth runs only where a test asks for it.
PhoneSoundReductionSample sample(double start, double end, double depth, std::optional<double> environment = 60.0) {
    return {at(start), at(end), depth, environment};
}

TEST(SoundReductionReport, NothingInTheWindow) {
    // Samples that only touch the window overlap it by zero seconds and are dropped like empty or
    // reversed ones. With nothing left, the average is unset rather than 0 and the window stays
    // the full day.
    const std::vector<std::vector<PhoneSoundReductionSample>> inputs{
        {},
        {sample(-40000, -36000, 20)},   // ends exactly at the window's start
        {sample(50400, 50500, 20)},     // starts exactly at its end
        {sample(100, 100, 20)},         // empty
        {sample(200, 100, 20)},         // reversed
        {PhoneSoundReductionSample{Date{std::nan("")}, at(100), 20, 60.0}},
    };
    for (const auto& samples : inputs) {
        const auto report = SoundReductionReport::build(samples, day);
        EXPECT_TRUE(report.points.empty()) << samples.size();
        EXPECT_TRUE(report.ambientPoints.empty());
        EXPECT_EQ(report.duration, 0);
        EXPECT_FALSE(report.average);
        EXPECT_EQ(report.window, day);
    }
}

TEST(SoundReductionReport, ClipsToTheWindowAndDatesByTheClippedMidpoint) {
    // The sample starts 1800 s before the window and lasts 3600 s, so half is left: −36000 to
    // −34200, with its midpoint at −35100. The unclipped midpoint would lie on the window's edge,
    // at −36000.
    const auto report = SoundReductionReport::build(std::vector{sample(-37800, -34200, 10)}, day);
    ASSERT_EQ(report.points.size(), 1u);
    EXPECT_EQ(report.points[0].interval, DateInterval::between(at(-36000), at(-34200)));
    EXPECT_EQ(report.points[0].date, at(-35100));
    EXPECT_EQ(report.duration, 1800);
}

TEST(SoundReductionReport, OverlapsCountOnceInTheDurationButWeighFully) {
    // 10:00–10:10 at depth 10 and 10:05–10:15 at depth 30, inside a 10:10–10:11 one at depth 0.
    const auto report = SoundReductionReport::build(
        std::vector{sample(0, 600, 10), sample(300, 900, 30), sample(600, 660, 0)}, day);
    EXPECT_EQ(report.duration, 900);
    // The covered time is 0 to 900 s, but the weights are the full lengths, 600 + 600 + 60 = 1260.
    // That gives 24000 / 1260, about 19.05; dividing by the 900 s of the duration would give a
    // higher figure.
    EXPECT_DOUBLE_EQ(*report.average, (10 * 600 + 30 * 600 + 0 * 60) / 1260.0);
}

TEST(SoundReductionReport, NegativeDepthsShowAsZeroButLowerTheAverage) {
    const auto report = SoundReductionReport::build(std::vector{sample(0, 600, 20), sample(600, 1200, -10)}, day);
    ASSERT_EQ(report.points.size(), 2u);
    EXPECT_EQ(report.points[0].depth, 20);
    EXPECT_EQ(report.points[1].depth, 0);
    // (20 · 600 − 10 · 600) / 1200 = 5. Averaging the depths as shown, with 0 for the negative
    // one, would give 10.
    EXPECT_EQ(*report.average, 5);
}

TEST(SoundReductionReport, DepthsThatAreNoNumberShowAsZeroAndCarryNoWeight) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const auto report = SoundReductionReport::build(
        std::vector{sample(0, 600, 20), sample(600, 1200, nan), sample(1200, 1800, infinity)}, day);
    EXPECT_EQ(report.points[1].depth, 0);
    // Only the first sample's 600 s carry weight. The other two still count in the duration, as
    // time was recorded even though the depth is no number.
    EXPECT_EQ(*report.average, 20);
    EXPECT_EQ(report.duration, 1800);
}

TEST(SoundReductionReport, RunsBreakAtLongGapsAndAfterPointsWithoutALevel) {
    struct Case {
        const char* name;
        std::vector<PhoneSoundReductionSample> samples;
        std::vector<std::int64_t> segments;
        std::vector<std::int64_t> ambientSegments;
    };
    // A gap runs from one sample's end to the next one's start: 60 to 360 is exactly 300 s and
    // keeps the run, 60 to 360.5 breaks it. Depth runs count from 0, ambient runs from 1. A point
    // without a level keeps the number of the run before it, and the next point with a level gets
    // a new one.
    const std::vector<Case> cases{
        {"gap of exactly 300 s", {sample(0, 60, 10), sample(360, 420, 10)}, {0, 0}, {1, 1}},
        {"gap of 300.5 s", {sample(0, 60, 10), sample(360.5, 420, 10)}, {0, 1}, {1, 2}},
        {"with, without, with a level",
         {sample(0, 60, 10), sample(60, 120, 10, std::nullopt), sample(120, 180, 10)},
         {0, 0, 0},
         {1, 1, 2}},
        {"first without a level", {sample(0, 60, 10, std::nullopt), sample(60, 120, 10)}, {0, 0}, {1, 2}},
        {"overlap is no gap", {sample(0, 600, 10), sample(100, 200, 10)}, {0, 0}, {1, 1}},
    };
    for (const auto& c : cases) {
        const auto report = SoundReductionReport::build(c.samples, day);
        std::vector<Point> byId = report.points;
        // Points come in midpoint order, while the expected lists are in start order, which the
        // ids follow. In the overlap case the two differ: the midpoints are 300 and 150.
        std::sort(byId.begin(), byId.end(), [](const Point& a, const Point& b) { return a.id < b.id; });
        std::vector<std::int64_t> segments, ambientSegments;
        for (const auto& point : byId) {
            segments.push_back(point.segment);
            ambientSegments.push_back(point.ambientSegment);
        }
        EXPECT_EQ(segments, c.segments) << c.name;
        EXPECT_EQ(ambientSegments, c.ambientSegments) << c.name;
    }
}

TEST(SoundReductionReport, IdsFollowTheStableStartOrderAndPointsTheMidpoints) {
    // Input order: C, A (long, starting first), B with A's start.
    const auto report = SoundReductionReport::build(
        std::vector{sample(100, 200, 3), sample(0, 1000, 1), sample(0, 50, 2, std::nullopt)}, day);
    ASSERT_EQ(report.points.size(), 3u);
    // Start order A(0) B(1) C(2); by midpoint: B (25), C (150), A (500).
    EXPECT_EQ(report.points[0].id, 1);
    EXPECT_EQ(report.points[0].depth, 2);
    EXPECT_EQ(report.points[1].id, 2);
    EXPECT_EQ(report.points[2].id, 0);
    ASSERT_EQ(report.ambientPoints.size(), 2u);
    // Ambient points keep the ids of the full list, so leaving out B does not renumber A and C.
    EXPECT_EQ(report.ambientPoints[0].id, 2);
    EXPECT_EQ(report.ambientPoints[1].id, 0);
}

TEST(SoundReductionReport, ThinsLongListsToTwelveHundredKeepingBothEnds) {
    // Just below, at and just above the limit, and far beyond it; lists of up to 1200 points must
    // come back unchanged.
    for (const std::size_t count : {1199u, 1200u, 1201u, 5000u}) {
        std::vector<Point> points(count);
        for (std::size_t k = 0; k < count; ++k) points[k].id = static_cast<std::int64_t>(k);
        const auto thinned = SoundReductionReport::downsampled(points);
        ASSERT_EQ(thinned.size(), std::min<std::size_t>(count, 1200)) << count;
        EXPECT_EQ(thinned.front().id, 0);
        EXPECT_EQ(thinned.back().id, static_cast<std::int64_t>(count - 1));
        EXPECT_TRUE(std::is_sorted(thinned.begin(), thinned.end(), [](const Point& a, const Point& b) { return a.id < b.id; }));
        if (count <= 1200) {
            EXPECT_EQ(thinned, points);
        }
    }
    // Index k(n−1)/1199 in 64 bits: at several million points 32 bits would overflow.
    std::vector<Point> many(4'000'000);
    for (std::size_t k = 0; k < many.size(); ++k) many[k].id = static_cast<std::int64_t>(k);
    const auto thinned = SoundReductionReport::downsampled(many);
    // 600 · 3999999 is 2399999400, already more than a signed 32-bit integer holds; divided by
    // 1199 and rounded down it gives index 2001667.
    EXPECT_EQ(thinned[600].id, static_cast<std::int64_t>(600ull * 3'999'999ull / 1199ull));
}

TEST(SoundReductionReport, SumsAndRunsComeFromEverySampleBeforeThinning) {
    std::vector<PhoneSoundReductionSample> samples;
    // 2000 one-minute samples back to back, every other without a level, a long gap in the middle.
    for (int k = 0; k < 2000; ++k) {
        // Sample 999 ends at 60000 s and sample 1000 starts at 63600 s, far more than the 300 s
        // that a run may bridge.
        const double start = k * 60 + (k >= 1000 ? 3600 : 0);
        samples.push_back(sample(start, start + 60, k % 2 ? 10 : 20, k % 2 ? std::nullopt : std::optional(60.0)));
    }
    const auto report = SoundReductionReport::build(samples, DateInterval::between(at(0), at(200000)));
    EXPECT_EQ(report.points.size(), 1200u);
    // The 1000 samples with a level are below the limit, so all are kept. Picking them from the
    // 1200 thinned points would lose some.
    EXPECT_EQ(report.ambientPoints.size(), 1000u);
    // 120000 s, from all 2000 samples; the 1200 points that are kept would add up to only 72000 s.
    EXPECT_EQ(report.duration, 2000 * 60);
    EXPECT_EQ(*report.average, 15);
    EXPECT_EQ(report.points.back().segment, 1);
    EXPECT_EQ(report.points.back().id, 1999);
}

TEST(SoundReductionReport, WindowIsTheChartDomainOfTheClippedSamples) {
    const auto report = SoundReductionReport::build(std::vector{sample(0, 600, 10)}, day);
    const std::vector<SoundReductionReading> readings{{at(0), at(600), 10, std::nullopt}};
    EXPECT_EQ(report.window, SoundReductionReading::chartDomain(day, readings));
    // The sample covers only 600 s, so the window is wider than the data: at least 45 minutes.
    EXPECT_GE(report.window.duration, 2700);
}

TEST(SoundReductionReport, GroupsByRun) {
    const auto report = SoundReductionReport::build(
        std::vector{sample(0, 60, 1), sample(60, 120, 2, std::nullopt), sample(1000, 1060, 3)}, day);
    const auto depth = SoundReductionReport::groupedBySegment(report.points, false);
    const auto ambient = SoundReductionReport::groupedBySegment(report.points, true);
    ASSERT_EQ(depth.size(), 2u);
    EXPECT_EQ(depth.at(0).size(), 2u);
    EXPECT_EQ(depth.at(1).front().depth, 3);
    ASSERT_EQ(ambient.size(), 2u);
    // Grouping drops nothing: the point without a level is listed under ambient run 1, the run it
    // ends. The 880 s gap before the third sample starts a new run in both groupings.
    EXPECT_EQ(ambient.at(1).size(), 2u);
    EXPECT_EQ(ambient.at(2).size(), 1u);
}

}  // namespace
}  // namespace hushtally
