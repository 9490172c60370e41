#pragma once

#include "models/ListeningSource.h"
#include "records/ListeningRecord.h"
#include "records/ListeningSummary.h"
#include "records/RecordMath.h"
#include "sessions/ListeningSession.h"

#include <string>
#include <vector>

namespace hushtally {

// The figures of the calendar day that holds a preview's now, split by source, as the Today page and
// its timeline show them.
struct PreviewDay {
    // One session of one source on the timeline.
    struct Segment {
        ListeningSession session;
        ListeningSource source;

        // Source, ":", device key, "@" and the seconds text of the start, as in "health:pro@786000000.0".
        std::string id() const;

        friend bool operator==(const Segment&, const Segment&) = default;
    };

    std::vector<Segment> segments;  // per source (health, Mac, manual), each source's oldest first
    ListeningSummary health;
    ListeningSummary mac;
    ListeningSummary manual;
    ListeningSummary combined;                       // every source, overlaps counted once
    std::vector<ListeningRecord> combinedIntervals;  // every source, fitted to the day
    std::vector<ListeningSession> sessions;          // all sources and devices, newest first
    std::vector<RecordMath::HourlyReading> healthHourly;  // 24 readings, index = hour of the day
};

}  // namespace hushtally
