/*
 * Builds a fixed five-year phone history and prepares the listening preview from it. The history
 * joins two synthetic ones, a long one for the past and a short one for today, each spread over
 * its own span. The preview takes over those records and gets empty Mac lists.
 */
#pragma once

#include "preview/ListeningPreview.h"
#include "support/BenchSupport.h"

namespace hushtally::bench {

// Five years of phone history (500,000 records, the last 600 of them today, 10 March 2026, until
// 21:00 UTC).
struct FiveYearHistory {
    Calendar calendar = Calendar::gregorianUTC();
    Date now;
    std::vector<ListeningRecord> records;  // today's at the end
    static constexpr std::size_t todayCount = 600;
};

inline FiveYearHistory fiveYearHistory() {
    constexpr double day = 86400;
    constexpr double year = 365 * day;
    FiveYearHistory history;
    history.now = *history.calendar.date(DateComponents{.year = 2026, .month = 3, .day = 10, .hour = 21});
    const Date today = history.calendar.startOfDay(history.now);
    history.records = syntheticHistory({.records = 500000 - FiveYearHistory::todayCount, .overlappingSources = false});
    // The past ends at 23:00 yesterday, so none of its records reaches into today and appending
    // today's keeps the starts ascending.
    spreadOver(history.records, DateInterval{today - 5 * year, 5 * year - 3600});
    auto todays = syntheticHistory({.records = FiveYearHistory::todayCount, .overlappingSources = false, .seed = 7});
    // Midnight to 21:00 is 75600 s; less 600 s, the last record ends at 20:50.
    spreadOver(todays, DateInterval{today, history.now - today - 600});
    history.records.insert(history.records.end(), todays.begin(), todays.end());
    return history;
}

// The five years prepared as the window prepares them.
inline ListeningPreview fiveYearPreview() {
    FiveYearHistory history = fiveYearHistory();
    PreviewInputs inputs;
    inputs.now = history.now;
    inputs.macRecords = makeSharedRecords({});
    inputs.syncedMacRecords = makeSharedRecords({});
    // Only the records are moved out; the calendar is still read below.
    inputs.phoneRecords = makeSharedRecords(std::move(history.records));
    inputs.revision = 1;
    return ListeningPreview::prepare(inputs, Cancellation::never(), history.calendar);
}

}  // namespace hushtally::bench
