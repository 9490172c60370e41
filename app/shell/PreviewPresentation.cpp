/*
 * Turns a prepared preview and the current device state into the preview the pages show.
 * presentation() first gathers the device keys seen in records, then builds the headphone list
 * from local devices and the store's synced ones, and last applies each headphone's preferences.
 * The helpers translate between the keys involved: cloud key to local device id, alias to the key
 * it was merged into, and key to display name.
 */
#include "shell/PreviewPresentation.h"

#include "models/DeviceLabels.h"

#include <algorithm>

namespace hushtally {

namespace {

constexpr std::string_view unknownDeviceKey = "未知设备";

std::set<std::string> recordIDs(const std::vector<ListeningRecord>& records) {
    std::set<std::string> ids;
    for (const auto& record : records) ids.insert(record.id);
    return ids;
}

void insertDeviceKeys(std::set<std::string>& keys, const std::vector<ListeningRecord>& records) {
    for (const auto& record : records) keys.insert(record.deviceKey());
}

std::optional<std::string> mapped(const LocalOutputKeys& localKeys, const std::string& key) {
    const auto found = localKeys.find(key);
    if (found == localKeys.end()) return std::nullopt;
    return found->second;
}

}  // namespace

// Maps cloud key to local device id. Devices without a cloud key are left out, and when two share
// one, emplace keeps the first.
LocalOutputKeys localOutputKeys(const std::vector<MacOutputDevice>& devices) {
    LocalOutputKeys keys;
    for (const auto& device : devices) {
        if (const auto cloudKey = device.cloudKey()) keys.emplace(*cloudKey, device.id);
    }
    return keys;
}

// Follows an alias one step only: with a→b and b→c, the key a gives b, not c. Keys that resolve to
// the same target collapse into one.
std::set<std::string> resolvedDeviceKeys(const std::set<std::string>& keys,
                                         const std::map<std::string, std::string>& aliases) {
    std::set<std::string> resolved;
    for (const auto& key : keys) {
        const auto alias = aliases.find(key);
        resolved.insert(alias == aliases.end() ? key : alias->second);
    }
    return resolved;
}

// Later sources rank differently: synced records overwrite the snapshot's names, while manual
// records only fill keys still unnamed.
DeviceNames deviceNames(const PhoneHistorySnapshot* snapshot, std::vector<ListeningRecord> syncedRecords,
                        const std::vector<ListeningRecord>& manualRecords,
                        const std::set<std::string>& localHeadphoneIDs) {
    DeviceNames names;
    if (snapshot) names.insert(snapshot->devices.begin(), snapshot->devices.end());
    // Sorted by end so that the newest name is written last: of two records for one key ending at
    // 10:00 and 12:00, the second one's name stays. On equal ends the later in the input wins.
    std::stable_sort(syncedRecords.begin(), syncedRecords.end(),
                     [](const ListeningRecord& a, const ListeningRecord& b) { return a.end < b.end; });
    for (const auto& record : syncedRecords) {
        if (!record.deviceInfo) continue;
        const auto& info = *record.deviceInfo;
        names[record.deviceKey()] = {info.name, info.model.value_or(info.name)};
    }
    // Walked backwards with the names.contains check, so the last manual record in the list names
    // its key.
    for (auto it = manualRecords.rbegin(); it != manualRecords.rend(); ++it) {
        const std::string key = it->deviceKey();
        if (key == unknownDeviceKey || localHeadphoneIDs.contains(key) || names.contains(key)) continue;
        const std::string label = deviceLabel(*it).toStdString();
        std::string model = label;
        if (it->deviceInfo) {
            const auto& info = *it->deviceInfo;
            // The model falls back from the catalog's localized name to the recorded model, then
            // to the label.
            if (const auto localized = DeviceCatalog::localizedModelName(info.model, info.manufacturer)) {
                model = localized->toStdString();
            } else if (info.model) {
                model = *info.model;
            }
        }
        names.emplace(key, PhoneHistorySnapshot::Device{label, model});
    }
    return names;
}

// Missing records give an empty set, not a null pointer. PreviewFlow runs this on its own thread
// beside the preparation.
std::shared_ptr<const std::set<std::string, std::less<>>> recordDeviceKeys(const SharedRecords& records) {
    if (!records) return std::make_shared<const std::set<std::string, std::less<>>>();
    return std::make_shared<const std::set<std::string, std::less<>>>(deviceKeysOf(*records));
}

ListeningPreview presentation(const ListeningPreview& prepared, const PresentationState& state,
                              const HeadphoneQueries& store) {
    const LocalOutputKeys localKeys = localOutputKeys(state.devices);
    const auto aliases = store.keyAliases(localKeys);
    const auto removed = store.removedKeys(localKeys);
    const auto synced = store.syncedOutputRecords(localKeys, recordIDs(state.records), prepared.now());
    const PhoneHistorySnapshot* snapshot = state.snapshot.get();

    std::set<std::string> observed = state.recordedDeviceIDs;
    insertDeviceKeys(observed, state.records);
    // Keys already found during the preparation spare a walk over the phone's whole history here.
    if (const auto* phoneKeys = prepared.phoneDeviceKeys()) {
        observed.insert(phoneKeys->begin(), phoneKeys->end());
    } else if (snapshot) {
        insertDeviceKeys(observed, snapshot->records);
    }
    // Must come before the aliases are resolved: a removed key a with alias a→b would otherwise
    // bring b into the known keys.
    for (const auto& key : removed) observed.erase(key);

    std::set<std::string> known = resolvedDeviceKeys(observed, aliases);
    insertDeviceKeys(known, synced);
    insertDeviceKeys(known, prepared.manualRecords());
    // Erased again, since an alias, a synced record or a manual one can bring a removed key back.
    for (const auto& key : removed) known.erase(key);

    std::vector<PreviewHeadphone> headphones;
    std::set<std::string> localIDs;
    // Local devices are listed directly only while the store has no synced list. One that was
    // merged into another key is skipped, as its alias target stands for it.
    if (!store.hasSyncedHeadphoneList()) {
        for (const auto& device : state.devices) {
            if (!known.contains(device.id) || aliases.contains(device.id)) continue;
            headphones.push_back(device.previewHeadphone());
            localIDs.insert(device.id);
        }
    }

    const auto names = deviceNames(snapshot, synced, prepared.manualRecords(), localIDs);
    for (auto& headphone : store.syncedHeadphones(known, names)) {
        if (removed.contains(headphone.id)) continue;
        // A synced headphone may be a local device under its cloud key: if key k maps to local id
        // d, it is dropped when d was removed or is already listed, which avoids a double entry.
        if (const auto localID = mapped(localKeys, headphone.id);
            localID && (removed.contains(*localID) || localIDs.contains(*localID))) {
            continue;
        }
        headphones.push_back(std::move(headphone));
    }

    // Works on a copy, so the same prepared preview can be presented again when the state changes.
    ListeningPreview result = prepared;
    result.setHeadphones(std::move(headphones));
    result.setSyncedMoods(store.syncedMoods());
    std::map<std::string, HeadphonePreferences> preferences;
    // Reads the list back from result, because the local vector has been moved from.
    for (const auto& headphone : result.headphones()) {
        preferences.emplace(headphone.id, store.preferences(headphone, mapped(localKeys, headphone.id)));
    }
    return result.applyingPreferences(preferences);
}

}  // namespace hushtally
