// The headphone editor's inputs and its save and remove actions, on a real store and in a demo run.
#include "platform/defaults/UserDefaults.h"
#include "shell/AppState.h"
#include "shell/HeadphoneEditing.h"
#include "shell/MacWindowModel.h"
#include "store/support/StoreSupport.h"
#include "support/OutputDevices.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::output;

constexpr double day = 86400;
// 2026-03-10 00:00 UTC and noon of that day.
constexpr Date march10{794793600.0};
constexpr Date noon = march10 + day / 2;

ListeningRecord recordStarting(Date start) {
    ListeningRecord record;
    record.id = "r";
    record.start = start;
    record.end = start + 600;
    return record;
}

// A preview of 2026-03-10 at noon whose earliest record starts `earliest`.
ListeningPreview previewWithHistoryFrom(Date earliest) {
    return ListeningPreview(Calendar::gregorianUTC(), noon, {}, makeSharedRecords({recordStarting(earliest)}), nullptr,
                            nullptr, nullptr, nullptr, {}, 0, false);
}

PreviewHeadphone headphone(std::string id, std::string model, std::optional<Date> historyStart = std::nullopt) {
    PreviewHeadphone result{.id = std::move(id), .modelName = std::move(model)};
    result.preferences.historyStart = historyStart;
    return result;
}

TEST(HeadphoneEditing, DatesReachFromTheEarliestRecordOrStartToTodayOrLater) {
    const ListeningPreview preview = previewWithHistoryFrom(march10 - 30 * day + 3600);
    const struct {
        const char* name;
        std::optional<Date> historyStart;
        Date clock;
        Date lower;
        Date upper;
    } cases[] = {
        {"no start: history to today", std::nullopt, noon, march10 - 30 * day, march10},
        {"start before the history", march10 - 90 * day, noon, march10 - 90 * day, march10},
        {"start inside the history", march10 - 5 * day, noon, march10 - 30 * day, march10},
        {"start after today", march10 + 3 * day, noon, march10 - 30 * day, march10 + 3 * day},
        {"the clock already on the next day", std::nullopt, noon + day, march10 - 30 * day, march10 + day},
        {"a clock set back", std::nullopt, noon - 10 * day, march10 - 30 * day, march10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto inputs = editorInputs(&preview, headphone("k", "Pods", c.historyStart), c.clock, true);
        ASSERT_TRUE(inputs);
        EXPECT_EQ(inputs->dates.start, c.lower);
        EXPECT_EQ(inputs->dates.end(), c.upper);
        EXPECT_EQ(inputs->headphone.id, "k");
    }
    EXPECT_FALSE(editorInputs(nullptr, headphone("k", "Pods"), noon, true));
}

TEST(HeadphoneEditing, DefaultProductColourByCloudLink) {
    const ListeningPreview preview = previewWithHistoryFrom(march10);
    auto max = headphone("k", "AirPods Max");
    max.defaultColor = AirPodsMaxColor::pink;
    auto plain = headphone("k", "Studio Buds");
    plain.defaultColor = AirPodsMaxColor::green;
    const auto usbCDefault = AirPodsMaxPalettes::defaultColor(AirPodsMaxPalette::usbC);
    const struct {
        const char* name;
        PreviewHeadphone headphone;
        bool keepsReportedColor;
        std::optional<AirPodsMaxColor> expected;
    } cases[] = {
        {"unlinked keeps what it reports", max, true, AirPodsMaxColor::pink},
        {"linked starts from its family's default", max, false, usbCDefault},
        {"linked but no AirPods Max has none", plain, false, std::nullopt},
        {"unlinked no AirPods Max keeps what it reports", plain, true, AirPodsMaxColor::green},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editorInputs(&preview, c.headphone, noon, c.keepsReportedColor)->defaultProductColor, c.expected);
    }
}

struct EditingFixture {
    StoreFixture stores{"UTC"};
    std::vector<MacOutputDevice> devices{output("desk", 7), output("usb", std::nullopt)};
    MacHeadphoneSelection selection;
    HeadphoneEditing editing{HeadphoneEditing::Services{&stores.store(), [this] { return devices; }, selection}};
};

TEST(HeadphoneEditing, RemovalIsJournaledUnderTheCloudLinkElseTheOutputsElseTheID) {
    const std::string deskKey = *output("desk", 7).cloudKey();
    auto linked = headphone("hkdevice:pods", "AirPods Pro");
    linked.cloudKey = "hushtally-headphone:00000000-0000-0000-0000-000000000009";
    auto withModel = headphone("hkdevice:max", "AirPods Max");
    withModel.batteryDeviceInfo = HeadphoneDevice{.name = "Max", .model = "0x200A"};
    withModel.preferences.displayName = "Desk Max";
    const struct {
        const char* name;
        PreviewHeadphone headphone;
        std::string key;
        RemovedDeviceDetails details;
    } cases[] = {
        {"its cloud link", linked, *linked.cloudKey, {"AirPods Pro", std::nullopt}},
        {"the cloud key of the output it is", headphone("mac-output:desk", "Desk"), deskKey, {"Desk", std::nullopt}},
        {"an output without identity", headphone("mac-output:usb", "USB"), "mac-output:usb", {"USB", std::nullopt}},
        {"its own id, the shown name and the battery model", withModel, "hkdevice:max", {"Desk Max", "0x200A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditingFixture f;
        ASSERT_TRUE(f.editing.remove(c.headphone));
        const auto removed = f.editing.removedHeadphones();
        ASSERT_EQ(removed.size(), 1u);
        EXPECT_EQ(removed.begin()->first, c.key);
        EXPECT_EQ(removed.begin()->second, c.details);
        ASSERT_TRUE(f.editing.restore(c.key));
        EXPECT_TRUE(f.editing.removedHeadphones().empty());
    }
}

TEST(HeadphoneEditing, RemovingTheSelectedHeadphoneClearsTheSelection) {
    EditingFixture f;
    f.selection.setID("hkdevice:a");
    ASSERT_TRUE(f.editing.remove(headphone("hkdevice:b", "B")));
    EXPECT_EQ(f.selection.id(), "hkdevice:a");
    ASSERT_TRUE(f.editing.remove(headphone("hkdevice:a", "A")));
    EXPECT_EQ(f.selection.id(), std::nullopt);
}

TEST(HeadphoneEditing, SavedPreferencesAreWhatTheStoreShows) {
    EditingFixture f;
    const auto pods = headphone("hushtally-headphone:00000000-0000-0000-0000-000000000009", "AirPods Pro");
    const HeadphonePreferences edited{.displayName = "Commute", .cardColor = 0xFF8000u, .historyStart = march10};
    ASSERT_TRUE(f.editing.save(pods, edited));
    const auto shown = f.stores.store().preferences(pods, std::nullopt);
    EXPECT_EQ(shown.displayName, "Commute");
    EXPECT_EQ(shown.cardColor, 0xFF8000u);
    EXPECT_EQ(shown.historyStart, march10);
}

// A journal that could not be read is never replaced: saving and removing fail with the store's
// error, and a failed removal leaves the selection as it was.
TEST(HeadphoneEditing, AnUnreadableJournalFailsEveryActionUnchanged) {
    EditingFixture f;
    ASSERT_TRUE(f.stores.defaults->set(MacHeadphoneStore::journalKey, DefaultsValue(bytes("not json"))));
    MacHeadphoneStore unreadable(*f.stores.defaults, f.stores.events, fixedClock(), "UTC");
    HeadphoneEditing editing{HeadphoneEditing::Services{&unreadable, [&f] { return f.devices; }, f.selection}};
    f.selection.setID("hkdevice:a");
    const std::expected<void, StoreError> results[] = {
        editing.save(headphone("hkdevice:a", "A"), HeadphonePreferences{.displayName = "X"}),
        editing.remove(headphone("hkdevice:a", "A")),
    };
    for (const auto& result : results) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, StoreError::Kind::unreadableJournal);
    }
    EXPECT_EQ(f.selection.id(), "hkdevice:a");
    EXPECT_EQ(f.stores.storedJournal(), "not json");
}

TEST(HeadphoneEditing, ADemoRunEditsItsOwnSamples) {
    MacHeadphoneSelection selection;
    HeadphoneEditing editing{HeadphoneEditing::Services{nullptr, {}, selection}};
    QSignalSpy changes(&editing, &HeadphoneEditing::demoChanged);
    const ListeningPreview samples = ListeningPreview::demo();
    ASSERT_GE(samples.headphones().size(), 2u);
    const PreviewHeadphone first = samples.headphones()[0];
    const PreviewHeadphone second = samples.headphones()[1];

    ASSERT_TRUE(editing.save(first, HeadphonePreferences{.displayName = "Renamed"}));
    EXPECT_EQ(editing.demoPreview(samples).headphone(first.id)->displayName(), "Renamed");
    EXPECT_EQ(editing.demoPreview(samples).revision(), 0);

    selection.setID(second.id);
    ASSERT_TRUE(editing.remove(second));
    EXPECT_EQ(selection.id(), std::nullopt);
    EXPECT_EQ(editing.demoPreview(samples).headphone(second.id), nullptr);
    EXPECT_EQ(editing.demoPreview(samples).revision(), 1);
    EXPECT_EQ(editing.removedHeadphones(),
              (std::map<std::string, RemovedDeviceDetails>{{second.id, {second.displayName(), std::nullopt}}}));

    ASSERT_TRUE(editing.restore("no such key"));  // changes nothing
    EXPECT_EQ(editing.demoPreview(samples).revision(), 1);
    ASSERT_TRUE(editing.restore(second.id));
    EXPECT_NE(editing.demoPreview(samples).headphone(second.id), nullptr);
    EXPECT_EQ(editing.demoPreview(samples).revision(), 2);
    EXPECT_EQ(changes.count(), 3);
}

TEST(MacWindowModel, TheEditButtonOpensTheSheetForTheResolvedHeadphone) {
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppState app(AppLanguage::simplifiedChinese);
    MacWindowModel model(MacWindowModel::Services{.app = app, .defaults = *defaults, .isDemo = true});
    QSignalSpy editing(&model, &MacWindowModel::editingHeadphoneChanged);
    model.editHeadphone();  // the Today page has no edit button
    EXPECT_FALSE(model.isEditingHeadphone());
    EXPECT_FALSE(model.editorSheet());

    const auto headphones = model.displayedPreview()->headphones();
    model.openDevice(QString::fromStdString(headphones[1].id));
    model.editHeadphone();
    ASSERT_TRUE(model.isEditingHeadphone());
    EXPECT_EQ(model.editingHeadphone()->id, headphones[1].id);
    ASSERT_TRUE(model.editorSheet());
    EXPECT_EQ(model.editorSheet()->headphone.id, headphones[1].id);

    // The demo removal goes through the window: the headphone leaves the pages and the selection.
    ASSERT_TRUE(model.removeHeadphone());
    EXPECT_EQ(model.displayedPreview()->headphone(headphones[1].id), nullptr);
    EXPECT_EQ(model.headphoneSelection().id(), std::nullopt);
    EXPECT_EQ(model.removedHeadphonesList().size(), 1u);
    model.dismissEditor();
    EXPECT_FALSE(model.isEditingHeadphone());
    EXPECT_EQ(editing.count(), 2);
    ASSERT_TRUE(model.restoreRemovedHeadphone(headphones[1].id));
    EXPECT_NE(model.displayedPreview()->headphone(headphones[1].id), nullptr);
}

TEST(MacWindowModel, TheSelectionFollowsAMergedHeadphone) {
    StoreFixture stores;
    AppState app(AppLanguage::simplifiedChinese);
    MacWindowModel model(MacWindowModel::Services{.app = app, .defaults = *stores.defaults, .store = &stores.store()});
    const std::string merged = "hushtally-headphone:00000000-0000-0000-0000-000000000005";
    const std::string survivor = "hushtally-headphone:00000000-0000-0000-0000-000000000001";
    model.openDevice(QString::fromStdString(merged));
    stores.withRemote({entry(Field::merge, merged, 1, "r", R"({"key":")" + survivor + R"("})")});
    EXPECT_EQ(model.headphoneSelection().id(), survivor);
}

}  // namespace
}  // namespace hushtally
