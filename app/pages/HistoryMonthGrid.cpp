/*
 * Lays out a month as day cells and decides which days may be chosen. The grid and the stepping
 * from day to day share one overlap test, so both accept the same days. A calendar lookup that
 * fails gives no date or cuts the grid short.
 */
#include "pages/HistoryMonthGrid.h"

#include <algorithm>

namespace hushtally::HistoryMonthGrid {
namespace {

// A day counts when any part of it is in the range: a range starting at 15:00 on the 10th still
// allows the 10th. The day's end is exclusive, the range's end inclusive.
bool allowedDay(const DateInterval& day, const DateInterval& allowed) {
    return day.start <= allowed.end() && allowed.start < day.end();
}

}  // namespace

std::optional<Date> monthStart(const Calendar& calendar, Date date, int offset) {
    const auto month = calendar.dateInterval(CalendarComponent::month, date);
    if (!month) return std::nullopt;
    if (offset == 0) return month->start;
    // Moves from the month's first day, since a day such as the 31st doesn't exist in every month.
    const auto moved = calendar.dateByAdding(CalendarComponent::month, offset, month->start);
    if (!moved) return std::nullopt;
    return calendar.startOfDay(*moved);
}

std::vector<std::optional<Day>> days(const Calendar& calendar, Date month, const DateInterval& allowed, Date selected) {
    std::vector<std::optional<Day>> cells;
    const auto interval = calendar.dateInterval(CalendarComponent::month, month);
    if (!interval) return cells;
    const int weekday = calendar.component(CalendarComponent::weekday, interval->start).value_or(calendar.firstWeekday());
    // Empty cells before day 1. Adding 7 keeps the remainder from going negative: weekday 1 with
    // first weekday 2 gives 6 blanks.
    cells.resize(static_cast<std::size_t>((weekday - calendar.firstWeekday() + 7) % 7));
    // A month has at most 31 days; the bound keeps a broken calendar from looping.
    for (int number = 1; number <= 31; ++number) {
        const auto start = calendar.startOfDayByAdding(number - 1, interval->start);
        if (!start || *start >= interval->end()) break;
        const auto day = calendar.dateInterval(CalendarComponent::day, *start);
        if (!day) break;
        cells.push_back(Day{number, *start, allowedDay(*day, allowed), calendar.isSameDay(*start, selected)});
    }
    return cells;
}

bool hasAllowedDay(const Calendar& calendar, Date month, const DateInterval& allowed) {
    // Only `enabled` is read, so the selected date passed here doesn't matter.
    return std::ranges::any_of(days(calendar, month, allowed, Date::distantPast()),
                               [](const std::optional<Day>& day) { return day && day->enabled; });
}

std::optional<Date> steppedDay(const Calendar& calendar, Date day, int days, const DateInterval& allowed) {
    const auto start = calendar.startOfDayByAdding(days, calendar.startOfDay(day));
    if (!start) return std::nullopt;
    const auto interval = calendar.dateInterval(CalendarComponent::day, *start);
    if (!interval || !allowedDay(*interval, allowed)) return std::nullopt;
    return start;
}

Date picked(const Calendar& calendar, Date day, const DateInterval& allowed) {
    // Clamping follows the move to the day's start, so picking the 10th in that 15:00 case gives
    // 15:00, not midnight.
    return std::min(std::max(calendar.startOfDay(day), allowed.start), allowed.end());
}

}  // namespace hushtally::HistoryMonthGrid
