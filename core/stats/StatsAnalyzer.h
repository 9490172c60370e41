#pragma once

#include "base/Calendar.h"
#include "base/Cancellation.h"
#include "base/Date.h"
#include "records/ListeningRecord.h"
#include "stats/StatsAnalysis.h"

#include <functional>
#include <optional>
#include <span>
#include <string>

// The statistics of one period (a week, a month, a year or all time) for the Stats page and the
// monthly calendar: listening per calendar day and per chart bucket (a day, or a month of annual
// statistics), sessions, levels and devices per bucket, the hour-of-day distribution, an optional
// hour-by-hour trend and the total of a comparison range.
namespace hushtally::StatsAnalyzer {

// The display name of a device, given its latest record in the period.
using DeviceNaming = std::function<std::string(const ListeningRecord&)>;

// The part of the previous period (the `period` interval that holds the instant 1 s before
// `before` starts) that matches what has elapsed of the current one: the same days, then the same
// hours, minutes and seconds, capped at the previous period's end; the whole previous period once
// the current one is over. Absent when nothing of the current period has elapsed or the calendar
// cannot form the dates.
std::optional<DateInterval> comparisonRange(DateInterval before, CalendarComponent period, const Calendar& calendar,
                                            Date now);

// Fits the records into `range` up to `now` and sums them per day and per chart bucket. With
// `annual`, buckets are months and the per-bucket device figures and the device catalog stay empty.
// `deviceName` is called on this thread, once per device key. Runs on the caller's thread with its
// own calendar; throws CancellationError once `cancellation` answers yes, returning nothing partial.
StatsAnalysis build(std::span<const ListeningRecord> records, DateInterval range, bool annual, Calendar calendar,
                    Date now, std::optional<DateInterval> comparison, bool includeTrendHours,
                    const DeviceNaming& deviceName, const CancellationPredicate& cancellation);

}  // namespace hushtally::StatsAnalyzer
