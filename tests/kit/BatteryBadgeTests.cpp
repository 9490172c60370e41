/*
 * Checks how battery levels turn into a badge layout, how they pass through QML variants, and when
 * the model behind a headphone's name asks for them again. The layout tests are tables of plain
 * inputs and whole expected results. The model tests join a fake state source, an event hub and
 * in-memory defaults to one MacHeadphoneNameModel, then push changes in from each side. Their
 * steps build on one another, since the number of questions asked so far tells a refresh from a
 * repeat.
 */
#include "kit/BatteryBadge.h"
#include "kit/MacHeadphoneNameModel.h"
#include "kit/MacTheme.h"

#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using HeadphoneBattery::Level;
using HeadphoneBattery::Part;
using HeadphoneBatteryDisplay::State;
using HeadphoneBatteryDisplay::Style;

const QColor tint(90, 200, 250);

// A level turns red below 20: 15, 19 and 5 do, while 20 keeps the tint. Stale data takes the tint
// even at 15.
TEST(BatteryBadgeLayout, CapsulesRingsLabelsAndColours) {
    const QColor red = MacTheme::lowLevel();
    const auto left = HeadphoneBattery::title(Part::left), right = HeadphoneBattery::title(Part::right),
               chargingCase = HeadphoneBattery::title(Part::chargingCase), headset = HeadphoneBattery::title(Part::headset);
    struct Case {
        const char* label;
        State state;
        Style style;
        // Reads as rings or not, then the capsules with level, optional label and colour, then the
        // opacity, 1 when fresh and 0.57 when stale. With rings the capsule list stays empty.
        BatteryBadge::Layout layout;
    };
    // A lone headset or case falls back from rings to a capsule. The lone headset then has no
    // label, but a lone case keeps its own.
    const std::vector<Case> cases{
        {"low left bud in red",
         {{{Part::left, 15}, {Part::right, 80}, {Part::chargingCase, 50}}, false},
         Style::capsules,
         {false, {{{Part::left, 15}, left, red}, {{Part::right, 80}, right, tint}, {{Part::chargingCase, 50}, chargingCase, tint}}, 1}},
        {"stale: all in the tint, faded",
         {{{Part::left, 15}, {Part::right, 80}, {Part::chargingCase, 50}}, true},
         Style::capsules,
         {false, {{{Part::left, 15}, left, tint}, {{Part::right, 80}, right, tint}, {{Part::chargingCase, 50}, chargingCase, tint}}, 0.57}},
        {"ring falls back for a lone headset", {{{Part::headset, 19}}, false}, Style::rings,
         {false, {{{Part::headset, 19}, std::nullopt, red}}, 1}},
        {"lone headset at the threshold", {{{Part::headset, 20}}, false}, Style::capsules,
         {false, {{{Part::headset, 20}, std::nullopt, tint}}, 1}},
        {"headset with a case keeps its label", {{{Part::headset, 70}, {Part::chargingCase, 20}}, false}, Style::capsules,
         {false, {{{Part::headset, 70}, headset, tint}, {{Part::chargingCase, 20}, chargingCase, tint}}, 1}},
        {"rings for two buds", {{{Part::left, 70}, {Part::right, 60}}, false}, Style::rings, {true, {}, 1}},
        {"rings for a headset and a case", {{{Part::headset, 70}, {Part::chargingCase, 20}}, true}, Style::rings, {true, {}, 0.57}},
        {"no ring for a lone case", {{{Part::chargingCase, 5}}, false}, Style::rings,
         {false, {{{Part::chargingCase, 5}, chargingCase, red}}, 1}},
        {"nothing", {{}, false}, Style::rings, {false, {}, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(BatteryBadge::layout(c.state, c.style, tint), c.layout) << c.label;
}

TEST(BatteryBadgeLayout, LevelsSurviveTheTripThroughQml) {
    const std::vector<Level> levels{{Part::left, 0}, {Part::right, 100}, {Part::chargingCase, 42}};
    EXPECT_EQ(BatteryBadge::fromVariant(BatteryBadge::toVariant(levels)), levels);
    // Three entries are unusable: an unknown part, a missing percentage and a plain string. Each
    // is skipped by itself, so the good one at the end still comes through.
    const QVariantList odd{QVariantMap{{"part", "Elbow"}, {"percentage", 3}}, QVariantMap{{"part", "Left"}},
                           QString("Left"), QVariantMap{{"part", "Right"}, {"percentage", 7}}};
    EXPECT_EQ(BatteryBadge::fromVariant(odd), (std::vector<Level>{{Part::right, 7}}));
}

class FakeBatteryStates : public BatteryStateSource {
public:
    // Keeps each question and answers with next, so the size of asked counts the refreshes and a
    // test sets the coming answer beforehand.
    State displayState(const HeadphoneBatteryDisplay::Device& device) override {
        asked.push_back(device);
        return next;
    }
    std::vector<HeadphoneBatteryDisplay::Device> asked;
    State next{{{Part::headset, 55}}, false};
};

PreviewHeadphone headphone(std::string id, std::string model) {
    PreviewHeadphone preview;
    preview.id = std::move(id);
    preview.modelName = std::move(model);
    return preview;
}

TEST(MacHeadphoneName, RefreshesWhenShownOnANewDeviceAndOnNotifications) {
    FakeBatteryStates states;
    EventHub hub;
    const auto defaults = UserDefaults::inMemory();
    MacHeadphoneNameModel name(states, hub, *defaults);
    name.setHeadphone(headphone("key-a", "Studio"));
    EXPECT_TRUE(states.asked.empty()) << "no badge before the name is shown";
    EXPECT_TRUE(name.state().levels.empty());

    name.shown();
    ASSERT_EQ(states.asked.size(), 1u);
    EXPECT_EQ(states.asked.back(), batteryDevice(headphone("key-a", "Studio")));
    EXPECT_EQ(name.state(), states.next);
    name.shown();
    EXPECT_EQ(states.asked.size(), 1u);

    name.setHeadphone(headphone("key-a", "Studio"));
    EXPECT_EQ(states.asked.size(), 1u) << "the same battery identity asks nothing";
    // A new id is enough, even under the same model name.
    name.setHeadphone(headphone("key-b", "Studio"));
    EXPECT_EQ(states.asked.size(), 2u);

    // The answer changes before the post, because the model asks again while post is still running
    // and the checks follow at once.
    states.next = State{{{Part::headset, 12}}, true};
    hub.post(QString::fromUtf8(NotificationName::headphoneBatteryChanged));
    EXPECT_EQ(states.asked.size(), 3u);
    EXPECT_EQ(name.state(), states.next);
    EXPECT_TRUE(name.stale());
    hub.post(QStringLiteral("Hushtally.somethingElse"));
    EXPECT_EQ(states.asked.size(), 3u);
}

TEST(MacHeadphoneName, FollowsTheStyleSettingLive) {
    FakeBatteryStates states;
    EventHub hub;
    const auto defaults = UserDefaults::inMemory();
    MacHeadphoneNameModel name(states, hub, *defaults);
    name.setHeadphone(headphone("key-a", "Studio"));
    int changes = 0;
    QObject::connect(&name, &MacHeadphoneNameModel::changed, [&] { ++changes; });
    EXPECT_EQ(name.batteryStyle(), Style::capsules);
    // The key ends in the headphone's id. The model hears the write before set returns, so the
    // count is already 1 on the next line.
    ASSERT_TRUE(defaults->set("mac.headphoneBatteryStyle.key-a", std::string("rings")));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(name.style(), QStringLiteral("rings"));
    ASSERT_TRUE(defaults->set("mac.headphoneBatteryStyle.key-b", std::string("capsules")));
    EXPECT_EQ(changes, 1);
    // An unknown word reads as capsules, the same as no stored value.
    ASSERT_TRUE(defaults->set("mac.headphoneBatteryStyle.key-a", std::string("squares")));
    EXPECT_EQ(name.batteryStyle(), Style::capsules);
}

TEST(BatteryBadgeMetrics, CapsuleHeightAndDigits) {
    const double height = BatteryBadge::capsuleHeight();
    EXPECT_GT(height, 8);
    EXPECT_LT(height, 16);
    // Holds for whole and half sizes only: 11.5 doubles to 23 and passes, 11.3 doubles to 22.6 and
    // fails.
    EXPECT_EQ(std::round(height * 2), height * 2);
    EXPECT_EQ(batteryStyleKey(headphone("hkdevice:x", "M")), "mac.headphoneBatteryStyle.hkdevice:x");
}

}  // namespace
}  // namespace hushtally
