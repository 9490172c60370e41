#pragma once

#include "base/Calendar.h"

namespace hushtally::fixtures {

// The instant a wall clock in the calendar's zone shows the given time.
inline Date wallClock(const Calendar& calendar, int year, int month, int day, int hour = 0, int minute = 0) {
    DateComponents components;
    components.year = year;
    components.month = month;
    components.day = day;
    components.hour = hour;
    components.minute = minute;
    return calendar.date(components).value();
}

}  // namespace hushtally::fixtures
