// Stage 2 of the window's data flow: which headphones the pages list, how synced headphones are named,
// and whose preferences each takes.
#include "shell/PreviewPresentation.h"
#include "support/OutputDevices.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::output;

constexpr Date noon{794836800.0};

ListeningRecord record(std::string device, double end, std::optional<HeadphoneDevice> info = std::nullopt) {
    ListeningRecord result;
    result.id = device + "@" + std::to_string(end);
    result.start = noon + end - 60;
    result.end = noon + end;
    result.device = SharedText(std::move(device));
    if (info) result.deviceInfo = *info;
    return result;
}

// The store's answers as the test sets them; what presentation asked is kept.
class FakeQueries final : public HeadphoneQueries {
public:
    // From an output merged into another to the one that is listed for both: {usb, desk} hides usb
    // behind desk.
    std::map<std::string, std::string> aliases;
    std::set<std::string> removed;
    std::vector<ListeningRecord> synced;
    bool hasList = false;
    std::vector<std::string> syncedIDs;
    mutable std::set<std::string> askedKnownKeys;
    mutable DeviceNames askedNames;

    std::map<std::string, std::string> keyAliases(const LocalOutputKeys&) const override { return aliases; }
    std::set<std::string> removedKeys(const LocalOutputKeys&) const override { return removed; }
    std::vector<ListeningRecord> syncedOutputRecords(const LocalOutputKeys&, const std::set<std::string>&,
                                                     Date) const override {
        return synced;
    }
    std::vector<WearEdit> wearEdits(const PhoneHistorySnapshot*, const LocalOutputKeys&) const override { return {}; }
    bool hasSyncedHeadphoneList() const override { return hasList; }
    // Gives back every synced id, known, removed or not, so that what is missing from the
    // presented list was left out by presentation() and not by the fake. Each id serves as the
    // model name too.
    std::vector<PreviewHeadphone> syncedHeadphones(const std::set<std::string>& knownKeys,
                                                   const DeviceNames& names) const override {
        askedKnownKeys = knownKeys;
        askedNames = names;
        std::vector<PreviewHeadphone> result;
        for (const auto& id : syncedIDs) result.push_back(PreviewHeadphone{.id = id, .modelName = id});
        return result;
    }
    std::map<std::string, ListeningMood> syncedMoods() const override { return {}; }
    // The local id a headphone is asked with, as its name, so that the test sees it.
    HeadphonePreferences preferences(const PreviewHeadphone&, const std::optional<std::string>& localID) const override {
        return HeadphonePreferences{.displayName = localID.value_or("-")};
    }
};

ListeningPreview prepared(std::vector<ListeningRecord> manual = {}) {
    ListeningPreview preview(Calendar::gregorianUTC(), noon, {}, nullptr, nullptr, nullptr, nullptr, nullptr, {}, 1, false);
    preview.setManualRecords(makeSharedRecords(std::move(manual)));
    return preview;
}

// In the preview's order, so that a comparison with a list checks the order too.
std::vector<std::string> ids(const ListeningPreview& preview) {
    std::vector<std::string> result;
    for (const auto& headphone : preview.headphones()) result.push_back(headphone.id);
    return result;
}

TEST(PreviewFlow, PresentedHeadphones) {
    const MacOutputDevice desk = output("desk", 7);
    const MacOutputDevice usb = output("usb");
    // The synced list names the desk output by this key, while this computer knows it by desk.id;
    // presentation() has to see that both are one headphone.
    const std::string deskKey = *desk.cloudKey();
    // Belongs to neither output, so it can be listed from the synced headphones alone.
    const std::string other = "hushtally-headphone:00000000-0000-0000-0000-000000000009";
    const struct {
        const char* name;
        std::vector<ListeningRecord> records;  // this computer's
        std::set<std::string> recordable;
        std::map<std::string, std::string> aliases;
        std::set<std::string> removed;
        bool hasList;
        std::vector<std::string> syncedIDs;
        // Which id is expected tells where the entry came from. With no synced list the desk is
        // taken from this computer and deskKey adds nothing, leaving desk.id; with one, deskKey
        // itself is listed. Removing desk.id takes out deskKey too, since it leads to the same
        // output.
        std::vector<std::string> expected;
    } cases[] = {
        {"outputs known by their records or as recordable", {record(desk.id, 0)}, {usb.id}, {}, {}, false, {},
         {desk.id, usb.id}},
        {"an output nothing knows is not listed", {record(desk.id, 0)}, {}, {}, {}, false, {}, {desk.id}},
        {"a merged output is not listed", {record(desk.id, 0)}, {usb.id}, {{usb.id, desk.id}}, {}, false, {}, {desk.id}},
        {"a removed output is not listed", {record(desk.id, 0)}, {usb.id}, {}, {usb.id}, false, {}, {desk.id}},
        {"with a synced list, no output is taken directly", {record(desk.id, 0)}, {usb.id}, {}, {}, true, {other},
         {other}},
        {"a synced headphone that is a listed output is not listed again", {record(desk.id, 0)}, {}, {}, {}, false,
         {deskKey, other}, {desk.id, other}},
        {"a synced headphone whose output is removed is not listed", {}, {}, {}, {desk.id}, true, {deskKey, other},
         {other}},
        {"a removed synced headphone is not listed", {}, {}, {}, {other}, true, {deskKey, other}, {deskKey}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeQueries store;
        store.aliases = c.aliases;
        store.removed = c.removed;
        store.hasList = c.hasList;
        store.syncedIDs = c.syncedIDs;
        // Both outputs are present in every case, so a case's records, recordable ids and store
        // answers alone decide whether one is listed. There is no phone history.
        const PresentationState state{{desk, usb}, c.records, c.recordable, nullptr};
        const ListeningPreview presented = presentation(prepared(), state, store);
        EXPECT_EQ(ids(presented), c.expected);
    }
}

// The fake's preferences() answers with the local id it is given. The first synced key is the
// desk's cloud key, so it is asked with desk.id; the second matches no output here, so it is asked
// without one and shows "-".
TEST(PreviewFlow, EachHeadphoneTakesThePreferencesOfItsLocalOutput) {
    const MacOutputDevice desk = output("desk", 7);
    FakeQueries store;
    store.hasList = true;
    store.syncedIDs = {*desk.cloudKey(), "hkdevice:pods"};
    const ListeningPreview presented = presentation(prepared(), PresentationState{{desk}, {}, {}, nullptr}, store);
    ASSERT_EQ(presented.headphones().size(), 2u);
    EXPECT_EQ(presented.headphones()[0].preferences.displayName, desk.id);
    EXPECT_EQ(presented.headphones()[1].preferences.displayName, "-");
}

TEST(PreviewFlow, SyncedHeadphonesAreNamedByTheLastRecordThenByManualOnes) {
    const HeadphoneDevice early{.name = "Early", .model = "M1"};
    const HeadphoneDevice late{.name = "Late"};
    // The key follows the model when there is one: the table gives "Old", "First" and "Early" the
    // same model M1 and expects a single entry, so only the name has to be chosen. Without a
    // model, as for late, the name fills both fields.
    const std::string key = early.id();
    const struct {
        const char* name;
        std::vector<ListeningRecord> synced;
        std::vector<ListeningRecord> manual;
        // The first case puts the later record first in the list, so it is end 20 that beats end
        // 10, not the position. In the second both end at 10 and the position decides: "Early"
        // comes after "First".
        DeviceNames expected;
    } cases[] = {
        {"the later end names the key", {record("x", 20, early), record("x", 10, HeadphoneDevice{.name = "Old", .model = "M1"})},
         {}, {{key, {"Early", "M1"}}}},
        {"on a tie the later in the list", {record("x", 10, HeadphoneDevice{.name = "First", .model = "M1"}), record("x", 10, early)},
         {}, {{key, {"Early", "M1"}}}},
        {"no model: the name is the model", {record("x", 10, late)}, {}, {{late.id(), {"Late", "Late"}}}},
        {"a manual record without info: its label twice", {}, {record("Walkman", 5)}, {{"Walkman", {"Walkman", "Walkman"}}}},
        {"the manual record nearest the end wins", {}, {record("k", 5, HeadphoneDevice{.name = "A", .model = "MA"}),
                                                        record("k", 6, HeadphoneDevice{.name = "B", .model = "MA"})},
         {{HeadphoneDevice{.name = "A", .model = "MA"}.id(), {"B", "MA"}}}},
        {"an unknown device adds nothing", {}, {record(std::string(ListeningRecord::unknownDeviceKey), 5)}, {}},
        {"a synced name is not replaced by a manual one", {record("x", 10, early)}, {record("y", 5, HeadphoneDevice{.name = "Manual", .model = "M1"})},
         {{key, {"Early", "M1"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DeviceNames names = deviceNames(nullptr, c.synced, c.manual, {});
        // The loop below looks only for the expected keys; the size catches one too many, as when
        // the unknown device gets a name.
        EXPECT_EQ(names.size(), c.expected.size());
        for (const auto& [deviceKey, device] : c.expected) {
            const auto found = names.find(deviceKey);
            // Stops the test here, since the next lines read through found.
            ASSERT_NE(found, names.end()) << deviceKey;
            EXPECT_EQ(found->second.name, device.name);
            EXPECT_EQ(found->second.model, device.model);
        }
    }
}

// Presents each set of phone records twice, once with the keys left for presentation() to take
// from the snapshot and once with them set on the preview beforehand, and expects the same outcome
// both ways.
TEST(PreviewFlow, ThePhoneKeysFoundWhilePreparingPresentAsTheSnapshotDoes) {
    const MacOutputDevice desk = output("desk", 7);
    const HeadphoneDevice pods{.name = "Pods", .model = "AirPods Pro 2"};
    const std::string removedKey = "hkdevice:gone";
    const struct {
        const char* name;
        std::vector<ListeningRecord> phoneRecords;
        std::set<std::string> removed;
    } cases[] = {
        {"no phone records", {}, {}},
        {"one headphone again and again", {record("a", 1, pods), record("a", 2, pods), record("a", 3, pods)}, {}},
        {"alternating headphones and the unknown device",
         {record("b", 1), record("c", 2, pods), record("b", 3), record(std::string(ListeningRecord::unknownDeviceKey), 4),
          record("b", 5)},
         {}},
        {"a removed headphone among them", {record(removedKey, 1), record("b", 2), record(removedKey, 3)}, {removedKey}},
        {"the phone names this computer's output", {record(desk.id, 1), record("b", 2)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeQueries store;
        store.removed = c.removed;
        store.syncedIDs = {"b", "c", removedKey, pods.id()};
        auto snapshot = std::make_shared<PhoneHistorySnapshot>();
        snapshot->records = c.phoneRecords;
        const PresentationState state{{desk}, {}, {}, snapshot};
        const ListeningPreview walked = presentation(prepared(), state, store);
        // A copy, as the second presentation overwrites what the store was asked.
        const std::set<std::string> walkedKeys = store.askedKnownKeys;
        ListeningPreview withKeys = prepared();
        withKeys.setPhoneDeviceKeys(recordDeviceKeys(makeSharedRecords(c.phoneRecords)));
        const ListeningPreview found = presentation(withKeys, state, store);
        // Both are compared: the fake ignores the known keys when it answers, so differing keys
        // could still give the same list.
        EXPECT_EQ(store.askedKnownKeys, walkedKeys);
        EXPECT_EQ(ids(found), ids(walked));
    }
}

}  // namespace
}  // namespace hushtally
