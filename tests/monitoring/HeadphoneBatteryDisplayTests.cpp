/*
 * Checks the user-facing side of headphone batteries: the wording of levels, the parsing of
 * display styles, the identity of a device, and the choice of one reading for a device. The
 * wording test changes the language on each pass and compares complete strings. The matching test
 * feeds a table of devices, candidate readings and fresh identities to matchReading, with small
 * helpers building those inputs. Freshness is passed separately from the readings, so the same
 * reading can be tried as fresh and as stale.
 */
#include "monitoring/HeadphoneBatteryDisplay.h"
#include "platform/EventHub.h"
#include "platform/L10n.h"
#include "platform/LanguagePreferences.h"
#include "platform/Translations.h"
#include "platform/support/LanguageFixture.h"
#include "platform/defaults/UserDefaults.h"
#include "support/BatteryTestSupport.h"

#include <gtest/gtest.h>

namespace hushtally::HeadphoneBatteryDisplay {
namespace {

using HeadphoneBattery::Identity;
using HeadphoneBattery::Level;
using HeadphoneBattery::Part;
using HeadphoneBattery::Reading;

using testing::LanguageFixture;

TEST(HeadphoneBatteryDisplayLevelsText, InThreeLanguages) {
    const std::vector<Level> headset{{Part::headset, 80}};
    const std::vector<Level> buds{{Part::left, 70}, {Part::right, 90}};
    const std::vector<Level> left{{Part::left, 5}};
    struct Case {
        const char* language;
        const char* region;
        QString headset, buds, left, staleBuds;
    };
    // The German texts put a no-break space (U+00A0) before the percent sign, so an ordinary space
    // there would fail the comparison. The Chinese texts join parts with a full-width comma.
    const std::vector<Case> cases{
        {"zh-CN", "CN", QStringLiteral("电量 80%"), QStringLiteral("左耳 电量 70%，右耳 电量 90%"), QStringLiteral("左耳 电量 5%"),
         QStringLiteral("上次读数，左耳 电量 70%，右耳 电量 90%")},
        {"en-US", "US", QStringLiteral("Battery 80%"), QStringLiteral("Left Battery 70%, Right Battery 90%"),
         QStringLiteral("Left Battery 5%"), QStringLiteral("Last reading, Left Battery 70%, Right Battery 90%")},
        {"de-DE", "DE", QStringLiteral("Batterie 80\u00a0%"), QStringLiteral("Links Batterie 70\u00a0%, Rechts Batterie 90\u00a0%"),
         QStringLiteral("Links Batterie 5\u00a0%"), QStringLiteral("Letzter Messwert, Links Batterie 70\u00a0%, Rechts Batterie 90\u00a0%")},
    };
    for (const auto& c : cases) {
        // A named local keeps the fixture alive for the five checks of this pass; an unnamed
        // temporary would be destroyed at the end of this statement.
        const LanguageFixture language(c.language, c.region);
        EXPECT_EQ(levelsText(headset, false), c.headset) << c.language;
        EXPECT_EQ(levelsText(buds, false), c.buds) << c.language;
        EXPECT_EQ(levelsText(left, false), c.left) << c.language;
        EXPECT_EQ(levelsText(buds, true), c.staleBuds) << c.language;
        // Without levels there is no text, even for a stale reading, so the last-reading prefix
        // cannot stand alone.
        EXPECT_EQ(levelsText({}, true), std::nullopt) << c.language;
    }
}

TEST(HeadphoneBatteryDisplayValues, StylesAndIdentity) {
    EXPECT_EQ(styleFromRawValue("capsules"), Style::capsules);
    EXPECT_EQ(styleFromRawValue("rings"), Style::rings);
    // Raw values must match exactly: other capitals, a singular and the empty string give no style
    // instead of a fallback.
    for (const char* other : {"Rings", "ring", "capsule", ""}) EXPECT_EQ(styleFromRawValue(other), std::nullopt) << other;

    EXPECT_EQ(State::empty(), (State{{}, false}));
    EXPECT_NE(State::empty(), (State{{}, true}));

    // The identity joins the key with the headphone's local identifier, trimmed and upper-cased,
    // so differently written forms of one identifier compare equal. A blank identifier counts as
    // absent.
    Device device{"k", std::nullopt, HeadphoneDevice{"n", std::nullopt, std::nullopt, " 0f8fad5b-d9cb-469f-a165-70867728950e "}, std::nullopt};
    EXPECT_EQ(device.identity(), (Device::Identity{"k", "0F8FAD5B-D9CB-469F-A165-70867728950E"}));
    device.info->localIdentifier = "  ";
    EXPECT_EQ(device.identity(), (Device::Identity{"k", std::nullopt}));
    // An absent identifier is left out of the JSON, not written as null.
    EXPECT_EQ(Json::encode(Device::Identity{"k", std::nullopt}), R"({"key":"k"})");
}

// The vendor ID 76 is set only together with a product ID, which fills both appleProductID and
// productID. Without one the reading can be matched by name alone.
Reading named(std::string name, std::optional<std::int64_t> appleProductID = std::nullopt, int percentage = 50) {
    return Reading{std::move(name), appleProductID, std::nullopt, appleProductID ? std::optional<std::int64_t>(76) : std::nullopt,
                   appleProductID, {{Part::headset, percentage}}};
}

// Names that differ only in case share an identity, so the set can be smaller than the list:
// "Buds" and "buds" without ids give one entry.
std::set<Identity> allFresh(const std::vector<Reading>& readings) {
    std::set<Identity> fresh;
    for (const auto& reading : readings) fresh.insert(HeadphoneBattery::identity(reading));
    return fresh;
}

constexpr std::int64_t airPodsPro3 = 0x2027;
constexpr std::int64_t airPodsMax2 = 0x202d;

TEST(HeadphoneBatteryDisplayMatching, Rules) {
    const HeadphoneDevice proInfo{"Anna's AirPods", "Apple Inc.", "0x2027"};
    const Device pro{"hkdevice:10:apple inc.|6:0x2027", std::nullopt, proInfo, std::nullopt};
    struct Case {
        std::string name;
        Device device;
        std::vector<Reading> candidates;
        std::optional<std::set<Identity>> fresh;  // all candidates when absent
        std::optional<Match> expected;
    };
    const Reading annas = named(" ANNA'S AIRPODS ", airPodsPro3);
    const Reading otherPro = named("Living room", airPodsPro3);
    // This key is a description, not a name, so a reading called exactly like the key must not
    // win. The alias and the model name are what is left to match on.
    const Device keyOnly{"hkdevice:0:|6:max 2x", "AirPods Max 2", std::nullopt, std::string("Bob's Max")};
    // The flag in Match is true for a match by name and false for one by alias or model. A name
    // match holds for stale readings too, the other two need a fresh one: "Living room" with
    // product 0x2027 gives {otherPro, false} when fresh and nothing when stale.
    const std::vector<Case> cases{
        {"name beats model", pro, {otherPro, annas}, {}, Match{annas, true}},
        {"compact name", pro, {named("annas-airpods", airPodsPro3)}, {}, Match{named("annas-airpods", airPodsPro3), true}},
        {"model only, fresh", pro, {otherPro}, {}, Match{otherPro, false}},
        {"model only, stale", pro, {otherPro}, std::set<Identity>{}, std::nullopt},
        {"other model skipped even by name", pro, {named("Anna's AirPods", airPodsMax2)}, {}, std::nullopt},
        {"two equal names without model information", Device{"Buds", std::nullopt, std::nullopt, std::nullopt},
         {named("Buds", std::nullopt, 10), named("buds", std::nullopt, 20)}, {}, std::nullopt},
        {"two equal names, one of the model", pro, {named("Anna's AirPods", 0x1234), annas}, {}, Match{annas, true}},
        {"another maker never matches an Apple product",
         Device{"k", std::nullopt, HeadphoneDevice{"Anna's AirPods", "Sony", "WH"}, std::nullopt}, {annas}, {}, std::nullopt},
        {"another maker matches by name without Apple id",
         Device{"k", std::nullopt, HeadphoneDevice{"WH-1000", " Sony ", "WH"}, std::nullopt}, {named("wh-1000")}, {},
         Match{named("wh-1000"), true}},
        {"model from modelName only does not skip another model",
         Device{"k", std::string("AirPods Pro 3"), HeadphoneDevice{"Anna's AirPods", std::nullopt, std::nullopt}, std::nullopt},
         {named("Anna's AirPods", airPodsMax2)}, {}, Match{named("Anna's AirPods", airPodsMax2), true}},
        {"described key has no name but an alias", keyOnly, {named("Bob's Max"), named("hkdevice:0:|6:max 2x")}, {},
         Match{named("Bob's Max"), false}},
        {"described key matches a fresh model", keyOnly, {named("Kitchen", airPodsMax2)}, {}, Match{named("Kitchen", airPodsMax2), false}},
        {"alias needs a fresh reading", keyOnly, {named("Bob's Max")}, std::set<Identity>{}, std::nullopt},
        {"stale readings still match by name", pro, {annas}, std::set<Identity>{}, Match{annas, true}},
        {"a key is a name without info", Device{"Desk Buds", std::nullopt, std::nullopt, std::nullopt}, {named("desk buds")}, {},
         Match{named("desk buds"), true}},
        {"nothing", pro, {named("Other")}, {}, std::nullopt},
    };
    // An empty set in a row means that nothing is fresh, while an absent one falls back to the
    // identities of that row's candidates.
    for (const auto& c : cases) {
        EXPECT_EQ(matchReading(c.device, c.candidates, c.fresh.value_or(allFresh(c.candidates))), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace hushtally::HeadphoneBatteryDisplay
