#include "pages/DevicePeriodReport.h"

#include "records/RecordMath.h"
#include "sessions/SessionBuilder.h"

#include <algorithm>
#include <array>

#include <future>

namespace hushtally {

std::map<std::string, std::vector<ListeningSession>, std::less<>> sessionsByDevice(
    std::vector<ListeningSession> sessions) {
    // Counted first, so that each list is allocated once.
    std::map<std::string_view, std::size_t> counts;
    for (const ListeningSession& session : sessions) ++counts[session.deviceKey];
    std::map<std::string, std::vector<ListeningSession>, std::less<>> grouped;
    for (const auto& [key, count] : counts) grouped[std::string(key)].reserve(count);
    for (ListeningSession& session : sessions) {
        const auto found = grouped.find(std::string_view(session.deviceKey));
        found->second.push_back(std::move(session));
    }
    return grouped;
}

namespace {

constexpr std::size_t keyPassStride = 2048;

// One memo for the whole pass: consecutive records of one device cost a comparison, not a new key.
std::set<std::string, std::less<>> recordedKeys(std::span<const ListeningRecord> records,
                                                const CancellationPredicate& cancellation) {
    std::set<std::string, std::less<>> keys;
    ListeningRecord::DeviceKeys memo;
    std::string_view previous;
    bool hasPrevious = false;
    for (std::size_t index = 0; index < records.size(); ++index) {
        throwIfCancelledAt(index, keyPassStride, cancellation);
        const std::string_view key = memo.keyFor(records[index]);
        // The set is only touched when the key changes: runs of one device are the common case.
        if (hasPrevious && key == previous) continue;
        const auto inserted = keys.emplace(key).first;
        previous = *inserted;
        hasPrevious = true;
    }
    return keys;
}

// The merge with devices separated and playback sources, each session going straight to its device's
// list: the same lists as grouping the merged sessions, without holding and moving them twice.
std::map<std::string, std::vector<ListeningSession>, std::less<>> groupedSessions(
    std::span<const ListeningRecord> fitted) {
    std::map<std::string, std::vector<ListeningSession>, std::less<>> grouped;
    // Consecutive sessions of one device are common: its list is looked up once for the run.
    std::vector<ListeningSession>* last = nullptr;
    std::string_view lastKey;
    const auto keep = [&](ListeningSession&& session) {
        if (!last || lastKey != session.deviceKey) {
            const auto slot = grouped.try_emplace(session.deviceKey).first;
            last = &slot->second;
            lastKey = slot->first;
        }
        last->push_back(std::move(session));
    };
    SessionBuilder::SessionAccumulator accumulator{.includingPlaybackSources = true,
                                                   .boundaries = {.separatingDevices = true}};
    for (const ListeningRecord& record : fitted) {
        if (auto closed = accumulator.add(record)) keep(std::move(*closed));
    }
    if (auto open = accumulator.current()) keep(std::move(*open));
    // Built oldest first; each list is read newest first.
    for (auto& [key, list] : grouped) std::ranges::reverse(list);
    return grouped;
}

// The preview's records as one list: its own when it holds them in one (no copy of years of
// records), else joined.
class AllRecords {
public:
    explicit AllRecords(const ListeningPreview& preview) {
        if (const auto* combined = preview.combinedRecords()) {
            view_ = *combined;
            return;
        }
        const std::array<const std::vector<ListeningRecord>*, 3> sources{
            &preview.healthRecords(), &preview.macRecords(), &preview.manualRecords()};
        const auto nonEmpty = std::ranges::count_if(sources, [](const auto* list) { return !list->empty(); });
        if (nonEmpty <= 1) {
            for (const auto* list : sources) {
                if (!list->empty()) view_ = *list;
            }
            return;
        }
        joined_ = preview.allRecords();
        view_ = joined_;
    }
    std::span<const ListeningRecord> records() const { return view_; }

private:
    std::vector<ListeningRecord> joined_;
    std::span<const ListeningRecord> view_;
};

}  // namespace

DevicePeriodReport makePeriodReport(const ListeningPreview& preview, DevicePeriod period,
                                    const ListeningPreview::AnalysisScope& analysis,
                                    const CancellationPredicate& cancellation) {
    const AllRecords all(preview);
    const std::span<const ListeningRecord> records = all.records();
    // Which devices ever recorded does not depend on the period: that pass runs beside the fitting,
    // uncancelled (it is short; a cancelled report waits for it and drops it).
    auto keys = std::async(std::launch::async, [records] { return recordedKeys(records, Cancellation::never()); });
    const DateInterval range = interval(period, preview);
    const std::vector<ListeningRecord> fitted = SessionBuilder::fittedIntervals(
        records, range, Date::distantFuture(), cancellation, SessionBuilder::FittedIds::omitted);
    throwIfCancelled(cancellation);
    DevicePeriodReport report{
        .scope = analysis,
        .summary = RecordMath::summarize(fitted),
        .sessions = groupedSessions(fitted),
        .recordedDeviceIDs = {},
    };
    report.recordedDeviceIDs = keys.get();
    return report;
}

}  // namespace hushtally
