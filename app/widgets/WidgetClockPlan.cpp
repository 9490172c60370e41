/*
 * Decides when the shared alarm should ring next and, at a given instant, which widgets need a new
 * timeline and which only a redraw. PassCoalescer keeps the resulting passes from overlapping.
 */
#include "widgets/WidgetClockPlan.h"

namespace hushtally {

std::optional<Date> WidgetClockPlan::nextWake(const std::map<int, WidgetTimeline>& timelines, Date now) {
    std::optional<Date> wake;
    for (const auto& [id, timeline] : timelines) {
        const Date next = hushtally::nextWake(timeline, now);
        if (!wake || next < *wake) wake = next;
    }
    return wake;
}

WidgetClockPlan::Due WidgetClockPlan::due(const std::map<int, WidgetTimeline>& timelines, const std::map<int, Date>& shown,
                                          Date now) {
    Due result;
    for (const auto& [id, timeline] : timelines) {
        if (timeline.reload <= now) {
            result.reload.push_back(id);
            // A widget due for reload is left out of the redraw list, so no id appears in both.
            continue;
        }
        const WidgetEntry* current = currentEntry(timeline.entries, now);
        const auto drawn = shown.find(id);
        // A widget with nothing drawn yet counts as changed. Testing for a different date, not a
        // later one, also catches a clock set back.
        if (current && (drawn == shown.end() || drawn->second != current->date)) result.redraw.push_back(id);
    }
    return result;
}

bool PassCoalescer::request() {
    if (running_) {
        pending_ = true;
        return false;
    }
    running_ = true;
    return true;
}

bool PassCoalescer::finish() {
    // After three requests during a pass, the first finish returns true and stays running for the
    // follow-up; the next returns false if nothing new came.
    running_ = pending_;
    pending_ = false;
    return running_;
}

}  // namespace hushtally
