// The statistics of a week, a month, a year and all time over a decoded history.
#include "stats/StatsAnalyzer.h"
#include "support/FuzzTarget.h"
#include "support/Samples.h"

#include <algorithm>

namespace hushtally::fuzz {

void run(std::string_view input) {
    const auto records = Json::decode<std::vector<ListeningRecord>>(input);
    if (!records) return;
    const auto calendar = Samples::calendar();
    const Date now = Samples::now();
    const auto naming = [](const ListeningRecord& record) { return record.device.value_or("?"); };
    struct Period {
        CalendarComponent component;
        bool annual;
    };
    for (const auto period : {Period{CalendarComponent::weekOfYear, false}, Period{CalendarComponent::month, false},
                              Period{CalendarComponent::year, true}}) {
        const auto range = calendar.dateInterval(period.component, now).value();
        const auto comparison = StatsAnalyzer::comparisonRange(range, period.component, calendar, now);
        (void)StatsAnalyzer::build(*records, range, period.annual, calendar, now, comparison,
                                   period.component == CalendarComponent::weekOfYear, naming, Cancellation::never());
    }
    // All time: from the day of the earliest record that the calendar can form.
    Date earliest = now;
    for (const auto& record : *records) earliest = earlier(earliest, record.start);
    const Date from = calendar.startOfDay(earliest);
    if (from < now) {
        (void)StatsAnalyzer::build(*records, DateInterval::between(from, now), true, calendar, now, std::nullopt, false,
                                   naming, Cancellation::never());
    }
}

std::vector<std::string> seeds() { return {Samples::encoded(Samples::history())}; }

}  // namespace hushtally::fuzz
