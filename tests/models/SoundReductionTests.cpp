/*
 * Checks sound reduction readings, the phone samples made from them and the chart window around
 * them. A reading is joined with environmental levels through an EnvironmentTimeline: overlapping
 * levels are averaged, and without an overlap the nearest one within half an hour is taken. The
 * tests build intervals from plain seconds, so edges and ties can be worked out by hand. Unusable
 * values, such as not-a-number or an empty interval, have to be left out without spoiling the
 * rest.
 */
#include "models/SoundReduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace hushtally {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The level defaults to 20 dB for tests where just the times matter. The last field stays absent.
SoundReductionReading reading(double start, double end, double decibels = 20) {
    return SoundReductionReading{Date{start}, Date{end}, decibels, std::nullopt};
}

EnvironmentalAudioReading ambient(double start, double end, double decibels) {
    return EnvironmentalAudioReading{Date{start}, Date{end}, decibels};
}

// A sample is valid when its end lies after its start, its length and depth are finite, and its
// environment is absent or finite. Negative levels and a depth of zero are allowed, so validity
// must not be tested as "greater than zero".
TEST(PhoneSoundReductionSample, Validity) {
    struct Case {
        std::string name;
        PhoneSoundReductionSample sample;
        bool valid;
    };
    const std::vector<Case> cases{
        {"plain", {Date{0}, Date{60}, 18, 55}, true},
        {"zero depth, no environment", {Date{0}, Date{60}, 0, std::nullopt}, true},
        {"negative levels", {Date{0}, Date{60}, -3, -10}, true},
        {"empty", {Date{60}, Date{60}, 18, std::nullopt}, false},
        {"reversed", {Date{60}, Date{0}, 18, std::nullopt}, false},
        {"infinite length", {Date{-infinity}, Date{0}, 18, std::nullopt}, false},
        {"not-a-number start", {Date{nan}, Date{0}, 18, std::nullopt}, false},
        {"infinite depth", {Date{0}, Date{60}, infinity, std::nullopt}, false},
        {"not-a-number depth", {Date{0}, Date{60}, nan, std::nullopt}, false},
        {"not-a-number environment", {Date{0}, Date{60}, 18, nan}, false},
        {"infinite environment", {Date{0}, Date{60}, 18, -infinity}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.sample.isValid(), c.valid) << c.name;
}

// Fields compare as plain doubles, so a sample holding not-a-number differs even from itself. Code
// that looks for changes by comparing samples would see one each time.
TEST(PhoneSoundReductionSample, EqualityAndJson) {
    const PhoneSoundReductionSample absent{Date{0}, Date{60}, 18, std::nullopt};
    EXPECT_EQ(absent, absent);
    const PhoneSoundReductionSample undefined{Date{0}, Date{60}, nan, std::nullopt};
    EXPECT_NE(undefined, undefined);
    const PhoneSoundReductionSample undefinedAmbient{Date{0}, Date{60}, 18, nan};
    EXPECT_NE(undefinedAmbient, undefinedAmbient);

    const auto nullEnvironment =
        Json::decode<PhoneSoundReductionSample>(R"({"start":0,"end":60,"depth":18,"environment":null})");
    ASSERT_TRUE(nullEnvironment.has_value());
    EXPECT_EQ(*nullEnvironment, absent);
    EXPECT_TRUE(nullEnvironment->isValid());
    // An absent environment leaves no key, and whole numbers keep their ".0", so the text is fixed
    // to the character.
    EXPECT_EQ(Json::encode(absent).value(), R"({"start":0.0,"end":60.0,"depth":18.0})");
    const PhoneSoundReductionSample full{Date{0.5}, Date{60}, 18, 55.25};
    EXPECT_EQ(Json::decode<PhoneSoundReductionSample>(Json::encode(full).value()).value(), full);

    // Decoding checks types, not values.
    EXPECT_TRUE(Json::decode<PhoneSoundReductionSample>(R"({"start":60,"end":0,"depth":-5})").has_value());
    // Depth is required, and a number written as a string is refused. Environment may be absent,
    // but when present it must be a number or null.
    EXPECT_FALSE(Json::decode<PhoneSoundReductionSample>(R"({"start":0,"end":60})").has_value());
    EXPECT_FALSE(Json::decode<PhoneSoundReductionSample>(R"({"start":0,"end":60,"depth":"18"})").has_value());
    EXPECT_FALSE(
        Json::decode<PhoneSoundReductionSample>(R"({"start":0,"end":60,"depth":18,"environment":"x"})").has_value());
}

// The window is at least 45 minutes, or the whole interval if that is shorter, and it never leaves
// the interval in these cases. Readings that merely touch the interval's edge do not count.
TEST(SoundReductionReading, ChartDomain) {
    constexpr double hour = 3600;
    const DateInterval day{Date{0}, 24 * hour};
    struct Case {
        std::string name;
        DateInterval interval;
        std::vector<SoundReductionReading> readings;
        DateInterval window;
    };
    // The short reading runs from 36000 to 36300 s; its middle, 36150, plus and minus 1350 gives
    // 9:40 to 10:25. Near the end, 86200 plus 1350 would pass 86400, so the window slides back to
    // start at 83700 and keeps its length. The spread readings span 40300 s, and a fifth of that,
    // 8060, is added on both sides. A reading from -5000 to 100 is cut to 0–100 before its middle
    // is taken.
    const std::vector<Case> cases{
        {"nothing inside: the interval", day, {reading(-600, -1), reading(24 * hour, 25 * hour)}, day},
        {"no readings", day, {}, day},
        {"one short reading: 45 minutes around it",
         day,
         {reading(10 * hour, 10 * hour + 300)},
         DateInterval::between(Date{9 * hour + 40 * 60}, Date{10 * hour + 25 * 60})},
        {"at the interval's end: the last 45 minutes",
         day,
         {reading(24 * hour - 400, 24 * hour)},
         DateInterval::between(Date{24 * hour - 2700}, Date{24 * hour})},
        {"a short interval: all of it", DateInterval{Date{0}, 2000}, {reading(500, 600)}, DateInterval{Date{0}, 2000}},
        {"spread data: a fifth of the span around it",
         day,
         {reading(10000, 10300), reading(50000, 50300)},
         DateInterval::between(Date{10000 - 8060}, Date{50300 + 8060})},
        {"clipped to the interval first", day, {reading(-5000, 100)}, DateInterval::between(Date{0}, Date{2700})},
    };
    for (const auto& c : cases) {
        const auto window = SoundReductionReading::chartDomain(c.interval, c.readings);
        EXPECT_DOUBLE_EQ(window.start.timeIntervalSinceReferenceDate, c.window.start.timeIntervalSinceReferenceDate)
            << c.name;
        EXPECT_DOUBLE_EQ(window.duration, c.window.duration) << c.name;
    }
}

TEST(SoundReductionReading, ContinuityFlags) {
    EXPECT_EQ(SoundReductionReading::continuityFlags({}), std::vector<bool>{});
    EXPECT_EQ(SoundReductionReading::continuityFlags(std::vector{reading(0, 10)}), std::vector<bool>{true});
    // The gaps are 300 s and 301 s. By default 300 still counts as continuous and 301 does not;
    // with a limit of 301 both do. The first reading is flagged true with nothing before it, and a
    // not-a-number start is never continuous.
    const std::vector readings{reading(0, 100), reading(400, 500), reading(801, 900), reading(nan, 1000)};
    EXPECT_EQ(SoundReductionReading::continuityFlags(readings), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(SoundReductionReading::continuityFlags(readings, 301), (std::vector<bool>{true, true, true, false}));
}

// Levels are averaged as energy, weighted by the overlapping time. Of the first level's 70 s just
// 60 overlap, as much as for the 70 dB one, so the mean of 1e5 and 1e7 is 5.05e6, about 67 dB.
// Averaging the decibels themselves would give 60.
TEST(PhoneSoundReductionSample, AmbientLevelFromOverlaps) {
    const std::vector environment{
        ambient(-10, 60, 50),       // 60 s of the reading at 50 dB
        ambient(-2000, -1500, 90),  // ends long before
        ambient(60, 200, 70),       // 60 s at 70 dB
        ambient(10, 20, nan),       // unusable
        ambient(30, 30, 100),       // empty
    };
    const auto sample = PhoneSoundReductionSample::makeSample(reading(0, 120, 22), EnvironmentTimeline(environment));
    ASSERT_TRUE(sample.has_value());
    EXPECT_EQ(sample->depth, 22);
    ASSERT_TRUE(sample->environment.has_value());
    EXPECT_NEAR(*sample->environment, 10 * std::log10((1e5 + 1e7) / 2), 1e-9);
    EXPECT_NEAR(*sample->environment, 67.0, 0.05);

    // A long reading that starts first still counts after a later, shorter one that ends early.
    const std::vector covering{ambient(-1000, 1000, 60), ambient(-500, -400, 90)};
    const auto covered = PhoneSoundReductionSample::makeSample(reading(0, 120), EnvironmentTimeline(covering));
    EXPECT_NEAR(covered->environment.value(), 60, 1e-9);
}

// The distance runs from the reading's midpoint to the start of the environmental reading, and
// 1800 s is the last distance accepted. A start at 1830 is used, while 1831 and -1771 are too far
// away.
TEST(PhoneSoundReductionSample, NearestReadingWithoutOverlap) {
    // A 60 s reading whose midpoint is 30 s.
    const auto levelWith = [](std::vector<EnvironmentalAudioReading> environment) {
        return PhoneSoundReductionSample::makeSample(reading(0, 60), EnvironmentTimeline(environment))->environment;
    };
    // Both starts lie 1000 s from the midpoint. The later one is listed first, so the result
    // depends on time and not on list order.
    EXPECT_EQ(levelWith({ambient(1030, 1040, 70), ambient(-970, -960, 40)}), 40);  // a tie goes to the earlier
    EXPECT_EQ(levelWith({ambient(30 + 1800, 1900, 70)}), 70);
    EXPECT_EQ(levelWith({ambient(30 + 1801, 1900, 70)}), std::nullopt);
    EXPECT_EQ(levelWith({ambient(30 - 1801, -1700, 70)}), std::nullopt);
    EXPECT_EQ(levelWith({}), std::nullopt);
    // Nearest by start, not by end.
    EXPECT_EQ(levelWith({ambient(-100, -50, 45), ambient(500, 600, 65)}), 45);
    // The first reading ends 80 s before the midpoint but starts 1030 s before it; the second
    // starts 70 s after it and wins. Measured by the ends, 80 s against 120 s, 45 would have won.
    EXPECT_EQ(levelWith({ambient(-1000, -50, 45), ambient(100, 150, 65)}), 65);
}

// The empty reading and the one with a not-a-number level give no sample. The later reading comes
// first in the input and has to stay first, so the result must not be sorted by time.
TEST(PhoneSoundReductionSample, MakeSamplesKeepsInputOrderAndSkipsUnusableReadings) {
    const std::vector readings{reading(500, 600, 10), reading(0, 0, 11), reading(0, 100, nan), reading(0, 100, 12)};
    const std::vector environment{ambient(0, 1000, 50)};
    const auto samples = PhoneSoundReductionSample::makeSamples(readings, environment);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0], (PhoneSoundReductionSample{Date{500}, Date{600}, 10, 50.0}));
    EXPECT_EQ(samples[1], (PhoneSoundReductionSample{Date{0}, Date{100}, 12, 50.0}));
    // When the callback answers true, the call throws and returns no partial list.
    EXPECT_THROW(PhoneSoundReductionSample::makeSamples(readings, environment, [] { return true; }), CancellationError);
}

}  // namespace
}  // namespace hushtally
