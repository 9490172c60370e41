#pragma once

#include "base/Calendar.h"
#include "base/Cancellation.h"
#include "base/Date.h"
#include "models/HeadphonePreferences.h"
#include "models/ListeningMood.h"
#include "models/PreviewHeadphone.h"
#include "models/SoundReduction.h"
#include "preview/PreviewDay.h"
#include "records/ListeningRecord.h"
#include "wear/WearEdit.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally {

// Immutable record lists shared between previews and the callers that hand them over: a preview copy,
// or years of phone records passed from the main thread, costs a pointer, not a copy.
using SharedRecords = std::shared_ptr<const std::vector<ListeningRecord>>;
using SharedSoundReduction = std::shared_ptr<const std::vector<PhoneSoundReductionSample>>;

SharedRecords makeSharedRecords(std::vector<ListeningRecord> records);

// What a preparation starts from: plain values the window reads on the main thread.
struct PreviewInputs {
    Date now;
    SharedRecords macRecords;        // this computer's output history
    SharedRecords syncedMacRecords;  // other computers' output records, already re-keyed by the store
    std::vector<WearEdit> wearEdits;
    SharedRecords phoneRecords;  // the last phone history snapshot; empty without one
    SharedSoundReduction soundReduction;  // the same snapshot's samples; absent when it sent none
    std::map<std::string, std::string> keyAliases;  // merged devices: key → the key it was merged into
    std::set<std::string> removedKeys;
    std::int64_t revision = 0;
};

// Every source's listening records joined, with merges, removals and wear edits applied: the one value
// from which every page, card and the widget export read. A value; copies share their record lists.
// Its calendar is its own: a copy clones it, since a calendar must not be used by two threads at once.
class ListeningPreview {
public:
    // The key of an analysis started from a preview: a result whose scope no longer equals the
    // current one is stale. A new revision or a new day invalidates; new headphones, moods or
    // preferences do not.
    struct AnalysisScope {
        DateInterval range;
        Date day;  // the start of the preview's current day
        std::int64_t revision = 0;

        friend bool operator==(const AnalysisScope&, const AnalysisScope&) = default;
    };

    ListeningPreview(Calendar calendar, Date now, std::vector<PreviewHeadphone> headphones, SharedRecords healthRecords,
                     SharedRecords macRecords, SharedSoundReduction soundReduction, SharedRecords manualRecords,
                     SharedRecords combinedRecords, std::map<std::string, ListeningMood> syncedMoods,
                     std::int64_t revision, bool isDemo);

    // Joins all sources (see the implementation for the order of steps). Runs on the caller's thread;
    // throws CancellationError at any of its four checks once `cancellation` answers yes, returning
    // nothing partial. `calendar` is the system's by default; tests give another zone.
    [[nodiscard]] static ListeningPreview prepare(const PreviewInputs& inputs, const CancellationPredicate& cancellation,
                                                  const Calendar& calendar = systemCalendar());
    // Gregorian, weeks from Monday, ISO first weeks, the system's current zone.
    static Calendar systemCalendar();

    // The built-in sample data shown with "--demo": built once, on first use, from fixed rules.
    [[nodiscard]] static ListeningPreview demo();

    // Without the devices: an empty set keeps everything, caches included; any other set drops the
    // devices' headphones and records and clears both caches.
    [[nodiscard]] ListeningPreview removingDevices(const std::set<std::string>& keys) const;
    // Each headphone named in the map takes its preferences; records and caches stay shared.
    [[nodiscard]] ListeningPreview applyingPreferences(const std::map<std::string, HeadphonePreferences>& preferences) const;

    // The same preview with today's day and the history start computed once and kept, so that the
    // pages' frequent reads of them cost nothing.
    [[nodiscard]] ListeningPreview withCaches() const;

    const Calendar& calendar() const { return calendar_; }
    Date now() const { return now_; }
    const std::vector<PreviewHeadphone>& headphones() const { return headphones_; }
    const std::vector<ListeningRecord>& healthRecords() const { return *healthRecords_; }
    const std::vector<ListeningRecord>& macRecords() const { return *macRecords_; }
    const std::vector<ListeningRecord>& manualRecords() const { return *manualRecords_; }
    const std::vector<PhoneSoundReductionSample>* soundReduction() const { return soundReduction_.get(); }
    const std::vector<ListeningRecord>* combinedRecords() const { return combinedRecords_.get(); }
    const std::map<std::string, ListeningMood>& syncedMoods() const { return syncedMoods_; }
    std::int64_t revision() const { return revision_; }
    bool isDemo() const { return isDemo_; }
    const PreviewDay* cachedDay() const { return cachedDay_.get(); }
    std::optional<Date> cachedHistoryStart() const { return cachedHistoryStart_; }
    // The device keys of the phone's records, found once on the worker that prepared the preview, so
    // that presenting it never walks the phone's history; none when the preparer did not find them.
    const std::set<std::string, std::less<>>* phoneDeviceKeys() const { return phoneDeviceKeys_.get(); }
    void setPhoneDeviceKeys(std::shared_ptr<const std::set<std::string, std::less<>>> keys) {
        phoneDeviceKeys_ = std::move(keys);
    }

    void setHeadphones(std::vector<PreviewHeadphone> headphones) { headphones_ = std::move(headphones); }
    void setSoundReduction(SharedSoundReduction samples) { soundReduction_ = std::move(samples); }
    void setManualRecords(SharedRecords records);
    void setCombinedRecords(SharedRecords records) { combinedRecords_ = std::move(records); }
    void setSyncedMoods(std::map<std::string, ListeningMood> moods) { syncedMoods_ = std::move(moods); }
    void setRevision(std::int64_t revision) { revision_ = revision; }
    void setIsDemo(bool isDemo) { isDemo_ = isDemo; }

    // The calendar day that holds now.
    DateInterval todayInterval() const;
    AnalysisScope analysisScope(DateInterval range) const;
    // The combined records when present, else health, Mac and manual records joined in that order.
    std::vector<ListeningRecord> allRecords() const;
    // The same records without a copy when the preview holds them combined (years of records, shared
    // and never changed, so a worker may read them); else joined into `joined`, which must outlive
    // the result.
    std::span<const ListeningRecord> allRecords(std::vector<ListeningRecord>& joined) const;
    // The start of the day of the earliest record or sound-reduction sample (today without any).
    Date historyStart() const;
    PreviewDay today() const;
    // Without health and manual records the pages speak of output instead of wearing.
    bool isOutputOnly() const;
    // The localised text of the first key when anything was worn, else of the second.
    QString sourceText(std::string_view wearingKey, std::string_view outputKey) const;
    const PreviewHeadphone* headphone(std::string_view key) const;
    QString deviceName(std::string_view key) const;
    std::optional<ListeningMood> mood(Date date) const;

private:
    Calendar calendar_;
    Date now_;
    std::vector<PreviewHeadphone> headphones_;
    SharedRecords healthRecords_;
    SharedRecords macRecords_;
    SharedSoundReduction soundReduction_;
    SharedRecords manualRecords_;
    SharedRecords combinedRecords_;  // null when absent
    std::map<std::string, ListeningMood> syncedMoods_;
    std::int64_t revision_ = 0;
    bool isDemo_ = false;
    std::shared_ptr<const std::set<std::string, std::less<>>> phoneDeviceKeys_;
    // Filled once by preparation and never changed afterwards, so sharing them between threads is safe.
    std::shared_ptr<const PreviewDay> cachedDay_;
    std::optional<Date> cachedHistoryStart_;

};

}  // namespace hushtally

template <>
struct std::hash<hushtally::ListeningPreview::AnalysisScope> {
    std::size_t operator()(const hushtally::ListeningPreview::AnalysisScope& scope) const noexcept;
};
