/*
 * Holds one prepared view of the listening history and answers questions about it. prepare drops
 * duplicate synced records, resolves merged and removed devices, applies wear edits, and builds
 * the combined timeline next to the lists per source. Large record lists are passed around as
 * shared read-only vectors and copied when something in them changes. Methods such as
 * removingDevices return a changed copy, and withCaches comes last because it stores today's
 * figures and the history start, which later calls then reuse.
 */
#include "preview/ListeningPreview.h"

#include "base/Text.h"
#include "platform/L10n.h"
#include "models/MacOutputPatch.h"
#include "sessions/SessionBuilder.h"
#include "wear/WearTimeline.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <ranges>
#include <unordered_map>
#include <unordered_set>

namespace hushtally {

namespace {

// One shared empty list stands in for a missing one, so the members filled from it can be read
// without a null check.
const SharedRecords& emptyRecords() {
    static const SharedRecords empty = std::make_shared<const std::vector<ListeningRecord>>();
    return empty;
}

// An unknown date never wins over a known one; the result is unknown just when both are.
std::optional<Date> earlierKnown(std::optional<Date> a, std::optional<Date> b) {
    if (!a || !b) {
        return a ? a : b;
    }
    return earlier(*a, *b);
}

// Start may be a pointer to a member, since std::invoke accepts that as well as a function. An
// empty list gives no date.
template <class Items, class Start>
std::optional<Date> earliestStart(const Items& items, Start start) {
    std::optional<Date> result;
    for (const auto& item : items) {
        result = earlierKnown(result, std::invoke(start, item));
    }
    return result;
}

SharedRecords orEmpty(SharedRecords records) { return records ? std::move(records) : emptyRecords(); }

// A null list reads as an empty span. The span does not keep the list alive, so the shared pointer
// has to outlive it.
std::span<const ListeningRecord> view(const SharedRecords& records) {
    return records ? std::span<const ListeningRecord>(*records) : std::span<const ListeningRecord>();
}

// Merged devices show under the key they were merged into, removed devices nowhere. One alias hop:
// a target is not looked up again. Every record re-keyed to one target shares the target's text.
class KeyResolution {
public:
    // Keeps references, not copies: both containers must outlive this object.
    KeyResolution(const std::map<std::string, std::string>& aliases, const std::set<std::string>& removed)
        : aliases_(aliases), removed_(removed) {}

    bool changesNothing() const { return aliases_.empty() && removed_.empty(); }

    // Returns the very list it was given when no record would change. The list itself must not be
    // null.
    SharedRecords resolved(const SharedRecords& records) {
        if (changesNothing() || !changesAny(*records)) {
            return records;
        }
        ListeningRecord::DeviceKeys keys;
        // Counted first: the list is years of records, and room for the removed ones would stay
        // allocated as long as the preview lives.
        const auto keptCount = std::ranges::count_if(*records, [&](const ListeningRecord& record) {
            // Applies the same test as the loop below, original key or target removed, so the
            // reserved room fits exactly.
            return !isRemovedWithAlias(keys.keyFor(record));
        });
        std::vector<ListeningRecord> kept;
        kept.reserve(static_cast<std::size_t>(keptCount));
        for (const auto& record : *records) {
            const std::string_view key = keys.keyFor(record);
            const auto alias = aliases_.find(std::string(key));
            // With aliases a to b and b to c, a record of a becomes b and a record of b becomes c.
            const std::string_view target = alias == aliases_.end() ? key : std::string_view(alias->second);
            // Removing either the original key or the one it was merged into drops the record.
            if (isRemoved(key) || isRemoved(target)) {
                continue;
            }
            if (target == key) {
                // An alias that names its own key also lands here, so such a record keeps its
                // device info.
                kept.push_back(record);
            } else {
                // The alias exists at this point: without one, target would equal key and the
                // branch above would have run.
                kept.push_back(rekeyed(record, alias->second));
            }
        }
        return makeSharedRecords(std::move(kept));
    }

private:
    const std::map<std::string, std::string>& aliases_;
    const std::set<std::string>& removed_;
    // Kept between calls, so the Mac list and the phone list resolved by one object share their
    // target texts.
    std::unordered_map<std::string, SharedText> targetTexts_;

    // Whether any record is dropped or re-keyed. Years of records whose devices all stay as they are
    // stay shared: a copy would double the largest thing the program holds. The aliases and removals
    // name this computer's outputs and merged headphones, often none of a phone's records.
    bool changesAny(const std::vector<ListeningRecord>& records) const {
        ListeningRecord::DeviceKeys keys;
        std::optional<std::string> lastKey;
        bool lastChanges = false;
        for (const auto& record : records) {
            const std::string_view key = keys.keyFor(record);
            // The answer is remembered per key, so a run of records from one device costs a single
            // lookup in the alias and removal sets.
            if (!lastKey || key != *lastKey) {
                lastKey = std::string(key);
                const auto alias = aliases_.find(*lastKey);
                // An alias to the same key changes nothing and must not force a copy.
                lastChanges = isRemovedWithAlias(key) || (alias != aliases_.end() && alias->second != key);
            }
            if (lastChanges) {
                return true;
            }
        }
        return false;
    }

    bool isRemoved(std::string_view key) const { return removed_.contains(std::string(key)); }
    bool isRemovedWithAlias(std::string_view key) const {
        const auto alias = aliases_.find(std::string(key));
        return isRemoved(key) || (alias != aliases_.end() && isRemoved(alias->second));
    }

    // As `withDeviceKey` of the target, with the target's text allocated once.
    ListeningRecord rekeyed(const ListeningRecord& record, const std::string& target) {
        // One lookup both finds and inserts: a new entry starts with an empty text that is filled
        // in next, a known one is reused.
        auto [entry, inserted] = targetTexts_.try_emplace(target);
        if (inserted) {
            entry->second = SharedText(target);
        }
        ListeningRecord copy = record;
        copy.device = entry->second;
        // The info described the device that was merged away, so the copy must not carry it under
        // the new key.
        copy.deviceInfo.reset();
        return copy;
    }
};

// A list that holds none of the keys stays shared: a copy of years of records that drops nothing
// would only raise the peak of every preparation.
SharedRecords withoutKeys(const SharedRecords& records, const std::set<std::string>& keys) {
    ListeningRecord::DeviceKeys memo;
    // Used for both the search and the copy below, so the two agree on what is dropped.
    const auto removed = [&](const ListeningRecord& record) { return keys.contains(std::string(memo.keyFor(record))); };
    const auto first = std::ranges::find_if(*records, removed);
    if (first == records->end()) {
        return records;
    }
    std::vector<ListeningRecord> kept;
    kept.reserve(records->size());
    // The records before the first match have already been tested and go over as a block.
    kept.insert(kept.end(), records->begin(), first);
    // Starts one past the match, which is known to be dropped.
    std::copy_if(std::next(first), records->end(), std::back_inserter(kept),
                 [&](const ListeningRecord& record) { return !removed(record); });
    return makeSharedRecords(std::move(kept));
}

std::vector<ListeningRecord> fittedToDay(std::span<const ListeningRecord> records, DateInterval day, Date now) {
    // The day is computed by calls that take no cancellation, so the fit runs to its end.
    return SessionBuilder::fittedIntervals(records, day, now, Cancellation::never());
}

}  // namespace

SharedRecords makeSharedRecords(std::vector<ListeningRecord> records) {
    return std::make_shared<const std::vector<ListeningRecord>>(std::move(records));
}

// A missing health, Mac or manual list becomes an empty one. The combined list and the sound
// samples may stay null: a null combined list tells allRecords and historyStart to use the three
// separate lists.
ListeningPreview::ListeningPreview(Calendar calendar, Date now, std::vector<PreviewHeadphone> headphones,
                                   SharedRecords healthRecords, SharedRecords macRecords,
                                   SharedSoundReduction soundReduction, SharedRecords manualRecords,
                                   SharedRecords combinedRecords, std::map<std::string, ListeningMood> syncedMoods,
                                   std::int64_t revision, bool isDemo)
    : calendar_(std::move(calendar)),
      now_(now),
      headphones_(std::move(headphones)),
      healthRecords_(orEmpty(std::move(healthRecords))),
      macRecords_(orEmpty(std::move(macRecords))),
      soundReduction_(std::move(soundReduction)),
      manualRecords_(orEmpty(std::move(manualRecords))),
      combinedRecords_(std::move(combinedRecords)),
      syncedMoods_(std::move(syncedMoods)),
      revision_(revision),
      isDemo_(isDemo) {}

Calendar ListeningPreview::systemCalendar() { return Calendar::gregorianInCurrentTimeZone(2, 4); }

void ListeningPreview::setManualRecords(SharedRecords records) { manualRecords_ = orEmpty(std::move(records)); }

// Cancellation is checked between the costly steps, so a cancelled run throws instead of returning
// a half-built preview. The steps depend on each other: ids are compared before records merge,
// keys are resolved before lists join, and caches are filled after the last device is removed.
ListeningPreview ListeningPreview::prepare(const PreviewInputs& inputs, const CancellationPredicate& cancellation,
                                           const Calendar& calendar) {
    throwIfCancelled(cancellation);
    const Date now = inputs.now;
    const auto macRecords = view(inputs.macRecords);

    // Ids are read before adjacent pieces merge: a synced copy of any piece this computer holds is
    // this computer's own record.
    std::unordered_set<std::string_view> localIds;
    // The set holds views of the ids inside the input list, so no id text is copied; that list
    // must stay unchanged until the set is cleared.
    localIds.reserve(macRecords.size());
    for (const auto& record : macRecords) {
        localIds.insert(record.id);
    }
    std::vector<ListeningRecord> otherMacs;
    for (const auto& record : view(inputs.syncedMacRecords)) {
        // A record with the same id in both lists is counted once, as the local one.
        if (!localIds.contains(record.id)) {
            otherMacs.push_back(record);
        }
    }
    localIds.clear();

    KeyResolution resolution(inputs.keyAliases, inputs.removedKeys);
    const auto localMac = resolution.resolved(makeSharedRecords(
        MacOutputPatch::mergeAdjacentRecords(std::vector<ListeningRecord>(macRecords.begin(), macRecords.end()), now)));
    // No edits are passed here: this step just joins the local records with those of the other
    // Macs.
    const auto allMac = makeSharedRecords(WearTimeline::applying({}, *localMac, otherMacs, now));
    otherMacs = {};
    const auto phone = resolution.resolved(orEmpty(inputs.phoneRecords));
    throwIfCancelled(cancellation);

    // With nothing to join and nothing to edit the timeline is the phone's list as it stands: shared,
    // not copied, since it is years of records.
    const auto combined = inputs.wearEdits.empty() && allMac->empty()
                              ? phone
                              : makeSharedRecords(WearTimeline::applying(inputs.wearEdits, *phone, *allMac, now));
    throwIfCancelled(cancellation);

    std::vector<ListeningRecord> manual;
    // Manual records are picked out of the finished timeline, so they match what the edits left
    // there after they were applied.
    std::ranges::copy_if(*combined, std::back_inserter(manual), WearTimeline::isManual);
    std::vector<WearEdit> removals;
    // Only edits that take listening away apply to the separate source lists. Time added by hand
    // belongs to the manual list and would be counted twice if health or Mac held it as well.
    std::ranges::copy_if(inputs.wearEdits, std::back_inserter(removals),
                         [](const WearEdit& edit) { return !edit.isListening; });
    // Without removal edits the timeline hands its base back unchanged, so the lists stay shared.
    const auto health = removals.empty() ? phone : makeSharedRecords(WearTimeline::applying(removals, *phone, {}, now));
    throwIfCancelled(cancellation);
    const auto mac = removals.empty() ? allMac : makeSharedRecords(WearTimeline::applying(removals, *allMac, {}, now));

    // Headphones and moods start out empty, and the demo flag is off.
    ListeningPreview preview(calendar, now, {}, health, mac, inputs.soundReduction,
                             makeSharedRecords(std::move(manual)), combined, {},
                             inputs.revision, false);
    // The key resolution above ran on the phone and local Mac lists, so records from other Macs or
    // from edits can still carry a removed key. They are dropped here, before the caches are
    // computed from what remains.
    return preview.removingDevices(inputs.removedKeys).withCaches();
}

// Both values are read through the methods that prefer an existing cache. On a preview that
// already has caches this keeps the old values, so a change to the records must clear them first,
// as removingDevices does.
ListeningPreview ListeningPreview::withCaches() const {
    ListeningPreview result = *this;
    result.cachedHistoryStart_ = historyStart();
    result.cachedDay_ = std::make_shared<const PreviewDay>(today());
    return result;
}

// Takes devices out of the headphones and the record lists and returns a new preview without
// caches. Callers that want cached figures call withCaches on the result. With no keys given, the
// copy keeps the caches it had.
ListeningPreview ListeningPreview::removingDevices(const std::set<std::string>& givenKeys) const {
    if (givenKeys.empty()) {
        return *this;
    }
    // Records and headphones carry composed keys.
    std::set<std::string> keys;
    // The given keys may be spelled with decomposed characters; without this step they would not
    // match the stored ones.
    std::ranges::transform(givenKeys, std::inserter(keys, keys.end()), [](const std::string& key) { return Text::canonical(key); });
    ListeningPreview result = *this;
    std::erase_if(result.headphones_, [&](const PreviewHeadphone& headphone) { return keys.contains(headphone.id); });
    result.healthRecords_ = withoutKeys(healthRecords_, keys);
    result.macRecords_ = withoutKeys(macRecords_, keys);
    result.manualRecords_ = withoutKeys(manualRecords_, keys);
    // A null combined list has to stay null, since an empty one would read as a history without
    // records.
    if (combinedRecords_) {
        result.combinedRecords_ = withoutKeys(combinedRecords_, keys);
    }
    // Both cached values may count the devices just removed.
    result.cachedDay_.reset();
    result.cachedHistoryStart_.reset();
    return result;
}

// Headphones without an entry keep their preferences. The caches can stay, because historyStart
// and today do not read the headphones.
ListeningPreview ListeningPreview::applyingPreferences(
    const std::map<std::string, HeadphonePreferences>& preferences) const {
    ListeningPreview result = *this;
    for (auto& headphone : result.headphones_) {
        if (const auto found = preferences.find(headphone.id); found != preferences.end()) {
            headphone.preferences = found->second;
        }
    }
    return result;
}

DateInterval ListeningPreview::todayInterval() const {
    if (const auto day = calendar_.dateInterval(CalendarComponent::day, now_)) {
        return *day;
    }
    // Used when the calendar gives no interval for the day: the next day's start closes the range,
    // or 24 hours if that is unknown too.
    const Date start = calendar_.startOfDay(now_);
    return DateInterval::between(start, calendar_.startOfDayByAdding(1, start).value_or(start + 86400));
}

ListeningPreview::AnalysisScope ListeningPreview::analysisScope(DateInterval range) const {
    // The start of today is part of the scope, so the same range and revision on another day make
    // a different key.
    return AnalysisScope{range, todayInterval().start, revision_};
}

// The combined timeline wins when there is one. Otherwise the lists are put one after another,
// health, Mac, then manual, without sorting by time or resolving overlaps.
std::vector<ListeningRecord> ListeningPreview::allRecords() const {
    if (combinedRecords_) {
        return *combinedRecords_;
    }
    std::vector<ListeningRecord> all;
    all.reserve(healthRecords_->size() + macRecords_->size() + manualRecords_->size());
    // Neither pointer can be null: the constructor and setManualRecords both replace a missing
    // list with the empty one.
    for (const auto* list : {healthRecords_.get(), macRecords_.get(), manualRecords_.get()}) {
        all.insert(all.end(), list->begin(), list->end());
    }
    return all;
}

// Avoids copying the combined list. The caller's vector is filled just when the lists must be
// joined, and the span points into either that vector or this preview, so both must outlive it.
std::span<const ListeningRecord> ListeningPreview::allRecords(std::vector<ListeningRecord>& joined) const {
    if (combinedRecords_) {
        return *combinedRecords_;
    }
    joined = allRecords();
    return joined;
}

Date ListeningPreview::historyStart() const {
    // A cached value is returned as it is, without looking at the records again.
    if (cachedHistoryStart_) {
        return *cachedHistoryStart_;
    }
    // Each list stands in with now only when it has no start of its own, so a history lying wholly after now
    // (a clock set back, a phone running ahead) still starts on the day of its earliest start.
    std::optional<Date> earliestRecord;
    if (combinedRecords_) {
        // Uses the same choice as allRecords: the combined list if present, else the separate
        // ones.
        earliestRecord = earliestStart(*combinedRecords_, &ListeningRecord::start);
    } else {
        for (const auto* list : {healthRecords_.get(), macRecords_.get(), manualRecords_.get()}) {
            earliestRecord = earlierKnown(earliestRecord, earliestStart(*list, &ListeningRecord::start));
        }
    }
    const auto earliestSample =
        soundReduction_ ? earliestStart(*soundReduction_, &PhoneSoundReductionSample::start) : std::nullopt;
    // Records from 3 May and samples from 1 May give the start of 1 May. With neither, the history
    // starts today.
    return calendar_.startOfDay(earlier(earliestRecord.value_or(now_), earliestSample.value_or(now_)));
}

// Fits each source into today and derives the segments, summaries, sessions and hourly readings
// from those fitted lists. The combined figures come from the joined list and are not the sum of
// the three sources, so overlaps resolved in the timeline are not counted again.
PreviewDay ListeningPreview::today() const {
    if (cachedDay_) {
        return *cachedDay_;
    }
    const DateInterval day = todayInterval();
    const auto health = fittedToDay(*healthRecords_, day, now_);
    const auto mac = fittedToDay(*macRecords_, day, now_);
    const auto manual = fittedToDay(*manualRecords_, day, now_);
    // Declared outside the call because the span returned by allRecords may point into it while
    // the fit runs.
    std::vector<ListeningRecord> joined;
    auto all = fittedToDay(allRecords(joined), day, now_);

    PreviewDay result;
    // The order here sets the order of the segments: health first, then Mac, then manual.
    const std::pair<ListeningSource, const std::vector<ListeningRecord>*> sources[] = {
        {ListeningSource::health, &health}, {ListeningSource::mac, &mac}, {ListeningSource::manual, &manual}};
    for (const auto& [source, fitted] : sources) {
        auto sessions = SessionBuilder::merge(*fitted, true, false);
        // Taken from the back, so the segments of a source stand in the reverse of the merged
        // order. Moving them out is fine because the merged list is discarded after this loop.
        for (auto& session : std::views::reverse(sessions)) {
            result.segments.push_back(PreviewDay::Segment{std::move(session), source});
        }
    }
    result.health = RecordMath::summarize(health);
    result.mac = RecordMath::summarize(mac);
    result.manual = RecordMath::summarize(manual);
    result.combined = RecordMath::summarize(all);
    result.sessions = SessionBuilder::merge(all, false, false);
    result.healthHourly = RecordMath::hourlyReadings(health, std::nullopt, calendar_);
    // Moved last, since the combined summary and the sessions above still read the list.
    result.combinedIntervals = std::move(all);
    return result;
}

// True also for a preview with no records at all, because the Mac list is not looked at.
bool ListeningPreview::isOutputOnly() const { return healthRecords_->empty() && manualRecords_->empty(); }

QString ListeningPreview::sourceText(std::string_view wearingKey, std::string_view outputKey) const {
    // The caller gives two text keys, and the one for output applies when nothing comes from the
    // phone or from manual edits.
    return L10n::string(isOutputOnly() ? outputKey : wearingKey);
}

// The pointer refers to an element of this preview and becomes invalid when the preview is
// destroyed or assigned to. An unknown key gives null.
const PreviewHeadphone* ListeningPreview::headphone(std::string_view key) const {
    // The key is composed first, because the stored ids are.
    const auto found = std::ranges::find(headphones_, Text::canonical(key), &PreviewHeadphone::id);
    return found == headphones_.end() ? nullptr : &*found;
}

QString ListeningPreview::deviceName(std::string_view key) const {
    if (const auto* found = headphone(key)) {
        return QString::fromStdString(found->displayName());
    }
    // Checked after the headphones, so a headphone whose id is "Mac" would show its own name.
    if (key == "Mac") {
        return QStringLiteral("Mac");
    }
    return L10n::string("未知耳机");
}

std::optional<ListeningMood> ListeningPreview::mood(Date date) const {
    // Moods are stored per calendar day, so two times on the same day find the same entry.
    const auto found = syncedMoods_.find(ListeningMoods::dayKey(date, calendar_));
    return found == syncedMoods_.end() ? std::nullopt : std::optional(found->second);
}

std::string PreviewDay::Segment::id() const {
    // The source is part of the id because two sources can hold a session of the same device with
    // the same start.
    return std::string(ListeningSources::rawValue(source)) + ":" + session.deviceKey + "@" +
           Text::secondsText(session.start.timeIntervalSinceReferenceDate);
}

}  // namespace hushtally

// Combines the four values a scope is built from: the range's start and length, the day and the
// revision.
std::size_t std::hash<hushtally::ListeningPreview::AnalysisScope>::operator()(
    const hushtally::ListeningPreview::AnalysisScope& scope) const noexcept {
    std::size_t seed = 0;
    // The running seed is shifted and added in at each step, so the order of the values matters
    // and two equal values do not cancel out as they would with a plain exclusive or.
    const auto mix = [&](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    // +0.0 so that -0.0 and 0.0, which compare equal, hash alike.
    mix(std::hash<double>{}(scope.range.start.timeIntervalSinceReferenceDate + 0.0));
    mix(std::hash<double>{}(scope.range.duration + 0.0));
    mix(std::hash<double>{}(scope.day.timeIntervalSinceReferenceDate + 0.0));
    mix(std::hash<std::int64_t>{}(scope.revision));
    return seed;
}
