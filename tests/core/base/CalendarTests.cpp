/*
 * Checks calendar arithmetic where it is easiest to get wrong: days and hours around changes of a
 * zone's offset, fractions of a second, and dates at the limits of the range. Expected instants
 * are mostly written in UTC, so they do not depend on the zone rules being tested. Where no fixed
 * answer is written down, a second route supplies it: integer arithmetic for nanoseconds, and
 * calendars that have not been asked anything for answers that may come from remembered state.
 * Random input uses a fixed seed, so a failure repeats.
 */
#include "base/Calendar.h"
#include "core/support/WallClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <random>

namespace hushtally {
namespace {

// An unknown zone makes value() throw, so a test fails at once when the zone data lacks its zone.
Calendar calendarIn(std::string_view zone) { return Calendar::gregorian(zone).value(); }

using fixtures::wallClock;

// Reads the numbers as wall time in the calendar's own zone, so the same arguments give different
// instants for different calendars.
Date at(const Calendar& calendar, int year, int month, int day, int hour = 0, int minute = 0) {
    return wallClock(calendar, year, month, day, hour, minute);
}

// Names an instant independently of the zone under test, which is why expected values use it.
Date utc(int year, int month, int day, int hour = 0, int minute = 0) {
    return at(Calendar::gregorianUTC(), year, month, day, hour, minute);
}

TEST(Calendar, UnknownZoneIsAnError) { EXPECT_FALSE(Calendar::gregorian("Mars/Olympus").has_value()); }

TEST(Calendar, StartOfDayWhenMidnightDoesNotExist) {
    // The offset goes from -04:00 to -03:00, so the missing midnight and 01:00 are the same
    // instant, 04:00 UTC. The day runs from there to 03:00 UTC on the 9th, which is 23 hours.
    const auto santiago = calendarIn("America/Santiago");
    // Clocks jump from 00:00 to 01:00 on 2024-09-08.
    const Date noon = at(santiago, 2024, 9, 8, 12);
    const Date start = santiago.startOfDay(noon);
    EXPECT_EQ(start, utc(2024, 9, 8, 4));  // 01:00 at -03:00
    const auto day = santiago.dateInterval(CalendarComponent::day, noon).value();
    EXPECT_EQ(day.start, start);
    EXPECT_EQ(day.duration, 23 * 3600.0);
    // Adding a day keeps wall time: from that day's first moment to 01:00 the next day.
    EXPECT_EQ(santiago.dateByAdding(CalendarComponent::day, 1, start).value(), utc(2024, 9, 9, 4));
    // Stepping by days lands on day starts again.
    EXPECT_EQ(santiago.startOfDayByAdding(1, start).value(), utc(2024, 9, 9, 3));
    // Going back from the 9th has to reach 01:00 on the 8th; subtracting 24 hours would give 03:00
    // UTC, which is still the 7th in Santiago.
    EXPECT_EQ(santiago.startOfDayByAdding(-1, utc(2024, 9, 9, 3)).value(), start);
}

TEST(Calendar, HourIntervalsAcrossDaylightSavingChanges) {
    const auto berlin = calendarIn("Europe/Berlin");
    // Spring forward: 02:00 local does not exist; 01:00 CET is followed by 03:00 CEST.
    const auto beforeGap = berlin.dateInterval(CalendarComponent::hour, utc(2024, 3, 31, 0, 30)).value();
    // 00:30 UTC is 01:30 at +01:00 and 01:30 UTC is 03:30 at +02:00, so neighbouring hours in real
    // time have the indexes 1 and 3.
    const auto afterGap = berlin.dateInterval(CalendarComponent::hour, utc(2024, 3, 31, 1, 30)).value();
    EXPECT_EQ(beforeGap.start, utc(2024, 3, 31, 0));
    EXPECT_EQ(afterGap.start, utc(2024, 3, 31, 1));
    EXPECT_EQ(berlin.component(CalendarComponent::hour, beforeGap.start), 1);
    EXPECT_EQ(berlin.component(CalendarComponent::hour, afterGap.start), 3);
    EXPECT_EQ(berlin.dateInterval(CalendarComponent::day, utc(2024, 3, 31, 12))->duration, 23 * 3600.0);

    // Fall back: 02:00–03:00 local occurs twice; two intervals, one hour index.
    const auto first = berlin.dateInterval(CalendarComponent::hour, utc(2024, 10, 27, 0, 30)).value();
    // Both instants read 02:30 on the clock, first at +02:00 and then at +01:00. A lookup by wall
    // time alone would merge the two hours into one.
    const auto second = berlin.dateInterval(CalendarComponent::hour, utc(2024, 10, 27, 1, 30)).value();
    EXPECT_EQ(first.start, utc(2024, 10, 27, 0));
    EXPECT_EQ(second.start, utc(2024, 10, 27, 1));
    EXPECT_EQ(berlin.component(CalendarComponent::hour, first.start), 2);
    EXPECT_EQ(berlin.component(CalendarComponent::hour, second.start), 2);
    EXPECT_EQ(berlin.dateInterval(CalendarComponent::day, utc(2024, 10, 27, 12))->duration, 25 * 3600.0);
    // Midnight comes before the change, so it has to be worked out with +02:00, although noon UTC
    // already has +01:00.
    EXPECT_EQ(berlin.startOfDay(utc(2024, 10, 27, 12)), utc(2024, 10, 26, 22));
}

TEST(Calendar, HalfHourZoneHours) {
    const auto kolkata = calendarIn("Asia/Kolkata");
    // The zone is 5 h 30 min ahead, so the local hour starts at 16:00, which is 10:30 UTC.
    // Rounding down in UTC would give 10:00, half an hour too early.
    const Date instant = utc(2024, 5, 1, 10, 45);  // 16:15 local
    const auto hour = kolkata.dateInterval(CalendarComponent::hour, instant).value();
    EXPECT_EQ(hour.start, utc(2024, 5, 1, 10, 30));
    EXPECT_EQ(hour.duration, 3600.0);
    EXPECT_EQ(kolkata.component(CalendarComponent::hour, instant), 16);
}

TEST(Calendar, WeeksStartOnMondayMonthsAndYears) {
    const auto berlin = calendarIn("Europe/Berlin");
    const Date wednesday = at(berlin, 2024, 3, 27, 12, 30);
    const auto week = berlin.dateInterval(CalendarComponent::weekOfYear, wednesday).value();
    EXPECT_EQ(week.start, at(berlin, 2024, 3, 25));
    EXPECT_EQ(week.end(), at(berlin, 2024, 4, 1));
    // The clocks change on Sunday the 31st, the last day of this week, which makes it 601200
    // seconds long instead of 604800.
    EXPECT_EQ(week.duration, 7 * 86400.0 - 3600.0);  // holds the spring change
    const auto month = berlin.dateInterval(CalendarComponent::month, wednesday).value();
    EXPECT_EQ(month.start, at(berlin, 2024, 3, 1));
    EXPECT_EQ(month.end(), at(berlin, 2024, 4, 1));
    const auto year = berlin.dateInterval(CalendarComponent::year, wednesday).value();
    EXPECT_EQ(year.start, at(berlin, 2024, 1, 1));
    EXPECT_EQ(year.end(), at(berlin, 2025, 1, 1));
    // Weekdays are numbered from Sunday as 1, so Wednesday is 4, even though weeks start on
    // Monday.
    EXPECT_EQ(berlin.component(CalendarComponent::weekday, wednesday), 4);
    // 3 January 2021 is a Sunday and belongs to the week that began on 28 December 2020, so
    // January can report week 53.
    EXPECT_EQ(berlin.component(CalendarComponent::weekOfYear, at(berlin, 2021, 1, 3)), 53);
}

TEST(Calendar, SubMillisecondPartsSurvive) {
    const auto berlin = calendarIn("Europe/Berlin");
    const Date now{756432123.456789};
    // Adding nothing must return the very same double, so the part below a millisecond has to be
    // carried around the calendar step.
    EXPECT_EQ(berlin.dateByAdding(CalendarComponent::day, 0, now).value(), now);
    const Date tomorrow = berlin.dateByAdding(CalendarComponent::day, 1, now).value();
    // The sum is rounded to the nearest double, hence the tolerance here. The way back is still
    // expected to give the first value exactly.
    EXPECT_NEAR(tomorrow - now, 86400.0, 1e-6);
    EXPECT_EQ(berlin.dateByAdding(CalendarComponent::day, -1, tomorrow).value(), now);
    // Of 456789000 ns, the remainder 789000 is what a calendar working in whole milliseconds would
    // lose.
    const auto components = berlin.dateComponents({CalendarComponent::nanosecond}, now);
    // A date near 7.5e8 s carries about 0.1 µs of precision.
    EXPECT_NEAR(static_cast<double>(*components.nanosecond % 1000000), 789000.0, 200.0);
}

TEST(Calendar, InstantsJustBeforeABoundaryStayBeforeIt) {
    const auto berlin = calendarIn("Europe/Berlin");
    const Date midnight = at(berlin, 2024, 5, 2);
    // The doubles just below midnight (a tenth of a microsecond apart here): a millisecond count
    // rounded up would put them into the next day and the next hour.
    Date instant = midnight;
    // Neighbouring doubles are about 0.12 µs apart here, so 2000 steps cover roughly 0.24 ms.
    // Every instant tried therefore lies within the last millisecond before midnight.
    for (int step = 0; step < 2000; ++step) {
        // Dates after 2001 are positive, so stepping towards zero goes back in time.
        instant = Date{std::nextafter(instant.timeIntervalSinceReferenceDate, 0.0)};
        ASSERT_EQ(berlin.startOfDay(instant), at(berlin, 2024, 5, 1)) << step;
        ASSERT_EQ(berlin.dateInterval(CalendarComponent::hour, instant)->start, midnight - 3600.0) << step;
        ASSERT_EQ(berlin.dateInterval(CalendarComponent::minute, instant)->start, midnight - 60.0) << step;
    }
    EXPECT_EQ(berlin.component(CalendarComponent::hour, instant), 23);
}

TEST(Calendar, DifferencesOfFractionalInstantsKeepOneSign) {
    const auto berlin = calendarIn("Europe/Berlin");
    const Date from{756432123.0008};
    const Date to{756432124.0002};
    // The distance is 0.9994 s. Subtracting the whole seconds first would give 1 s and -600000 ns,
    // two parts with opposite signs; the expected answer is 0 s and 999400000 ns.
    const auto forward = berlin.dateComponents({CalendarComponent::second, CalendarComponent::nanosecond}, from, to);
    EXPECT_EQ(forward.second, 0);
    EXPECT_NEAR(static_cast<double>(*forward.nanosecond), 999400000.0, 200.0);
    // Swapping the ends changes the sign of the nanoseconds and leaves the size alone.
    const auto backward = berlin.dateComponents({CalendarComponent::second, CalendarComponent::nanosecond}, to, from);
    EXPECT_EQ(backward.second, 0);
    EXPECT_NEAR(static_cast<double>(*backward.nanosecond), -999400000.0, 200.0);
    // Now the distance is 1.0004 s. With no nanoseconds asked for, the rest is dropped.
    const auto whole = berlin.dateComponents({CalendarComponent::second}, from, to + 0.001);
    EXPECT_EQ(whole.second, 1);
}

// The nanoseconds a difference leaves, from the exact values of the two doubles: each is
// mantissa * 2^exponent, so with a common power of two below both the arithmetic is on integers.
// Instants at least 2^20 s from 2001 and below 2^31 s keep every number below 2^127.
std::int64_t exactNanosecondsLeft(Date from, Date to, std::int64_t wholeSeconds) {
    __extension__ using Int128 = __int128;
    // A double of at least 2^20 has a lowest bit worth at least 2^-32, so in these units each
    // value is a whole number and the shift below is never negative.
    constexpr int commonExponent = -32;
    const auto scaled = [&](double seconds) {
        int exponent = 0;
        // frexp gives a fraction below 1 and an exponent, and 53 more bits make the fraction an
        // integer. For 2^20 s that is 0.5 and 21, so the mantissa is 2^52, the shift is 0 and the
        // result is 2^20 * 2^32.
        const auto mantissa = static_cast<std::int64_t>(std::ldexp(std::frexp(seconds, &exponent), 53));
        return static_cast<Int128>(mantissa) << (exponent - 53 - commonExponent);
    };
    // Multiplying by a billion before the division keeps every bit; the one rounding happens at
    // the end.
    const Int128 left = (scaled(to.timeIntervalSinceReferenceDate) - scaled(from.timeIntervalSinceReferenceDate) -
                         (static_cast<Int128>(wholeSeconds) << -commonExponent)) *
                        1'000'000'000;
    // Half a unit is added to the magnitude, not to the signed value, so both directions round
    // alike and ties go away from zero. A quarter of a second gives 250000000.
    const Int128 half = Int128{1} << (-commonExponent - 1);
    const Int128 magnitude = ((left < 0 ? -left : left) + half) >> -commonExponent;
    return static_cast<std::int64_t>(left < 0 ? -magnitude : magnitude);
}

TEST(Calendar, NanosecondsOfADifferenceAreExact) {
    const auto calendar = Calendar::gregorianUTC();
    const std::initializer_list<CalendarComponent> units{CalendarComponent::day, CalendarComponent::hour,
                                                         CalendarComponent::minute, CalendarComponent::second,
                                                         CalendarComponent::nanosecond};
    // The ends are 537869.3551633 s apart: 6 days leave 19469 s, 5 hours leave 1469 s, and 24
    // minutes leave 29 s. The nanoseconds end in 336, not 300, because they come from the stored
    // double and not from the decimal text.
    const auto example = calendar.dateComponents(units, Date{698544000.0}, Date{699081869.3551633});
    EXPECT_EQ(example.day, 6);
    EXPECT_EQ(example.hour, 5);
    EXPECT_EQ(example.minute, 24);
    EXPECT_EQ(example.second, 29);
    EXPECT_EQ(example.nanosecond, 355163336);

    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> instant(utc(1950, 1, 1).timeIntervalSinceReferenceDate,
                                                   utc(2060, 1, 1).timeIntervalSinceReferenceDate);
    // The reference arithmetic needs 2^20 s of distance from 2001, about 12 days, so pairs with an
    // end closer than that are skipped.
    const auto farFrom2001 = [](Date date) { return std::fabs(date.timeIntervalSinceReferenceDate) >= 1048576.0; };
    for (int i = 0; i < 2000; ++i) {
        // Half the pairs far apart, half within two days, where the nanoseconds matter most.
        const Date from{instant(random)};
        // Dividing by 1e4 turns a range of decades into one of about two days either side, so the
        // second date may come before the first.
        const Date to{i % 2 == 0 ? instant(random) : from.timeIntervalSinceReferenceDate + instant(random) / 1e4};
        if (!farFrom2001(from) || !farFrom2001(to)) {
            continue;
        }
        const auto difference = calendar.dateComponents(units, from, to);
        // Putting the parts back together with 24-hour days is valid because the calendar is UTC.
        // In a zone with clock changes a day may be 23 or 25 hours.
        const std::int64_t wholeSeconds =
            ((*difference.day * 24 + *difference.hour) * 60 + *difference.minute) * std::int64_t{60} + *difference.second;
        ASSERT_EQ(*difference.nanosecond, exactNanosecondsLeft(from, to, wholeSeconds))
            << std::setprecision(17) << from.timeIntervalSinceReferenceDate << " to " << to.timeIntervalSinceReferenceDate;
    }
}

TEST(Calendar, DifferencesInDaysAndSmallerUnits) {
    const auto berlin = calendarIn("Europe/Berlin");
    // The spring change lies between the two dates. The three days are counted by wall time, from
    // 10:00 to 10:00, though just 71 hours pass; counting in blocks of 24 hours would leave 1 hour
    // over instead of 2.
    const Date from = at(berlin, 2024, 3, 30, 10);
    const Date to = at(berlin, 2024, 4, 2, 12, 30) + 0.25;
    const auto difference = berlin.dateComponents(
        {CalendarComponent::day, CalendarComponent::hour, CalendarComponent::minute, CalendarComponent::second,
         CalendarComponent::nanosecond},
        from, to);
    EXPECT_EQ(difference.day, 3);
    EXPECT_EQ(difference.hour, 2);
    EXPECT_EQ(difference.minute, 30);
    EXPECT_EQ(difference.second, 0);
    EXPECT_EQ(difference.nanosecond, 250000000);
    // Adding the difference back has to follow the same rule, days by wall time first, or it would
    // miss the end by an hour.
    EXPECT_EQ(berlin.dateByAdding(difference, from).value(), to);
}

TEST(Calendar, OffsetsStayRightWhateverOrderTheyAreAskedIn) {
    // The calendar remembers the offset between two transitions; questions jump across them.
    const auto berlin = calendarIn("Europe/Berlin");
    struct Case {
        Date instant;
        int offset;
    };
    const Date spring = utc(2024, 3, 31, 1);  // 02:00 CET becomes 03:00 CEST
    const Date autumn = utc(2024, 10, 27, 1);  // 03:00 CEST becomes 02:00 CET
    // The order matters: neighbouring questions often fall on opposite sides of a change, so an
    // offset kept too long shows up. The half milliseconds catch rounding, since an instant 0.5 ms
    // before the change must still have the old offset.
    const std::vector<Case> cases{
        {spring - 0.0005, 3600}, {spring, 7200},         {spring - 0.001, 3600}, {spring + 0.0005, 7200},
        {autumn - 0.001, 7200},  {autumn, 3600},         {spring + 3600, 7200},  {utc(1975, 6, 1), 3600},
        {utc(1980, 6, 1), 7200}, {utc(2100, 1, 1), 3600}, {utc(2100, 7, 1), 7200}, {autumn - 1, 7200},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(berlin.secondsFromGMT(c.instant), c.offset) << c.instant.timeIntervalSinceReferenceDate;
        // A new calendar gets the same question, which tells a wrong rule apart from a wrongly
        // remembered answer.
        EXPECT_EQ(calendarIn("Europe/Berlin").secondsFromGMT(c.instant), c.offset);
    }
    EXPECT_EQ(Calendar::gregorianUTC().secondsFromGMT(utc(2024, 3, 31, 1)), 0);
    EXPECT_EQ(calendarIn("Asia/Shanghai").secondsFromGMT(utc(2024, 3, 31, 1)), 8 * 3600);
}

TEST(Calendar, RememberedHoursMatchFreshAnswersAcrossOffsetChanges) {
    // A calendar that has answered before (and remembers its last hour and offset) against a copy of
    // one that never has, walking forwards and backwards over days on which the offset changes.
    struct Case {
        std::string zone;
        Date changeDay;
    };
    // Change days are given as UTC instants. Lord Howe starts at 12:00 the day before, because its
    // change at 02:00 local falls on the previous UTC date. Kolkata has no change and serves as
    // the plain case.
    const std::vector<Case> cases{
        {"Europe/Berlin", utc(2024, 3, 31)},
        {"Europe/Berlin", utc(2024, 10, 27)},
        {"America/Santiago", utc(2024, 9, 8)},
        {"Australia/Lord_Howe", utc(2024, 10, 5, 12)},  // half an hour forward at 02:00 local
        {"Australia/Lord_Howe", utc(2024, 4, 6, 12)},
        {"Asia/Kolkata", utc(2024, 6, 1)},
    };
    for (const auto& c : cases) {
        const auto untouched = calendarIn(c.zone);
        auto remembering = calendarIn(c.zone);
        const auto compare = [&](Date instant) {
            // The original is copied and never asked itself, so no copy can inherit a remembered
            // answer from it.
            const Calendar fresh = untouched;
            EXPECT_EQ(remembering.dateInterval(CalendarComponent::hour, instant),
                      fresh.dateInterval(CalendarComponent::hour, instant))
                << c.zone << " " << instant.timeIntervalSinceReferenceDate;
            EXPECT_EQ(remembering.component(CalendarComponent::hour, instant),
                      Calendar(untouched).component(CalendarComponent::hour, instant))
                << c.zone << " " << instant.timeIntervalSinceReferenceDate;
            EXPECT_EQ(remembering.secondsFromGMT(instant), Calendar(untouched).secondsFromGMT(instant)) << c.zone;
        };
        // Steps of 7 minutes and a quarter second put several questions into each hour and then
        // cross into the next, so both reusing and replacing a remembered hour are exercised.
        for (double offset = -2 * 3600; offset < 28 * 3600; offset += 7 * 60 + 0.25) {
            compare(c.changeDay + offset);
        }
        // Going backwards enters each hour from its end. The 0.0004 s adds fractions smaller than
        // a millisecond.
        for (double offset = 28 * 3600; offset > -2 * 3600; offset -= 11 * 60 + 0.0004) {
            compare(c.changeDay + offset);
        }
    }
}

TEST(Calendar, RememberedDaysMatchFreshAnswersAcrossOffsetChanges) {
    // Days worked out from a remembered offset against ICU's own answers (a calendar that has never
    // looked up an offset), in the days around changes of offset, midnights that do not exist or
    // occur twice among them.
    struct Case {
        std::string zone;
        Date changeDay;
    };
    const std::vector<Case> cases{
        {"Europe/Berlin", utc(2025, 3, 30)},
        {"Europe/Berlin", utc(2025, 10, 26)},
        {"America/Santiago", utc(2024, 9, 8)},    // 00:00 becomes 01:00
        {"America/Santiago", utc(2024, 4, 7)},    // 00:00 becomes 23:00 the day before
        {"Asia/Beirut", utc(2023, 10, 29)},       // the same, eastwards
        {"America/Havana", utc(2024, 11, 3)},     // 01:00 becomes 00:00: midnight twice
        {"Pacific/Apia", utc(2011, 12, 30)},      // a whole day skipped
        {"Australia/Lord_Howe", utc(2024, 10, 5, 12)},
        {"Asia/Kolkata", utc(2024, 6, 1)},
        {"UTC", utc(2024, 6, 1)},
    };
    for (const auto& c : cases) {
        const auto untouched = calendarIn(c.zone);
        auto remembering = calendarIn(c.zone);
        // The step does not divide an hour evenly, so the 273 instants per zone fall on varying
        // minutes over seven days around the change.
        for (double offset = -3 * 86400; offset < 4 * 86400; offset += 37 * 60 + 0.25) {
            const Date instant = c.changeDay + offset;
            // Once with the offset of the instant itself remembered, once with that of a day before.
            for (const Date warmed : {instant, instant - 86400}) {
                (void)remembering.secondsFromGMT(warmed);
                // With a day-old offset remembered, the answer is at risk just after a change: at
                // noon UTC on 30 March 2025 Berlin has +02:00, but the day before it had +01:00.
                // The lookup is repeated before the second question, so that both start from the
                // same offset whatever the first left behind.
                EXPECT_EQ(remembering.startOfDay(instant), Calendar(untouched).startOfDay(instant))
                    << c.zone << " " << instant.timeIntervalSinceReferenceDate;
                (void)remembering.secondsFromGMT(warmed);
                EXPECT_EQ(remembering.dateInterval(CalendarComponent::day, instant),
                          Calendar(untouched).dateInterval(CalendarComponent::day, instant))
                    << c.zone << " " << instant.timeIntervalSinceReferenceDate;
            }
        }
    }
}

TEST(Calendar, DatesAtTheEdgeOfItsRangeGiveAnswersOrNothing) {
    // Far dates once made splitting into milliseconds loop for ever (adding 1 to 1e17 changes nothing).
    const auto calendar = Calendar::gregorianUTC();
    struct Case {
        double unixSeconds;
        bool formed;
    };
    // The limit lies at 2^52 ms, about 4.5036e12 s: 4.5e12 is just inside and 1e13 is outside. All
    // four questions must agree on which dates can be formed.
    const std::vector<Case> cases{{1e12, true}, {-1e12, true}, {4.5e12, true}, {1e13, false}, {1e14, false},
                                  {-1e14, false}, {1e15, false}};
    for (const auto& c : cases) {
        const Date date = Date::fromUnixSeconds(c.unixSeconds);
        EXPECT_EQ(calendar.dateByAdding(CalendarComponent::day, 1, date).has_value(), c.formed) << c.unixSeconds;
        EXPECT_EQ(calendar.dateInterval(CalendarComponent::hour, date).has_value(), c.formed) << c.unixSeconds;
        EXPECT_EQ(calendar.dateInterval(CalendarComponent::month, date).has_value(), c.formed) << c.unixSeconds;
        EXPECT_EQ(calendar.component(CalendarComponent::year, date).has_value(), c.formed) << c.unixSeconds;
    }
}

TEST(Calendar, IntervalsThatBeginBeforeItsFirstDateAreNotFormed) {
    // Just after the first date the calendar forms (-2^52 ms from 1970), and two days later: the
    // month and the year that hold either begin before that date.
    const Date justInside = Date::fromUnixSeconds(-4503599627370.0);
    const Date twoDaysLater = justInside + 2 * 86400.0;
    for (const auto& calendar : {Calendar::gregorianUTC(), calendarIn("Europe/Berlin")}) {
        const auto zone = calendar.timeZoneIdentifier();
        // The year of a single instant needs no start of an interval, so it is available even
        // where the intervals below are not.
        EXPECT_TRUE(calendar.component(CalendarComponent::year, justInside).has_value()) << zone;
        for (const auto component : {CalendarComponent::day, CalendarComponent::weekOfYear, CalendarComponent::month,
                                     CalendarComponent::year}) {
            EXPECT_FALSE(calendar.dateInterval(component, justInside).has_value()) << zone;
        }
        // Two days on, the day begins inside the range again, while the month and the year still
        // reach back past the limit.
        EXPECT_TRUE(calendar.dateInterval(CalendarComponent::day, twoDaysLater).has_value()) << zone;
        EXPECT_FALSE(calendar.dateInterval(CalendarComponent::month, twoDaysLater).has_value()) << zone;
        EXPECT_FALSE(calendar.dateInterval(CalendarComponent::year, twoDaysLater).has_value()) << zone;
    }
}

TEST(Calendar, CopiesAreIndependentAndInvalidDatesGiveNothing) {
    const auto berlin = calendarIn("Europe/Berlin");
    const Calendar copy = berlin;
    EXPECT_EQ(copy.timeZoneIdentifier(), "Europe/Berlin");
    // NaN compares false with everything, so a range check written as "too small or too large"
    // would let it through.
    EXPECT_FALSE(berlin.dateInterval(CalendarComponent::day, Date{std::nan("")}).has_value());
    EXPECT_FALSE(berlin.dateByAdding(CalendarComponent::day, 1, Date{1e300}).has_value());
    // The far past is still an ordinary date here, so the limits must not be drawn so tightly that
    // they exclude it.
    EXPECT_TRUE(berlin.dateInterval(CalendarComponent::day, Date::distantPast()).has_value());
}

}  // namespace
}  // namespace hushtally
