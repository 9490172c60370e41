// One headphone's history over a decoded history: the Devices page and its shared picture.
#include "stats/DeviceHistoryAnalyzer.h"
#include "support/FuzzTarget.h"
#include "support/Samples.h"

namespace hushtally::fuzz {

// The front record's device key picks the headphone, so the order of the input decides which
// device is analysed, and an empty list has to leave before front() is called. The same key then
// goes through a build without a period, one limited to the week around now, and the shared one;
// the last two only have to return.
void run(std::string_view input) {
    const auto records = Json::decode<std::vector<ListeningRecord>>(input);
    if (!records || records->empty()) return;
    const auto calendar = Samples::calendar();
    const Date now = Samples::now();
    const std::string key = records->front().deviceKey();
    const auto analysis = DeviceHistoryAnalyzer::build(*records, key, std::nullopt, std::nullopt, calendar, now,
                                                       Cancellation::never());
    require(analysis.hourlyDistribution.size() == 24, "an hour distribution without 24 hours");
    require(analysis.recentDays.size() <= 30, "more than 30 recent days");
    const auto week = calendar.dateInterval(CalendarComponent::weekOfYear, now).value();
    (void)DeviceHistoryAnalyzer::build(*records, key, week.start, week, calendar, now, Cancellation::never());
    (void)DeviceHistoryAnalyzer::buildForShare(*records, key, week, calendar, now, Cancellation::never());
}

std::vector<std::string> seeds() {
    auto history = Samples::history();
    std::vector<std::string> seeds{Samples::encoded(history)};
    // run() reads its key from the front record, so moving the fourth record there changes the
    // device; the sample history needs at least three records for this.
    std::rotate(history.begin(), history.begin() + 3, history.end());  // another headphone first
    seeds.push_back(Samples::encoded(history));
    return seeds;
}

}  // namespace hushtally::fuzz
