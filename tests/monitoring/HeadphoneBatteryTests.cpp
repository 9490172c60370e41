/*
 * Checks how raw power source descriptions, maps from keys to loosely typed values, become
 * headphone battery readings. The tests start from one accepted description and change a key at a
 * time, so a differing result can be traced to that key. They go from a single percentage through
 * filtering, ids and grouping to the order of the readings. The last ones cover the identities
 * that tell readings apart, the raw names of parts, and the validity and JSON form of a stored
 * sample.
 */
#include "monitoring/HeadphoneBattery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hushtally::HeadphoneBattery {

// GoogleTest finds this through argument-dependent lookup, so it has to stand in the namespace of
// Level; inside the unnamed namespace below it would not be found.
void PrintTo(const Level& level, std::ostream* out) { *out << rawValue(level.part) << ' ' << level.percentage; }

namespace {

// An accepted headphone description with the given capacities.
Description headphone(std::string name, DescriptionValue current, DescriptionValue maximum) {
    // No part, group or vendor is set, so this description is read as a headset level of its own.
    return Description{{"Type", "Accessory Source"}, {"Accessory Category", "Headphone"}, {"Name", std::move(name)},
                       {"Current Capacity", std::move(current)}, {"Max Capacity", std::move(maximum)}};
}

// Takes the description by value, so the caller's copy stays as it was and calls can be nested. An
// existing key is replaced, not kept.
Description with(Description description, const std::string& key, DescriptionValue value) {
    description.insert_or_assign(key, std::move(value));
    return description;
}

Description without(Description description, const std::string& key) {
    description.erase(key);
    return description;
}

// Looks at the first reading only. An empty result means either that there is no reading or that
// the reading has no levels; a test that must tell these apart calls readings directly.
std::vector<Level> levelsOf(const std::vector<Description>& descriptions) {
    const auto result = readings(descriptions);
    return result.empty() ? std::vector<Level>{} : result.front().levels;
}

TEST(HeadphoneBatteryPercentage, RoundsHalvesAwayFromZeroAndRefusesNonsense) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        DescriptionValue current;
        DescriptionValue maximum;
        std::optional<std::int64_t> expected;
    };
    // Halves round up: 1 of 8 is 12.5 and gives 13, 1 of 200 is 0.5 and gives 1. The last two rows
    // need the division to come before the scaling, because 1e308 * 100 overflows a double, yet
    // 1e308 of 1.5e308 must still give 67. Refused are a maximum of zero, a negative level, a
    // level above the maximum, infinities, NaN, and strings or booleans in place of numbers.
    const std::vector<Case> cases{
        {1, 3, 33},          {2, 3, 67},           {1, 8, 13},       {1, 200, 1},
        {0, 100, 0},         {100, 100, 100},      {66.5, 100, 67},  {49.5, 100, 50},
        {0.5, 100, 1},       {80.0, 100, 80},      {5, 0, {}},       {-1, 100, {}},
        {101, 100, {}},      {inf, inf, {}},       {1, inf, {}},     {std::nan(""), 100, {}},
        {"50", 100, {}},     {true, 100, {}},      {1e308, 1e308, 100}, {1e308, 1.5e308, 67},
    };
    for (const auto& c : cases) {
        const Description description{{"Current Capacity", c.current}, {"Max Capacity", c.maximum}};
        // The failure message shows the current capacity through a visitor, since the value may
        // hold any of several types.
        EXPECT_EQ(percentage(description), c.expected)
            << std::visit([](const auto& v) { return ::testing::PrintToString(v); }, c.current.storage);
    }
    // Only the boolean false marks a source as absent. The number 0 is not a boolean, so the level
    // still counts: 5 of 10 gives 50.
    EXPECT_EQ(percentage({{"Current Capacity", 5}, {"Max Capacity", 10}, {"Is Present", false}}), std::nullopt);
    EXPECT_EQ(percentage({{"Current Capacity", 5}, {"Max Capacity", 10}, {"Is Present", 0}}), 50);
    EXPECT_EQ(percentage({{"Current Capacity", 5}}), std::nullopt);
}

TEST(HeadphoneBatteryReadings, FiltersDescriptions) {
    // 1 of 2 makes 50 percent, the level expected in each row that is accepted.
    const Description accepted = headphone("Buds", 1, 2);
    const Description keyboard = with(accepted, "Accessory Category", "Keyboard");
    struct Case {
        std::string name;
        Description description;
        std::vector<Level> levels;
    };
    // Category names are compared with their capitals, while an unknown part identifier such as
    // "left" does not reject the description but falls back to the headset part. The keyboard's
    // case has a vendor ID but no product ID, which is not enough to accept it.
    const std::vector<Case> cases{
        {"headphone", accepted, {{Part::headset, 50}}},
        {"headset", with(accepted, "Accessory Category", "Headset"), {{Part::headset, 50}}},
        {"hearing aid", with(accepted, "Accessory Category", "HearingAid"), {{Part::headset, 50}}},
        {"category is case-sensitive", with(accepted, "Accessory Category", "headphone"), {}},
        {"a keyboard", keyboard, {}},
        {"a keyboard's case part is a case", with(with(keyboard, "Part Identifier", "Case"), "Vendor ID", 76), {}},
        {"other type", with(accepted, "Type", "InternalBattery"), {}},
        {"no type", without(accepted, "Type"), {}},
        {"not present", with(accepted, "Is Present", false), {}},
        {"present", with(accepted, "Is Present", true), {{Part::headset, 50}}},
        {"no name, no ids", without(accepted, "Name"), {}},
        {"blank name, no ids", with(accepted, "Name", " \n"), {}},
        {"left part", with(accepted, "Part Identifier", "Left"), {{Part::left, 50}}},
        {"single part", with(accepted, "Part Identifier", "Single"), {{Part::headset, 50}}},
        {"unknown part", with(accepted, "Part Identifier", "left"), {{Part::headset, 50}}},
        {"no own level", without(accepted, "Current Capacity"), {}},
        {"only an inconsistent level", with(accepted, "Current Capacity", 3), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(levelsOf({c.description}), c.levels) << c.name;

    // A keyboard's case with an Apple product id is read as a charging case.
    Description appleCase = with(with(with(keyboard, "Part Identifier", "Case"), "Vendor ID", 76), "Product ID", 8228);
    EXPECT_EQ(levelsOf({appleCase}), (std::vector<Level>{{Part::chargingCase, 50}}));
    // With the battery case category the level belongs to the charging case even if the part
    // identifier says nothing useful.
    EXPECT_EQ(levelsOf({with(with(appleCase, "Accessory Category", "Audio Battery Case"), "Part Identifier", "x")}),
              (std::vector<Level>{{Part::chargingCase, 50}}));
}

TEST(HeadphoneBatteryReadings, Ids) {
    struct Case {
        std::optional<DescriptionValue> vendor;
        std::optional<DescriptionValue> product;
        std::optional<std::int64_t> apple, vendorID, productID;
    };
    // Both 76 and 1452 count as Apple vendors; for 1234 the plain ids are kept but appleProductID
    // stays empty. Product IDs 0 and 65535 are discarded, with 1 and 65534 as the nearest accepted
    // values. The types are strict: 76.0 is no vendor ID and "8228" no product ID.
    const std::vector<Case> cases{
        {76, 8228, 8228, 76, 8228},        {1452, 8228, 8228, 1452, 8228},  {1234, 8228, {}, 1234, 8228},
        {76, 0, {}, 76, {}},               {76, 65535, {}, 76, {}},         {76, 65534, 65534, 76, 65534},
        {76, 1, 1, 76, 1},                 {76.0, 8228, {}, {}, 8228},      {{}, 8228, {}, {}, 8228},
        {76, "8228", {}, 76, {}},
    };
    for (const auto& c : cases) {
        // The name keeps the description accepted whatever the ids are, so each row yields exactly
        // one reading to inspect.
        Description description = headphone("Buds", 1, 2);
        if (c.vendor) description.insert_or_assign("Vendor ID", *c.vendor);
        if (c.product) description.insert_or_assign("Product ID", *c.product);
        const auto result = readings({description});
        // Has to stop the test on failure, because the checks below index the first reading.
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result[0].appleProductID, c.apple);
        EXPECT_EQ(result[0].vendorID, c.vendorID);
        EXPECT_EQ(result[0].productID, c.productID);
    }
    // Without a name, an Apple product id alone keeps the description.
    EXPECT_EQ(readings({with(with(with(headphone("", 1, 2), "Vendor ID", 76), "Product ID", 8228), "Name", "  ")}).size(), 1u);
}

TEST(HeadphoneBatteryReadings, GroupsJoinPartsAndTheLowerLevelWins) {
    // A combined part carries only its side and capacities. It has no type, category or name of
    // its own and is judged as a piece of the description that holds it.
    const auto part = [](std::string side, std::int64_t current) {
        return Description{{"Part Identifier", std::move(side)}, {"Current Capacity", current}, {"Max Capacity", 100}};
    };
    // The outer capacities of 0 of 0 give no percentage, so the levels come from the combined
    // parts. The absent left part at 20 is ignored, or it would undercut the left level of 80, and
    // the single part at 10 gives way to the two sides.
    const Description buds = with(with(headphone("  AirPods Pro ", 0, 0), "Group Identifier", "G1"), "Combined Parts",
                                  std::vector<Description>{part("Left", 80), part("Right", 70), part("Single", 10),
                                                           part("Case", 5), with(part("Left", 20), "Is Present", false)});
    // The charging case comes as a description of its own and is joined to the buds by the shared
    // group identifier.
    const Description budsCase = with(with(with(headphone("Case", 40, 100), "Part Identifier", "Case"), "Group Identifier", "G1"),
                                      "Accessory Category", "Audio Battery Case");
    // The case is listed first on purpose: the reading must still take its name from the buds. The
    // expected 40 for the case also shows that the combined case part at 5 is not counted, since
    // the lower level would otherwise win.
    const auto result = readings({budsCase, buds});
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].name, "AirPods Pro");
    EXPECT_EQ(result[0].groupIdentifier, "G1");
    EXPECT_EQ(result[0].levels, (std::vector<Level>{{Part::left, 80}, {Part::right, 70}, {Part::chargingCase, 40}}));

    struct Case {
        std::string name;
        std::vector<Description> group;
        std::vector<Level> levels;
    };
    const auto grouped = [](Description d) { return with(std::move(d), "Group Identifier", "G"); };
    // For one part given twice the lower level is kept, so 80 and 60 give 60. That rule does not
    // reach across parts: a headset level of 30 beside a left level of 80 is dropped, although it
    // is lower.
    const std::vector<Case> cases{
        {"two left levels", {grouped(with(headphone("A", 80, 100), "Part Identifier", "Left")),
                             grouped(with(headphone("A", 60, 100), "Part Identifier", "Left"))}, {{Part::left, 60}}},
        {"headset dropped beside a side", {grouped(with(headphone("A", 80, 100), "Part Identifier", "Left")),
                                          grouped(headphone("A", 30, 100))}, {{Part::left, 80}}},
        {"headset alone", {grouped(with(headphone("A", 30, 100), "Part Identifier", "Single"))}, {{Part::headset, 30}}},
        {"a case without Apple id gives nothing", {grouped(with(headphone("Case", 30, 100), "Part Identifier", "Case"))}, {}},
        {"a case with Apple id", {grouped(with(with(with(headphone("Case", 30, 100), "Part Identifier", "Case"), "Vendor ID", 76),
                                               "Product ID", 8228))}, {{Part::chargingCase, 30}}},
    };
    for (const auto& c : cases) EXPECT_EQ(levelsOf(c.group), c.levels) << c.name;

    const Description appleCase =
        grouped(with(with(with(headphone(" My Case ", 30, 100), "Part Identifier", "Case"), "Vendor ID", 76), "Product ID", 8228));
    EXPECT_EQ(readings({appleCase}).at(0).name, "My Case");
    // The primary source: a non-case with a name, else the first non-case, else the first.
    EXPECT_EQ(readings({grouped(headphone("", 1, 2)), appleCase, grouped(headphone("Named", 1, 2))}).at(0).name, "Named");
}

TEST(HeadphoneBatteryReadings, OrderUngroupedFirstThenByIdentifier) {
    // Ungrouped readings keep their input order and come before the groups. Groups are sorted by
    // identifier with capitals first, so "b" is listed first here but ends up last. "B" and "b"
    // are two groups.
    const std::vector<Description> descriptions{
        with(headphone("b-group", 1, 2), "Group Identifier", "b"),
        headphone("first", 1, 2),
        with(headphone("B-group", 1, 2), "Group Identifier", "B"),
        with(headphone("A-group", 1, 2), "Group Identifier", "A"),
        headphone("second", 1, 2),
    };
    std::vector<std::string> names;
    for (const auto& reading : readings(descriptions)) names.push_back(reading.name);
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "A-group", "B-group", "b-group"}));
}

TEST(HeadphoneBatteryIdentity, NormalisationAndIdentities) {
    // Only the hyphenated UUID form is upper-cased. Other identifiers are trimmed and keep their
    // case, as "Group aB" and the 32 digits without hyphens show; blank or missing ones give
    // nothing.
    EXPECT_EQ(normalizedIdentifier(" 0f8fad5b-d9cb-469f-a165-70867728950e\n"), "0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(normalizedIdentifier("  Group aB "), "Group aB");
    EXPECT_EQ(normalizedIdentifier(" \t"), std::nullopt);
    EXPECT_EQ(normalizedIdentifier(std::nullopt), std::nullopt);
    EXPECT_EQ(normalizedIdentifier("0f8fad5bd9cb469fa16570867728950e"), "0f8fad5bd9cb469fa16570867728950e");
    EXPECT_EQ(normalizedName("  AirPods PRO\n"), "airpods pro");

    const Reading pods{" AirPods Pro ", 8228, std::nullopt, 76, 8228, {{Part::left, 1}}};
    EXPECT_EQ(identity(pods), Identity::accessory("airpods pro", 76, 8228));
    // When productID is missing, appleProductID takes its place, so a reading stored without it
    // keeps the same identity.
    Reading storedWithoutProduct = pods;
    storedWithoutProduct.productID.reset();
    EXPECT_EQ(identity(storedWithoutProduct), Identity::accessory("airpods pro", 76, 8228));
    Reading grouped = pods;
    // A group identifier outranks name and ids in identity, while legacyIdentity ignores both the
    // group and the vendor.
    grouped.groupIdentifier = "G";
    EXPECT_EQ(identity(grouped), Identity::group("G"));
    EXPECT_EQ(legacyIdentity(grouped), Identity::accessory("airpods pro", std::nullopt, 8228));
    const Reading plain{"Buds", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}};
    // Without group and vendor the two forms agree.
    EXPECT_EQ(identity(plain), legacyIdentity(plain));
    // A group and an accessory with the same text must stay different, or unrelated readings would
    // be merged.
    EXPECT_NE(Identity::group("x"), Identity::accessory("x", std::nullopt, std::nullopt));
}

TEST(HeadphoneBatteryParts, RawValues) {
    for (const Part part : allParts) EXPECT_EQ(partFromRawValue(rawValue(part)), part);
    // The match is exact, including case and trailing blanks. "Headset" is refused because the raw
    // value of that part is "Single".
    for (const char* other : {"left", "single", "Headset", "", "Case "}) EXPECT_EQ(partFromRawValue(other), std::nullopt);
}

TEST(HeadphoneBatteryMacSample, ValidityAndJson) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        MacBatterySample sample;
        bool valid;
    };
    // A valid sample has a finite time and at least one level, names no part twice and keeps
    // percentages from 0 to 100, both ends included.
    const std::vector<Case> cases{
        {{Date{1}, {{Part::left, 0}}}, true},
        {{Date{1}, {}}, false},
        {{Date{1}, {{Part::left, 1}, {Part::left, 2}}}, false},
        {{Date{1}, {{Part::left, 101}}}, false},
        {{Date{1}, {{Part::left, -1}}}, false},
        {{Date{inf}, {{Part::left, 1}}}, false},
        {{Date{std::nan("")}, {{Part::left, 1}}}, false},
        {{Date{1}, {{Part::left, 100}, {Part::chargingCase, 5}}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.sample.isValid(), c.valid) << ::testing::PrintToString(c.sample.levels);

    const MacBatterySample sample{Date{789.5}, {{Part::headset, 80}, {Part::chargingCase, 20}}};
    const auto text = Json::encode(sample);
    ASSERT_TRUE(text);
    // The time is written as a bare number and parts by their raw values, so a change to either
    // form would make stored samples unreadable.
    EXPECT_EQ(*text, R"({"checkedAt":789.5,"levels":[{"part":"Single","percentage":80},{"part":"Case","percentage":20}]})");
    EXPECT_EQ(Json::decode<MacBatterySample>(*text), sample);
    // The lower-case part name is a string, so the type is right but the value is not: the error
    // is dataCorrupted, and its path leads to the array element.
    const auto wrong = Json::decode<MacBatterySample>(R"({"checkedAt":1,"levels":[{"part":"single","percentage":8}]})");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().kind, Json::JsonError::Kind::dataCorrupted);
    EXPECT_EQ(wrong.error().codingPath, "levels[0].part");
}

}  // namespace
}  // namespace hushtally::HeadphoneBattery
