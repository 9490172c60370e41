#pragma once

#include "models/PreviewHeadphone.h"
#include "models/SyncedHeadphoneList.h"
#include "models/SyncedHeadphoneModel.h"
#include "records/ListeningRecord.h"
#include "store/HeadphoneJournal.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// What the user's other devices say about their headphones, read from the journal's cloud part:
// merges of duplicate devices, the synced list and keys, model families, and the links between a
// headphone known here and the cloud key the other devices use for it.
namespace hushtally::journal {

// The payload of "merge" entries: the key the merged device now belongs to, and what was known of it.
struct SyncedMerge {
    std::string key;
    std::optional<HeadphoneDevice> info;

    friend bool operator==(const SyncedMerge&, const SyncedMerge&) = default;
};

// Merged key → its merge, from the remote "merge" entries whose payload decodes.
std::map<std::string, SyncedMerge> syncedMerges(const HeadphoneJournal& journal);
// Merged key → surviving key, chains and cycles resolved; keys that resolve to themselves left out.
std::map<std::string, std::string> resolvedMerges(const HeadphoneJournal& journal);

// The remote "headphoneList:all" list; none when missing, cleared or unreadable (an empty list is a list).
std::optional<SyncedHeadphoneList> syncedHeadphoneList(const HeadphoneJournal& journal);

// The headphones other devices know: the list's keys when there is a list, else every key with a
// remote setting, in the order or surviving a merge; without removed or merged-away keys and without
// keys that name no headphone.
std::set<std::string> syncedHeadphoneKeys(const HeadphoneJournal& journal);

// The model family of a cloud key: its remote "headphoneModel" entry, else what the key itself or the
// list's model text names.
std::optional<SyncedHeadphoneModel> syncedModel(std::string_view key, const HeadphoneJournal& journal,
                                                std::optional<std::string_view> listModel);

// The synced keys of the headphone's own model family, in byte order; none for a headphone whose model
// name is not exactly one of the families.
std::vector<std::string> cloudKeyCandidates(const PreviewHeadphone& headphone, const HeadphoneJournal& journal);
// The same, given the journal's `syncedHeadphoneKeys` (callers asking for several headphones find them
// once: each finding reads every remote entry).
std::vector<std::string> cloudKeyCandidates(const PreviewHeadphone& headphone, const HeadphoneJournal& journal,
                                            const std::set<std::string>& syncedKeys);

// The headphone's own cloud key; else (not for a bare output of this computer) its link when that is
// still a candidate, or the only candidate when there is no link. A stale link gives none.
std::optional<std::string> cloudKey(const PreviewHeadphone& headphone, const HeadphoneJournal& journal);
std::optional<std::string> cloudKey(const PreviewHeadphone& headphone, const HeadphoneJournal& journal,
                                    const std::set<std::string>& syncedKeys);

// The first headphone of each key of the list.
std::map<std::string, SyncedHeadphoneList::Headphone> listedHeadphones(const SyncedHeadphoneList& list);

// The remote "name" entry of a key, as a name fit to show.
std::optional<std::string> syncedName(const HeadphoneJournal& journal, std::string_view key);

// The keys of every "removed" entry whose removal state is `removed`.
std::set<std::string> removedEntryKeysWithFlag(const HeadphoneJournal& journal, bool removed);

}  // namespace hushtally::journal
