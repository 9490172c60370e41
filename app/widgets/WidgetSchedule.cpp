/*
 * Works out the dates of a widget's timeline and the moment that goes with them, from the
 * calendar's hour and day intervals, with fixed steps where the calendar gives none.
 */
#include "widgets/WidgetSchedule.h"

#include <algorithm>

namespace hushtally {
namespace {

constexpr double hourFallback = 3600;
constexpr double syncRetry = 900;
constexpr double afterMidnight = 300;

}  // namespace

WidgetSchedule WidgetSchedule::make(Date now, bool frequent, const Calendar& calendar) {
    const auto hour = calendar.dateInterval(CalendarComponent::hour, now);
    const Date nextHour = hour ? hour->end() : now + hourFallback;
    if (frequent) return WidgetSchedule{{now}, earlier(now + syncRetry, nextHour)};

    const auto day = calendar.dateInterval(CalendarComponent::day, now);
    const Date dayEnd = day ? day->end() : nextHour;
    // At 14:20 these are 15:00 and 00:05 the next day.
    std::vector<Date> later{nextHour, dayEnd + afterMidnight};
    std::ranges::sort(later);
    std::vector<Date> dates{now};
    for (const Date date : later) {
        // Comparing with the last date alone finds duplicates only because the list is sorted.
        if (date != dates.back()) dates.push_back(date);
    }
    return WidgetSchedule{std::move(dates), nextHour};
}

}  // namespace hushtally
