/*
 * Runs StatsAnalyzer over small sets of listening records and checks the buckets, days, hours,
 * sessions, levels, device catalog and comparison figures that come out. Most tests describe a
 * period and its present moment, pass them with the records through one helper into the build, and
 * compare with wall-clock times worked out by hand. That helper also names devices and counts how
 * often it was asked. Shanghai serves where clock changes should play no part; Santiago and Berlin
 * serve where they are the point. The last tests cover ranges beyond the calendar and cancellation
 * in the middle of a run.
 */
#include "stats/StatsAnalyzer.h"

#include "core/support/WallClock.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>
#include <vector>

namespace hushtally {

namespace {

using fixtures::wallClock;

Calendar calendarIn(std::string_view zone) { return Calendar::gregorian(zone).value(); }

// Listening on a device named by its text (the device key), or on no device when `device` is absent.
ListeningRecord heard(Date start, Date end, std::optional<std::string> device = std::string("Buds"),
                      std::optional<double> decibels = std::nullopt) {
    ListeningRecord record{.start = start, .end = end, .decibels = decibels};
    // The id comes from the start time and the device text, so two records with the same start and
    // device would share an id. The tests keep starts or devices distinct within one list.
    record.id = "r" + std::to_string(start.timeIntervalSinceReferenceDate) + device.value_or("-");
    if (device) {
        record.device = *device;
    }
    return record;
}

// A period, the present and the options of one analysis.
struct Period {
    // Several tests fill this struct by position, as in Period{shanghai, range, now, true}, and
    // others by field name, which C++ accepts only in declaration order. Reordering the fields
    // therefore affects both forms.
    Calendar calendar;
    DateInterval range;
    // Listening after this moment is not counted, and a record that spans it is cut there.
    Date now;
    // True asks for one bucket per month instead of one per day.
    bool annual = false;
    // The earlier range whose total becomes previousDuration; absent means no comparison.
    std::optional<DateInterval> comparison;
    bool trend = false;
};

// The call counts are kept per device key, which lets a test prove that a device was named once or
// not at all.
struct Named {
    StatsAnalysis analysis;
    std::map<std::string, int> namingCalls;
};

// The name given back differs from the key on purpose, so a test can tell a catalog name that came
// from the callback from a key that was merely copied. The run cannot be cancelled.
Named analyse(const Period& period, const std::vector<ListeningRecord>& records) {
    Named result;
    result.analysis = StatsAnalyzer::build(
        records, period.range, period.annual, period.calendar, period.now, period.comparison, period.trend,
        [&](const ListeningRecord& record) {
            ++result.namingCalls[record.deviceKey()];
            return "name of " + record.deviceKey();
        },
        Cancellation::never());
    return result;
}

// Gives the whole calendar period that contains the date, not one that starts at it: Wednesday 5
// June with weekOfYear gives the week from Monday 3 June.
DateInterval interval(const Calendar& calendar, CalendarComponent component, Date date) {
    return calendar.dateInterval(component, date).value();
}

TEST(StatsAnalyzer, WeekFromMondayWithNowWednesdayAfterNoon) {
    const auto shanghai = calendarIn("Asia/Shanghai");
    const auto wall = [&](int day, int hour, int minute = 0) {
        return wallClock(shanghai, 2024, 6, day, hour, minute);
    };
    // 2024-06-03 is a Monday.
    const Period run{.calendar = shanghai,
                     .range = interval(shanghai, CalendarComponent::weekOfYear, wall(5, 9)),
                     .now = wall(5, 12, 30),
                     .trend = true};
    // The bucket and hour indexes below count from Monday, so the test stops here if the week
    // starts on another day.
    ASSERT_EQ(run.range.start, wall(3, 0));
    // The first record gives Monday 3600 s. The second runs 12:00 to 12:45, but now is 12:30, so
    // it gives Wednesday 1800 s and the total is 5400 s.
    const auto [analysis, calls] = analyse(
        run, {heard(wall(3, 10), wall(3, 11), "Buds", 60.0), heard(wall(5, 12), wall(5, 12, 45), "Buds", 70.0)});

    ASSERT_EQ(analysis.buckets.size(), 7U);
    for (std::size_t day = 0; day < 7; ++day) {
        const auto& bucket = analysis.buckets[day];
        EXPECT_EQ(bucket.start, wall(static_cast<int>(3 + day), 0)) << day;
        EXPECT_EQ(bucket.end, wall(static_cast<int>(4 + day), 0)) << day;
        // Today's bucket, index 2, has begun, so it is not future and already counts as a full
        // elapsed day although only half of it has passed.
        EXPECT_EQ(bucket.future, day >= 3) << day;
        EXPECT_EQ(bucket.elapsedDays, day < 3 ? 1 : 0) << day;
    }
    EXPECT_EQ(analysis.days, (std::vector<double>{3600, 0, 1800, 0, 0, 0, 0}));
    EXPECT_EQ(analysis.recordedDays(), 2);
    EXPECT_EQ(analysis.buckets[2].duration, 1800);  // cut at now
    // A day without listening has an absent duration in its bucket but a plain 0 in the days list.
    EXPECT_FALSE(analysis.buckets[1].duration);
    EXPECT_EQ(analysis.buckets[1].recordedDays, 0);
    EXPECT_EQ(analysis.buckets[0].recordedDays, 1);
    EXPECT_EQ(analysis.buckets[0].averageLevel, 60.0);
    EXPECT_EQ(analysis.summary.duration, 5400);

    ASSERT_TRUE(analysis.hourlyDistribution);
    // One slot for each hour of the clock, added up over the days of the range: slot 10 holds
    // Monday's hour and slot 12 Wednesday's half hour.
    EXPECT_EQ(analysis.hourlyDistribution->size(), 24U);
    EXPECT_EQ(analysis.hourlyDistribution->at(10), 3600);
    EXPECT_EQ(analysis.hourlyDistribution->at(12), 1800);

    ASSERT_TRUE(analysis.trendHours);
    const auto& hours = *analysis.trendHours;
    // Two full days give 48 hours, Wednesday up to 12:00 gives 12 more, and the started hour from
    // 12:00 to now is the last: 61.
    ASSERT_EQ(hours.size(), 61U);
    EXPECT_EQ(hours.front().start, wall(3, 0));
    EXPECT_EQ(hours[10].reading.duration, 3600);
    EXPECT_EQ(hours[10].reading.levelDuration, 3600);
    EXPECT_EQ(hours.back().start, wall(5, 12));
    EXPECT_EQ(hours.back().end, run.now);
    EXPECT_EQ(hours.back().reading.duration, 1800);
    EXPECT_EQ(hours[11].reading.duration, 0);

    // Buds has two records and appears in two buckets, yet the callback runs once for its key.
    EXPECT_EQ(calls, (std::map<std::string, int>{{"Buds", 1}}));
    EXPECT_EQ(analysis.dailyDeviceCatalog.at("Buds").name, "name of Buds");
    ASSERT_TRUE(analysis.buckets[0].mostWornDevice);
    EXPECT_EQ(analysis.buckets[0].mostWornDevice->key, "Buds");
}

TEST(StatsAnalyzer, TrendEndsAtNowExactlyAndFollowsDaylightSaving) {
    const auto santiago = calendarIn("America/Santiago");
    // The week of 2024-09-08, whose midnight the change to summer time skips: 23 hours that day.
    const Date monday = wallClock(santiago, 2024, 9, 2);
    // The fraction is below a millisecond, so the equality with now at the end fails if the last
    // hour's end is rounded on the way.
    const Date now = wallClock(santiago, 2024, 9, 9, 7, 15) + 0.000123;
    const Period run{.calendar = santiago,
                     .range = DateInterval::between(monday, wallClock(santiago, 2024, 9, 9)),
                     .now = now,
                     .trend = true};
    const auto [analysis, calls] = analyse(run, {});
    ASSERT_TRUE(analysis.trendHours);
    // The range is over before now, so the trend runs to the range's end rather than to now. Seven
    // days would be 168 hours, and the skipped one leaves 167. Hours without listening are still
    // listed, each with a duration of 0.
    EXPECT_EQ(analysis.trendHours->size(), 7U * 24 - 1);
    EXPECT_EQ(analysis.trendHours->back().end, run.range.end());
    for (const auto& hour : *analysis.trendHours) {
        EXPECT_EQ(hour.reading.duration, 0);
    }

    const Period current{
        .calendar = santiago,
        .range = DateInterval::between(wallClock(santiago, 2024, 9, 9), wallClock(santiago, 2024, 9, 16)),
        .now = now,
        .trend = true};
    const auto hours = *analyse(current, {}).analysis.trendHours;
    // Midnight to 07:15 holds seven full hours and one started hour, which ends at now instead of
    // 08:00.
    ASSERT_EQ(hours.size(), 8U);
    EXPECT_EQ(hours.back().end, now);
}

// Yearly charts leave out device figures per bucket and the catalog, so the naming callback is not
// called. The per-device totals of the summary remain, and deviceUsage() can still rank Buds with
// 3 hours ahead of Cans with half an hour.
TEST(StatsAnalyzer, AnnualYearHasMonthBucketsAndNoDeviceFigures) {
    const auto shanghai = calendarIn("Asia/Shanghai");
    const auto wall = [&](int month, int day, int hour, int minute = 0) {
        return wallClock(shanghai, 2024, month, day, hour, minute);
    };
    const Period run{shanghai, interval(shanghai, CalendarComponent::year, wall(3, 1, 0)), wall(3, 15, 12), true};
    const auto [analysis, calls] =
        analyse(run, {heard(wall(1, 10, 8), wall(1, 10, 9), "Buds"), heard(wall(2, 20, 8), wall(2, 20, 9), "Buds"),
                      heard(wall(2, 21, 8), wall(2, 21, 8, 30), "Cans"), heard(wall(3, 15, 10), wall(3, 15, 11))});

    ASSERT_EQ(analysis.buckets.size(), 12U);
    // January and the leap February count in full; March counts up to and including the 15th, on
    // which now falls.
    const std::vector<std::int64_t> elapsed{31, 29, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (std::size_t month = 0; month < 12; ++month) {
        const auto& bucket = analysis.buckets[month];
        EXPECT_EQ(bucket.start, wall(static_cast<int>(month + 1), 1, 0)) << month;
        EXPECT_EQ(bucket.future, month >= 3) << month;
        EXPECT_EQ(bucket.elapsedDays, elapsed[month]) << month;
        EXPECT_TRUE(bucket.dailyDeviceUsage.empty()) << month;
        EXPECT_FALSE(bucket.mostWornDevice) << month;
    }
    EXPECT_EQ(analysis.buckets.back().end, wallClock(shanghai, 2025, 1, 1));
    // One hour on the 20th and half an hour on the 21st: 5400 s, in two sessions on two days.
    EXPECT_EQ(analysis.buckets[1].duration, 5400);
    EXPECT_EQ(analysis.buckets[1].sessionCount, 2);
    EXPECT_EQ(analysis.buckets[1].recordedDays, 2);
    EXPECT_EQ(analysis.buckets[2].recordedDays, 1);
    EXPECT_EQ(analysis.days.size(), 366U);
    // 10 January, 20 and 21 February and 15 March. The days list stays daily, 366 entries for
    // 2024, although the buckets are months.
    EXPECT_EQ(analysis.recordedDays(), 4);
    EXPECT_TRUE(analysis.dailyDeviceCatalog.empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(analysis.deviceUsage().front().key, "Buds");
}

TEST(StatsAnalyzer, SessionsArePerBucketAndContinueOnlyAcrossTouchingPiecesOfOneDevice) {
    const auto shanghai = calendarIn("Asia/Shanghai");
    const auto wall = [&](int day, int hour, int minute = 0) {
        return wallClock(shanghai, 2024, 6, day, hour, minute);
    };
    const Date june10 = wall(10, 0);
    // Sessions are counted within a bucket, so the same hour across midnight is 1800 s in each of
    // two daily buckets but one 3600 s session in a monthly one. A filled gap counts as listening:
    // 09:00 to 10:00 with 30 s missing gives 3600. Without a device the gap stays, leaving 1800 s
    // and 1770 s, of which the longer is reported.
    struct Case {
        std::string name;
        bool annual;
        std::vector<ListeningRecord> records;
        std::size_t bucket;                  // June 10: day 9 of the month, month 5 of the year
        std::vector<std::int64_t> sessions;  // of the bucket and the ones after it
        std::vector<double> longest;
    };
    const std::vector<Case> cases{
        {"across midnight in a daily chart",
         false,
         {heard(wall(10, 23, 30), wall(11, 0, 30))},
         9,
         {1, 1},
         {1800, 1800}},
        {"across midnight in a monthly chart", true, {heard(wall(10, 23, 30), wall(11, 0, 30))}, 5, {1}, {3600}},
        {"touching records of two devices",
         false,
         {heard(wall(10, 9), wall(10, 9, 30), "Buds"), heard(wall(10, 9, 30), wall(10, 10), "Cans")},
         9,
         {2},
         {1800}},
        {"a 30 s gap on one device is filled",
         false,
         {heard(wall(10, 9), wall(10, 9, 30), "Buds"), heard(wall(10, 9, 30) + 30, wall(10, 10), "Buds")},
         9,
         {1},
         {3600}},
        {"a 30 s gap without a device is not",
         false,
         {heard(wall(10, 9), wall(10, 9, 30), std::nullopt), heard(wall(10, 9, 30) + 30, wall(10, 10), std::nullopt)},
         9,
         {2},
         {1800}},
        {"a longer later session",
         false,
         {heard(wall(10, 8), wall(10, 8, 10)), heard(wall(10, 9), wall(10, 9, 20)),
          heard(wall(10, 9, 20), wall(10, 9, 40))},
         9,
         {2},
         {2400}},
    };
    for (const auto& c : cases) {
        const auto range = c.annual ? interval(shanghai, CalendarComponent::year, june10)
                                    : interval(shanghai, CalendarComponent::month, june10);
        // Now is 20 June, after all the records, so nothing is cut and the sessions depend on the
        // records alone.
        const auto analysis = analyse(Period{shanghai, range, wall(20, 0), c.annual}, c.records).analysis;
        for (std::size_t i = 0; i < c.sessions.size(); ++i) {
            // at() throws if the chart has too few buckets, so a wrong layout fails the test
            // instead of reading past the end.
            const auto& bucket = analysis.buckets.at(c.bucket + i);
            EXPECT_EQ(bucket.sessionCount, c.sessions[i]) << c.name << " " << i;
            EXPECT_EQ(bucket.longestSession, c.longest[i]) << c.name << " " << i;
        }
    }
}

// The unknown device keeps its place in the ranking and in the catalog, but it cannot be the most
// worn one: with 60 minutes unknown, 20 on Cans and 10 on Buds, Cans is chosen. The test for
// unknown goes by the key, so a device stored under that same text is passed over too.
TEST(StatsAnalyzer, MostWornDeviceSkipsTheUnknownDeviceOnly) {
    const auto shanghai = calendarIn("Asia/Shanghai");
    const auto wall = [&](int hour, int minute = 0) { return wallClock(shanghai, 2024, 6, 10, hour, minute); };
    struct Case {
        std::string name;
        std::vector<ListeningRecord> records;
        std::optional<std::string> mostWorn;
        std::vector<std::string> ranking;
    };
    const std::vector<Case> cases{
        {"unknown first, known second",
         {heard(wall(8), wall(9), std::nullopt), heard(wall(10), wall(10, 20), "Cans"),
          heard(wall(11), wall(11, 10), "Buds")},
         "Cans",
         {"未知设备", "Cans", "Buds"}},
        {"only the unknown device", {heard(wall(8), wall(9), std::nullopt)}, std::nullopt, {"未知设备"}},
        {"a device stored under the unknown key's text counts as unknown",
         {heard(wall(8), wall(9), "未知设备")},
         std::nullopt,
         {"未知设备"}},
        {"equal time: the lower key",
         {heard(wall(8), wall(9), "Cans"), heard(wall(10), wall(11), "Buds")},
         "Buds",
         {"Buds", "Cans"}},
    };
    for (const auto& c : cases) {
        // A single day as the range gives one bucket, and 23:00 lies after the last record.
        const Period run{shanghai, interval(shanghai, CalendarComponent::day, wall(12)), wall(23)};
        const auto analysis = analyse(run, c.records).analysis;
        const auto& bucket = analysis.buckets.at(0);
        std::vector<std::string> ranking;
        for (const auto& usage : bucket.dailyDeviceUsage) {
            ranking.push_back(usage.key);
        }
        EXPECT_EQ(ranking, c.ranking) << c.name;
        EXPECT_EQ(bucket.mostWornDevice.has_value(), c.mostWorn.has_value()) << c.name;
        if (bucket.mostWornDevice && c.mostWorn) {
            EXPECT_EQ(bucket.mostWornDevice->key, *c.mostWorn) << c.name;
            EXPECT_EQ(bucket.mostWornDevice->artwork.name, "name of " + *c.mostWorn) << c.name;
        }
        // The catalog has one entry for each ranked key, the unknown device included, even where
        // no most worn device exists.
        EXPECT_EQ(analysis.dailyDeviceCatalog.size(), c.ranking.size()) << c.name;
    }
}

TEST(StatsAnalyzer, CatalogNamesEachKeyOnceFromItsLatestRecord) {
    const auto shanghai = calendarIn("Asia/Shanghai");
    const auto wall = [&](int hour) { return wallClock(shanghai, 2024, 6, 10, hour); };
    const UUID id = UUID::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF").value();
    // Neither record has a device text. Their key comes from the id inside deviceInfo, so both
    // fall under one key although their names differ.
    auto older = heard(wall(8), wall(9), std::nullopt);
    older.deviceInfo = HeadphoneDevice{"Old name", std::nullopt, std::nullopt, std::nullopt, id};
    auto newer = heard(wall(10), wall(11), std::nullopt);
    newer.deviceInfo = HeadphoneDevice{"New name", std::nullopt, std::nullopt, std::nullopt, id};

    std::vector<std::string> named;
    const auto analysis = StatsAnalyzer::build(
        std::vector{older, newer}, interval(shanghai, CalendarComponent::day, wall(12)), false, shanghai, wall(23),
        std::nullopt, false,
        [&](const ListeningRecord& record) {
            named.push_back(record.deviceInfo->name);
            return record.deviceInfo->name;
        },
        Cancellation::never());
    // The callback gets the later record of the two, and that alone. Both the name and the stored
    // info of the entry come from it, so a renamed device shows its latest name.
    EXPECT_EQ(named, std::vector<std::string>{"New name"});
    const auto& entry = analysis.dailyDeviceCatalog.at(HeadphoneDevice::appDeviceKey(id));
    EXPECT_EQ(entry.name, "New name");
    EXPECT_EQ(entry.info->name, "New name");
}

// Levels are averaged as energy, not as decibels. 60 dB is 1e6 and 80 dB is 1e8; with an hour each
// the mean is 5.05e7, about 77 dB instead of 70. Listening without a level adds to the duration
// but not to the mean, and a day with no level at all has an absent average instead of 0.
TEST(StatsAnalyzer, LevelsPerBucketAreEnergyMeans) {
    const auto shanghai = calendarIn("Asia/Shanghai");
    const auto wall = [&](int day, int hour) { return wallClock(shanghai, 2024, 6, day, hour); };
    const auto analysis =
        analyse(Period{shanghai, DateInterval::between(wall(10, 0), wall(12, 0)), wall(12, 0)},
                {heard(wall(10, 8), wall(10, 9), "Buds", 60.0), heard(wall(10, 10), wall(10, 11), "Buds", 80.0),
                 heard(wall(10, 12), wall(10, 13), "Buds"), heard(wall(11, 8), wall(11, 9), "Buds")})
            .analysis;
    const double expected = 10.0 * std::log10((1e6 + 1e8) / 2);
    EXPECT_NEAR(*analysis.buckets[0].averageLevel, expected, 1e-9);
    EXPECT_EQ(analysis.buckets[0].duration, 3 * 3600);
    EXPECT_FALSE(analysis.buckets[1].averageLevel);
    EXPECT_EQ(analysis.buckets[1].duration, 3600);
}

// An analysis without any listening keeps its full shape: 24 hourly zeros, one zero per day and a
// trend that is present but empty. A future week still has its 7 buckets, whereas an empty or
// reversed range has none.
TEST(StatsAnalyzer, EmptyAndUnbegunPeriods) {
    const auto shanghai = calendarIn("Asia/Shanghai");
    const Date monday = wallClock(shanghai, 2024, 6, 3);
    const Date lastWeek = wallClock(shanghai, 2024, 5, 28, 9);
    // The first record lies inside the comparison week, so previousDuration stays absent here
    // because the period itself has no listening, not because the earlier week is empty. The
    // second lies in the week but after now in the last case.
    const auto records = std::vector{heard(lastWeek, lastWeek + 3600), heard(monday + 3600, monday + 7200)};
    const DateInterval week = DateInterval::between(monday, wallClock(shanghai, 2024, 6, 10));
    const DateInterval previousWeek = DateInterval::between(wallClock(shanghai, 2024, 5, 27), monday);
    struct Case {
        std::string name;
        DateInterval range;
        Date now;
        std::size_t buckets;
    };
    const std::vector<Case> cases{
        {"a range that ends where it starts", DateInterval{monday, 0}, monday + 86400, 0},
        {"a reversed range", DateInterval{monday, -86400}, monday + 86400, 0},
        {"now before the range", week, monday - 60, 7},
    };
    for (const auto& c : cases) {
        const auto analysis = analyse(Period{shanghai, c.range, c.now, false, previousWeek, true}, records).analysis;
        EXPECT_EQ(analysis.buckets.size(), c.buckets) << c.name;
        for (const auto& bucket : analysis.buckets) {
            EXPECT_TRUE(bucket.future) << c.name;
            EXPECT_FALSE(bucket.duration) << c.name;
            EXPECT_EQ(bucket.sessionCount, 0) << c.name;
            EXPECT_EQ(bucket.elapsedDays, 0) << c.name;
        }
        EXPECT_EQ(analysis.days, std::vector<double>(c.buckets, 0.0)) << c.name;
        EXPECT_EQ(analysis.summary.duration, 0) << c.name;
        EXPECT_EQ(analysis.hourlyDistribution, std::vector<double>(24, 0.0)) << c.name;
        EXPECT_EQ(analysis.trendHours->size(), 0U) << c.name;
        EXPECT_FALSE(analysis.previousDuration) << c.name;
        EXPECT_TRUE(analysis.dailyDeviceCatalog.empty()) << c.name;
    }
}

TEST(StatsAnalyzer, PreviousDurationIsAbsentRatherThanZero) {
    const auto shanghai = calendarIn("Asia/Shanghai");
    const auto wall = [&](int day, int hour) { return wallClock(shanghai, 2024, 6, day, hour); };
    const DateInterval week = DateInterval::between(wall(3, 0), wall(10, 0));
    // Five days before 1 June is 27 May, the Monday of the week before. Fixed 86400 s days are
    // exact here because Shanghai does not change its clocks in that span.
    const DateInterval previousWeek = DateInterval::between(wall(1, 0) - 5 * 86400, wall(3, 0));
    const auto thisWeek = heard(wall(4, 8), wall(4, 9));
    const auto lastWeek = heard(wall(1, 8), wall(1, 8) + 600);
    struct Case {
        std::string name;
        std::vector<ListeningRecord> records;
        std::optional<DateInterval> comparison;
        std::optional<double> expected;
    };
    // A figure appears when a comparison is given and both ranges contain listening. If either
    // total is empty the result is absent, which differs from 0: it says that there is nothing to
    // compare.
    const std::vector<Case> cases{
        {"both periods listened", {thisWeek, lastWeek}, previousWeek, 600},
        {"no comparison asked for", {thisWeek, lastWeek}, std::nullopt, std::nullopt},
        {"nothing in the comparison range", {thisWeek}, previousWeek, std::nullopt},
        {"nothing in the period", {lastWeek}, previousWeek, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto analysis = analyse(Period{shanghai, week, wall(5, 0), false, c.comparison}, c.records).analysis;
        EXPECT_EQ(analysis.previousDuration, c.expected) << c.name;
    }
}

TEST(StatsAnalyzer, DaysFollowMidnightWhereADaylightSavingChangeSkipsIt) {
    const auto santiago = calendarIn("America/Santiago");
    const auto wall = [&](int month, int day, int hour, int minute = 0) {
        return wallClock(santiago, 2024, month, day, hour, minute);
    };
    // 2024-09-08 begins at 01:00; the days after it begin at midnight again.
    const std::vector<ListeningRecord> records{
        heard(wall(9, 9, 0, 15), wall(9, 9, 0, 45)),
        heard(wall(9, 30, 23, 30), wall(9, 30, 23, 50)),
        heard(wall(10, 1, 0, 15), wall(10, 1, 0, 40)),
    };
    const auto month = interval(santiago, CalendarComponent::month, wall(9, 15, 12));
    const auto daily = analyse(Period{santiago, month, wall(10, 5, 0)}, records).analysis;
    ASSERT_EQ(daily.buckets.size(), 30U);
    EXPECT_EQ(daily.buckets[7].start, santiago.startOfDay(wall(9, 8, 12)));
    EXPECT_EQ(daily.buckets[7].end, wall(9, 9, 0));
    for (std::size_t day = 8; day < 30; ++day) {
        EXPECT_EQ(daily.buckets[day].start, wall(9, static_cast<int>(day + 1), 0)) << day;
    }
    EXPECT_EQ(daily.days[7], 0);
    EXPECT_EQ(daily.days[8], 1800);
    EXPECT_EQ(daily.buckets[8].sessionCount, 1);
    // The 20 minutes on the evening of 30 September; the 25 minutes after midnight belong to
    // October and are outside this range.
    EXPECT_EQ(daily.days[29], 1200);

    const auto annual =
        analyse(Period{santiago, interval(santiago, CalendarComponent::year, wall(9, 15, 12)), wall(10, 5, 0), true},
                records)
            .analysis;
    EXPECT_EQ(annual.buckets[8].duration, 1800 + 1200);
    EXPECT_EQ(annual.buckets[8].recordedDays, 2);
    EXPECT_EQ(annual.buckets[9].duration, 1500);
    // Now is exactly midnight at the start of 5 October. That day has not begun to pass, so 4 days
    // have elapsed.
    EXPECT_EQ(annual.buckets[9].elapsedDays, 4);
}

// The comparison covers as much of the previous period as has passed of this one: noon on
// Wednesday is 2 days and 12 hours, so it ends on the previous Wednesday at noon. It is cut where
// the previous period ends, as on 31 March, when 30 days would overrun February. At or before the
// period's start nothing has passed and there is no range.
TEST(StatsAnalyzer, ComparisonRanges) {
    const auto shanghai = calendarIn("Asia/Shanghai");
    const auto wall = [&](int year, int month, int day, int hour = 0) {
        return wallClock(shanghai, year, month, day, hour);
    };
    struct Case {
        std::string name;
        CalendarComponent period;
        Date periodDate;
        Date now;
        std::optional<DateInterval> expected;
    };
    // For a finished period the whole previous one is taken, not an equal number of days: the 29
    // days of February 2024 would reach only 30 January, yet the expected range runs to 1
    // February.
    const std::vector<Case> cases{
        {"Wednesday noon of a week", CalendarComponent::weekOfYear, wall(2024, 6, 3), wall(2024, 6, 5, 12),
         DateInterval::between(wall(2024, 5, 27), wall(2024, 5, 29, 12))},
        {"March 15 noon of a month", CalendarComponent::month, wall(2023, 3, 1), wall(2023, 3, 15, 12),
         DateInterval::between(wall(2023, 2, 1), wall(2023, 2, 15, 12))},
        {"March 31 of a month: all of February", CalendarComponent::month, wall(2023, 3, 1), wall(2023, 3, 31, 10),
         DateInterval::between(wall(2023, 2, 1), wall(2023, 3, 1))},
        {"March 1 of a leap year: 60 days", CalendarComponent::year, wall(2024, 1, 1), wall(2024, 3, 1),
         DateInterval::between(wall(2023, 1, 1), wall(2023, 3, 2))},
        {"now at the period's start", CalendarComponent::weekOfYear, wall(2024, 6, 3), wall(2024, 6, 3), std::nullopt},
        {"now before the period", CalendarComponent::weekOfYear, wall(2024, 6, 3), wall(2024, 6, 1), std::nullopt},
        {"the period is over", CalendarComponent::month, wall(2024, 2, 1), wall(2024, 3, 5),
         DateInterval::between(wall(2024, 1, 1), wall(2024, 2, 1))},
        {"now exactly at the period's end", CalendarComponent::month, wall(2024, 2, 1), wall(2024, 3, 1),
         DateInterval::between(wall(2024, 1, 1), wall(2024, 2, 1))},
    };
    for (const auto& c : cases) {
        const auto period = interval(shanghai, c.period, c.periodDate);
        EXPECT_EQ(StatsAnalyzer::comparisonRange(period, c.period, shanghai, c.now), c.expected) << c.name;
    }
}

// The two cases together fix the order of the steps. Adding everything in wall time would end the
// spring case at 10:00 instead of 11:00. Adding everything as elapsed seconds would end the autumn
// case at 11:00 instead of 12:00, because of the extra hour on 27 October.
TEST(StatsAnalyzer, ComparisonAddsDaysInWallTimeThenHoursInAbsoluteTime) {
    const auto berlin = calendarIn("Europe/Berlin");
    const auto wall = [&](int month, int day, int hour = 0) { return wallClock(berlin, 2024, month, day, hour); };
    struct Case {
        std::string name;
        CalendarComponent period;
        Date now;
        DateInterval expected;
    };
    const std::vector<Case> cases{
        // 6 days and 10 hours: Monday 25 March + 6 days is Sunday 00:00, and 10 hours later the clock
        // has skipped 02:00, so it shows 11:00.
        {"hours across the spring change", CalendarComponent::weekOfYear, wall(4, 7, 10),
         DateInterval::between(wall(3, 25), wall(3, 31, 11))},
        // 27 days and 12 hours: 1 October + 27 days is 28 October 00:00 on the wall, across the 25-hour
        // 27 October.
        {"days across the autumn change", CalendarComponent::month, wall(11, 28, 12),
         DateInterval::between(wall(10, 1), wall(10, 28, 12))},
    };
    for (const auto& c : cases) {
        const auto period = interval(berlin, c.period, c.now);
        EXPECT_EQ(StatsAnalyzer::comparisonRange(period, c.period, berlin, c.now), c.expected) << c.name;
    }
}

TEST(StatsAnalyzer, RangesThatLeaveTheCalendarStillEnd) {
    // The calendar forms no dates beyond 2^52 ms from 1970: the first day it cannot start from runs to
    // the range's end, and so does the last month; the trend stops.
    const auto utc = Calendar::gregorianUTC();
    const Date edge = Date::fromUnixSeconds(std::ldexp(1.0, 52) / 1000);
    struct Case {
        std::string name;
        DateInterval range;
        std::size_t days;
    };
    // Crossing the edge gives the two days before it, the day that contains it and one last entry
    // for the rest of the range. Beyond the edge the whole range, four days long, is a single
    // entry.
    const std::vector<Case> cases{
        {"crossing the edge", DateInterval::between(utc.startOfDay(edge) - 2 * 86400.0, edge + 5 * 86400.0), 4},
        {"beyond the edge", DateInterval::between(edge + 86400, edge + 5 * 86400.0), 1},
    };
    for (const auto& c : cases) {
        for (const bool annual : {false, true}) {
            // A day and a half after the start, so the record in the second hour counts in full
            // and the trend can hold 36 hours at most.
            const Date now = c.range.start + 86400 * 1.5;
            const auto analysis =
                analyse(Period{.calendar = utc, .range = c.range, .now = now, .annual = annual, .trend = true},
                        {heard(c.range.start + 3600, c.range.start + 7200)})
                    .analysis;
            EXPECT_EQ(analysis.days.size(), c.days) << c.name;
            ASSERT_FALSE(analysis.buckets.empty()) << c.name;
            // Whatever the calendar cannot divide, the buckets still cover the range from its
            // exact start to its exact end, and no listening is lost from the summary.
            EXPECT_EQ(analysis.buckets.front().start, c.range.start) << c.name;
            EXPECT_EQ(analysis.buckets.back().end, c.range.end()) << c.name;
            EXPECT_EQ(analysis.summary.duration, 3600) << c.name;
            EXPECT_LE(analysis.trendHours->size(), 36U) << c.name;
        }
    }
}

TEST(StatsAnalyzer, AStopMidRunThrowsAtEveryCheck) {
    const auto shanghai = calendarIn("Asia/Shanghai");
    const Date start = wallClock(shanghai, 2024, 1, 1);
    std::vector<ListeningRecord> records;
    // The records alternate between two devices with gaps of 40 minutes, so none of them join and
    // the run has plenty of separate pieces to work through.
    for (int i = 0; i < 3000; ++i) {
        const Date begin = start + i * 3000.0;
        records.push_back(heard(begin, begin + 600, i % 2 == 0 ? "Buds" : "Cans"));
    }
    const auto range = interval(shanghai, CalendarComponent::year, start);
    const Date now = wallClock(shanghai, 2024, 6, 1);
    const auto comparison = StatsAnalyzer::comparisonRange(range, CalendarComponent::year, shanghai, now);
    const auto buildAsking = [&](const CancellationPredicate& cancellation) {
        return StatsAnalyzer::build(
            records, range, false, shanghai, now, comparison, true,
            [](const ListeningRecord&) { return std::string("name"); }, cancellation);
    };

    // The first run never stops and counts how often the predicate is asked. Later runs repeat the
    // same input and say stop from the first, second and each further question up to that count,
    // so every one of those checks must end in the exception. This relies on equal input leading
    // to equal numbers of questions.
    int questions = 0;
    buildAsking([&] {
        ++questions;
        return false;
    });
    // Guards the loop below: with few or no questions it would pass while testing next to nothing.
    ASSERT_GT(questions, 10);
    for (int stopAt = 1; stopAt <= questions; ++stopAt) {
        int asked = 0;
        EXPECT_THROW(buildAsking([&] { return ++asked >= stopAt; }), CancellationError) << stopAt;
    }

    // A stop requested from the naming callback, in the middle of the run.
    std::stop_source source;
    // The stop comes while a device is being named, and the callback still returns normally. The
    // exception therefore shows that the token is asked again after naming has begun.
    EXPECT_THROW(StatsAnalyzer::build(
                     records, range, false, shanghai, now, comparison, false,
                     [&](const ListeningRecord&) {
                         source.request_stop();
                         return std::string("name");
                     },
                     Cancellation::whenStopRequested(source.get_token())),
                 CancellationError);
}

// Ten thousand years of days are millions of entries: a cancel must be seen while they are listed,
// not after. The heap in use when the predicate is asked the second time shows how far the run got.
TEST(StatsAnalyzer, ACancelIsSeenWhileTheDaysOfAHugeRangeAreListed) {
    const auto utc = Calendar::gregorianUTC();
    const Date now = wallClock(utc, 2024, 3, 10);
    // 365.2425 days is the mean Gregorian year, so the range holds about 3.65 million days.
    const auto range = DateInterval::between(now - 10000 * 365.2425 * 86400, now);
    // glibc counts large blocks that it maps separately in hblkhd and the rest in uordblks, so a
    // growing list could be missed if only one were read. The sum is signed, so a heap that shrank
    // between the questions gives a negative difference instead of wrapping round.
    const auto heapInUse = [] {
        const auto info = mallinfo2();
        return static_cast<long long>(info.uordblks + info.hblkhd);
    };
    for (const bool annual : {false, true}) {
        int asked = 0;
        long long heapAtFirst = 0;
        long long heapAtSecond = 0;
        EXPECT_THROW(StatsAnalyzer::build(
                         {}, range, annual, utc, now, std::nullopt, false,
                         [](const ListeningRecord&) { return std::string("name"); },
                         [&] {
                             (++asked == 1 ? heapAtFirst : heapAtSecond) = heapInUse();
                             return asked >= 2;
                         }),
                     CancellationError);
        // At eight bytes a day the full list would take about 29 MB, far above this limit of 1
        // MiB, so a run that lists all the days before asking again fails here.
        EXPECT_LT(heapAtSecond - heapAtFirst, 1 << 20) << annual;
    }
}

}  // namespace
}  // namespace hushtally
