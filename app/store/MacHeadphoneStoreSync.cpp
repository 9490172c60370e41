/*
 * Feeds this computer's output durations and removals into the headphone journal for cloud sync,
 * and folds what the cloud holds back into it. prepareForSync queues changes as pending entries,
 * outgoingEntries offers the pending ones that have a cloud key, and the replace and merge calls
 * share applyRemoteEntries. Preparing has to come first for new durations to be among the offered
 * entries. Changes are made on a copy of the journal and handed to persist, whose error is turned
 * into a ForeignError at the public boundary.
 */
#include "base/Calendar.h"
#include "base/Text.h"
#include "models/MacOutputPatch.h"
#include "monitoring/MacOutputHistory.h"
#include "monitoring/MacOutputRecorder.h"
#include "platform/defaults/UserDefaults.h"
#include "store/MacHeadphoneStore.h"
#include "store/StoreSyncExchange.h"

namespace hushtally {

namespace {

using Field = DeviceSyncEntry::Field;

// The code is the enum value plus one, so a kind with value 0 is reported as 1.
ForeignError foreign(const StoreError& error) {
    return ForeignError{"Hushtally.MacHeadphoneStore", static_cast<int>(error.kind) + 1, error.message};
}

std::expected<void, ForeignError> asForeign(std::expected<void, StoreError> result) {
    if (!result) return std::unexpected(foreign(result.error()));
    return {};
}

// A zone that yields no calendar falls back to the UTC day, so a date comes back in either case.
Date startOfToday(const std::string& zone, Date now) {
    auto calendar = Calendar::gregorian(zone);
    return calendar ? calendar->startOfDay(now) : Calendar::gregorianUTC().startOfDay(now);
}

// A pending entry hides the cloud copy of the same id, because it is the later local state. There
// is no second try with the cloud copy if the pending payload does not decode.
std::optional<MacOutputPatch> previousPatch(const HeadphoneJournal& journal, const std::string& id) {
    auto found = journal.pending.entries.find(id);
    if (found == journal.pending.entries.end()) {
        found = journal.remote.entries.find(id);
        if (found == journal.remote.entries.end()) return std::nullopt;
    }
    return journal::decodePayload<MacOutputPatch>(found->second.payload);
}

}  // namespace

std::map<std::string, DeviceSyncEntry> MacHeadphoneStore::outgoingEntries() const {
    return journal::outgoingEntries(loaded());
}

std::expected<void, ForeignError> MacHeadphoneStore::prepareForSync() {
    // With a load error nothing is queued, so a journal that could not be read is not built upon.
    if (loadError()) return std::unexpected(foreign(*loadError()));
    // Without a recorder the history is empty: no durations are queued, and local removals are
    // matched by their own keys alone.
    const MacOutputHistory history = outputHistory_ != nullptr ? outputHistory_->historyForSync() : MacOutputHistory{};
    if (auto queued = queueMacOutputEntries(history); !queued) return std::unexpected(foreign(queued.error()));
    return asForeign(queueRemovedMacOutputs(history.devices));
}

std::expected<void, StoreError> MacHeadphoneStore::queueMacOutputEntries(const MacOutputHistory& history) {
    // Durations recorded before the first pass on this computer are not shared.
    const Date cutOff = defaults_.dateValue(durationSyncStartKey).value_or(startOfToday(timeZone_, clock_.now()));
    (void)defaults_.set(durationSyncStartKey, cutOff);

    // Keyed by device id. A device with no sync id or a blank name gets no row, so its records
    // rely on the headphone queued earlier, if there was one.
    std::map<std::string, MacOutputPatch::Headphone> headphones;
    for (const auto& device : history.devices) {
        if (!device.syncID) continue;
        const auto custom = preferences(device.previewHeadphone(), std::nullopt).displayName;
        const std::string name = custom.value_or(device.name);
        if (Text::trimmed(name).empty()) continue;
        headphones.insert_or_assign(device.id, MacOutputPatch::Headphone{*device.syncID, name, device.modelName});
    }

    // Copied at the first entry queued: most passes queue none, and the journal holds every cloud entry.
    std::optional<Journal> queued;
    // Reads go to the copy once it exists, so two record ids that parse to one UUID build on each
    // other instead of on the stale journal.
    const auto current = [&]() -> const Journal& { return queued ? *queued : loaded(); };
    // The latest end queued so far for each record, which keeps an unchanged record from being
    // queued again on every pass.
    auto queuedEnds = loaded().queuedOutputEnds.value_or(std::map<std::string, Date>{});
    for (const auto& record : history.allRecords()) {
        if (!(record.end > cutOff)) continue;
        const auto uuid = UUID::parse(record.id);
        if (!uuid) continue;
        const std::string key = uuid->uuidString();
        const std::string id = DeviceSyncEntry::id(Field::macOutput, key);
        const auto previous = previousPatch(current(), id);

        std::optional<MacOutputPatch::Headphone> headphone;
        if (const auto known = headphones.find(record.deviceKey()); known != headphones.end()) {
            headphone = known->second;
        } else if (previous) {
            // Keeping the earlier headphone means that a device gone from the history does not
            // count as a change.
            headphone = previous->headphone;
        }
        const bool headphoneChanged = previous && previous->headphone != headphone;
        const auto queuedEnd = queuedEnds.find(key);
        const Date lastQueued = queuedEnd == queuedEnds.end() ? Date::distantPast() : queuedEnd->second;
        // With 10:30 as the last queued end, a record still ending at 10:30 is skipped and one
        // ending at 10:45 is queued. A renamed headphone queues the record even when its end has
        // not moved.
        if (!(record.end > lastQueued) && !headphoneChanged) continue;

        MacOutputPatch patch;
        // The first start is kept for good, clipped to the cut-off: a record from 23:50 to 00:20
        // with a midnight cut-off is shared as 00:00 to 00:20. The end can grow but not shrink.
        patch.start = previous ? previous->start : std::max(record.start, cutOff);
        patch.end = std::max(previous ? previous->end : record.end, record.end);
        patch.headphone = headphone;
        // The end of a skipped patch is not noted, so the record is tried again on the next pass.
        if (!patch.isValid()) continue;
        const auto payload = journal::encodePayload(patch);
        if (!payload) return std::unexpected(StoreError{StoreError::Kind::encodingFailed, "duration entry " + key});
        if (!queued) queued = loaded();
        const auto remote = queued->remote.entries.find(id);
        const Date after = remote == queued->remote.entries.end() ? Date::distantPast() : remote->second.modified;
        queued->pending.set(Field::macOutput, key, payload, false, after, clock_);
        queuedEnds.insert_or_assign(key, patch.end);
    }
    // An absent map does not equal an empty one, so a first pass with nothing to queue still
    // stores the empty map.
    if (!queued && loaded().queuedOutputEnds == queuedEnds) return {};
    if (!queued) queued = loaded();
    // Ends and entries go into the same persist call, so an end is not remembered apart from its
    // entry.
    queued->queuedOutputEnds = std::move(queuedEnds);
    return persist(std::move(*queued));
}

std::expected<void, StoreError> MacHeadphoneStore::queueRemovedMacOutputs(const std::vector<MacOutputDevice>& devices) {
    if (!loaded().removedHeadphones || loaded().removedHeadphones->empty()) return {};
    const auto truePayload = journal::encodePayload(true);
    if (!truePayload) return std::unexpected(StoreError{StoreError::Kind::encodingFailed, "removal entry"});
    return persist(journal::queuedRemovedMacOutputs(loaded(), devices, *truePayload, clock_));
}

// The last call passes false on purpose: an empty list with replace set would clear the cloud
// part.
std::expected<void, StoreError> MacHeadphoneStore::applyRemoteEntries(const std::vector<DeviceSyncEntry>& entries,
                                                                      bool replace) {
    const Journal& current = loaded();
    if (!replace || !current.remote.holdsExactly(entries)) {
        return persist(journal::appliedRemoteEntries(current, entries, replace));
    }
    // A full read that repeats the cloud part, as every idle pass makes: the rules settle the rest
    // with that part as it is (a copy shares its storage), and an unchanged result stores nothing.
    return persist(journal::appliedRemoteEntries(current, {}, false));
}

// Entries missing from the list disappear from the cloud part, so this needs a full read; a
// partial one belongs in mergeRemoteEntries.
std::expected<void, ForeignError> MacHeadphoneStore::replaceRemoteEntries(const std::vector<DeviceSyncEntry>& entries) {
    return asForeign(applyRemoteEntries(entries, true));
}

std::expected<void, ForeignError> MacHeadphoneStore::mergeRemoteEntries(const std::vector<DeviceSyncEntry>& entries) {
    return asForeign(applyRemoteEntries(entries, false));
}

std::expected<void, ForeignError> MacHeadphoneStore::mergeRemoteEntry(const DeviceSyncEntry& entry) {
    return asForeign(applyRemoteEntries({entry}, false));
}

}  // namespace hushtally
