/*
 * Checks the rules that turn a period, an analysis or the highlights into the dates, figures and
 * texts of the statistics page. Tests build a preview with a fixed now, call StatsRules directly
 * and compare exact results, mostly row by row from a table. The analyses are filled in by hand,
 * so a failure points at a rule and not at the counting. Texts follow the language fixture alive
 * at the time of the call, and interval ends are exclusive: a week ending on 15 December has the
 * 14th as its last day.
 */
#include "pages/StatsRules.h"
#include "pages/support/TodayFixtures.h"
#include "platform/support/LanguageFixture.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::FixtureDay;
using testing::FixtureSources;
using testing::fixturePreview;
using testing::LanguageFixture;
using testing::listened;

// Berlin changes its clocks twice a year and Shanghai does not, and their midnights are different
// instants, so day arithmetic done in UTC is likely to show up.
constexpr const char* zones[] = {"Europe/Berlin", "Asia/Shanghai"};

// A preview on Wednesday 10 Dec 2025, 15:00, with history from 12 Feb 2025.
ListeningPreview decemberPreview(const char* zone, FixtureSources sources = {}) {
    const FixtureDay day(zone, 2025, 12, 10);
    // Only an empty Mac list gets the February record. That record starts the history, on which
    // the whole-history range and the limit for stepping back depend.
    if (sources.mac.empty()) {
        const FixtureDay first(zone, 2025, 2, 12);
        sources.mac.push_back(listened("m", "Mac", first.at(9, 0), first.at(10, 0)));
    }
    return fixturePreview(day, day.at(15, 0), std::move(sources));
}

Date at(const char* zone, int year, int month, int day, int hour = 0, int minute = 0) {
    return FixtureDay(zone, year, month, day).at(hour, minute);
}

// periodRange takes the period around the anchor, or around now when there is none. 1 January 2026
// is a Thursday, so its week starts on Monday 29 December 2025, and 28 February at 23:00 still
// belongs to the month that ends on 1 March.
TEST(StatsPeriod, RangesHoldAnchorOrNow) {
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        const auto preview = decemberPreview(zone);
        struct Case {
            StatsPeriod period;
            std::optional<Date> anchor;
            Date start;
            Date end;
        };
        const Case cases[] = {
            // Weeks run from Monday.
            {StatsPeriod::week, std::nullopt, at(zone, 2025, 12, 8), at(zone, 2025, 12, 15)},
            {StatsPeriod::week, at(zone, 2026, 1, 1, 12), at(zone, 2025, 12, 29), at(zone, 2026, 1, 5)},
            {StatsPeriod::month, std::nullopt, at(zone, 2025, 12, 1), at(zone, 2026, 1, 1)},
            {StatsPeriod::month, at(zone, 2025, 2, 28, 23), at(zone, 2025, 2, 1), at(zone, 2025, 3, 1)},
            {StatsPeriod::year, std::nullopt, at(zone, 2025, 1, 1), at(zone, 2026, 1, 1)},
            // The whole history ignores the anchor: from its first month to the end of today.
            {StatsPeriod::all, at(zone, 2025, 5, 5), at(zone, 2025, 2, 1), at(zone, 2025, 12, 11)},
        };
        for (const auto& c : cases) {
            const DateInterval range = StatsRules::periodRange(c.period, c.anchor, preview);
            EXPECT_EQ(range.start, c.start) << StatsPeriods::rawValue(c.period);
            EXPECT_EQ(range.end(), c.end) << StatsPeriods::rawValue(c.period);
        }
    }
}

// With no first record to start from, the range begins on the first of the current month and still
// ends with today. decemberPreview would not do here, as it adds a record when given none.
TEST(StatsPeriod, WholeHistoryWithoutRecordsIsThisMonth) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    for (const char* zone : zones) {
        const FixtureDay day(zone, 2025, 12, 10);
        const auto preview = fixturePreview(day, day.at(15, 0), {});
        const DateInterval range = StatsRules::periodRange(StatsPeriod::all, std::nullopt, preview);
        EXPECT_EQ(range.start, at(zone, 2025, 12, 1)) << zone;
        EXPECT_EQ(range.end(), at(zone, 2025, 12, 11)) << zone;
        EXPECT_EQ(StatsRules::periodLabel(range, preview), "2025年12月1日 – 12月10日");
    }
}

// A label names the last day inside the interval, one day before its end, and is cut at the
// preview's today. The running year ends on 1 January 2026, but the cut makes that 10 December
// 2025, so the year is not repeated.
TEST(StatsPeriod, Labels) {
    struct Case {
        const char* language;
        Date start;
        Date end;
        const char* label;
    };
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        const auto preview = decemberPreview(zone);
        const Case cases[] = {
            // The year on the right only when it differs.
            {"zh-Hans-CN", at(zone, 2024, 12, 30), at(zone, 2025, 1, 6), "2024年12月30日 – 2025年1月5日"},
            {"zh-Hans-CN", at(zone, 2025, 11, 1), at(zone, 2025, 12, 1), "2025年11月1日 – 11月30日"},
            // A running period ends at today.
            {"zh-Hans-CN", at(zone, 2025, 12, 8), at(zone, 2025, 12, 15), "2025年12月8日 – 12月10日"},
            {"zh-Hans-CN", at(zone, 2025, 1, 1), at(zone, 2026, 1, 1), "2025年1月1日 – 12月10日"},
            {"en-US", at(zone, 2024, 12, 30), at(zone, 2025, 1, 6), "Dec 30, 2024 – Jan 5, 2025"},
            {"en-US", at(zone, 2025, 12, 8), at(zone, 2025, 12, 15), "Dec 8, 2025 – Dec 10"},
        };
        for (const auto& c : cases) {
            // Has to be alive while periodLabel runs, since the wording and the date order come
            // from the language set at that moment.
            const LanguageFixture language(c.language, "US");
            EXPECT_EQ(StatsRules::periodLabel(DateInterval::between(c.start, c.end), preview), c.label);
        }
    }
}

// A step starts from the whole range and not from a day in it: 31 March becomes the range from 1
// March, and one month back is 1 February, with no 31st to fit into a shorter month. The flags
// describe the range before the step. An empty anchor stands for now, and a step past the running
// period returns it.
TEST(StatsPeriod, Stepping) {
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        const auto preview = decemberPreview(zone);
        struct Case {
            StatsPeriod period;
            Date rangeIn;
            int by;
            std::optional<Date> anchor;
            bool back;
            bool forward;
        };
        const Case cases[] = {
            // The running period: next is off, back lands on the previous period's start.
            {StatsPeriod::week, at(zone, 2025, 12, 10), -1, at(zone, 2025, 12, 1), true, false},
            {StatsPeriod::week, at(zone, 2025, 12, 10), +1, std::nullopt, true, false},
            // One step back from any day of a month lands on the first of the month before.
            {StatsPeriod::month, at(zone, 2025, 12, 10), -1, at(zone, 2025, 11, 1), true, false},
            {StatsPeriod::month, at(zone, 2025, 3, 31), -1, at(zone, 2025, 2, 1), true, true},
            // From the period before the running one forward to the running one.
            {StatsPeriod::month, at(zone, 2025, 11, 5), +1, at(zone, 2025, 12, 1), true, true},
            // The month of the history start: back is off, but stepping still works.
            {StatsPeriod::month, at(zone, 2025, 2, 20), -1, at(zone, 2025, 1, 1), false, true},
            {StatsPeriod::year, at(zone, 2025, 6, 1), -1, at(zone, 2024, 1, 1), false, false},
            {StatsPeriod::all, at(zone, 2025, 6, 1), -1, std::nullopt, false, false},
            {StatsPeriod::all, at(zone, 2025, 6, 1), +1, std::nullopt, false, false},
        };
        for (const auto& c : cases) {
            const DateInterval range = StatsRules::periodRange(c.period, c.rangeIn, preview);
            SCOPED_TRACE(::testing::PrintToString(range));
            EXPECT_EQ(StatsRules::steppedAnchor(c.period, range, c.by, preview), c.anchor);
            EXPECT_EQ(StatsRules::canStepBack(c.period, range, preview), c.back);
            EXPECT_EQ(StatsRules::canStepForward(c.period, range, preview), c.forward);
        }
    }
}

// A report of three days, the third one still to come.
StatsAnalysis threeDays(const FixtureDay& day, std::optional<double> previous) {
    // Nothing ties these fields together. The total of 5400 s is the sum of days, 3600 + 1800,
    // while the second bucket keeps its default duration, which the tests read back as 0 s. A
    // change here moves the expected figures of several tests.
    StatsAnalysis analysis;
    analysis.summary.duration = 5400;
    analysis.previousDuration = previous;
    analysis.days = {3600, 1800, 0};
    for (int k = 0; k < 3; ++k) {
        StatsAnalysis::Bucket bucket;
        // The last argument counts calendar days, so each bucket ends at the midnight where the
        // next would begin, without gap or overlap.
        bucket.start = day.at(0, 0, 0, k);
        bucket.end = day.at(0, 0, 0, k + 1);
        bucket.future = k == 2;
        analysis.buckets.push_back(bucket);
    }
    analysis.buckets[0].duration = 3600;
    analysis.buckets[0].sessionCount = 2;
    analysis.buckets[0].longestSession = 2400;
    analysis.buckets[0].averageLevel = 70;
    return analysis;
}

// The comparison is the total minus the previous duration: 5400 - 3000 = 2400 s gives +40 minutes,
// and 5400 - 9000 = -3600 s gives one hour with a true minus sign (U+2212), not a hyphen. Equal
// durations still print +0; a missing one gives no text.
TEST(StatsReport, TotalAndComparison) {
    const FixtureDay day("Europe/Berlin", 2025, 12, 9);
    const auto preview = fixturePreview(day, day.at(12, 0, 0, 1), {});
    struct Case {
        const char* language;
        std::optional<double> previous;
        std::optional<Date> pin;
        double total;
        std::optional<QString> comparison;
    };
    const Case cases[] = {
        {"zh-Hans-CN", 3000, std::nullopt, 5400, QStringLiteral("较上期 +40 分钟")},
        {"zh-Hans-CN", 5400, std::nullopt, 5400, QStringLiteral("较上期 +0 分钟")},
        {"zh-Hans-CN", 9000, std::nullopt, 5400, QStringLiteral("较上期 \u22121小时 0分钟")},
        {"zh-Hans-CN", std::nullopt, std::nullopt, 5400, std::nullopt},
        // A pin shows the bucket alone, without comparison; a bucket without listening reads 0.
        {"zh-Hans-CN", 3000, day.at(0, 0), 3600, std::nullopt},
        {"zh-Hans-CN", 3000, day.at(0, 0, 0, 1), 0, std::nullopt},
        // A future bucket never pins.
        {"zh-Hans-CN", 3000, day.at(0, 0, 0, 2), 5400, QStringLiteral("较上期 +40 分钟")},
        {"en-US", 9000, std::nullopt, 5400, QStringLiteral("vs. previous period \u22121h 0min")},
    };
    for (const auto& c : cases) {
        const LanguageFixture language(c.language, "US");
        const StatsAnalysis analysis = threeDays(day, c.previous);
        // The result is a pointer handed to both calls below, so analysis has to stay in scope
        // until they are done.
        const auto* pinned = StatsRules::pinnedBucket(analysis, c.pin);
        EXPECT_EQ(StatsRules::totalSeconds(analysis, pinned), c.total);
        EXPECT_EQ(StatsRules::comparisonText(analysis, pinned), c.comparison);
    }
}

// A moment maps to the start of the bucket whose interval contains it, so 23:59 on the first day
// gives that day's midnight. Moments in the future bucket or before the first one map to nothing.
TEST(StatsReport, BucketsMatchOverTheirIntervalUntilTheFuture) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("Asia/Shanghai", 2025, 12, 9);
    const auto preview = fixturePreview(day, day.at(12, 0, 0, 1), {});
    const StatsAnalysis analysis = threeDays(day, std::nullopt);
    EXPECT_EQ(StatsRules::visibleBuckets(analysis).size(), 2u);
    EXPECT_EQ(StatsRules::bucketStart(analysis, day.at(23, 59)), day.at(0, 0));
    // A visible bucket of 0 s still matches and reads out.
    EXPECT_EQ(StatsRules::bucketStart(analysis, day.at(6, 0, 0, 1)), day.at(0, 0, 0, 1));
    EXPECT_FALSE(StatsRules::bucketStart(analysis, day.at(6, 0, 0, 2)));
    EXPECT_FALSE(StatsRules::bucketStart(analysis, day.at(6, 0, 0, -1)));

    const auto readout = StatsRules::bucketReadout(analysis, day.at(0, 0), false, preview);
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->x, day.at(12, 0).timeIntervalSinceReferenceDate);
    EXPECT_EQ(readout->title, "2025年12月9日周二");
    EXPECT_EQ(readout->value, "1小时 0分钟");
    // Without worn records the wording is output.
    EXPECT_EQ(readout->detail, "输出 2 次 · 最长 40 分钟");
    const auto empty = StatsRules::bucketReadout(analysis, day.at(0, 0, 0, 1), false, preview);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->value, "0 分钟");
    EXPECT_EQ(empty->detail, "输出 0 次 · 最长 0 分钟");
    EXPECT_FALSE(StatsRules::bucketReadout(analysis, day.at(0, 0, 0, 2), false, preview));

    // A month bucket reads as its range, ending at today while it runs.
    const auto month = StatsRules::bucketReadout(analysis, day.at(0, 0, 0, 1), true, preview);
    // The flag asks for the range wording although this bucket is one day long: it ends at
    // midnight on the 11th, so both sides name the 10th.
    EXPECT_EQ(month->title, "2025年12月10日 – 12月10日");
}

// The daily average divides by the days with listening, not by all days: 5400 + 0 + 1800 = 7200 s
// over 2 days is 1 hour, where 3 days would give 40 minutes. With no such day there is nothing to
// divide by, and a dash replaces the number. The sources affect only the wording, since the
// analysis is built by hand.
TEST(StatsReport, AveragesAndWording) {
    const FixtureDay day("Europe/Berlin", 2025, 12, 9);
    struct Case {
        const char* language;
        FixtureSources sources;
        std::vector<double> days;
        StatsAverage daily;
        StatsAverage recorded;
    };
    const ListeningRecord worn = listened("h", "pro", day.at(8, 0), day.at(9, 0));
    const Case cases[] = {
        {"zh-Hans-CN", {}, {0, 0}, {"日均输出时长", "\u2014"}, {"有记录天数", "0 天"}},
        {"zh-Hans-CN", {.health = {worn}}, {5400, 0, 1800}, {"日均佩戴时长", "1小时 0分钟"}, {"有记录天数", "2 天"}},
        {"zh-Hans-CN", {.manual = {worn}}, {5400, 0, 1800}, {"日均佩戴时长", "1小时 0分钟"}, {"有记录天数", "2 天"}},
        {"en-US", {}, {5400}, {"Daily average output", "1h 30min"}, {"Days recorded", "1 d"}},
    };
    for (const auto& c : cases) {
        const LanguageFixture language(c.language, "US");
        const auto preview = fixturePreview(day, day.at(12, 0), c.sources);
        StatsAnalysis analysis;
        analysis.days = c.days;
        for (const double seconds : c.days) analysis.summary.duration += seconds;
        const auto averages = StatsRules::averages(analysis, preview);
        EXPECT_EQ(averages[0], c.daily);
        EXPECT_EQ(averages[1], c.recorded);
    }
}

TEST(StatsReport, TrendPoints) {
    // The third midnight lies 49 hours after the first. Adding 24 hours per day would put the
    // third point at 23:00 on 26 October instead of midnight on the 27th.
    const FixtureDay day("Europe/Berlin", 2025, 10, 25);  // the night of 26 October is an hour longer
    const auto preview = fixturePreview(day, day.at(12, 0, 0, 2), {});
    const DateInterval range = DateInterval::between(day.start(), day.at(0, 0, 0, 4));

    // Per begun day: the first point carries the first day, days after now are left out.
    StatsAnalysis days;
    // Now is noon on the third day, so the fourth has not begun and gets no point. The sums run
    // 600, 600 + 0 and 600 + 1200 = 1800.
    days.days = {600, 0, 1200, 0};
    EXPECT_EQ(StatsRules::cumulativePoints(days, range, preview),
              (std::vector<TrendPoint>{{day.start(), 600}, {day.at(0, 0, 0, 1), 600}, {day.at(0, 0, 0, 2), 1800}}));
    EXPECT_TRUE(StatsRules::volumePoints(days).empty());
    EXPECT_FALSE(StatsRules::hourlyRange(days));

    // Per trend hour: from 0 at the first hour's start; a level only where time carries one.
    StatsAnalysis hours;
    // In the first hour 600 * 1e7 over 600 averages to 1e7, and 10 * log10(1e7) is the 70 expected
    // below. The second hour has 300 s of listening but no time with a level, so dividing there
    // would fail and no point may appear.
    hours.trendHours = std::vector<StatsAnalysis::TrendHour>{
        {day.at(0, 0), day.at(1, 0), {600, 600, 600 * 1e7}},
        {day.at(1, 0), day.at(2, 0), {300, 0, 0}},
    };
    EXPECT_EQ(StatsRules::cumulativePoints(hours, range, preview),
              (std::vector<TrendPoint>{{day.at(0, 0), 0}, {day.at(1, 0), 600}, {day.at(2, 0), 900}}));
    EXPECT_EQ(StatsRules::volumePoints(hours), (std::vector<TrendPoint>{{day.at(0, 0), 70}}));
    EXPECT_EQ(StatsRules::hourlyRange(hours), DateInterval::between(day.at(0, 0), day.at(2, 0)));
    hours.trendHours->clear();
    EXPECT_TRUE(StatsRules::cumulativePoints(hours, range, preview).empty());
    EXPECT_FALSE(StatsRules::hourlyRange(hours));

    // Without trend hours, every bucket with a level, future ones included.
    StatsAnalysis buckets = threeDays(day, std::nullopt);
    // The middle bucket has no level and is skipped, while the future one now has a level and is
    // kept, unlike in visibleBuckets, which leaves future buckets out.
    buckets.buckets[2].averageLevel = 80;
    EXPECT_EQ(StatsRules::volumePoints(buckets),
              (std::vector<TrendPoint>{{day.start(), 70}, {day.at(0, 0, 0, 2), 80}}));
}

TEST(StatsHighlights, Tiles) {
    const FixtureDay day("Asia/Shanghai", 2026, 1, 5);
    const ListeningRecord worn = listened("h", "pro", day.at(8, 0), day.at(9, 0));
    ListeningHighlights full;
    full.longestDay = ListeningHighlights::Day{day.at(0, 0, 0, -3), 7200};
    // Runs from 23:10 on 3 January to 00:40 on the 4th, 90 minutes or 5400 s. The expected detail
    // names only the day it began.
    ListeningSession overMidnight;
    overMidnight.start = day.at(23, 10, 0, -2);
    overMidnight.end = day.at(0, 40, 0, -1);
    overMidnight.duration = 5400;
    full.longestSession = overMidnight;
    // Both ends count: 29, 30 and 31 December with 1 and 2 January make 5 days.
    full.longestStreak = ListeningHighlights::Streak{day.at(0, 0, 0, -7), day.at(0, 0, 0, -3), 5};
    full.longestMonth = ListeningHighlights::Month{*day.calendar().date({.year = 2025, .month = 11, .day = 1}), 90000};
    full.mostWornDevice = ListeningHighlights::Device{"max", 36000};

    struct Case {
        const char* language;
        FixtureSources sources;
        ListeningHighlights highlights;
        std::array<const char*, 4> titles;
        std::array<std::optional<QString>, 4> details;
        const char* streakText;
        std::optional<StatsMostWorn> row;
    };
    const Case cases[] = {
        // Nothing known: dashes, no details, no row.
        {"zh-Hans-CN", {}, ListeningHighlights{}, {"单日输出最长", "单次输出最长", "连续记录最长", "单月输出最长"},
         {}, "\u2014", std::nullopt},
        // Manual records speak of wearing, but the row's caption needs Apple Health.
        {"zh-Hans-CN", {.manual = {worn}}, full, {"单日佩戴最长", "单次佩戴最长", "连续记录最长", "单月佩戴最长"},
         {QStringLiteral("2026年1月2日"), QStringLiteral("2026年1月3日 · 23:10\u201300:40"),
          QStringLiteral("12月29日 – 1月2日"), QStringLiteral("2025年11月")},
         "5", StatsMostWorn{"用得最久的耳机", "AirPods Max", "max", 36000}},
        {"zh-Hans-CN", {.health = {worn}}, full, {"单日佩戴最长", "单次佩戴最长", "连续记录最长", "单月佩戴最长"},
         {QStringLiteral("2026年1月2日"), QStringLiteral("2026年1月3日 · 23:10\u201300:40"),
          QStringLiteral("12月29日 – 1月2日"), QStringLiteral("2025年11月")},
         "5", StatsMostWorn{"戴得最久的耳机", "AirPods Max", "max", 36000}},
    };
    for (const auto& c : cases) {
        const LanguageFixture language(c.language, "CN");
        // The preview's records choose the words for the same highlights: manual ones alone change
        // the titles, but the caption of the device row changes only with health records.
        const auto preview = fixturePreview(day, day.at(12, 0), c.sources);
        const auto tiles = StatsRules::highlightTiles(c.highlights, preview);
        for (std::size_t k = 0; k < tiles.size(); ++k) {
            EXPECT_EQ(tiles[k].title, c.titles[k]) << k;
            EXPECT_EQ(tiles[k].detail, c.details[k]) << k;
        }
        EXPECT_EQ(tiles[0].seconds, c.highlights.longestDay ? std::optional<double>(7200) : std::nullopt);
        // The streak is a number of days, so it travels as text with a unit instead of seconds.
        // The unit stays even when the text is a dash.
        EXPECT_FALSE(tiles[2].isDuration);
        EXPECT_EQ(tiles[2].text, c.streakText);
        EXPECT_EQ(tiles[2].unit, "天");
        EXPECT_EQ(StatsRules::mostWorn(c.highlights, preview), c.row);
    }
}

// A device id the preview does not know still gets a row, named by whatever deviceName returns for
// it; only headphoneId stays empty.
TEST(StatsHighlights, UnknownDeviceHasNoPicture) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("Europe/Berlin", 2026, 1, 5);
    const auto preview = fixturePreview(day, day.at(12, 0), {});
    ListeningHighlights highlights;
    highlights.mostWornDevice = ListeningHighlights::Device{"hushtally-headphone:gone", 600};
    const auto row = StatsRules::mostWorn(highlights, preview);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->headphoneId);
    EXPECT_EQ(row->name, preview.deviceName("hushtally-headphone:gone"));
    EXPECT_EQ(row->caption, "用得最久的耳机");
}

}  // namespace
}  // namespace hushtally
