/*
 * Decides under which key each journal entry travels and carries journal state through an exchange
 * with the cloud. outgoingEntries and appliedRemoteEntries both resolve keys through cloudKeyMap
 * and cloudEntryKey, so a pending entry is offered and later compared with the cloud copy by the
 * same rule. The functions that change a journal work on a copy and return it; storing the result
 * is left to the caller.
 */
#include "store/StoreSyncExchange.h"

#include "models/PreviewHeadphone.h"
#include "records/ListeningRecord.h"
#include "store/SyncedHeadphones.h"

namespace hushtally::journal {

namespace {

// The empty key, the unknown device key and bare output ids mean nothing to another machine, so a
// removal must not travel under them.
bool isSyncableKey(std::string_view key) {
    return !key.empty() && key != ListeningRecord::unknownDeviceKey && !key.starts_with("mac-output:");
}

// Pending stays until the cloud holds the same or a newer copy.
bool isStrictlyNewer(const DeviceSyncEntry& pending, const DeviceSyncEntry& remote) {
    // At equal times the greater revision wins. A full tie is not newer, which lets a pending
    // entry go once the cloud returns that very copy.
    if (pending.modified != remote.modified) return pending.modified > remote.modified;
    return pending.revision != remote.revision && remote.revision < pending.revision;
}

}  // namespace

std::map<std::string, std::string> cloudKeyMap(const HeadphoneJournal& journal) {
    return cloudKeyMap(journal, syncedHeadphoneKeys(journal));
}

std::map<std::string, std::string> cloudKeyMap(const HeadphoneJournal& journal, const std::set<std::string>& syncedKeys) {
    std::map<std::string, std::string> keys;
    // These rows go in first and emplace keeps the first row, so a sample id that is itself a
    // synced key still maps to itself.
    for (const auto& key : syncedKeys) keys.emplace(key, key);
    for (const auto& sample : PreviewHeadphone::samples()) {
        if (auto key = cloudKey(sample, journal, syncedKeys)) keys.emplace(sample.id, std::move(*key));
    }
    return keys;
}

std::optional<std::string> cloudEntryKey(const DeviceSyncEntry& entry,
                                         const std::map<std::string, std::string>& keys) {
    using Field = DeviceSyncEntry::Field;
    if (entry.field == Field::name && entry.key.starts_with(DeviceSyncEntry::playbackNameKeyPrefix)) return entry.key;
    // A removed key may be missing from the map, so it travels as it stands. A key that cannot be
    // shared falls through to the lookup below.
    if ((entry.field == Field::removed || entry.field == Field::removedDeviceDetails) && isSyncableKey(entry.key)) {
        return entry.key;
    }
    // This key is a record's UUID, not a headphone key, so the map has nothing to say about it.
    if (entry.field == Field::macOutput) return entry.key;
    if (const auto found = keys.find(entry.key); found != keys.end()) return found->second;
    return std::nullopt;
}

std::map<std::string, DeviceSyncEntry> outgoingEntries(const HeadphoneJournal& journal) {
    const auto keys = cloudKeyMap(journal);
    std::map<std::string, DeviceSyncEntry> outgoing;
    for (const auto& [id, entry] : journal.pending.entries) {
        auto key = cloudEntryKey(entry, keys);
        if (!key) continue;
        DeviceSyncEntry offered = entry;
        offered.key = std::move(*key);
        // The id is taken after the re-keying. A name pending under a sample's id and another
        // under its cloud key meet here and compete for one place.
        auto offeredID = offered.id();
        const auto held = outgoing.find(offeredID);
        if (held == outgoing.end()) {
            outgoing.emplace(std::move(offeredID), std::move(offered));
        } else if (offered.isNewer(held->second)) {
            held->second = std::move(offered);
        }
    }
    return outgoing;
}

HeadphoneJournal appliedRemoteEntries(HeadphoneJournal copy, const std::vector<DeviceSyncEntry>& entries, bool replace) {
    // Newly removed names are found against the list and removals as they were before.
    const auto list = syncedHeadphoneList(copy);
    // Without a list there are no names to keep, so the removals are not compared at all.
    const auto removedBefore = list ? removedEntryKeysWithFlag(copy, true) : std::set<std::string>{};

    // The reset comes before the merge, so on a replace an entry absent from the list is gone from
    // the cloud part.
    if (replace) copy.remote = DeviceSyncState{};
    for (const auto& entry : entries) copy.remote.merge(entry);

    // Links never change which keys are synced.
    const auto syncedKeys = syncedHeadphoneKeys(copy);
    for (const auto& sample : PreviewHeadphone::samples()) {
        // A fixed cloud key overwrites whatever link was stored, while a link found by candidates
        // is left alone once made.
        if (sample.cloudKey) {
            copy.links.insert_or_assign(sample.id, *sample.cloudKey);
            continue;
        }
        if (sample.id.starts_with("mac-output:") || copy.links.contains(sample.id)) continue;
        const auto candidates = cloudKeyCandidates(sample, copy, syncedKeys);
        // With two or more candidates the sample stays unlinked, and a later call can still link
        // it when one remains.
        if (candidates.size() == 1) copy.links.emplace(sample.id, candidates.front());
    }

    // Built after the links, because a new link can give a pending entry the cloud key it lacked.
    const auto keys = cloudKeyMap(copy, syncedKeys);
    DeviceSyncState kept;
    for (const auto& [id, entry] : copy.pending.entries) {
        const auto key = cloudEntryKey(entry, keys);
        const auto remote = key ? copy.remote.entries.find(DeviceSyncEntry::id(entry.field, *key))
                                : copy.remote.entries.end();
        // An entry with no cloud key or no cloud copy stays pending; dropping it would lose a
        // change the cloud has not received.
        if (remote == copy.remote.entries.end() || isStrictlyNewer(entry, remote->second)) kept.merge(entry);
    }
    copy.pending = std::move(kept);

    if (list) {
        const auto removedAfter = removedEntryKeysWithFlag(copy, true);
        auto names = copy.removedHeadphoneNames.value_or(std::map<std::string, std::string>{});
        for (const auto& headphone : list->headphones) {
            // The name comes from the list read before the merge, as the new one may no longer
            // hold the headphone. A name kept earlier is not replaced.
            if (removedAfter.contains(headphone.key) && !removedBefore.contains(headphone.key)) {
                names.emplace(headphone.key, headphone.name);
            }
        }
        copy.removedHeadphoneNames = names.empty() ? std::nullopt : std::optional(std::move(names));
    }
    return copy;
}

HeadphoneJournal queuedRemovedMacOutputs(const HeadphoneJournal& journal, const std::vector<MacOutputDevice>& devices,
                                         const Bytes& truePayload, const DeviceSyncClock& clock) {
    if (!journal.removedHeadphones || journal.removedHeadphones->empty()) return journal;
    std::map<std::string, std::string> deviceCloudKeys;
    for (const auto& device : devices) {
        if (auto key = device.cloudKey()) deviceCloudKeys.insert_or_assign(device.id, std::move(*key));
    }
    HeadphoneJournal copy = journal;
    auto names = copy.removedHeadphoneNames.value_or(std::map<std::string, std::string>{});
    std::map<std::string, std::string> left;
    for (const auto& [key, name] : *journal.removedHeadphones) {
        const auto mapped = deviceCloudKeys.find(key);
        // A key that matches no device is taken as a possible cloud key itself. So "mac-output:x"
        // stays local until its device has a cloud key, while a shareable key is queued at once.
        const std::string cloudKey = mapped == deviceCloudKeys.end() ? key : mapped->second;
        if (!isSyncableKey(cloudKey)) {
            left.emplace(key, name);
            continue;
        }
        // An entry already in force wins whatever it says, so an old local removal does not undo a
        // later restore. The distant past sets no lower bound from a cloud copy.
        if (!effectiveEntry(copy, DeviceSyncEntry::Field::removed, cloudKey)) {
            copy.pending.set(DeviceSyncEntry::Field::removed, cloudKey, truePayload, true, Date::distantPast(), clock);
        }
        names.emplace(cloudKey, name);
    }
    copy.removedHeadphoneNames = names.empty() ? std::nullopt : std::optional(std::move(names));
    // This may leave an empty map rather than none; the guard at the top treats both alike.
    copy.removedHeadphones = std::move(left);
    return copy;
}

}  // namespace hushtally::journal
