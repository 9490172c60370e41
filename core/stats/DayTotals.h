#pragma once

#include "base/Calendar.h"
#include "base/Cancellation.h"
#include "base/Date.h"

#include <map>
#include <optional>

namespace hushtally {

// Seconds per calendar day, keyed by the day's start: spans of time are cut at the calendar's day
// boundaries. Spans come in time order, so the bounds of the last day are remembered. Checks for
// cancellation at every piece, since a session of fitted records can run for many days; stops
// cutting a span where the calendar cannot form the next day.
class DayTotals {
public:
    DayTotals(const Calendar& calendar, const CancellationPredicate& cancellation)
        : calendar_(calendar), cancellation_(cancellation) {}

    void add(Date start, Date end);

    const std::map<Date, double>& seconds() const { return seconds_; }
    std::map<Date, double> take() { return std::move(seconds_); }

private:
    struct Day {
        Date start;
        Date next;
        double* total;
    };

    std::optional<Day> dayContaining(Date cursor);

    const Calendar& calendar_;
    const CancellationPredicate& cancellation_;
    std::map<Date, double> seconds_;
    std::optional<Day> lastDay_;
};

}  // namespace hushtally
