// The device history a watch is sent, summarized from a decoded history.
#include "formats/WatchDeviceHistory.h"
#include "support/FuzzTarget.h"
#include "support/Samples.h"

namespace hushtally::fuzz {

void run(std::string_view input) {
    const auto records = Json::decode<std::vector<ListeningRecord>>(input);
    if (!records) return;
    const auto calendar = Samples::calendar();
    const auto history = WatchDeviceHistory::summarize(
        *records, Samples::now(), calendar,
        [](const ListeningRecord& record) { return WatchDeviceHistory::Presentation{record.device.value_or("?"), {}}; },
        Cancellation::never());
    require(history.recentDays.size() <= 30, "more than 30 recent days");
    require(Json::encode(history).has_value(), "a summary that cannot be encoded");
    (void)history.weeklyRanking(Samples::now(), calendar);
}

std::vector<std::string> seeds() { return {Samples::encoded(Samples::history())}; }

}  // namespace hushtally::fuzz
