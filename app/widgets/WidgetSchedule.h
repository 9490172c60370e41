#pragma once

#include "base/Calendar.h"
#include "base/Date.h"

#include <vector>

namespace hushtally {

// When a timeline's entries take over and when the host asks for a new timeline. A widget with
// figures is re-dated at the next full hour (the stressed hour moves) and five minutes after midnight
// (the new day shows empty); a widget without a snapshot asks again within a quarter of an hour.
struct WidgetSchedule {
    // Ascending; the first is the request's own time.
    std::vector<Date> dates;
    Date reload;

    // `frequent` holds for an entry without a snapshot. Hours and days come from the calendar's
    // intervals, so half-hour zones and the repeated or skipped hours of daylight-saving days are
    // the calendar's own.
    static WidgetSchedule make(Date now, bool frequent, const Calendar& calendar);

    friend bool operator==(const WidgetSchedule&, const WidgetSchedule&) = default;
};

}  // namespace hushtally
