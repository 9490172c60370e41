/*
 * Checks the list of removed headphones that MacHeadphoneStore presents, and above all which name
 * and model code each one gets. Removals come from removeHeadphone() or from cloud entries, and
 * removedHeadphones() joins them with the name given, the model in the key, or a synced output
 * record. The last test changes merge entries between calls of isRemoved() to check that its
 * answer follows the journal.
 */
#include "store/support/StoreSupport.h"

#include "models/DeviceLabels.h"
#include "platform/L10n.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

std::string described(std::string model) {
    return HeadphoneDevice{"x", "Apple", std::move(model), std::nullopt, std::nullopt}.id();
}

// Builds the JSON payload of a macOutput entry. The fixed headphone id is the one inside the key
// called recorded below, which is how these records can supply a name for that removal.
std::string patch(double start, double end, std::string_view name, std::string_view model) {
    return R"({"start":)" + std::to_string(start) + R"(,"end":)" + std::to_string(end) +
           R"(,"headphone":{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":")" + std::string(name) +
           R"(","model":")" + std::string(model) + "\"}}";
}

TEST(MacHeadphoneStoreRemovals, TheRemovedListNamesEveryDevice) {
    const std::string knownModel = described("A2698");
    const std::string unknownCode = described("0x7fff");
    const std::string recorded = "hushtally-headphone:6F9619FF-8B86-D011-B42D-00C04FC964FF";
    StoreFixture fixture;
    auto& store = fixture.withRemote({entry(Field::removed, recorded, 1, "r", "true"),
                                      entry(Field::macOutput, "U1", 1, "r", patch(10, 20, "Newer Phones", "A3063")),
                                      entry(Field::macOutput, "U2", 1, "r", patch(5, 20, "Latest Phones", "A3063")),
                                      entry(Field::macOutput, "U3", 1, "r", patch(5, 15, "Older Phones", "A3063")),
                                      entry(Field::removed, "merged", 1, "r", "true"),
                                      entry(Field::merge, "merged", 1, "r", R"({"key":"survivor"})")});
    // The names passed here cover the fallbacks. An id-shaped or blank name is dropped for one
    // derived from the model, " Desk " is trimmed, and a name that is itself a code, 0x2014, moves
    // to the code while the name becomes the unknown-device label.
    ASSERT_TRUE(store.removeHeadphone(knownModel, "hkdevice:whatever", std::nullopt));
    ASSERT_TRUE(store.removeHeadphone(unknownCode, "  ", std::nullopt));
    ASSERT_TRUE(store.removeHeadphone("hushtally-headphone:D", " Desk ", "0x2014"));
    ASSERT_TRUE(store.removeHeadphone("mac-output:usb", "0x2014", std::nullopt));
    ASSERT_TRUE(store.removeHeadphone("未知设备", "Loose", std::nullopt));

    // Looked up through the catalogue, so the expected title follows the language the test runs
    // in.
    const auto modelTitle = DeviceCatalog::localizedModelName("a2698", "apple")->toStdString();
    const std::map<std::string, RemovedDeviceDetails> expected{
        {knownModel, {modelTitle, std::nullopt}},
        {unknownCode, {L10n::string("耳机").toStdString(), "0x7fff"}},
        // The details entry keeps the code the editor gave.
        {"hushtally-headphone:D", {"Desk", "0x2014"}},
        // A synced record names it; of equal ends the later-visited wins.
        {recorded, {"Latest Phones", std::nullopt}},
        {"mac-output:usb", {L10n::string("未知设备").toStdString(), "0x2014"}},
        {"未知设备", {"Loose", std::nullopt}},
    };
    EXPECT_EQ(store.removedHeadphones(), expected);

    ASSERT_TRUE(store.restoreHeadphone("hushtally-headphone:D"));
    EXPECT_FALSE(store.removedHeadphones().contains("hushtally-headphone:D"));
}

TEST(MacHeadphoneStoreRemovals, AGivenCodeThatIsNoCodeGivesNone) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const std::string key = described("0x2014");
    // "A-code" is rejected and leaves the code empty, even though the key's own model is 0x2014.
    // Only when no code is given at all, as in the second removal, is it taken from the key:
    // 0x7fff.
    ASSERT_TRUE(store.removeHeadphone(key, "Desk", "A-code"));
    const auto details = journal::decodePayload<RemovedDeviceDetails>(
        store.journal().pending.entries.at("removedDeviceDetails:" + key).payload);
    EXPECT_EQ(details, (RemovedDeviceDetails{"Desk", std::nullopt}));
    ASSERT_TRUE(store.removeHeadphone(described("0x7fff"), "Desk", std::nullopt));
    EXPECT_EQ(journal::decodePayload<RemovedDeviceDetails>(
                  store.journal().pending.entries.at("removedDeviceDetails:" + described("0x7fff")).payload),
              (RemovedDeviceDetails{"Desk", "0x7fff"}));
}

TEST(MacHeadphoneStoreRemovals, TheMergeCacheFollowsTheJournal) {
    StoreFixture fixture;
    auto& store = fixture.withRemote({entry(Field::removed, "S", 1, "r", "true")});
    EXPECT_FALSE(store.isRemoved("mac-output:m", "M"));
    fixture.withRemote({entry(Field::merge, "M", 1, "r", R"({"key":"S"})")});
    EXPECT_TRUE(store.isRemoved("mac-output:m", "M"));
    // The date 2 entry replaces the merge of date 1, so M now leads to T, which is not removed. An
    // answer kept from the call before would still lead to S and say true.
    fixture.withRemote({entry(Field::merge, "M", 2, "r", R"({"key":"T"})")});
    EXPECT_FALSE(store.isRemoved("mac-output:m", "M"));
}

}  // namespace
}  // namespace hushtally
