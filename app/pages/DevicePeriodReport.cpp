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

// The merge with devices separated and playback sources, each session going straight to its device's
// list: the same lists as grouping the merged sessions, without holding and moving them twice.
class GroupedSessions {
public:
    void add(const ListeningRecord& record, std::optional<double> power) {
        if (auto closed = accumulator_.add(record, power)) keep(std::move(*closed));
    }

    // Built oldest first; each list is read newest first.
    std::map<std::string, std::vector<ListeningSession>, std::less<>> take() && {
        if (auto open = accumulator_.current()) keep(std::move(*open));
        for (auto& [key, list] : grouped_) std::ranges::reverse(list);
        return std::move(grouped_);
    }

private:
    // Consecutive sessions of one device are common: its list is looked up once for the run.
    void keep(ListeningSession&& session) {
        if (!last_ || lastKey_ != session.deviceKey) {
            const auto slot = grouped_.try_emplace(session.deviceKey).first;
            last_ = &slot->second;
            lastKey_ = slot->first;
        }
        last_->push_back(std::move(session));
    }

    SessionBuilder::SessionAccumulator accumulator_{.includingPlaybackSources = true,
                                                    .boundaries = {.separatingDevices = true}};
    std::map<std::string, std::vector<ListeningSession>, std::less<>> grouped_;
    std::vector<ListeningSession>* last_ = nullptr;
    std::string_view lastKey_;
};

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
    auto keys = std::async(std::launch::async, [records] { return deviceKeysOf(records); });
    const DateInterval range = interval(period, preview);
    // The fitted records are summed and merged as the fitting hands them over, never held as a list:
    // a list of years of fragments would only be written, read twice and freed.
    RecordMath::SummaryAccumulator summary;
    GroupedSessions sessions;
    const bool finished = SessionBuilder::forEachFittedInterval(
        records, range, Date::distantFuture(), cancellation,
        [&](ListeningRecord&& fitted) {
            const auto power = RecordMath::power(fitted);
            summary.add(fitted, power);
            sessions.add(fitted, power);
        },
        SessionBuilder::FittedIds::omitted);
    if (!finished) throw CancellationError();
    throwIfCancelled(cancellation);
    DevicePeriodReport report{
        .scope = analysis,
        .summary = summary.summary(),
        .sessions = std::move(sessions).take(),
        .recordedDeviceIDs = {},
    };
    report.recordedDeviceIDs = keys.get();
    return report;
}

}  // namespace hushtally
