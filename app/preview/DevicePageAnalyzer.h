#pragma once

#include "base/Calendar.h"
#include "base/Cancellation.h"
#include "base/Date.h"
#include "base/Json.h"
#include "records/ListeningRecord.h"
#include "records/ListeningSummary.h"
#include "sessions/ListeningSession.h"
#include "stats/StatsAnalysis.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hushtally {

// Every device seen, the figures of one interval, and the devices in display order.
struct DevicePageAnalysis {
    std::map<std::string, DeviceCatalogEntry> catalog;  // per key: label and identity of its newest record
    ListeningSummary summary;                           // of the records fitted into the interval
    std::vector<ListeningSession> sessions;             // devices apart, playback sources included
    std::vector<std::string> orderedDeviceKeys;         // most listened to first
};

// Analyses of listening records by device. Each runs on the caller's thread on its own copies and
// throws CancellationError once `cancellation` answers yes.
namespace DevicePageAnalyzer {

// The name statistics give a device: the record's device label, in UTF-8.
std::string recordLabel(const ListeningRecord& record);

// The core's period statistics with devices named by `recordLabel`.
[[nodiscard]] StatsAnalysis periodStatistics(std::span<const ListeningRecord> records, DateInterval range, bool annual,
                                             Calendar calendar, Date now, std::optional<DateInterval> comparison,
                                             bool includeTrendHours, const CancellationPredicate& cancellation);

// The catalog of all records, the interval's summary and sessions, and the keys ranked by all-time
// listening (or `order` unchanged when one is given).
[[nodiscard]] DevicePageAnalysis analyze(std::span<const ListeningRecord> records, DateInterval interval, Date now,
                                         const std::optional<std::vector<std::string>>& order,
                                         const CancellationPredicate& cancellation);

}  // namespace DevicePageAnalyzer

namespace Json {
template <>
struct Coder<DevicePageAnalysis> {
    static Value encode(const DevicePageAnalysis& analysis, const CodingPath& path);
    static DevicePageAnalysis decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
