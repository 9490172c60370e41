#pragma once

#include "base/Date.h"
#include "base/Json.h"
#include "formats/WatchDeviceHistory.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hushtally {

// A compact listening summary for a watch: per-day figures and, optionally, the per-device history.
// No program here produces or reads it; whoever exchanges snapshots fills the days.
struct WatchListeningSnapshot {
    // The figures of one day, identified by its start. Durations are seconds, levels dB(A).
    struct Day {
        Date start;
        double duration = 0;  // also the fallback weight of the day's level
        std::vector<double> hourly;
        std::optional<double> averageLevel;
        std::optional<std::string> headphone;
        std::optional<double> headphoneDuration;
        std::optional<std::string> headphoneArtwork;
        std::optional<Date> latestSampleEnd;
        std::optional<double> longest;
        std::optional<DateInterval> longestInterval;
        std::optional<double> levelDuration;  // the time that carries a level: the weight of `averageLevel`
        std::optional<Date> latestRecordEnd;

        Date id() const { return start; }
        // The end of the latest record when known, else of the latest sample.
        std::optional<Date> lastRecordEnd() const { return latestRecordEnd ? latestRecordEnd : latestSampleEnd; }

        friend bool operator==(const Day&, const Day&) = default;
    };

    struct AverageLevel {
        double value = 0;
        // Some day with a level had no usable level time, so its whole listening time weighed it.
        bool isEstimated = false;
    };

    Date generatedAt;
    std::vector<Day> days;
    std::optional<WatchDeviceHistory> deviceHistory;

    // The energy mean of the days' levels, each weighted by its level time (or, failing that, its
    // listening time). Absent when no day adds a usable level and weight. The days' dates are not
    // looked at: the caller picks the days.
    static std::optional<AverageLevel> weightedAverageLevel(std::span<const Day> days);

    friend bool operator==(const WatchListeningSnapshot&, const WatchListeningSnapshot&) = default;
};

namespace Json {
template <>
struct Coder<WatchListeningSnapshot::Day> {
    static Value encode(const WatchListeningSnapshot::Day& day, const CodingPath& path);
    static WatchListeningSnapshot::Day decode(const Reader& reader);
};

template <>
struct Coder<WatchListeningSnapshot> {
    static Value encode(const WatchListeningSnapshot& snapshot, const CodingPath& path);
    static WatchListeningSnapshot decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
