#pragma once

#include "base/Date.h"
#include "link/PhoneHistorySnapshot.h"
#include "models/HeadphonePreferences.h"
#include "models/ListeningMood.h"
#include "models/PreviewHeadphone.h"
#include "monitoring/MacOutputDevice.h"
#include "preview/ListeningPreview.h"
#include "records/ListeningRecord.h"
#include "wear/WearEdit.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hushtally {

// Cloud key of each of this computer's outputs with a sync identity → its local id ("mac-output:…").
using LocalOutputKeys = std::map<std::string, std::string>;
// Device key → name and model, for naming synced headphones.
using DeviceNames = std::map<std::string, PhoneHistorySnapshot::Device, std::less<>>;

LocalOutputKeys localOutputKeys(const std::vector<MacOutputDevice>& devices);
// Each key replaced by its alias where the aliases hold one.
std::set<std::string> resolvedDeviceKeys(const std::set<std::string>& keys,
                                         const std::map<std::string, std::string>& aliases);

// What the window asks the headphone store while preparing and presenting.
class HeadphoneQueries {
public:
    virtual ~HeadphoneQueries() = default;
    virtual std::map<std::string, std::string> keyAliases(const LocalOutputKeys& localKeys) const = 0;
    virtual std::set<std::string> removedKeys(const LocalOutputKeys& localKeys) const = 0;
    // Records other computers synced, without this computer's own (by record id).
    virtual std::vector<ListeningRecord> syncedOutputRecords(const LocalOutputKeys& localKeys,
                                                             const std::set<std::string>& ownRecordIDs,
                                                             Date reference) const = 0;
    virtual std::vector<WearEdit> wearEdits(const PhoneHistorySnapshot* snapshot,
                                            const LocalOutputKeys& localKeys) const = 0;
    virtual bool hasSyncedHeadphoneList() const = 0;
    virtual std::vector<PreviewHeadphone> syncedHeadphones(const std::set<std::string>& knownKeys,
                                                           const DeviceNames& names) const = 0;
    virtual std::map<std::string, ListeningMood> syncedMoods() const = 0;
    virtual HeadphonePreferences preferences(const PreviewHeadphone& headphone,
                                             const std::optional<std::string>& localID) const = 0;
};

// The live state presentation reads besides the store, copied on the main thread.
struct PresentationState {
    std::vector<MacOutputDevice> devices;  // the recorder's, in order
    std::vector<ListeningRecord> records;  // the recorder's
    std::set<std::string> recordedDeviceIDs;
    std::shared_ptr<const PhoneHistorySnapshot> snapshot;
};

// Every device key of the records (none: no keys). The preparation finds the phone's once, on its
// worker, so that presenting never walks the phone's history.
std::shared_ptr<const std::set<std::string, std::less<>>> recordDeviceKeys(const SharedRecords& records);

// The preview the pages show: this computer's headphones that are still known and not merged away,
// then the synced headphones this computer does not already list, with synced moods and every
// headphone's preferences.
ListeningPreview presentation(const ListeningPreview& prepared, const PresentationState& state,
                              const HeadphoneQueries& store);

// The names a synced headphone list takes: the phone's devices, then the synced record that ends last
// for each key, then manual records (the latest first) for keys nobody named yet.
DeviceNames deviceNames(const PhoneHistorySnapshot* snapshot, std::vector<ListeningRecord> syncedRecords,
                        const std::vector<ListeningRecord>& manualRecords, const std::set<std::string>& localHeadphoneIDs);

}  // namespace hushtally
