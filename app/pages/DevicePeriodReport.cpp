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
        bool opens = open_ == nullptr;
        accumulator_.add(record, power, [&](const SessionBuilder::SessionAccumulator& closing) {
            keep(closing);
            opens = true;
        });
        if (opens) open_ = &listOf(record);
    }

    std::map<std::string, DeviceSessions, std::less<>> take() && {
        if (accumulator_.isOpen()) keep(accumulator_);
        for (auto& [key, sessions] : grouped_) sessions.shrinkToFit();
        return std::move(grouped_);
    }

private:
    void keep(const SessionBuilder::SessionAccumulator& session) {
        open_->appendNewest(*session.start, *session.end, session.reading.duration, session.reading.averageLevel(),
                            session.playbackSources);
    }

    // The list of the session the record has just opened. Decoding shares one description among the
    // records that repeat it, so the shared description finds the list without comparing keys; another
    // copy of an equal description is found by the key the accumulator has built. The remembered
    // descriptions are held, so that no other can take their place in memory.
    DeviceSessions& listOf(const ListeningRecord& record) {
        for (const Remembered& entry : remembered_) {
            if (entry.describes(record)) return *entry.list;
        }
        auto slot = grouped_.find(accumulator_.deviceKey);
        if (slot == grouped_.end()) {
            slot = grouped_.emplace(accumulator_.deviceKey, DeviceSessions(accumulator_.deviceKey)).first;
        }
        if (remembered_.size() == rememberedCount) remembered_.erase(remembered_.begin());
        remembered_.push_back(
            Remembered{record.deviceInfo, record.deviceInfo ? SharedText() : record.device, &slot->second});
        return slot->second;
    }

    struct Remembered {
        Shared<HeadphoneDevice> info;
        SharedText device;
        DeviceSessions* list;

        // The record's key is its description's, else its device text's.
        bool describes(const ListeningRecord& record) const {
            return record.deviceInfo ? info.sharesStorageWith(record.deviceInfo)
                                     : !info && device.sharesStorageWith(record.device);
        }
    };
    static constexpr std::size_t rememberedCount = 16;

    SessionBuilder::SessionAccumulator accumulator_{.includingPlaybackSources = true,
                                                    .boundaries = {.separatingDevices = true}};
    std::map<std::string, DeviceSessions, std::less<>> grouped_;
    std::vector<Remembered> remembered_;
    DeviceSessions* open_ = nullptr;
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
