#pragma once

#include "monitoring/MacOutputDevice.h"
#include "store/HeadphoneJournal.h"
#include "sync/DeviceSyncEntry.h"
#include "sync/DeviceSyncState.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What the journal offers to cloud sync and how it takes in what the cloud holds. Locally a headphone
// may be known by a key other machines do not share (a built-in sample's id, a bare output); in the
// cloud it travels under its cloud key.
namespace hushtally::journal {

// Local key → cloud key: every synced headphone key to itself, then each built-in sample to its own
// cloud key, its link when still a candidate, or its only candidate. Never replaces an entry.
std::map<std::string, std::string> cloudKeyMap(const HeadphoneJournal& journal);
// The same, given the journal's `syncedHeadphoneKeys`.
std::map<std::string, std::string> cloudKeyMap(const HeadphoneJournal& journal, const std::set<std::string>& syncedKeys);

// The key under which the entry travels; none while it has no cloud key (it stays pending).
std::optional<std::string> cloudEntryKey(const DeviceSyncEntry& entry, const std::map<std::string, std::string>& keys);

// The pending entries that have a cloud key, re-keyed to it, by id; of two reaching one id the newer
// wins (a full tie keeps the first).
std::map<std::string, DeviceSyncEntry> outgoingEntries(const HeadphoneJournal& journal);

// `remote` takes in the entries (replaced by them when `replace`), the built-in samples' links are
// refreshed, pending entries that the cloud copy equals or beats are dropped, and headphones newly
// removed by another machine keep their list names.
HeadphoneJournal appliedRemoteEntries(HeadphoneJournal journal, const std::vector<DeviceSyncEntry>& entries, bool replace);

// Removed outputs whose device now has a cloud key become (baseline) "removed" entries of that key;
// the others stay where they are. Needs the encoded `true`.
HeadphoneJournal queuedRemovedMacOutputs(const HeadphoneJournal& journal, const std::vector<MacOutputDevice>& devices,
                                         const Bytes& truePayload, const DeviceSyncClock& clock);

}  // namespace hushtally::journal
