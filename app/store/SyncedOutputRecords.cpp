/*
 * Collects what other computers and the phone recorded and files it under the keys this computer
 * uses. keyAliases builds the renaming table from local pairs and merges; syncedOutputRecords and
 * wearEdits rename with a single lookup in it and follow no chains, so the merges passed in have
 * to be resolved already. Removals are tested on a record's key before renaming as well as on its
 * alias.
 */
#include "store/SyncedOutputRecords.h"

#include "base/Uuid.h"
#include "models/MacOutputPatch.h"
#include "models/RecordKeys.h"
#include "store/SyncedHeadphones.h"

namespace hushtally::journal {
namespace {

// Returns a reference to the map's value or to `key` itself, so neither may end before the result
// is used.
const std::string& valueOr(const std::map<std::string, std::string>& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? key : found->second;
}

}  // namespace

std::set<std::string> knownCloudHeadphones(const HeadphoneJournal& journal) {
    const auto list = syncedHeadphoneList(journal);
    if (!list) return {};
    std::set<std::string> keys;
    for (const auto& headphone : list->headphones) keys.insert(headphone.key);
    const auto restored = removedEntryKeysWithFlag(journal, false);
    keys.insert(restored.begin(), restored.end());
    return keys;
}

std::map<std::string, std::string> keyAliases(const HeadphoneJournal& journal,
                                              const std::map<std::string, std::string>& merges,
                                              const LocalKeyMap& localKeys) {
    const auto known = knownCloudHeadphones(journal);
    std::map<std::string, std::string> aliases;
    for (const auto& [cloudKey, outputID] : localKeys) {
        if (known.contains(cloudKey)) {
            aliases[outputID] = cloudKey;
        } else {
            aliases[cloudKey] = outputID;
        }
    }
    // Merges run after the local pairs and overwrite what those set. With a pair A→out1 and A
    // merged into a known B, the first loop files A under out1 (or out1 under A if A is known);
    // then both A and out1 go to B.
    for (const auto& [merged, survivor] : merges) {
        const std::string target = known.contains(survivor) ? survivor : valueOr(localKeys, survivor);
        aliases[merged] = target;
        if (const auto output = localKeys.find(merged); output != localKeys.end()) aliases[output->second] = target;
    }
    return aliases;
}

std::vector<ListeningRecord> syncedOutputRecords(const HeadphoneJournal& journal,
                                                 const std::map<std::string, std::string>& merges,
                                                 const std::map<std::string, std::string>& aliases,
                                                 const std::set<std::string>& removedKeys,
                                                 const std::set<std::string>& ownRecordIDs, Date reference) {
    // The keys as their entries store them: a merge does not carry a removal over.
    const auto removedByFlag = removedEntryKeysWithFlag(journal, true);
    std::vector<ListeningRecord> records;
    for (const auto& [id, entry] : journal.remote.fieldEntries(Field::macOutput)) {
        if (ownRecordIDs.contains(entry.key)) continue;
        if (!UUID::parse(entry.key)) continue;
        const auto patch = decodePayload<MacOutputPatch>(entry.payload);
        if (!patch || !patch->isValid()) continue;
        auto record = patch->listeningRecord(entry.key);
        const std::string key = record.deviceKey();
        // The flagged removals are looked up by the key the merge leads to, while removedKeys is
        // checked with both the record's own key and its alias.
        if (removedByFlag.contains(valueOr(merges, key)) || removedKeys.contains(key) ||
            removedKeys.contains(valueOr(aliases, key))) {
            continue;
        }
        records.push_back(std::move(record));
    }
    // Joining works on the stored keys; after renaming, records of two merged headphones would
    // reach it under one key.
    records = MacOutputPatch::mergeAdjacentRecords(std::move(records), reference);
    for (auto& record : records) {
        const std::string key = record.deviceKey();
        record = withDeviceKey(record, valueOr(aliases, key));
    }
    return records;
}

std::vector<WearEdit> wearEdits(const HeadphoneJournal& journal, const std::map<std::string, std::string>& aliases,
                                const PhoneHistorySnapshot* phone) {
    const auto entry = journal.remote.entries.find(DeviceSyncEntry::id(Field::wearEdits, "all"));
    const bool hasEntry = entry != journal.remote.entries.end();
    std::vector<WearEdit> edits;
    // The phone has to be strictly newer, so equal times go to the cloud. Without an edit time of
    // its own, the phone's capture time is compared. A winning cloud entry that does not decode
    // gives no edits; the phone's are not used instead.
    if (phone && (!hasEntry || phone->wearEditsModifiedAt.value_or(phone->capturedAt) > entry->second.modified)) {
        edits = phone->wearEdits;
    } else if (hasEntry) {
        edits = decodePayload<std::vector<WearEdit>>(entry->second.payload).value_or(std::vector<WearEdit>{});
    }
    for (auto& edit : edits) {
        if (!edit.assignedDevice) continue;
        const auto alias = aliases.find(edit.assignedDevice->key);
        // An alias equal to the key leaves the device as it was, info included.
        if (alias != aliases.end() && alias->second != edit.assignedDevice->key) {
            edit.assignedDevice = WearEdit::Device{alias->second, std::nullopt};
        }
    }
    return edits;
}

}  // namespace hushtally::journal
