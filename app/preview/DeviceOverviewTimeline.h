#pragma once

#include "base/Calendar.h"
#include "base/Cancellation.h"
#include "base/Date.h"
#include "sessions/ListeningSession.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Listening per device spread over calendar buckets (days, weeks, months).
namespace hushtally::DeviceOverviewTimeline {

struct Bucket {
    Date start;                               // start of the bucket's calendar interval
    std::map<std::string, double> durations;  // seconds per device key within the bucket

    friend bool operator==(const Bucket&, const Bucket&) = default;
};

// One bucket per calendar `component` from the interval's start, each crediting the parts of the
// sessions inside the interval. Sessions are cut at day boundaries and each piece counts for the
// bucket that holds its start. Throws CancellationError once `cancellation` answers yes.
[[nodiscard]] std::vector<Bucket> buckets(std::span<const ListeningSession> sessions, DateInterval interval,
                                          CalendarComponent component, const Calendar& calendar,
                                          const CancellationPredicate& cancellation);

// The seven calendar days that end with the date's day.
DateInterval sevenDayInterval(Date date, const Calendar& calendar);

}  // namespace hushtally::DeviceOverviewTimeline
