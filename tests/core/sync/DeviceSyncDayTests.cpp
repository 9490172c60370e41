/*
 * Checks both directions of the sync day conversion: stored() turns an instant into midnight UTC
 * of the date shown in a zone, and local() turns such a midnight back into the start of that date
 * in the zone. Two tables pin single results worked out by hand, with offsets from UTC−11 to
 * UTC+14 and clock changes. The round trip then feeds the output of stored() to local() and takes
 * its expected values from the zone's calendar. The last test covers input that has no answer. The
 * tests share no state.
 */
#include "sync/DeviceSyncDay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hushtally {
namespace {

// Unwraps the optional unchecked, so the arguments must name a date the calendar can resolve.
Date utc(int year, int month, int day, int hour = 0, int minute = 0) {
    return *Calendar::gregorianUTC().date(
        DateComponents{.year = year, .month = month, .day = day, .hour = hour, .minute = minute});
}

// NaN compares unequal even to itself, so a missing result fails an EXPECT_EQ whatever stands on
// the other side.
double seconds(std::optional<Date> date) { return date ? date->timeIntervalSinceReferenceDate : std::nan(""); }

TEST(DeviceSyncDay, StoredIsMidnightUtcOfTheLocalDay) {
    struct Case {
        std::string zone;
        Date date;
        Date stored;
    };
    // The two Kolkata instants lie a minute apart on either side of local midnight and so give
    // different days. At UTC+14, 10:30 on 31 December is 00:30 on 1 January, which moves the
    // stored year as well.
    const std::vector<Case> cases{
        {"Asia/Shanghai", utc(2024, 3, 1, 15, 30), utc(2024, 3, 1)},         // 23:30 at UTC+8
        {"Asia/Shanghai", utc(2024, 2, 29, 16, 0), utc(2024, 3, 1)},         // 00:00 at UTC+8
        {"America/New_York", utc(2024, 3, 2, 1, 0), utc(2024, 3, 1)},        // 20:00 at UTC−5
        {"America/New_York", utc(2024, 3, 10, 16, 0), utc(2024, 3, 10)},     // noon, the day clocks go forward
        {"Asia/Kolkata", utc(2024, 6, 30, 18, 29), utc(2024, 6, 30)},        // 23:59 at UTC+5:30
        {"Asia/Kolkata", utc(2024, 6, 30, 18, 30), utc(2024, 7, 1)},
        {"Pacific/Kiritimati", utc(2023, 12, 31, 10, 30), utc(2024, 1, 1)},  // UTC+14
        {"Pacific/Pago_Pago", utc(2024, 1, 1, 10, 30), utc(2023, 12, 31)},   // UTC−11
        {"UTC", utc(2024, 3, 1, 23, 59), utc(2024, 3, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(seconds(DeviceSyncDay::stored(c.date, c.zone)), seconds(c.stored)) << c.zone;
    }
}

TEST(DeviceSyncDay, LocalIsTheStartOfTheStoredDay) {
    struct Case {
        std::string zone;
        Date stored;
        Date local;
    };
    // The offset that counts is the one in force at the start of the day: 10 March still begins at
    // UTC−5 (05:00 UTC) although the clocks change later that day, and 11 March begins at UTC−4
    // (04:00 UTC).
    const std::vector<Case> cases{
        {"America/New_York", utc(2024, 3, 1), utc(2024, 3, 1, 5)},    // midnight at UTC−5
        {"America/New_York", utc(2024, 3, 10), utc(2024, 3, 10, 5)},  // before the change to UTC−4
        {"America/New_York", utc(2024, 3, 11), utc(2024, 3, 11, 4)},
        {"Asia/Shanghai", utc(2024, 3, 1), utc(2024, 2, 29, 16)},
        {"Pacific/Kiritimati", utc(2024, 1, 1), utc(2023, 12, 31, 10)},
        // Clocks went from 00:00 to 01:00 that day: the day starts at 01:00 (UTC−2).
        {"America/Sao_Paulo", utc(2018, 11, 4), utc(2018, 11, 4, 3)},
        // The time of day of a stored value plays no part.
        {"Asia/Shanghai", utc(2024, 3, 1, 23, 59), utc(2024, 2, 29, 16)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(seconds(DeviceSyncDay::local(c.stored, c.zone)), seconds(c.local)) << c.zone;
    }
}

TEST(DeviceSyncDay, RoundTripGivesTheStartOfTheLocalDayInEveryEra) {
    const std::vector<std::string> zones{"Asia/Shanghai", "America/New_York", "Asia/Kolkata", "Pacific/Kiritimati",
                                         "Pacific/Pago_Pago", "Europe/London"};
    // The last date sets its era, which is why the comparison below asks for the era too: the year
    // 44 alone would not tell two eras apart.
    const std::vector<Date> dates{
        utc(2024, 3, 1, 23, 30),
        utc(1970, 1, 1, 0, 0),
        utc(1582, 10, 15, 12, 0),  // the first day of the Gregorian reform
        utc(1000, 6, 1, 12, 0),
        *Calendar::gregorianUTC().date(DateComponents{.era = 0, .year = 44, .month = 3, .day = 15, .hour = 12}),
    };
    for (const auto& zone : zones) {
        const auto calendar = Calendar::gregorian(zone).value();
        const auto storage = DeviceSyncDay::storageCalendar();
        for (const auto date : dates) {
            using enum CalendarComponent;
            const auto stored = DeviceSyncDay::stored(date, zone);
            ASSERT_TRUE(stored.has_value()) << zone;
            // In Shanghai, 23:30 UTC on 1 March is 07:30 on 2 March, so the stored instant must
            // read 2 March 00:00 in the storage calendar. Hour and minute are not requested here
            // but set by hand, so that both sides carry the same six components.
            auto midnightOfLocalDay = calendar.dateComponents({era, year, month, day}, date);
            midnightOfLocalDay.hour = 0;
            midnightOfLocalDay.minute = 0;
            EXPECT_EQ(storage.dateComponents({era, year, month, day, hour, minute}, *stored), midnightOfLocalDay)
                << zone << " " << date.timeIntervalSinceReferenceDate;
            // Only the day survives storage, so the way back is held against the start of the
            // local day and not against the original instant.
            EXPECT_EQ(seconds(DeviceSyncDay::local(*stored, zone)), seconds(calendar.startOfDay(date)))
                << zone << " " << date.timeIntervalSinceReferenceDate;
        }
    }
}

TEST(DeviceSyncDay, NothingForAnUnknownZoneOrAnInvalidDate) {
    EXPECT_EQ(DeviceSyncDay::stored(utc(2024, 3, 1), "Mars/Olympus"), std::nullopt);
    EXPECT_EQ(DeviceSyncDay::local(utc(2024, 3, 1), "Mars/Olympus"), std::nullopt);
    // Compared with nullopt directly, because seconds() would turn a missing date into a NaN that
    // matches nothing.
    EXPECT_EQ(DeviceSyncDay::stored(Date{std::nan("")}, "UTC"), std::nullopt);
    EXPECT_EQ(DeviceSyncDay::local(Date{INFINITY}, "UTC"), std::nullopt);
}

}  // namespace
}  // namespace hushtally
