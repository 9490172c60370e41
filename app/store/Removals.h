#pragma once

#include "store/HeadphoneJournal.h"

#include <map>
#include <optional>
#include <set>
#include <string>

// Which headphones the user removed, read from the journal. `merges` is the journal's resolved merges
// (merged key → surviving key), which the store keeps at hand.
namespace hushtally::journal {

// Cloud key → this computer's output id, for the outputs that have a cloud key.
using LocalKeyMap = std::map<std::string, std::string>;

// A key removed through its journal entries; a device merged into another is not listed.
std::set<std::string> syncedRemovedKeys(const HeadphoneJournal& journal, const std::map<std::string, std::string>& merges);

// Every removed key, local removals included, with both keys of each local pair one of whose keys is
// removed (one pass: pairs joined only through keys added here are not followed).
std::set<std::string> removedKeys(const HeadphoneJournal& journal, const std::map<std::string, std::string>& merges,
                                  const LocalKeyMap& localKeys);

// Whether an output of this computer is removed: by its id among the local removals, or by its sync
// key (answered for the device it was merged into). The id is never looked up among the entries.
bool isRemoved(const HeadphoneJournal& journal, const std::map<std::string, std::string>& merges,
               const std::string& deviceID, const std::optional<std::string>& syncKey);

}  // namespace hushtally::journal
