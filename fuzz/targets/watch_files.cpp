// What a watch companion exchanges: the listening snapshot, the device history and the artwork set,
// and the figures read back from them.
#include "formats/WatchListeningSnapshot.h"
#include "support/Decoded.h"
#include "support/Samples.h"

namespace hushtally::fuzz {

namespace {

void readBack(const WatchDeviceHistory& history, Date endingOn) {
    const auto calendar = Samples::calendar();
    for (const auto range : WatchDeviceRanges::allCases) {
        (void)history.durations(range, endingOn, calendar);
    }
    const auto ranking = history.weeklyRanking(endingOn, calendar);
    for (std::size_t i = 1; i < ranking.size(); ++i) {
        require(!(ranking[i].duration > ranking[i - 1].duration), "the weekly ranking is out of order");
    }
}

WatchDeviceHistory sampleHistory() {
    return WatchDeviceHistory::summarize(
        Samples::history(), Samples::now(), Samples::calendar(),
        [](const ListeningRecord& record) {
            return WatchDeviceHistory::Presentation{record.device.value_or("?"), record.id};
        },
        Cancellation::never());
}

}  // namespace

void run(std::string_view input) {
    const auto pieces = parts(input, 3);
    if (const auto snapshot = decoded<WatchListeningSnapshot>(pieces[0])) {
        (void)WatchListeningSnapshot::weightedAverageLevel(snapshot->days);
        if (snapshot->deviceHistory) readBack(*snapshot->deviceHistory, snapshot->generatedAt);
    }
    if (const auto history = decoded<WatchDeviceHistory>(pieces[1])) {
        readBack(*history, history->recentDays.empty() ? Samples::now() : history->recentDays.back().start);
    }
    (void)decoded<WatchDeviceArtwork>(pieces[2]);
}

std::vector<std::string> seeds() {
    const auto history = sampleHistory();
    WatchListeningSnapshot snapshot{.generatedAt = Samples::now(), .deviceHistory = history};
    for (const auto& day : history.recentDays) {
        snapshot.days.push_back(WatchListeningSnapshot::Day{.start = day.start,
                                                            .duration = 3600,
                                                            .hourly = std::vector<double>(24, 150.0),
                                                            .averageLevel = 71.5,
                                                            .headphone = "Wave 4",
                                                            .longestInterval = DateInterval{day.start, 1800},
                                                            .levelDuration = 1200});
    }
    const WatchDeviceArtwork artwork{.id = "set-1", .generatedAt = Samples::now(), .images = {{"k1", Bytes{1, 2, 3}}}};
    return {joined({Samples::encoded(snapshot), Samples::encoded(history), Samples::encoded(artwork)})};
}

}  // namespace hushtally::fuzz
