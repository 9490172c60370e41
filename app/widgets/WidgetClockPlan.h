#pragma once

#include "widgets/SnapshotProvider.h"

#include <map>
#include <optional>
#include <vector>

namespace hushtally {

// What the host's one wall-clock alarm does for all widgets: wake at the earliest instant at which
// some widget's shown entry changes or its timeline runs out, and nothing in between.
namespace WidgetClockPlan {

struct Due {
    // Widgets whose reload date has come: their timelines are asked for again.
    std::vector<int> reload;
    // Widgets whose shown entry changes (a new entry date has come): drawn again from their timeline.
    std::vector<int> redraw;
    friend bool operator==(const Due&, const Due&) = default;
};

// The next wake after `now` over all timelines; none without timelines.
std::optional<Date> nextWake(const std::map<int, WidgetTimeline>& timelines, Date now);
// At `now`, given the entry date each widget shows.
Due due(const std::map<int, WidgetTimeline>& timelines, const std::map<int, Date>& shown, Date now);

}  // namespace WidgetClockPlan

// Reload requests that arrive in a burst: at most one pass runs, and requests during it make one more
// pass afterwards, however many there were.
class PassCoalescer {
public:
    // True when a pass should start now.
    [[nodiscard]] bool request();
    // The running pass ended; true when the pending one should start now.
    [[nodiscard]] bool finish();
    bool isRunning() const { return running_; }

private:
    bool running_ = false;
    bool pending_ = false;
};

}  // namespace hushtally
