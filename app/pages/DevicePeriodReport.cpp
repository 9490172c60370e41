#include "pages/DevicePeriodReport.h"

#include "records/RecordMath.h"
#include "sessions/SessionBuilder.h"

namespace hushtally {

std::map<std::string, std::vector<ListeningSession>, std::less<>> sessionsByDevice(
    std::vector<ListeningSession> sessions) {
    std::map<std::string, std::vector<ListeningSession>, std::less<>> grouped;
    for (ListeningSession& session : sessions) {
        auto& list = grouped[session.deviceKey];
        list.push_back(std::move(session));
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

}  // namespace

DevicePeriodReport makePeriodReport(const ListeningPreview& preview, DevicePeriod period,
                                    const ListeningPreview::AnalysisScope& analysis,
                                    const CancellationPredicate& cancellation) {
    const std::vector<ListeningRecord> records = preview.allRecords();
    std::set<std::string, std::less<>> keys = recordedKeys(records, cancellation);
    const DateInterval range = interval(period, preview);
    const std::vector<ListeningRecord> fitted = SessionBuilder::fittedIntervals(
        records, range, Date::distantFuture(), cancellation, SessionBuilder::FittedIds::omitted);
    throwIfCancelled(cancellation);
    return DevicePeriodReport{
        .scope = analysis,
        .summary = RecordMath::summarize(fitted),
        .sessions = sessionsByDevice(SessionBuilder::merge(fitted, true, true)),
        .recordedDeviceIDs = std::move(keys),
    };
}

}  // namespace hushtally
