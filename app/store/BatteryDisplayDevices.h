#pragma once

#include "models/SyncedHeadphoneList.h"
#include "monitoring/HeadphoneBattery.h"
#include "monitoring/HeadphoneBatteryDisplay.h"
#include "monitoring/MacOutputDevice.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hushtally {

class MacHeadphoneStore;

// The headphones whose battery this computer reports to the user's other machines, keyed by the
// device keys those machines know them by, and the keys that win a tie when a sample fits several.
struct BatteryDisplayRequest {
    std::map<std::string, HeadphoneBatteryDisplay::Device> devices;
    std::set<std::string> preferredKeys;

    friend bool operator==(const BatteryDisplayRequest&, const BatteryDisplayRequest&) = default;
};

// What the request is built from besides the store.
struct BatteryDisplaySources {
    // This computer's outputs, in the recorder's order.
    std::vector<MacOutputDevice> outputs;
    // The devices of the phone snapshot, when one was received; used only without a synced list.
    std::optional<std::vector<SyncedHeadphoneList::Headphone>> phoneHeadphones;
};

// Synced headphones first (the synced list, else the phone's devices), under their own keys unless
// merged away or removed; then this computer's outputs under their surviving cloud keys, never
// replacing a synced headphone. Synced headphones that are not this computer's outputs are preferred.
BatteryDisplayRequest batteryDisplayRequest(const MacHeadphoneStore& store, const BatteryDisplaySources& sources);

// The battery monitor's choice of one fresh sample per headphone.
using BatterySamplePicker = std::function<std::map<std::string, MacBatterySample>(
    const std::vector<HeadphoneBatteryDisplay::Device>& devices, const std::set<std::string>& preferredKeys)>;

// The samples sync reports, by device key: the request handed to the monitor's picker.
std::map<std::string, MacBatterySample> batteryDisplayDevices(const MacHeadphoneStore& store,
                                                              const BatteryDisplaySources& sources,
                                                              const BatterySamplePicker& pickSamples);

}  // namespace hushtally
