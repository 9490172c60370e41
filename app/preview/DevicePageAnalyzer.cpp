/*
 * Builds the figures of the device page from a list of listening records. analyze makes one pass
 * for the newest record of each device key, which gives the catalog, then fits the records into
 * the interval for the summary and sessions, and last settles the display order. Ranking by
 * all-time listening needs a second, wider fit unless an order is given or the interval already
 * spans the whole history. periodStatistics hands its work to StatsAnalyzer with the same device
 * labels, and the Json coder writes and reads the finished analysis.
 */
#include "preview/DevicePageAnalyzer.h"

#include "base/Text.h"
#include "models/DeviceLabels.h"
#include "records/RecordMath.h"
#include "sessions/SessionBuilder.h"
#include "stats/StatsAnalyzer.h"

#include <algorithm>

namespace hushtally {

namespace DevicePageAnalyzer {

namespace {

constexpr std::size_t cancellationStride = 2048;

// The newest record of each key. On equal ends the later record in the input wins (the core's latest
// record keeps the first, which is not what this page shows).
struct NewestRecords {
    // The pointers refer to elements of the caller's records, so the map is valid just as long as
    // that list stays in place.
    std::map<std::string, const ListeningRecord*, std::less<>> byKey;
    // Begins at now and can only move back, so an empty list or one with later starts gives now.
    Date earliest;
};

NewestRecords newestRecords(std::span<const ListeningRecord> records, Date now,
                            const CancellationPredicate& cancellation) {
    NewestRecords result{{}, now};
    ListeningRecord::DeviceKeys keys;
    for (std::size_t index = 0; index < records.size(); ++index) {
        throwIfCancelledAt(index, cancellationStride, cancellation);
        const auto& record = records[index];
        const std::string_view key = keys.keyFor(record);
        auto found = result.byKey.find(key);
        if (found == result.byKey.end()) {
            // The key is copied into a string because the map outlives the local object that
            // handed out the view.
            result.byKey.emplace(std::string(key), &record);
        } else if (!(found->second->end > record.end)) {
            // Also reached when both ends are equal, which is what lets the later record in the
            // input win.
            found->second = &record;
        }
        result.earliest = earlier(result.earliest, record.start);
    }
    return result;
}

std::vector<ListeningRecord> fitted(std::span<const ListeningRecord> records, DateInterval interval, Date now,
                                    const CancellationPredicate& cancellation) {
    auto result = SessionBuilder::fittedIntervals(records, interval, now, cancellation);
    throwIfCancelled(cancellation);
    return result;
}

// Orders the catalog's keys together with keys that have a duration but no catalog entry. A key
// without a duration counts as 0 seconds and still appears: with 3600 for "b" and nothing for "a"
// and "c", the order is b, a, c.
std::vector<std::string> rankedKeys(const std::map<std::string, DeviceCatalogEntry>& catalog,
                                    const std::map<std::string, double, std::less<>>& durations) {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : catalog) {
        keys.push_back(key);
    }
    for (const auto& [key, duration] : durations) {
        if (!catalog.contains(key)) {
            keys.push_back(key);
        }
    }
    const auto durationOf = [&](const std::string& key) {
        const auto found = durations.find(key);
        return found == durations.end() ? 0.0 : found->second;
    };
    std::ranges::sort(keys, [&](const std::string& a, const std::string& b) {
        const double left = durationOf(a);
        const double right = durationOf(b);
        if (left != right) {
            return left > right;
        }
        // Equal durations need a second rule, or devices that were not used could trade places
        // between runs with different input order.
        return Text::compareCanonically(a, b) < 0;
    });
    return keys;
}

}  // namespace

// Passed to StatsAnalyzer as a function and also used for the catalog, so both name a device
// alike.
std::string recordLabel(const ListeningRecord& record) { return deviceLabel(record).toStdString(); }

StatsAnalysis periodStatistics(std::span<const ListeningRecord> records, DateInterval range, bool annual,
                               Calendar calendar, Date now, std::optional<DateInterval> comparison,
                               bool includeTrendHours, const CancellationPredicate& cancellation) {
    return StatsAnalyzer::build(records, range, annual, std::move(calendar), now, comparison, includeTrendHours,
                                recordLabel, cancellation);
}

DevicePageAnalysis analyze(std::span<const ListeningRecord> records, DateInterval interval, Date now,
                           const std::optional<std::vector<std::string>>& order,
                           const CancellationPredicate& cancellation) {
    throwIfCancelled(cancellation);
    const auto newest = newestRecords(records, now, cancellation);

    DevicePageAnalysis analysis;
    // The catalog is built from the full list, so a device without listening in the interval keeps
    // its label and identity.
    for (const auto& [key, record] : newest.byKey) {
        analysis.catalog.emplace(key, DeviceCatalogEntry{recordLabel(*record), record->deviceInfo.optional()});
    }
    // Fitted once and used for both the summary and the sessions, so the two describe the same
    // stretch of time.
    const auto inInterval = fitted(records, interval, now, cancellation);
    analysis.summary = RecordMath::summarize(inInterval);
    analysis.sessions = SessionBuilder::merge(inInterval, true, true);

    if (order) {
        // A given order is taken as it is, without adding or dropping keys, and saves the all-time
        // pass.
        analysis.orderedDeviceKeys = *order;
    } else if (!(newest.earliest < interval.start) && !(interval.end() < now)) {
        // The interval reaches from the earliest start or before to now or later, so its summary
        // already holds the all-time durations.
        analysis.orderedDeviceKeys = rankedKeys(analysis.catalog, analysis.summary.devices);
    } else {
        // The interval leaves out part of the history. A page for one week with records from two
        // years ranks its devices by the two years, while the summary above keeps the week's
        // figures.
        const auto allTime = fitted(records, DateInterval::between(newest.earliest, now), now, cancellation);
        analysis.orderedDeviceKeys = rankedKeys(analysis.catalog, RecordMath::summarize(allTime).devices);
    }
    throwIfCancelled(cancellation);
    return analysis;
}

}  // namespace DevicePageAnalyzer

namespace Json {

// The field names must match those read by decode, or a stored analysis can no longer be read
// back.
Value Coder<DevicePageAnalysis>::encode(const DevicePageAnalysis& analysis, const CodingPath& path) {
    return ObjectWriter(path)
        .field("catalog", analysis.catalog)
        .field("summary", analysis.summary)
        .field("sessions", analysis.sessions)
        .field("orderedDeviceKeys", analysis.orderedDeviceKeys)
        .take();
}

DevicePageAnalysis Coder<DevicePageAnalysis>::decode(const Reader& reader) {
    // The values fill the struct by position, so their order must follow the order of its members.
    return DevicePageAnalysis{
        reader.required<std::map<std::string, DeviceCatalogEntry>>("catalog"),
        reader.required<ListeningSummary>("summary"),
        reader.required<std::vector<ListeningSession>>("sessions"),
        reader.required<std::vector<std::string>>("orderedDeviceKeys"),
    };
}

}  // namespace Json

}  // namespace hushtally
