#pragma once

#include "records/ListeningRecord.h"

#include <cmath>
#include <vector>

namespace hushtally::bench {

// Records as the phone sends them: the device named by its key alone, no source texts, times to the
// millisecond and levels to a tenth of a decibel.
inline void phoneShaped(std::vector<ListeningRecord>& records) {
    for (auto& record : records) {
        record.device = record.deviceInfo->name;
        record.deviceInfo = std::nullopt;
        record.sourceProductType = std::nullopt;
        record.sourceName = std::nullopt;
        record.start = Date{std::round(record.start.timeIntervalSinceReferenceDate * 1000) / 1000};
        record.end = Date{std::round(record.end.timeIntervalSinceReferenceDate * 1000) / 1000};
        if (record.decibels) record.decibels = std::round(*record.decibels * 10) / 10;
        record.sourceBundleIdentifier = std::nullopt;
        record.sourceVersion = std::nullopt;
        record.sourceOSVersion = std::nullopt;
    }
}

}  // namespace hushtally::bench
