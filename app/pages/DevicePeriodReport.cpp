#include "pages/DevicePeriodReport.h"

#include "records/RecordMath.h"
#include "sessions/SessionBuilder.h"

#include <algorithm>
#include <array>
#include <future>

namespace hushtally {

namespace {

// The merge with devices separated and playback sources, each session going straight to its device's
// list as it closes, read from the accumulator in place.
class GroupedSessions {
public:
    void add(const ListeningRecord& record, std::optional<double> power) {
        accumulator_.add(record, power, [this](const SessionBuilder::SessionAccumulator& closing) { keep(closing); });
    }

    std::map<std::string, DeviceSessions, std::less<>> take() && {
        if (accumulator_.isOpen()) keep(accumulator_);
        return std::move(grouped_);
    }

private:
    // Consecutive sessions of one device are common: its list is looked up once for the run.
    void keep(const SessionBuilder::SessionAccumulator& session) {
        if (!last_ || lastKey_ != session.deviceKey) {
            auto slot = grouped_.find(session.deviceKey);
            if (slot == grouped_.end()) {
                slot = grouped_.emplace(session.deviceKey, DeviceSessions(session.deviceKey)).first;
            }
            last_ = &slot->second;
            lastKey_ = slot->first;
        }
        last_->appendNewest(*session.start, *session.end, session.reading.duration, session.reading.averageLevel(),
                            session.playbackSources);
    }

    SessionBuilder::SessionAccumulator accumulator_{.includingPlaybackSources = true,
                                                    .boundaries = {.separatingDevices = true}};
    std::map<std::string, DeviceSessions, std::less<>> grouped_;
    DeviceSessions* last_ = nullptr;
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
