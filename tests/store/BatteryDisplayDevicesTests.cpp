/*
 * Checks which devices the battery display asks for, and under which keys, when a synced headphone
 * list, this computer's outputs and the headphones a phone reports overlap. Each test writes
 * remote entries into a store through RemoteFixture, adds the local sources and compares the
 * resulting request. The last test goes one step further and follows the request into the callback
 * that reads the batteries.
 */
#include "store/BatteryDisplayDevices.h"

#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "store/MacHeadphoneStore.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using Field = DeviceSyncEntry::Field;
using HeadphoneBatteryDisplay::Device;
using Headphone = SyncedHeadphoneList::Headphone;

Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// All bytes but the last are zero, so a small number stands for an identity: output(..., 1) and
// cloudKey(1) meet on the same key.
UUID uuid(std::uint8_t last) {
    UUID::Bytes raw{};
    raw[15] = last;
    return UUID(raw);
}

std::string cloudKey(std::uint8_t last) { return HeadphoneDevice::appDeviceKey(uuid(last)); }

MacOutputDevice output(std::string id, std::string name, std::optional<std::string> model,
                       std::optional<std::uint8_t> sync) {
    MacOutputDevice device;
    device.id = std::move(id);
    device.name = std::move(name);
    device.modelName = std::move(model);
    if (sync) device.syncID = uuid(*sync);
    return device;
}

// A store whose remote state holds the given entries.
class RemoteFixture {
public:
    // The entries share one time and one replica, so no entry is newer than another. The map's
    // emplace keeps the first of two entries with the same id.
    explicit RemoteFixture(const std::vector<std::pair<Field, std::pair<std::string, std::string>>>& entries) {
        HeadphoneJournal journal;
        for (const auto& [field, item] : entries) {
            DeviceSyncEntry entry{field, item.first, Date{1000}, "r", bytes(item.second)};
            journal.remote.entries.emplace(entry.id(), entry);
        }
        EXPECT_TRUE(store.persist(journal));
    }

    // Defaults and events come before the store, which is built from both and destroyed before
    // them.
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    EventHub events;
    MacHeadphoneStore store{*defaults, events,
                            DeviceSyncClock{[] { return Date{2000}; }, [] { return uuid(200); }}, "UTC"};
};

std::string list(const std::vector<Headphone>& headphones) {
    return *Json::encode(SyncedHeadphoneList{headphones});
}

std::string mergeInto(const std::string& key) { return R"({"key":")" + key + R"("})"; }

TEST(BatteryDisplayDevices, SyncedHeadphonesFirstThenOutputs) {
    // The key carries the description itself, in lower case: the expected device below has "apple"
    // and "a2096", though the id is made from "Apple" and "A2096".
    const std::string described = HeadphoneDevice{"Pods", "Apple", "A2096", std::nullopt, std::nullopt}.id();
    const RemoteFixture fixture({
        {Field::headphoneList, {"all", list({{described, "Pods", "AirPods Pro"},
                                             {cloudKey(1), "Desk", "Studio"},
                                             {cloudKey(9), "Old name", "Old"},
                                             {cloudKey(9), "Travel", "Buds"},
                                             {cloudKey(5), "Merged away", "X"},
                                             {cloudKey(6), "Removed", "Y"}})}},
        {Field::merge, {cloudKey(5), mergeInto(cloudKey(1))}},
        {Field::merge, {cloudKey(3), mergeInto(cloudKey(4))}},
        {Field::removed, {cloudKey(6), "true"}},
        {Field::removed, {cloudKey(7), "true"}},
    });
    // Only an output with a sync identity can become a device, so the plain speaker is left out.
    // The phone's headphone is left out too, because a readable synced list exists.
    const BatteryDisplaySources sources{
        {output("mac-output:a", "Desk out", "Studio Pro", 1),     // a synced headphone keeps its place
         output("mac-output:b", "Merged out", std::nullopt, 3),   // listed under its survivor
         output("mac-output:c", "Second of 3", std::nullopt, 3),  // same key: the first output wins
         output("mac-output:d", "Removed out", std::nullopt, 7),
         output("mac-output:e", "Plain speaker", std::nullopt, std::nullopt)},
        std::vector<Headphone>{{"phone-only", "Phone pods", "Z"}}};

    const auto request = batteryDisplayRequest(fixture.store, sources);
    // Six list rows and five outputs leave four devices. Key 9 is listed twice and the later row
    // wins; 5 is merged into 1; 6 and 7 are removed. Output identity 3 is merged into 4, so it
    // appears under key 4, and its missing fifth value shows that it did not come from the list.
    const std::map<std::string, Device> expected{
        {described, Device{described, "AirPods Pro", HeadphoneDevice{"Pods", "apple", "a2096", std::nullopt, std::nullopt}, "Pods"}},
        {cloudKey(1), Device{cloudKey(1), "Studio", HeadphoneDevice{"Desk", std::nullopt, "Studio", std::nullopt, std::nullopt}, "Desk"}},
        {cloudKey(9), Device{cloudKey(9), "Buds", HeadphoneDevice{"Travel", std::nullopt, "Buds", std::nullopt, std::nullopt}, "Travel"}},
        {cloudKey(4), Device{cloudKey(4), "Merged out", HeadphoneDevice{"Merged out", std::nullopt, std::nullopt, std::nullopt, std::nullopt}, std::nullopt}},
    };
    EXPECT_EQ(request.devices, expected);
    // Preferred are the listed headphones that no output here stands for. Key 1 is listed but is
    // also the output "Desk out", and key 4 comes from an output alone, so neither is in the set.
    EXPECT_EQ(request.preferredKeys, (std::set<std::string>{described, cloudKey(9)}));
}

TEST(BatteryDisplayDevices, PhoneDevicesOnlyWithoutASyncedList) {
    const BatteryDisplaySources sources{{output("mac-output:a", "Desk out", "Studio Pro", 1)},
                                        std::vector<Headphone>{{"phone-key", "Phone pods", "Z"}}};
    struct Case {
        const char* label;
        std::vector<std::pair<Field, std::pair<std::string, std::string>>> remote;
        std::set<std::string> keys;
    };
    // An empty list is still a list and shuts the phone's headphones out, while a list that cannot
    // be decoded counts as none and lets them in. The output with identity 1 is there in all three
    // cases.
    const std::vector<Case> cases{
        {"no list", {}, {"phone-key", cloudKey(1)}},
        {"empty list", {{Field::headphoneList, {"all", list({})}}}, {cloudKey(1)}},
        {"unreadable list", {{Field::headphoneList, {"all", "[1,2"}}}, {"phone-key", cloudKey(1)}},
    };
    for (const auto& c : cases) {
        const RemoteFixture fixture(c.remote);
        std::set<std::string> keys;
        for (const auto& [key, device] : batteryDisplayRequest(fixture.store, sources).devices) keys.insert(key);
        EXPECT_EQ(keys, c.keys) << c.label;
    }
}

TEST(BatteryDisplayDevices, HandsTheRequestToTheMonitor) {
    const RemoteFixture fixture({{Field::headphoneList, {"all", list({{"synced", "Pods", "P"}})}}});
    const BatteryDisplaySources sources{{output("mac-output:a", "Desk out", std::nullopt, 1)}, std::nullopt};
    std::vector<Device> handed;
    std::set<std::string> preferred;
    const MacBatterySample sample{Date{10}, {{HeadphoneBattery::Part::headset, 40}}};
    // The callback plays the battery monitor: it records what it is handed, and the samples it
    // returns must come back unchanged.
    const auto samples = batteryDisplayDevices(fixture.store, sources,
                                               [&](const std::vector<Device>& devices, const std::set<std::string>& keys) {
                                                   handed = devices;
                                                   preferred = keys;
                                                   return std::map<std::string, MacBatterySample>{{"synced", sample}};
                                               });
    EXPECT_EQ(samples, (std::map<std::string, MacBatterySample>{{"synced", sample}}));
    // The two are the listed "synced" and the output with identity 1; only the listed one is
    // preferred.
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(preferred, std::set<std::string>{"synced"});
}

}  // namespace
}  // namespace hushtally
