/*
 * Checks how a list of listening records is reduced to a longest day, session, streak and month
 * and a most worn device, counted in calendar days up to a given `now`. The tests make small
 * record lists through shared helpers, pass them to the analyzer and compare the result with
 * figures worked out by hand, or in one case with what the session builder returns. Times are
 * wall-clock times in a chosen calendar, so month ends and clock changes fall where a test needs
 * them. Two tests count the analyzer's cancellation checks and then cancel at chosen ones, and the
 * last fixes the JSON text.
 */
#include "stats/ListeningHighlights.h"

#include "core/support/WallClock.h"
#include "sessions/SessionBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hushtally {

// Readable failures: the JSON form, dates as seconds since the reference date.
template <class Value>
void printJson(const Value& value, std::ostream* out) {
    *out << Json::encode(value).value_or("(not encodable)");
}
// GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the
// namespace of the printed types. Inside the unnamed namespace below they would not be found, and
// failures would fall back to the default output.
void PrintTo(const ListeningHighlights& value, std::ostream* out) { printJson(value, out); }
void PrintTo(const ListeningHighlights::Day& value, std::ostream* out) { printJson(value, out); }
void PrintTo(const ListeningHighlights::Month& value, std::ostream* out) { printJson(value, out); }
void PrintTo(const ListeningHighlights::Streak& value, std::ostream* out) { printJson(value, out); }
void PrintTo(const ListeningHighlights::Device& value, std::ostream* out) { printJson(value, out); }

namespace {

using fixtures::wallClock;
using Highlights = ListeningHighlights;

const std::string unknown(ListeningRecord::unknownDeviceKey);

Calendar calendarIn(std::string_view zone) { return Calendar::gregorian(zone).value(); }

// A record whose device key is the stored device text (none: the unknown device).
ListeningRecord listening(const std::optional<std::string>& device, Date start, Date end) {
    // The id comes from the start time, so two records with the same start would share an id. Give
    // records in one list different starts.
    ListeningRecord record{.id = std::to_string(start.timeIntervalSinceReferenceDate), .start = start, .end = end};
    // Without a device the field keeps its default, which the analyzer is expected to report under
    // the unknown key.
    if (device) {
        record.device = *device;
    }
    return record;
}

// Builds an expected session without a level. The duration is simply end minus start, so this fits
// only sessions without uncounted pauses.
ListeningSession session(const std::string& device, Date start, Date end) {
    return ListeningSession{.deviceKey = device, .start = start, .end = end, .duration = end - start};
}

Highlights build(const std::vector<ListeningRecord>& records, const Calendar& calendar, Date now) {
    return ListeningHighlightsAnalyzer::build(records, calendar, now, Cancellation::never());
}

// Also requires `empty()` to return the same object on each call, which is why the addresses are
// compared as well as the values.
TEST(ListeningHighlights, NothingBeforeNowGivesTheEmptyValue) {
    const auto utc = Calendar::gregorianUTC();
    const Date now = wallClock(utc, 2024, 3, 10, 12);
    EXPECT_EQ(Highlights::empty(), Highlights{});
    EXPECT_EQ(&Highlights::empty(), &Highlights::empty());

    // No records at all; records that start exactly at `now` or later; and records before `now`
    // with zero or negative length. The second list shows that `now` itself is already outside the
    // counted time.
    const std::vector<std::vector<ListeningRecord>> cases{
        {},
        {listening("a", now, now + 600), listening("a", now + 600, now + 1200)},
        {listening("a", now - 600, now - 600), listening("a", now - 300, now - 900)},
    };
    for (const auto& records : cases) {
        EXPECT_EQ(build(records, utc, now), Highlights::empty()) << records.size() << " records";
    }
}

// One session from 23:00 to 01:00 across a month's end: two days of one hour, the first of them
// the longest day, a streak from the first day's start to the second's, and the earlier month.
TEST(ListeningHighlights, SessionAcrossMidnightAndMonthEnd) {
    const auto berlin = calendarIn("Europe/Berlin");
    const auto at = [&](int month, int day, int hour) { return wallClock(berlin, 2024, month, day, hour); };
    const std::vector<ListeningRecord> records{listening("a", at(1, 31, 23), at(2, 1, 1))};

    // The two hours fall as 3600 seconds in January and 3600 in February, so day and month are
    // ties that go to the older one. The device total is not split by midnight and stays at 7200.
    const Highlights expected{
        .longestDay = Highlights::Day{at(1, 31, 0), 3600},
        .longestSession = session("a", at(1, 31, 23), at(2, 1, 1)),
        .longestStreak = Highlights::Streak{at(1, 31, 0), at(2, 1, 0), 2},
        .longestMonth = Highlights::Month{at(1, 1, 0), 3600},
        .mostWornDevice = Highlights::Device{"a", 7200},
    };
    EXPECT_EQ(build(records, berlin, at(3, 1, 0)), expected);
}

// Only the part before `now` counts; a record that started earlier is cut there.
TEST(ListeningHighlights, NothingAfterNowCounts) {
    const auto utc = Calendar::gregorianUTC();
    const auto at = [&](int day, int hour) { return wallClock(utc, 2024, 3, day, hour); };
    const std::vector<ListeningRecord> records{listening("a", at(1, 10), at(1, 11)),
                                               listening("b", at(2, 10), at(2, 18)),
                                               listening("b", at(3, 10), at(3, 20))};
    // With `now` at 14:00 on 2 March, the 10:00 to 18:00 record shrinks from eight hours to four
    // and the ten-hour record on 3 March drops out. That leaves "a" with one hour and "b" with
    // four, five in the month, and a streak that ends on 2 March.
    const Highlights expected{
        .longestDay = Highlights::Day{at(2, 0), 4 * 3600},
        .longestSession = session("b", at(2, 10), at(2, 14)),
        .longestStreak = Highlights::Streak{at(1, 0), at(2, 0), 2},
        .longestMonth = Highlights::Month{at(1, 0), 5 * 3600},
        .mostWornDevice = Highlights::Device{"b", 4 * 3600},
    };
    EXPECT_EQ(build(records, utc, at(2, 14)), expected);
}

TEST(ListeningHighlights, LongestStreakIsTheEarliestOfTheLongestRuns) {
    const auto utc = Calendar::gregorianUTC();
    const auto day = [&](int month, int day) { return wallClock(utc, 2024, month, day); };
    // Puts one record from 01:00 to 02:00 on each given day, well inside the day, so the streak
    // depends only on which days are listed.
    const auto onDays = [&](std::vector<std::pair<int, int>> days) {
        std::vector<ListeningRecord> records;
        for (const auto& [month, d] : days) {
            records.push_back(listening("a", day(month, d) + 3600, day(month, d) + 7200));
        }
        return records;
    };
    struct Case {
        std::vector<std::pair<int, int>> days;
        Highlights::Streak expected;
    };
    // In order: two runs of two days, where the earlier wins; a later run of three that beats a
    // single earlier day; a lone day, whose run starts and ends on itself and counts 1; and a run
    // over the leap day, 28 February, 29 February, 1 March, which counts 3.
    const std::vector<Case> cases{
        {{{3, 1}, {3, 2}, {3, 4}, {3, 5}}, {day(3, 1), day(3, 2), 2}},
        {{{3, 1}, {3, 3}, {3, 4}, {3, 5}}, {day(3, 3), day(3, 5), 3}},
        {{{3, 7}}, {day(3, 7), day(3, 7), 1}},
        {{{2, 28}, {2, 29}, {3, 1}, {3, 9}}, {day(2, 28), day(3, 1), 3}},
    };
    for (const auto& c : cases) {
        const auto highlights = build(onDays(c.days), utc, day(4, 1));
        EXPECT_EQ(highlights.longestStreak, c.expected) << "first day " << c.days.front().second;
    }
}

// Two devices, each with one hour on one day, a month apart. "a" sorts first by key, "b" listened
// first: every tie goes to "b"'s older session, day, month and run.
TEST(ListeningHighlights, TiesKeepTheOlderCandidate) {
    const auto utc = Calendar::gregorianUTC();
    const auto at = [&](int month, int hour) { return wallClock(utc, 2024, month, 1, hour); };
    // The older record comes second in the list as well as second by key, so neither input order
    // nor key order can produce the expected result by accident.
    const std::vector<ListeningRecord> records{listening("a", at(4, 10), at(4, 11)),
                                               listening("b", at(3, 10), at(3, 11))};
    const Highlights expected{
        .longestDay = Highlights::Day{at(3, 0), 3600},
        .longestSession = session("b", at(3, 10), at(3, 11)),
        .longestStreak = Highlights::Streak{at(3, 0), at(3, 0), 1},
        .longestMonth = Highlights::Month{at(3, 0), 3600},
        .mostWornDevice = Highlights::Device{"b", 3600},
    };
    EXPECT_EQ(build(records, utc, at(5, 0)), expected);
}

// Overlapping sources with different levels and a short pause bridged by fitting: the longest
// session is the one the session builder makes from the fitted records, level included.
TEST(ListeningHighlights, LongestSessionIsTheSessionBuildersSession) {
    const auto utc = Calendar::gregorianUTC();
    const auto at = [&](int hour, int minute, int second = 0) {
        return wallClock(utc, 2024, 3, 1, hour, minute) + second;
    };
    const auto withLevel = [](ListeningRecord record, double decibels, const std::string& source) {
        record.decibels = decibels;
        record.sourceName = source;
        return record;
    };
    // For "a", 10:00 to 10:20 and 10:10 to 10:30 overlap, and 30 seconds separate 10:30 from the
    // last record. Joined, they span 40 minutes and beat the 35 minutes of "b"; without the bridge
    // the longest "a" stretch would be 30 minutes and "b" would win.
    const std::vector<ListeningRecord> records{
        withLevel(listening("b", at(11, 0), at(11, 35)), 75, "phone"),
        withLevel(listening("a", at(10, 0), at(10, 20)), 80, "phone"),
        withLevel(listening("a", at(10, 10), at(10, 30)), 60, "watch"),
        withLevel(listening("a", at(10, 30, 30), at(10, 40)), 70, "phone"),
    };
    const Date now = at(12, 0);
    // The window opens at the earliest start in the list, so fitting sees the same listening time
    // that the analyzer gets.
    const auto sessions = SessionBuilder::merge(
        SessionBuilder::fittedIntervals(records, DateInterval::between(at(10, 0), now), now, Cancellation::never()),
        true, false);
    // These assertions stop the test before a wrong session is used as the expectation: the size
    // guards the index, the interval confirms that index 1 is the "a" session, and the level check
    // keeps the later comparison from passing with both levels absent.
    ASSERT_EQ(sessions.size(), 2u);
    const ListeningSession& expected = sessions[1];
    ASSERT_EQ(expected.interval(), DateInterval::between(at(10, 0), at(10, 40)));
    ASSERT_TRUE(expected.level.has_value());

    const auto highlights = build(records, utc, now);
    EXPECT_EQ(highlights.longestSession, expected);
    // "a" has a single session, so its device total must equal that session's duration.
    EXPECT_EQ(highlights.mostWornDevice, (Highlights::Device{"a", expected.duration}));
}

TEST(ListeningHighlights, UnknownDeviceCountsForEverythingButTheMostWorn) {
    const auto utc = Calendar::gregorianUTC();
    const auto at = [&](int day, int hour) { return wallClock(utc, 2024, 3, day, hour); };
    const std::vector<ListeningRecord> records{listening(std::nullopt, at(1, 10), at(1, 12)),
                                               listening(std::nullopt, at(2, 10), at(2, 11))};
    // The unknown device has three hours in total and no rival, yet the most worn device stays
    // empty instead of naming the unknown key. The other four figures count its time as usual.
    const Highlights expected{
        .longestDay = Highlights::Day{at(1, 0), 7200},
        .longestSession = session(unknown, at(1, 10), at(1, 12)),
        .longestStreak = Highlights::Streak{at(1, 0), at(2, 0), 2},
        .longestMonth = Highlights::Month{at(1, 0), 3 * 3600},
        .mostWornDevice = std::nullopt,
    };
    EXPECT_EQ(build(records, utc, at(3, 0)), expected);
}

// In Santiago the clocks skipped midnight on 2024-09-08: that day runs from 01:00 to midnight. The
// next day still starts at midnight, so a session from 23:00 to 02:00 gives that day one hour and
// the next two, and the days before and after stay one run.
TEST(ListeningHighlights, DayWhoseMidnightWasSkippedIsOneDayEndingAtMidnight) {
    const auto santiago = calendarIn("America/Santiago");
    const auto at = [&](int day, int hour) { return wallClock(santiago, 2024, 9, day, hour); };
    // Confirms that the calendar's zone data has the skipped midnight; without it the figures
    // below would not exercise this case.
    ASSERT_EQ(santiago.startOfDay(at(8, 12)), at(8, 1));
    const std::vector<ListeningRecord> records{listening("a", at(7, 22), at(7, 23)),
                                               listening("a", at(8, 23), at(9, 2)),
                                               listening("a", at(10, 22), at(10, 23))};
    const auto highlights = build(records, santiago, at(11, 0));
    // The middle session gives one hour to the 8th and two to the 9th. Ending the 8th a fixed 24
    // hours after its 01:00 start would swap those amounts. The month adds up to 1 + 3 + 1 = 5
    // hours.
    EXPECT_EQ(highlights.longestDay, (Highlights::Day{at(9, 0), 7200}));
    EXPECT_EQ(highlights.longestStreak, (Highlights::Streak{at(7, 0), at(10, 0), 4}));
    EXPECT_EQ(highlights.longestMonth, (Highlights::Month{wallClock(santiago, 2024, 9, 1), 5 * 3600}));
}

// A day on which the clocks change is bounded by its own start and the next day's: 23 or 25 hours.
TEST(ListeningHighlights, DaylightSavingDaysHoldTheirOwnLength) {
    const auto berlin = calendarIn("Europe/Berlin");
    const auto at = [&](int month, int day, int hour) { return wallClock(berlin, 2024, month, day, hour); };
    struct Case {
        int month;
        int day;
        double hours;
    };
    for (const auto& c : {Case{3, 31, 23}, Case{10, 27, 25}}) {
        // The record covers the last hour of the day before, the whole changed day and the first
        // hour of the day after, 25 or 27 hours together. For March `c.day + 1` is 32, so the test
        // relies on `wallClock` rolling over to 1 April.
        const std::vector<ListeningRecord> records{
            listening("a", at(c.month, c.day - 1, 23), at(c.month, c.day + 1, 1))};
        const auto highlights = build(records, berlin, at(12, 1, 0));
        // Expects 82800 seconds in March and 90000 in October. Taking a day as a fixed 86400
        // seconds would miss both.
        EXPECT_EQ(highlights.longestDay, (Highlights::Day{at(c.month, c.day, 0), c.hours * 3600}));
        EXPECT_EQ(highlights.longestStreak,
                  (Highlights::Streak{at(c.month, c.day - 1, 0), at(c.month, c.day + 1, 0), 3}));
    }
}

TEST(ListeningHighlights, CancelledAtAnyCheckFailsWithNothingPartial) {
    const auto utc = Calendar::gregorianUTC();
    const Date now = wallClock(utc, 2024, 3, 10, 12);
    std::vector<ListeningRecord> records;
    for (int i = 0; i < 3000; ++i) {  // sessions of an hour on 3000 days; every second one is reversed
        const Date start = now - 86400.0 * (i + 1);
        // The records at i = 0, 1000 and 2000 are reversed and count for nothing. The other 2997
        // form three runs of 999 days, which is the streak asserted below.
        records.push_back(i % 1000 == 0 ? listening("k", start + 3600, start) : listening("k", start, start + 3600));
    }
    int checks = 0;
    // Returning true means cancel. The counter never drops below zero, so this predicate counts
    // the checks and lets the build finish.
    const CancellationPredicate counting = [&] { return ++checks < 0; };
    const auto complete = ListeningHighlightsAnalyzer::build(records, utc, now, counting);
    ASSERT_EQ(complete.longestStreak->days, 999);
    ASSERT_GT(checks, 2997);  // every day piece is one

    // Tries every cancellation point from 0 to 16, then one in 97 to keep the run short. Staying
    // below `checks` ensures that the cancelling answer is actually reached.
    for (int allowed = 0; allowed < checks; allowed += allowed < 16 ? 1 : 97) {
        int asked = 0;
        // Lets `allowed` checks pass and cancels at the next; with `allowed` at 0 the very first
        // check cancels.
        const CancellationPredicate cancelling = [&] { return asked++ >= allowed; };
        EXPECT_THROW((void)ListeningHighlightsAnalyzer::build(records, utc, now, cancelling), CancellationError)
            << "cancelled after " << allowed << " checks";
    }
}

// A week-long record, the longest that fitting takes, makes one session of eight day pieces; the day
// split checks for cancellation at every one of them.
TEST(ListeningHighlights, CancelledWhileSplittingAVeryLongSession) {
    const auto utc = Calendar::gregorianUTC();
    const Date now = wallClock(utc, 2024, 3, 10, 12);
    const auto asksFor = [&](double length) {
        int asked = 0;
        const std::vector<ListeningRecord> records{listening("k", now - length, now)};
        (void)ListeningHighlightsAnalyzer::build(records, utc, now, [&] { return ++asked < 0; });
        return asked;
    };
    const int asked = asksFor(SessionBuilder::longestRecord);
    // From noon on 3 March to noon on 10 March there are two half days and six full ones, eight
    // pieces. The one-hour record has one piece, so the week must cost at least seven more checks.
    EXPECT_GE(asked - asksFor(3600), 7);

    const std::vector<ListeningRecord> records{listening("k", now - SessionBuilder::longestRecord, now)};
    for (int allowed = 0; allowed < asked; ++allowed) {
        int asking = 0;
        EXPECT_THROW((void)ListeningHighlightsAnalyzer::build(records, utc, now, [&] { return asking++ >= allowed; }),
                     CancellationError);
        // After `allowed` refusals comes one answer to cancel, and the build must stop there
        // without asking again.
        EXPECT_EQ(asking, allowed + 1);
    }
}

TEST(ListeningHighlights, JsonForm) {
    const Highlights highlights{
        .longestDay = Highlights::Day{Date{86400}, 3600.5},
        .longestSession = ListeningSession{"a", Date{90000}, Date{93600}, 3600, 70.5, std::nullopt},
        .longestStreak = Highlights::Streak{Date{0}, Date{86400}, 2},
        .longestMonth = Highlights::Month{Date{0}, 7200},
        .mostWornDevice = Highlights::Device{"a", 3600},
    };
    const std::string text = Json::encode(highlights).value();
    // The comparison is on exact text, so member order and number format matter: times and
    // durations carry a decimal point, while `days` is a plain integer. The session's last member
    // is empty and is left out, not written as null.
    EXPECT_EQ(text, R"({"longestDay":{"date":86400.0,"duration":3600.5},)"
                    R"("longestSession":{"deviceKey":"a","start":90000.0,"end":93600.0,"duration":3600.0,"level":70.5},)"
                    R"("longestStreak":{"start":0.0,"end":86400.0,"days":2},)"
                    R"("longestMonth":{"start":0.0,"duration":7200.0},)"
                    R"("mostWornDevice":{"key":"a","duration":3600.0}})");
    EXPECT_EQ(Json::decode<Highlights>(text).value(), highlights);

    EXPECT_EQ(Json::encode(Highlights::empty()).value(), "{}");
    // An explicit null reads the same as a missing member, and whole numbers are accepted for
    // times and durations.
    EXPECT_EQ(Json::decode<Highlights>(R"({"longestDay":null,"longestMonth":{"start":0,"duration":1}})").value(),
              (Highlights{.longestMonth = Highlights::Month{Date{0}, 1}}));
    // A missing duration, a fractional day count and a numeric key each make the whole decode
    // fail; the faulty entry is not just dropped.
    for (const auto* bad : {R"({"longestDay":{"date":0}})", R"({"longestStreak":{"start":0,"end":0,"days":1.5}})",
                            R"({"mostWornDevice":{"key":1,"duration":0}})"}) {
        EXPECT_FALSE(Json::decode<Highlights>(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace hushtally
