/*
 * Combines two sources of removals: journal entries that travel through sync, and the journal's
 * local removedHeadphones map. The set functions build on each other for bulk use, while isRemoved
 * answers for one output without building a set.
 */
#include "store/Removals.h"

#include "store/SyncedHeadphones.h"

namespace hushtally::journal {
namespace {

bool locallyRemoved(const HeadphoneJournal& journal, const std::string& key) {
    return journal.removedHeadphones && journal.removedHeadphones->contains(key);
}

}  // namespace

std::set<std::string> syncedRemovedKeys(const HeadphoneJournal& journal, const std::map<std::string, std::string>& merges) {
    auto keys = removedEntryKeysWithFlag(journal, true);
    // A merged key is dropped even if its own entry says removed, since the survivor now speaks
    // for it.
    for (const auto& [merged, survivor] : merges) keys.erase(merged);
    return keys;
}

std::set<std::string> removedKeys(const HeadphoneJournal& journal, const std::map<std::string, std::string>& merges,
                                  const LocalKeyMap& localKeys) {
    auto keys = syncedRemovedKeys(journal, merges);
    if (journal.removedHeadphones) {
        for (const auto& [key, name] : *journal.removedHeadphones) keys.insert(key);
    }
    // Pairs are tested against this snapshot, so map order does not matter. With A removed and the
    // pairs A-1 and B-1, the result gains 1 but not B.
    const auto before = keys;
    for (const auto& [cloudKey, deviceID] : localKeys) {
        if (before.contains(cloudKey) || before.contains(deviceID)) {
            keys.insert(cloudKey);
            keys.insert(deviceID);
        }
    }
    return keys;
}

bool isRemoved(const HeadphoneJournal& journal, const std::map<std::string, std::string>& merges,
               const std::string& deviceID, const std::optional<std::string>& syncKey) {
    if (locallyRemoved(journal, deviceID)) return true;
    if (!syncKey) return false;
    if (locallyRemoved(journal, *syncKey)) return true;
    std::string key = *syncKey;
    // Local removals are checked under both the original key and the survivor before the synced
    // flag is read.
    if (const auto survivor = merges.find(key); survivor != merges.end()) {
        key = survivor->second;
        if (locallyRemoved(journal, key)) return true;
    }
    return removedFlag(journal, key, true);
}

}  // namespace hushtally::journal
