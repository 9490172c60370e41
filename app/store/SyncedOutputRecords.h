#pragma once

#include "base/Date.h"
#include "models/PhoneHistorySnapshot.h"
#include "records/ListeningRecord.h"
#include "store/HeadphoneJournal.h"
#include "store/Removals.h"
#include "wear/WearEdit.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// What other devices recorded for the listening preview: the records other computers synced and the
// wear-time edits, filed under one device key per physical headphone. Read from the journal only.
namespace hushtally::journal {

// The cloud headphones this computer files records under: the synced list's keys and, only when there
// is a list, the keys restored since they were removed. Empty without a list.
std::set<std::string> knownCloudHeadphones(const HeadphoneJournal& journal);

// Device key → the key to file it under. A local pair files the output under its cloud key when the
// cloud knows that headphone, else the cloud key under the output; a merged key goes to its survivor
// (as known to the cloud, else as this computer's output, else as it is), and so does its output.
std::map<std::string, std::string> keyAliases(const HeadphoneJournal& journal,
                                              const std::map<std::string, std::string>& merges,
                                              const LocalKeyMap& localKeys);

// The records of the remote "macOutput" entries, except this computer's own and those of removed
// headphones, joined where one listening was stored in pieces, each under its alias.
std::vector<ListeningRecord> syncedOutputRecords(const HeadphoneJournal& journal,
                                                 const std::map<std::string, std::string>& merges,
                                                 const std::map<std::string, std::string>& aliases,
                                                 const std::set<std::string>& removedKeys,
                                                 const std::set<std::string>& ownRecordIDs, Date reference);

// The phone's wear edits when they are newer than the cloud's "wearEdits:all" (or there is none),
// else the cloud's; assigned devices re-filed under their alias (without device info).
std::vector<WearEdit> wearEdits(const HeadphoneJournal& journal, const std::map<std::string, std::string>& aliases,
                                const PhoneHistorySnapshot* phone);

}  // namespace hushtally::journal
