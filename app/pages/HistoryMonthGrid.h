#pragma once

#include "base/Calendar.h"
#include "base/Date.h"

#include <optional>
#include <vector>

// The history start's date picker: one month of days in the editor's calendar and zone, the days
// outside the allowed range disabled.
namespace hushtally::HistoryMonthGrid {

struct Day {
    int number = 0;
    Date start;  // the day's first moment
    bool enabled = false;
    bool selected = false;

    friend bool operator==(const Day&, const Day&) = default;
};

// The month's days after blanks (none) for the weekdays before its first day, the calendar's first
// weekday leading.
std::vector<std::optional<Day>> days(const Calendar& calendar, Date month, const DateInterval& allowed, Date selected);

// The first moment of the month `offset` months from the one holding `date`; none when the calendar
// cannot form it.
std::optional<Date> monthStart(const Calendar& calendar, Date date, int offset = 0);

// Whether any day of the month holding `month` may be picked.
bool hasAllowedDay(const Calendar& calendar, Date month, const DateInterval& allowed);

// The start of the day `days` calendar days from the one holding `day`, where the keys go from a day
// of the picker; none when that day may not be picked.
std::optional<Date> steppedDay(const Calendar& calendar, Date day, int days, const DateInterval& allowed);

// The moment a picked day stands for: its start, pulled into the allowed range.
Date picked(const Calendar& calendar, Date day, const DateInterval& allowed);

}  // namespace hushtally::HistoryMonthGrid
