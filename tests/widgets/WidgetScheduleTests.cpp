/*
 * Checks at which moments a widget's entries are due and when its next reload is. One table of
 * start times goes through WidgetSchedule::make in three time zones. Expected moments are often
 * written in UTC even for another zone, because a local time that is skipped or repeated by a
 * clock change would not name one instant clearly.
 */
#include "WidgetTestSupport.h"

#include "widgets/WidgetSchedule.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::at;
using testing::zone;

// A normal schedule has three dates: now, the end of the current local hour, and 00:05 on the next
// day. It reloads at the end of the hour. A frequent one has only now, and reloads after 15
// minutes or at the full hour, whichever comes first: 10:50 would give 11:05, so 11:00 is used.
TEST(WidgetSchedule, DatesFollowTheCalendarsHoursAndDays) {
    const auto utc = zone("UTC");
    const auto kolkata = zone("Asia/Kolkata");
    const auto berlin = zone("Europe/Berlin");
    const Date utcMorning = at(utc, 2025, 3, 10, 10, 20);
    struct Case {
        const char* name;
        // Held by reference, so the calendars above have to outlive the table.
        const Calendar& calendar;
        Date now;
        bool frequent;
        std::vector<Date> dates;
        Date reload;
    };
    // At 23:30 and 23:58 the hour ends at midnight, which stays a separate date from 00:05. The
    // dates remain in ascending order.
    const std::vector<Case> cases = {
        {"content at 10:20", utc, utcMorning, false,
         {utcMorning, at(utc, 2025, 3, 10, 11), at(utc, 2025, 3, 11, 0, 5)}, at(utc, 2025, 3, 10, 11)},
        {"content at 23:30", utc, at(utc, 2025, 3, 10, 23, 30), false,
         {at(utc, 2025, 3, 10, 23, 30), at(utc, 2025, 3, 11), at(utc, 2025, 3, 11, 0, 5)}, at(utc, 2025, 3, 11)},
        {"content at 23:58", utc, at(utc, 2025, 3, 10, 23, 58), false,
         {at(utc, 2025, 3, 10, 23, 58), at(utc, 2025, 3, 11), at(utc, 2025, 3, 11, 0, 5)}, at(utc, 2025, 3, 11)},
        {"no snapshot at 10:20 asks again in 15 minutes", utc, utcMorning, true, {utcMorning},
         at(utc, 2025, 3, 10, 10, 35)},
        {"no snapshot at 10:50 asks at the full hour", utc, at(utc, 2025, 3, 10, 10, 50), true,
         {at(utc, 2025, 3, 10, 10, 50)}, at(utc, 2025, 3, 10, 11)},
        // The local hour ends at :30 UTC.
        {"a half-hour zone", kolkata, at(kolkata, 2025, 3, 10, 10, 20), false,
         {at(kolkata, 2025, 3, 10, 10, 20), at(utc, 2025, 3, 10, 5, 30), at(kolkata, 2025, 3, 11, 0, 5)},
         at(utc, 2025, 3, 10, 5, 30)},
        // 02:00 is skipped: the hour after 01:30 ends at 03:00 summer time, 01:00 UTC.
        {"spring forward", berlin, at(utc, 2025, 3, 30, 0, 30), false,
         {at(utc, 2025, 3, 30, 0, 30), at(utc, 2025, 3, 30, 1), at(berlin, 2025, 3, 31, 0, 5)}, at(utc, 2025, 3, 30, 1)},
        // The first 02:00 hour (summer time, 00:00 UTC) ends where the second begins.
        {"first of two 02:00 hours", berlin, at(utc, 2025, 10, 26, 0, 30), false,
         {at(utc, 2025, 10, 26, 0, 30), at(utc, 2025, 10, 26, 1), at(berlin, 2025, 10, 27, 0, 5)},
         at(utc, 2025, 10, 26, 1)},
        {"second of two 02:00 hours", berlin, at(utc, 2025, 10, 26, 1, 30), false,
         {at(utc, 2025, 10, 26, 1, 30), at(utc, 2025, 10, 26, 2), at(berlin, 2025, 10, 27, 0, 5)},
         at(utc, 2025, 10, 26, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto schedule = WidgetSchedule::make(c.now, c.frequent, c.calendar);
        EXPECT_EQ(schedule.dates, c.dates);
        EXPECT_EQ(schedule.reload, c.reload);
    }
}

}  // namespace
}  // namespace hushtally
