#pragma once

#include "preview/ListeningPreview.h"
#include "support/BenchSupport.h"

namespace hushtally::bench {

// Five years of phone history (500,000 records, the last 600 of them today, 10 March 2026, until
// 21:00 UTC) prepared as the window prepares it, for the pages' benchmarks.
inline ListeningPreview fiveYearPreview() {
    constexpr double day = 86400;
    constexpr double year = 365 * day;
    const Calendar calendar = Calendar::gregorianUTC();
    const Date now = *calendar.date(DateComponents{.year = 2026, .month = 3, .day = 10, .hour = 21});
    const Date today = calendar.startOfDay(now);
    auto history = syntheticHistory({.records = 499400, .overlappingSources = false});
    spreadOver(history, DateInterval{today - 5 * year, 5 * year - 3600});
    auto todays = syntheticHistory({.records = 600, .overlappingSources = false, .seed = 7});
    spreadOver(todays, DateInterval{today, now - today - 600});
    history.insert(history.end(), todays.begin(), todays.end());
    PreviewInputs inputs;
    inputs.now = now;
    inputs.macRecords = makeSharedRecords({});
    inputs.syncedMacRecords = makeSharedRecords({});
    inputs.phoneRecords = makeSharedRecords(std::move(history));
    inputs.revision = 1;
    return ListeningPreview::prepare(inputs, Cancellation::never(), calendar);
}

}  // namespace hushtally::bench
