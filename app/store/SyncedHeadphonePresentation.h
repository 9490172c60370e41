#pragma once

#include "models/PhoneHistorySnapshot.h"
#include "models/ListeningMood.h"
#include "models/PreviewHeadphone.h"
#include "models/RemovedDeviceDetails.h"
#include "store/HeadphoneJournal.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// How the headphones that other devices know, and the removed ones, are shown: names, models,
// pictures and the menu titles of cloud keys. `merges` is the journal's resolved merges.
namespace hushtally::journal {

// Device key → what the phone or a record says of that device.
using KnownDevices = std::map<std::string, PhoneHistorySnapshot::Device, std::less<>>;

// The headphones of the synced keys (plus, with a list, restored keys seen here; without one, every
// known device), in the synced order and then by key; a key that names nothing and has no record
// gives none.
std::vector<PreviewHeadphone> syncedHeadphones(const HeadphoneJournal& journal,
                                               const std::map<std::string, std::string>& merges,
                                               const std::set<std::string>& recordKeys, const KnownDevices& known);

// "<index + 1>. <name>", with " · <model>" for a described-device key; the name is the remote one
// when it can be shown, else the fallback.
std::string cloudHeadphoneTitle(const HeadphoneJournal& journal, std::string_view key, std::string_view fallbackName,
                                std::int64_t index);

// Day key → the mood another device recorded for it; unreadable moods are skipped.
std::map<std::string, ListeningMood> syncedMoods(const HeadphoneJournal& journal);

// Every removed device with the name and model code the removed-devices list shows.
std::map<std::string, RemovedDeviceDetails> removedHeadphones(const HeadphoneJournal& journal,
                                                              const std::map<std::string, std::string>& merges);

}  // namespace hushtally::journal
