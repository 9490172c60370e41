#pragma once

#include "base/Calendar.h"
#include "base/Cancellation.h"
#include "base/Date.h"
#include "records/ListeningRecord.h"
#include "records/ListeningSummary.h"
#include "sessions/ListeningSession.h"
#include "stats/StatsAnalysis.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally {

// The history of one headphone as the Devices page shows it: totals and level, sessions, the last 30
// days, the hours of the day and the playback devices (phone, tablet, watch, computer) it was used with.
struct DeviceHistoryAnalysis {
    struct PlaybackDeviceUsage {
        // The fragment's product type as stored when it has one, else its source name as stored.
        std::string key;
        // The name of the fragment that first named the device.
        std::string name;
        // The marketing name of that fragment's product type; absent when it has none or it is not listed.
        std::optional<std::string> model;
        double duration = 0;

        const std::string& id() const { return key; }
    };

    ListeningSummary summary;
    // Longest first, equal durations by key in ascending text order.
    std::vector<PlaybackDeviceUsage> playbackDevices;
    // Time of fragments that name no playback device.
    double unattributedPlaybackDuration = 0;
    std::int64_t sessionCount = 0;
    // The longest session's duration; 0 without sessions.
    double longest = 0;
    // Calendar days with listening over the whole analysed interval.
    std::int64_t recordedDays = 0;
    std::optional<Date> first;
    std::optional<Date> last;
    std::optional<ListeningSession> firstSession;
    std::optional<ListeningSession> lastSession;
    // The calendar days of the 30 that end with today, oldest first, without those that begin before
    // the start day; a day without listening has no duration.
    std::vector<StatsBucket> recentDays;
    // 24 values, seconds per hour of the day.
    std::vector<double> hourlyDistribution;
};

namespace DeviceHistoryAnalyzer {

struct PlaybackDeviceTotal {
    std::string name;
    std::optional<std::string> model;
    double duration = 0;
};

// The intermediate figures of one headphone's history.
struct ProcessedHistory {
    // The headphone's fitted fragments, oldest first.
    std::vector<ListeningRecord> intervals;
    // Devices separated, without playback sources; newest first.
    std::vector<ListeningSession> sessions;
    ListeningSummary summary;
    // Start of a calendar day to the seconds of listening inside it.
    std::map<Date, double> dailyDuration;
    // Unsorted, keyed like `PlaybackDeviceUsage::key`.
    std::map<std::string, PlaybackDeviceTotal, std::less<>> playbackDeviceDurations;
    double unattributedPlaybackDuration = 0;
};

struct ShareHistory {
    // The headphone's history inside the range.
    DeviceHistoryAnalysis history;
    // The listening of every headphone inside the range up to now.
    double total = 0;
};

// The history of the headphone with `deviceKey` from the start of the day of `startDate` (from its
// first record when absent) up to now; `distributionRange`, when given, limits the hours of the day.
// Runs on the caller's thread with its own calendar; throws CancellationError once `cancellation`
// answers yes, returning nothing partial.
DeviceHistoryAnalysis build(std::span<const ListeningRecord> records, std::string_view deviceKey,
                            std::optional<Date> startDate, std::optional<DateInterval> distributionRange,
                            Calendar calendar, Date now, const CancellationPredicate& cancellation);

// The history of the headphone inside `range` (from its exact start) up to now, and the listening of all
// headphones there. Cancelled as `build` is.
ShareHistory buildForShare(std::span<const ListeningRecord> records, std::string_view deviceKey, DateInterval range,
                           Calendar calendar, Date now, const CancellationPredicate& cancellation);

// The headphone's fragments from `startingAt` exactly (from its first record when absent) up to now,
// its sessions and totals. Cancelled as `build` is.
ProcessedHistory process(std::span<const ListeningRecord> records, std::string_view deviceKey,
                         std::optional<Date> startingAt, Calendar calendar, Date now,
                         const CancellationPredicate& cancellation);

}  // namespace DeviceHistoryAnalyzer

}  // namespace hushtally
