/*
 * Checks the listening history of one headphone, computed from records that may also hold others.
 * Three entry points take such records: build gives the full history with recent days,
 * buildForShare a history for one range plus a total that counts other headphones too, and process
 * the intervals, sessions and per-day sums. Expected values follow the records through cutting at
 * now and at local day starts, selection by key, and grouping into days, hours, sessions and
 * playback devices. Calendars and now are passed in rather than taken from the machine. The last
 * test makes the cancellation predicate say yes at successive questions.
 */
#include "stats/DeviceHistoryAnalyzer.h"

#include "sessions/SessionBuilder.h"

#include "core/support/WallClock.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <tuple>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace hushtally {

namespace {

using fixtures::wallClock;
using Usage = DeviceHistoryAnalysis::PlaybackDeviceUsage;

Calendar calendarIn(std::string_view zone) { return Calendar::gregorian(zone).value(); }

// Listening on a headphone whose device key is its stored device text, played on a source that names
// itself by the given fields.
ListeningRecord heard(Date start, Date end, const std::string& device = "Buds",
                      std::optional<std::string> productType = std::nullopt,
                      std::optional<std::string> sourceName = std::nullopt) {
    ListeningRecord record{
        .id = device + "@" + std::to_string(start.timeIntervalSinceReferenceDate), .start = start, .end = end};
    record.device = device;
    record.sourceProductType = productType;
    record.sourceName = sourceName;
    return record;
}

DeviceHistoryAnalysis build(const std::vector<ListeningRecord>& records, const Calendar& calendar, Date now,
                            std::optional<Date> startDate = std::nullopt,
                            std::optional<DateInterval> distributionRange = std::nullopt) {
    return DeviceHistoryAnalyzer::build(records, "Buds", startDate, distributionRange, calendar, now,
                                        Cancellation::never());
}

// An absent duration becomes -1, so a day without listening stays distinguishable from a day with
// a measured 0.
std::vector<double> bucketDurations(const DeviceHistoryAnalysis& history) {
    std::vector<double> durations;
    for (const auto& bucket : history.recentDays) {
        durations.push_back(bucket.duration.value_or(-1));
    }
    return durations;
}

// Nothing of the headphone was analysed; the recent days run as whole consecutive days up to today.
void expectNothingHeard(const DeviceHistoryAnalysis& history, const Calendar& calendar, Date now,
                        std::size_t recentDays) {
    EXPECT_EQ(history.summary.duration, 0);
    EXPECT_EQ(history.summary.longest, 0);
    EXPECT_FALSE(history.summary.longestInterval);
    EXPECT_FALSE(history.summary.level);
    EXPECT_EQ(history.summary.levelDuration, 0);
    EXPECT_FALSE(history.summary.below65Duration);
    EXPECT_EQ(history.summary.bands, std::vector<double>(3, 0.0));
    EXPECT_TRUE(history.summary.devices.empty());
    EXPECT_TRUE(history.playbackDevices.empty());
    EXPECT_EQ(history.unattributedPlaybackDuration, 0);
    EXPECT_EQ(history.sessionCount, 0);
    EXPECT_EQ(history.longest, 0);
    EXPECT_EQ(history.recordedDays, 0);
    EXPECT_FALSE(history.first);
    EXPECT_FALSE(history.last);
    EXPECT_FALSE(history.firstSession);
    EXPECT_FALSE(history.lastSession);
    EXPECT_EQ(history.hourlyDistribution, std::vector<double>(24, 0.0));
    ASSERT_EQ(history.recentDays.size(), recentDays);
    // Walks back from the start of the day after now. With now on 20 June at 15:30 the last bucket
    // has to end on 21 June at 0:00 and start on 20 June, and that start is the end required of
    // the bucket before it, so a hole or an overlap fails. Stepping by calendar day instead of
    // 86400 s keeps this right for days of another length.
    Date expectedEnd = calendar.dateByAdding(CalendarComponent::day, 1, calendar.startOfDay(now)).value();
    for (auto bucket = history.recentDays.rbegin(); bucket != history.recentDays.rend(); ++bucket) {
        EXPECT_EQ(bucket->end, expectedEnd);
        EXPECT_EQ(bucket->start, calendar.dateByAdding(CalendarComponent::day, -1, bucket->end).value());
        EXPECT_FALSE(bucket->duration);
        EXPECT_FALSE(bucket->future);
        expectedEnd = bucket->start;
    }
}

TEST(DeviceHistoryAnalyzer, NothingOfTheHeadphoneGivesAnEmptyHistory) {
    const auto shanghai = calendarIn("Asia/Shanghai");
    const auto wall = [&](int day, int hour, int minute = 0) {
        return wallClock(shanghai, 2024, 6, day, hour, minute);
    };
    const Date now = wall(20, 15, 30);
    const std::vector<ListeningRecord> elsewhere{heard(wall(18, 9), wall(18, 10), "buds"),
                                                 heard(wall(19, 9), wall(19, 10), "Buds ")};
    const std::vector<ListeningRecord> earlier{heard(wall(18, 9), wall(18, 10))};
    const std::vector<ListeningRecord> later{heard(wall(21, 9), wall(21, 10))};
    struct Case {
        const char* name;
        std::vector<ListeningRecord> records;
        std::optional<Date> startDate;
        std::size_t recentDays;
    };
    // Without a start there are 30 recent days. A start inside them shortens the list, counted in
    // whole days up to today: 10 June at 18:00 gives the 10th to the 20th, 11 days, 19 June gives
    // 2, and a start after today leaves none.
    const std::vector<Case> cases{
        {"no records", {}, std::nullopt, 30},
        {"no records, start ten days ago", {}, wall(10, 18), 11},
        {"only other keys (exact match)", elsewhere, std::nullopt, 30},
        {"start after the last record", earlier, wall(19, 0), 2},
        {"start after now", earlier, wall(21, 12), 0},
        {"records after now", later, std::nullopt, 30},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        expectNothingHeard(build(test.records, shanghai, now, test.startDate), shanghai, now, test.recentDays);
    }
}

TEST(DeviceHistoryAnalyzer, DaysSplitAtMidnightAndRecentDaysEndToday) {
    const auto shanghai = calendarIn("Asia/Shanghai");
    const auto wall = [&](int day, int hour, int minute = 0) {
        return wallClock(shanghai, 2024, 6, day, hour, minute);
    };
    const Date now = wall(20, 8);
    const std::vector<ListeningRecord> records{
        heard(wallClock(shanghai, 2024, 5, 1, 10), wallClock(shanghai, 2024, 5, 1, 11)),  // before the 30 days
        heard(wall(18, 23, 30), wall(19, 0, 45), "Buds", std::nullopt, std::string("Kitchen iPhone")),
        heard(wall(20, 7), wall(20, 9)),  // cut at now
    };
    const auto history = build(records, shanghai, now);

    EXPECT_EQ(history.recordedDays, 4);
    EXPECT_EQ(history.summary.duration, 3600 + 4500 + 3600);
    // Thirty days ending on 20 June begin on 22 May, so index 29 is the 20th, 28 the 19th and 27
    // the 18th. The record from 1 May has no bucket, though it counts in the total, the recorded
    // days and the hours below.
    std::vector<double> expected(30, -1);
    // The record from 23:30 to 0:45 is split at midnight into 1800 s on the 18th and 2700 s on the
    // 19th; the last one is cut from 9:00 back to now at 8:00, leaving 3600 s.
    expected[27] = 1800;
    expected[28] = 2700;
    expected[29] = 3600;
    EXPECT_EQ(bucketDurations(history), expected);
    EXPECT_EQ(history.recentDays.back().start, wall(20, 0));
    EXPECT_EQ(history.recentDays.front().start, wallClock(shanghai, 2024, 5, 22));

    std::vector<double> hours(24, 0);
    hours[10] = 3600;
    hours[23] = 1800;
    hours[0] = 2700;
    hours[7] = 3600;
    EXPECT_EQ(history.hourlyDistribution, hours);

    const auto processed =
        DeviceHistoryAnalyzer::process(records, "Buds", std::nullopt, shanghai, now, Cancellation::never());
    EXPECT_EQ(
        processed.dailyDuration,
        (std::map<Date, double>{
            {wallClock(shanghai, 2024, 5, 1), 3600}, {wall(18, 0), 1800}, {wall(19, 0), 2700}, {wall(20, 0), 3600}}));
}

TEST(DeviceHistoryAnalyzer, PlaybackDevicesByKeyWithTheFirstNameAndModel) {
    const auto utc = Calendar::gregorianUTC();
    const auto at = [&](int hour, int minute = 0) { return wallClock(utc, 2024, 6, 3, hour, minute); };
    const auto playedOn = [&](int hour, double minutes, std::optional<std::string> type,
                              std::optional<std::string> name) {
        return heard(at(hour), at(hour) + minutes * 60, "Buds", std::move(type), std::move(name));
    };
    const std::vector<ListeningRecord> records{
        playedOn(1, 10, "iPhone15,2", "Kitchen iPhone"),
        playedOn(2, 20, "iPhone15,2", "Work iPhone"),
        playedOn(3, 15, std::nullopt, "Kitchen iPhone"),
        playedOn(4, 15, " iPad13,1 ", std::nullopt),           // the key keeps the spaces, the model does not
        playedOn(5, 15, "iPad13,1", "My iPad"),                // another key
        playedOn(6, 15, "Watch9,9", "Wrist watch"),            // not listed: a name, no model
        playedOn(7, 5, std::nullopt, "Living room"),           // names no Apple device
        playedOn(8, 7, "Pixel8", "Bob"),                       // neither field names one
        playedOn(9, 11, std::nullopt, std::nullopt),           // no source
        playedOn(10, 1, "iPhone15,2", "Living room"),          // the family names it
        heard(at(11), at(12), "Cans", "Mac14,2", "Desk Mac"),  // another headphone
    };
    const auto history = build(records, utc, at(23));

    // Sorted by duration, longest first, and ties by key in character code order: the four devices
    // with 15 minutes follow as space, K, W and i, since capitals come before small letters.
    // iPhone15,2 has 10 + 20 + 1 = 31 minutes and keeps the name of its first record. Without a
    // source name the model doubles as the name.
    const std::vector<std::tuple<std::string, std::string, std::optional<std::string>, double>> expected{
        {"iPhone15,2", "Kitchen iPhone", "iPhone 14 Pro", 31 * 60},
        {" iPad13,1 ", "iPad Air (4th generation)", "iPad Air (4th generation)", 15 * 60},
        {"Kitchen iPhone", "Kitchen iPhone", std::nullopt, 15 * 60},
        {"Watch9,9", "Wrist watch", std::nullopt, 15 * 60},
        {"iPad13,1", "My iPad", "iPad Air (4th generation)", 15 * 60},
    };
    std::vector<std::tuple<std::string, std::string, std::optional<std::string>, double>> actual;
    for (const auto& usage : history.playbackDevices) {
        actual.emplace_back(usage.key, usage.name, usage.model, usage.duration);
    }
    EXPECT_EQ(actual, expected);
    // A source that names no Apple device goes here, together with listening that has no source:
    // 23 minutes. The 91 minutes listed above and these make up the 114 minutes of the summary, so
    // no time is lost or counted twice.
    EXPECT_EQ(history.unattributedPlaybackDuration, (5 + 7 + 11) * 60);
    EXPECT_EQ(history.summary.duration, (10 + 20 + 15 * 4 + 5 + 7 + 11 + 1) * 60);
}

TEST(DeviceHistoryAnalyzer, SessionsJoinOnlyTouchingFragments) {
    const auto utc = Calendar::gregorianUTC();
    const auto at = [&](int day, int hour, int minute = 0) { return wallClock(utc, 2024, 6, day, hour, minute); };
    const Date now = at(5, 12);
    struct Case {
        const char* name;
        std::vector<ListeningRecord> records;
        std::int64_t sessions;
        double longest;
        DateInterval firstSession;
        DateInterval lastSession;
    };
    // Two minutes exceed the 60 s pause that fitting fills, so those records stay apart. In the
    // last case Cans plays from 10:30 to 10:40 and touches both Buds records, yet it neither joins
    // them nor counts as a session; the longest is the first with 1800 s against 1200 s.
    const std::vector<Case> cases{
        {"touching",
         {heard(at(3, 10), at(3, 10, 30)), heard(at(3, 10, 30), at(3, 11))},
         1,
         3600,
         DateInterval::between(at(3, 10), at(3, 11)),
         DateInterval::between(at(3, 10), at(3, 11))},
        {"two minutes apart",
         {heard(at(3, 10), at(3, 10, 30)), heard(at(3, 10, 32), at(3, 11, 2)), heard(at(4, 9), at(4, 9, 20))},
         3,
         1800,
         DateInterval::between(at(3, 10), at(3, 10, 30)),
         DateInterval::between(at(4, 9), at(4, 9, 20))},
        {"another headphone between",
         {heard(at(3, 10), at(3, 10, 30)), heard(at(3, 10, 30), at(3, 10, 40), "Cans"),
          heard(at(3, 10, 40), at(3, 11))},
         2,
         1800,
         DateInterval::between(at(3, 10), at(3, 10, 30)),
         DateInterval::between(at(3, 10, 40), at(3, 11))},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto history = build(test.records, utc, now);
        EXPECT_EQ(history.sessionCount, test.sessions);
        EXPECT_EQ(history.longest, test.longest);
        ASSERT_TRUE(history.firstSession && history.lastSession);
        EXPECT_EQ(history.firstSession->interval(), test.firstSession);
        EXPECT_EQ(history.lastSession->interval(), test.lastSession);
        EXPECT_EQ(history.first, test.firstSession.start);
        EXPECT_EQ(history.last, test.lastSession.end());
        EXPECT_EQ(history.firstSession->deviceKey, "Buds");
        EXPECT_FALSE(history.firstSession->playbackSources);

        const auto processed =
            DeviceHistoryAnalyzer::process(test.records, "Buds", std::nullopt, utc, now, Cancellation::never());
        ASSERT_EQ(processed.sessions.size(), static_cast<std::size_t>(test.sessions));
        EXPECT_EQ(processed.sessions.front().interval(), test.lastSession);  // newest first
        EXPECT_EQ(processed.summary.duration, history.summary.duration);
        EXPECT_EQ(processed.summary.devices, history.summary.devices);
    }
}

TEST(DeviceHistoryAnalyzer, BuildStartsAtTheStartDaysMidnightWhileShareAndProcessKeepTheExactStart) {
    const auto shanghai = calendarIn("Asia/Shanghai");
    const auto today = [&](int hour, int minute = 0) { return wallClock(shanghai, 2024, 6, 20, hour, minute); };
    const Date now = today(17);
    const Date afternoon = today(15);
    const std::vector<ListeningRecord> records{
        heard(today(14), today(16), "Buds", "iPhone15,2", "Kitchen iPhone"),
        heard(today(16), today(16, 30), "Cans"),
        heard(today(16, 30), today(18), "Buds"),  // cut at now
        heard(today(12), today(13), "Cans"),
    };

    // The start of 15:00 is moved back to midnight, so the record from 14:00 counts in full with
    // 7200 s. The one from 16:30 is cut at now, 17:00, and adds 1800 s.
    const auto history = build(records, shanghai, now, afternoon);
    EXPECT_EQ(history.summary.duration, 7200 + 1800);
    ASSERT_EQ(history.recentDays.size(), 1U);
    EXPECT_EQ(history.recentDays[0].start, today(0));
    EXPECT_EQ(history.recentDays[0].duration, 9000);

    // Here the range begins at exactly 15:00 and its end of 18:00 lies past now. total covers both
    // headphones: Buds from 15:00 to 16:00, Cans for 30 minutes and Buds from 16:30 to 17:00. The
    // Cans record at noon lies before the range.
    const auto share = DeviceHistoryAnalyzer::buildForShare(
        records, "Buds", DateInterval::between(afternoon, today(18)), shanghai, now, Cancellation::never());
    EXPECT_EQ(share.total, 3600 + 1800 + 1800);
    EXPECT_EQ(share.history.summary.duration, 3600 + 1800);
    EXPECT_EQ(share.history.summary.devices.size(), 1U);
    EXPECT_TRUE(share.history.recentDays.empty());
    EXPECT_EQ(share.history.recordedDays, 1);
    EXPECT_EQ(share.history.sessionCount, 2);
    ASSERT_EQ(share.history.playbackDevices.size(), 1U);
    EXPECT_EQ(share.history.playbackDevices[0].duration, 3600);
    EXPECT_EQ(share.history.unattributedPlaybackDuration, 1800);

    const auto processed =
        DeviceHistoryAnalyzer::process(records, "Buds", afternoon, shanghai, now, Cancellation::never());
    // The ends show both limits at work: the first interval starts at the exact start rather than
    // at 14:00, and the second ends at now rather than at 18:00.
    ASSERT_EQ(processed.intervals.size(), 2U);
    EXPECT_EQ(processed.intervals[0].start, afternoon);
    EXPECT_EQ(processed.intervals[1].end, now);
    EXPECT_EQ(processed.summary.duration, 3600 + 1800);
    EXPECT_EQ(processed.playbackDeviceDurations.at("iPhone15,2").duration, 3600);
    EXPECT_EQ(processed.unattributedPlaybackDuration, 1800);
}

// Listening runs from 9:30 to 11:30 and the range from 10:00 to 11:00, so just hour 10 is filled.
// The half hours at 9 and 11 leave the distribution but stay in the summary and the day's bucket,
// which keep the full 7200 s.
TEST(DeviceHistoryAnalyzer, DistributionRangeLimitsOnlyTheHoursOfTheDay) {
    const auto utc = Calendar::gregorianUTC();
    const auto at = [&](int hour, int minute = 0) { return wallClock(utc, 2024, 6, 3, hour, minute); };
    const auto history =
        build({heard(at(9, 30), at(11, 30))}, utc, at(20), std::nullopt, DateInterval::between(at(10), at(11)));
    std::vector<double> hours(24, 0);
    hours[10] = 3600;
    EXPECT_EQ(history.hourlyDistribution, hours);
    EXPECT_EQ(history.summary.duration, 7200);
    EXPECT_EQ(history.recentDays.back().duration, 7200);
}

TEST(DeviceHistoryAnalyzer, DaysFollowMidnightWhereADaylightSavingChangeSkipsIt) {
    const auto santiago = calendarIn("America/Santiago");
    const auto wall = [&](int day, int hour, int minute = 0) {
        return wallClock(santiago, 2024, 9, day, hour, minute);
    };
    // 2024-09-08 begins at 01:00; the days after it begin at midnight again.
    const Date dstDay = santiago.startOfDay(wall(8, 12));
    // The expectations below rest on the 8th starting at 1:00, so a differing time zone database
    // stops the test here.
    ASSERT_EQ(dstDay, wall(8, 1));
    // The short times after midnight are the sensitive ones. If days were stepped by 24 hours from
    // 1:00 on the 8th, the 0:00 to 0:45 part of the 9th would fall to the 8th, and the half hour
    // at 0:15 on the 10th to the 9th.
    const std::vector<ListeningRecord> records{
        heard(wall(7, 10), wall(7, 11)),
        heard(wall(8, 23, 30), wall(9, 0, 45)),
        heard(wall(10, 0, 15), wall(10, 0, 45)),
    };

    const auto later = build(records, santiago, wall(12, 9));
    const auto& days = later.recentDays;
    ASSERT_EQ(days.size(), 30U);
    for (std::size_t index = 0; index < days.size(); ++index) {
        // Each bucket must start where its own calendar day starts and end where the next one
        // starts. Today is the 12th, at index 29, so the 23-hour 8th sits at index 25 and ends at
        // midnight.
        EXPECT_EQ(days[index].start, santiago.startOfDay(days[index].start)) << index;
        EXPECT_EQ(days[index].end, index + 1 < days.size() ? days[index + 1].start : wall(13, 0)) << index;
    }
    EXPECT_EQ(days[25].start, wall(8, 1));
    EXPECT_EQ(days[25].duration, 1800);
    EXPECT_EQ(days[26].start, wall(9, 0));
    EXPECT_EQ(days[26].duration, 2700);
    EXPECT_EQ(days[27].duration, 1800);
    EXPECT_EQ(days[24].duration, 3600);
    EXPECT_EQ(later.recordedDays, 4);

    // Today begins at 01:00: the days before it still begin at midnight.
    const auto sameDay = build(records, santiago, wall(8, 12));
    ASSERT_EQ(sameDay.recentDays.size(), 30U);
    EXPECT_EQ(sameDay.recentDays[28].start, wall(7, 0));
    // The 7th ends at 1:00 on the 8th, yet lasts 24 hours, because the clock jumps from midnight
    // to 1:00.
    EXPECT_EQ(sameDay.recentDays[28].end, wall(8, 1));
    EXPECT_EQ(sameDay.recentDays[28].duration, 3600);
    EXPECT_EQ(sameDay.recentDays[27].start, wall(6, 0));
}

// The analyzer reports cancellation by throwing CancellationError, where fitting returns an empty
// list or false. The three entry points are first tried with a stop requested before the call.
TEST(DeviceHistoryAnalyzer, CancelledRunsReturnNothing) {
    const auto utc = Calendar::gregorianUTC();
    const Date now = wallClock(utc, 2024, 6, 3, 12);
    // A week-long record, the longest that fitting takes, cut into days one by one.
    const std::vector<ListeningRecord> records{heard(now - SessionBuilder::longestRecord, now),
                                               heard(now - 600, now, "Cans")};
    std::stop_source stop;
    stop.request_stop();
    const auto stopped = Cancellation::whenStopRequested(stop.get_token());
    EXPECT_THROW(DeviceHistoryAnalyzer::build(records, "Buds", std::nullopt, std::nullopt, utc, now, stopped),
                 CancellationError);
    EXPECT_THROW(DeviceHistoryAnalyzer::buildForShare(records, "Buds", DateInterval::between(now - 3600, now), utc, now,
                                                      stopped),
                 CancellationError);
    EXPECT_THROW(DeviceHistoryAnalyzer::process(records, "Buds", std::nullopt, utc, now, stopped), CancellationError);

    // Every day of the split asks, so a cancellation is seen within a day's step.
    int checks = 0;
    const CancellationPredicate counting = [&] {
        ++checks;
        return false;
    };
    const auto history = DeviceHistoryAnalyzer::build(records, "Buds", std::nullopt, std::nullopt, utc, now, counting);
    // A week ending on 3 June at noon starts on 27 May at noon and so touches 8 calendar days.
    EXPECT_EQ(history.recordedDays, 8);
    // A lower bound rather than an exact count: one question per day is required, and how often
    // the other steps ask is left open.
    EXPECT_GT(checks, 8);

    const int allChecks = checks;
    // allowedChecks runs up to allChecks - 1, so the yes falls in turn on each check from the
    // second to the last one an uncancelled run makes; the first is covered by the stopped runs
    // above.
    for (int allowedChecks = 1; allowedChecks < allChecks; ++allowedChecks) {
        SCOPED_TRACE(allowedChecks);
        checks = 0;
        // The answer stays yes once the limit is passed, so the count below shows that the run
        // stops asking at the first yes.
        const CancellationPredicate later = [&] { return ++checks > allowedChecks; };
        EXPECT_THROW(DeviceHistoryAnalyzer::build(records, "Buds", std::nullopt, std::nullopt, utc, now, later),
                     CancellationError);
        EXPECT_EQ(checks, allowedChecks + 1);
    }
}

}  // namespace
}  // namespace hushtally
