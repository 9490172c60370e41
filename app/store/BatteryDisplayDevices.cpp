/*
 * Works out which headphones the battery monitor is asked about and passes them to a picker
 * supplied by the caller. Synced headphones enter a map by device key first, then this computer's
 * outputs fill keys still free, with the store's journal deciding which keys are removed or merged
 * away. The map is flattened in key order and goes to the picker with the set of preferred keys.
 * Nothing is kept between calls.
 */
#include "store/BatteryDisplayDevices.h"

#include "records/DeviceCatalog.h"
#include "store/MacHeadphoneStore.h"
#include "store/SyncedHeadphones.h"

namespace hushtally {
namespace {

using HeadphoneBatteryDisplay::Device;

// Cloud key → output id; the first output of a cloud key wins.
std::map<std::string, std::string> localKeyMap(const std::vector<MacOutputDevice>& outputs) {
    std::map<std::string, std::string> keys;
    for (const MacOutputDevice& output : outputs) {
        if (const auto cloudKey = output.cloudKey()) keys.emplace(*cloudKey, output.id);
    }
    return keys;
}

std::vector<SyncedHeadphoneList::Headphone> sourceHeadphones(const HeadphoneJournal& journal,
                                                             const BatteryDisplaySources& sources) {
    // Even an empty synced list hides the phone's devices: the account's list is the newer word.
    if (auto list = journal::syncedHeadphoneList(journal)) return std::move(list->headphones);
    return sources.phoneHeadphones.value_or(std::vector<SyncedHeadphoneList::Headphone>{});
}

// The catalogue's model replaces the synced one inside the info when the key is known there, while
// the device itself keeps the synced model and name.
Device syncedDevice(const SyncedHeadphoneList::Headphone& headphone) {
    const auto identity = DeviceCatalog::identity(headphone.key);
    HeadphoneDevice info{.name = headphone.name,
                         .manufacturer = identity ? std::optional(identity->manufacturer) : std::nullopt,
                         .model = identity ? identity->model : headphone.model,
                         .localIdentifier = std::nullopt,
                         .appDeviceID = std::nullopt};
    return Device{headphone.key, headphone.model, std::move(info), headphone.name};
}

Device outputDevice(const MacOutputDevice& output, const std::string& key) {
    HeadphoneDevice info{.name = output.name,
                         .manufacturer = std::nullopt,
                         .model = output.modelName,
                         .localIdentifier = std::nullopt,
                         .appDeviceID = std::nullopt};
    return Device{key, output.modelName.value_or(output.name), std::move(info), std::nullopt};
}

}  // namespace

BatteryDisplayRequest batteryDisplayRequest(const MacHeadphoneStore& store, const BatteryDisplaySources& sources) {
    const auto localKeys = localKeyMap(sources.outputs);
    const auto removed = store.removedKeys(localKeys);
    const auto merges = journal::resolvedMerges(store.journal());

    BatteryDisplayRequest request;
    for (const auto& headphone : sourceHeadphones(store.journal(), sources)) {
        // The keys of `merges` are those merged away; the survivor is the mapped value, so it
        // stays in the list.
        if (merges.contains(headphone.key) || removed.contains(headphone.key)) continue;
        request.devices.insert_or_assign(headphone.key, syncedDevice(headphone));
    }
    // Must run before the outputs are added. With an output whose key a was merged into b, b is
    // not in `localKeys`, so a later pass would prefer b although it plays here.
    for (const auto& [key, device] : request.devices) {
        if (!localKeys.contains(key)) request.preferredKeys.insert(key);
    }
    for (const MacOutputDevice& output : sources.outputs) {
        const auto cloudKey = output.cloudKey();
        if (!cloudKey) continue;
        const auto survivor = merges.find(*cloudKey);
        const std::string& key = survivor == merges.end() ? *cloudKey : survivor->second;
        // A removal of either the output's own key or its survivor hides it. When two outputs end
        // at one survivor, the first keeps the key.
        if (removed.contains(*cloudKey) || removed.contains(key) || request.devices.contains(key)) continue;
        request.devices.emplace(key, outputDevice(output, key));
    }
    return request;
}

std::map<std::string, MacBatterySample> batteryDisplayDevices(const MacHeadphoneStore& store,
                                                              const BatteryDisplaySources& sources,
                                                              const BatterySamplePicker& pickSamples) {
    const BatteryDisplayRequest request = batteryDisplayRequest(store, sources);
    std::vector<Device> devices;
    devices.reserve(request.devices.size());
    for (const auto& [key, device] : request.devices) devices.push_back(device);
    return pickSamples(devices, request.preferredKeys);
}

}  // namespace hushtally
