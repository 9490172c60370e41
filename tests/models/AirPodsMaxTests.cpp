/*
 * Pins down how a headphone's name, maker and colour lead to a palette, a photo and a built-in
 * model name. The tests are tables of inputs and expected results run through stateless lookups,
 * so they share nothing and can run in any order. The same rules return from table to table: a
 * foreign maker rules a product out, a missing or blank one does not, and model codes work as well
 * as names. Several strings are compared exactly, so changing a raw value, an asset name or an id
 * in the code means changing it here too.
 */
#include "models/AirPodsMax.h"
#include "models/BuiltInArtwork.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using enum AirPodsMaxColor;
using std::nullopt;

// The table is matched by index, so it fixes the order of allCases as well as its content. Each
// raw value must also lead back to its colour, and the two near misses at the end show that case
// and spacing count.
TEST(AirPodsMaxColors, RawValuesAndPhotos) {
    const std::vector<std::pair<std::string, std::string>> expected{
        {"midnight", "AirPodsMaxMidnightPhoto"},   {"starlight", "AirPodsMaxStarlightPhoto"},
        {"blue", "AirPodsMaxBluePhoto"},           {"purple", "AirPodsMaxPurplePhoto"},
        {"orange", "AirPodsMaxOrangePhoto"},       {"silver", "AirPodsMaxSilverPhoto"},
        {"spaceGray", "AirPodsMaxSpaceGrayPhoto"}, {"skyBlue", "AirPodsMaxSkyBluePhoto"},
        {"pink", "AirPodsMaxPinkPhoto"},           {"green", "AirPodsMaxGreenPhoto"},
    };
    // An assertion that stops the test, because the loop indexes both lists by the length of the
    // expected one.
    ASSERT_EQ(AirPodsMaxColors::allCases.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto color = AirPodsMaxColors::allCases[i];
        EXPECT_EQ(AirPodsMaxColors::rawValue(color), expected[i].first);
        EXPECT_EQ(AirPodsMaxColors::assetName(color), expected[i].second);
        EXPECT_EQ(AirPodsMaxColors::fromRawValue(expected[i].first), color);
    }
    EXPECT_EQ(AirPodsMaxColors::fromRawValue("SpaceGray"), nullopt);
    EXPECT_EQ(AirPodsMaxColors::fromRawValue("space gray"), nullopt);
}

TEST(AirPodsMaxPalettes, FamiliesAndResolution) {
    // begin() and end() come from two separate calls, so colors() has to refer to the same storage
    // each time. The expected vector stands in parentheses because the macro would otherwise split
    // it at its commas.
    EXPECT_EQ(std::vector(AirPodsMaxPalettes::colors(AirPodsMaxPalette::usbC).begin(),
                          AirPodsMaxPalettes::colors(AirPodsMaxPalette::usbC).end()),
              (std::vector{midnight, starlight, blue, purple, orange}));
    EXPECT_EQ(std::vector(AirPodsMaxPalettes::colors(AirPodsMaxPalette::lightning).begin(),
                          AirPodsMaxPalettes::colors(AirPodsMaxPalette::lightning).end()),
              (std::vector{silver, spaceGray, skyBlue, pink, green}));
    // The default is a choice of its own, not the first entry: starlight comes second in the USB-C
    // list, while silver leads the Lightning one.
    EXPECT_EQ(AirPodsMaxPalettes::defaultColor(AirPodsMaxPalette::usbC), starlight);
    EXPECT_EQ(AirPodsMaxPalettes::defaultColor(AirPodsMaxPalette::lightning), silver);

    // The first colour wins if the palette has it, then the second, then the default. Midnight is
    // no Lightning colour, so silver is taken; under USB-C midnight itself stands; pink is no
    // USB-C colour and has no second behind it, so starlight results.
    EXPECT_EQ(AirPodsMaxPalettes::resolvedColor(midnight, silver, AirPodsMaxPalette::lightning), silver);
    EXPECT_EQ(AirPodsMaxPalettes::resolvedColor(midnight, silver, AirPodsMaxPalette::usbC), midnight);
    EXPECT_EQ(AirPodsMaxPalettes::resolvedColor(pink, nullopt, AirPodsMaxPalette::usbC), starlight);
    EXPECT_EQ(AirPodsMaxPalettes::resolvedColor(nullopt, green, AirPodsMaxPalette::lightning), green);
}

// The maker is checked along with the name: "A2096" gives Lightning for Apple but nothing for
// Sony. Surrounding white space in the maker is ignored, as the row with " Apple Inc." and a line
// break shows. A name must begin with the product, so "My AirPods Max" is not recognised.
TEST(AirPodsMaxPalettes, Detection) {
    struct Case {
        std::string name;
        std::optional<std::string> manufacturer;
        std::optional<AirPodsMaxPalette> palette;
    };
    const std::vector<Case> cases{
        {"AirPods Max", "Sony", nullopt},
        {"AirPods Max", "  ", AirPodsMaxPalette::usbC},  // a blank maker passes
        {"AirPods Max", " Apple Inc.\n", AirPodsMaxPalette::usbC},
        {"AirPods Max", nullopt, AirPodsMaxPalette::usbC},
        {"AirPods Max 2", nullopt, AirPodsMaxPalette::usbC},
        {"AirPods Max USB-C", nullopt, AirPodsMaxPalette::usbC},
        {"AirPods Max Lightning", nullopt, AirPodsMaxPalette::lightning},
        {"AirPods Max (Lightning)", nullopt, AirPodsMaxPalette::lightning},
        {"airpods max 1 闪电", nullopt, AirPodsMaxPalette::lightning},
        {"AirPods Max 1（閃電）", nullopt, AirPodsMaxPalette::lightning},
        {"AirPods Max 1 Lightning 2", nullopt, AirPodsMaxPalette::usbC},  // not exactly one of the six
        {"A2096", "Apple", AirPodsMaxPalette::lightning},                 // a code the catalog names
        {"0x202D", nullopt, AirPodsMaxPalette::usbC},
        {"A2096", "Sony", nullopt},
        {"AirPods Pro", nullopt, nullopt},
        {"My AirPods Max", nullopt, nullopt},
        {"", nullopt, nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AirPodsMaxPalettes::detect(c.name, c.manufacturer), c.palette) << c.name;
        // Both functions must agree: a product counts as AirPods Max exactly when a palette is
        // found for it.
        EXPECT_EQ(AirPodsMaxPalettes::isAirPodsMax(c.name, c.manufacturer), c.palette.has_value()) << c.name;
    }
}

TEST(AirPodsMaxPalettes, ProductNameTriesTheDevicesModelFirst) {
    // All three devices are called "Phones", which no result repeats, so the outcome turns on
    // maker and model alone.
    const HeadphoneDevice lightningCode{"Phones", "Apple Inc.", "A2096"};
    const HeadphoneDevice otherMaker{"Phones", "Sony", "WH-1000XM5"};
    const HeadphoneDevice noModel{"Phones", "Apple", nullopt};
    // The model wins even where it contradicts the name: "A2096" is a Lightning code, while
    // "AirPods Max 2" belongs to USB-C. The answer is the matching text itself, not a palette;
    // without a model the given name is used.
    EXPECT_EQ(AirPodsMaxPalettes::productName("AirPods Max 2", lightningCode), "A2096");
    EXPECT_EQ(AirPodsMaxPalettes::productName("AirPods Max 2", noModel), "AirPods Max 2");
    EXPECT_EQ(AirPodsMaxPalettes::productName("AirPods Max", nullopt), "AirPods Max");
    // The device's maker gates the model name too.
    EXPECT_EQ(AirPodsMaxPalettes::productName("AirPods Max", otherMaker), nullopt);
    EXPECT_EQ(AirPodsMaxPalettes::productName("Studio Buds", nullopt), nullopt);
}

// For AirPods Max the colour passes through the palette first, so green gives the green photo
// under Lightning but the starlight one under USB-C. The other products go by generation: "AirPods
// Pro 2" has a photo, "AirPods Pro" without a number has none. What follows the number matters as
// well: "AirPods 4 (ANC)" shares the AirPods 4 photo, while "AirPods 40" and "AirPods 4五" get
// nothing.
TEST(AirPodsMaxPalettes, Photos) {
    struct Case {
        std::string name;
        std::optional<std::string> manufacturer;
        std::optional<AirPodsMaxColor> color;
        std::optional<std::string> asset;
    };
    const std::vector<Case> cases{
        {"AirPods Max", nullopt, green, "AirPodsMaxStarlightPhoto"},  // green is no USB-C colour
        {"AirPods Max", nullopt, blue, "AirPodsMaxBluePhoto"},
        {"AirPods Max Lightning", nullopt, green, "AirPodsMaxGreenPhoto"},
        {"AirPods Max Lightning", nullopt, nullopt, "AirPodsMaxSilverPhoto"},
        {"AirPods 5 无线", nullopt, nullopt, "AirPods5WirelessPhoto"},
        {"AirPods 5 Wireless", nullopt, nullopt, "AirPods5WirelessPhoto"},
        {"AirPods 5（配无线充电盒）", nullopt, nullopt, "AirPods5WirelessPhoto"},
        {"AirPods 5", nullopt, nullopt, "AirPods5Photo"},
        {"AirPods 50 wireless", nullopt, nullopt, nullopt},  // a number after the prefix: no rewrite, no row
        {"AirPods 4 (ANC)", nullopt, nullopt, "AirPods4Photo"},
        {"AirPods 40", nullopt, nullopt, nullopt},
        {"AirPods 4五", nullopt, nullopt, nullopt},
        {"AirPods Pro", nullopt, nullopt, nullopt},
        {"AirPods Pro 2", nullopt, nullopt, "AirPodsPro2Photo"},
        {"A2698", "Apple", nullopt, "AirPodsPro2Photo"},  // catalog name "AirPods Pro 2（配 MagSafe 闪电充电盒）"
        {"AirPods Pro 3", " ", nullopt, "AirPodsPro3Photo"},
        {"AirPods Pro 3", "Beats", nullopt, nullopt},
        {"AirPods 1", nullopt, nullopt, "AirPods1Photo"},
        {"EarPods (USB-C)", nullopt, nullopt, "EarPodsPhoto"},
        {"Studio Buds", nullopt, nullopt, nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AirPodsMaxPalettes::artworkAsset(c.name, c.manufacturer, c.color), c.asset) << c.name;
    }
}

// An id is a fixed prefix plus the name in lower case without spaces, hyphens or brackets,
// full-width ones included; Chinese characters stay. So "AirPods Max 1 (USB-C)" ends in
// "airpodsmax1usbc" and "AirPods Max 1（闪电）" in "airpodsmax1闪电".
TEST(BuiltInArtwork, FourteenChoicesWithFoldedIds) {
    const std::vector<std::pair<std::string, std::string>> expected{
        {"AirPods 1", "bundled-apple-airpods1"},
        {"AirPods 2", "bundled-apple-airpods2"},
        {"AirPods 3", "bundled-apple-airpods3"},
        {"AirPods 4", "bundled-apple-airpods4"},
        {"AirPods 4 (ANC)", "bundled-apple-airpods4anc"},
        {"AirPods 5", "bundled-apple-airpods5"},
        {"AirPods 5（配无线充电盒）", "bundled-apple-airpods5配无线充电盒"},
        {"AirPods Pro 1", "bundled-apple-airpodspro1"},
        {"AirPods Pro 2", "bundled-apple-airpodspro2"},
        {"AirPods Pro 3", "bundled-apple-airpodspro3"},
        {"AirPods Max 1（闪电）", "bundled-apple-airpodsmax1闪电"},
        {"AirPods Max 1 (USB-C)", "bundled-apple-airpodsmax1usbc"},
        {"AirPods Max 2", "bundled-apple-airpodsmax2"},
        {"EarPods", "bundled-apple-earpods"},
    };
    const auto& choices = BuiltInArtwork::choices();
    ASSERT_EQ(choices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(choices[i].name, expected[i].first);
        EXPECT_EQ(choices[i].id, expected[i].second);
        EXPECT_EQ(choices[i].brand, "Apple");
        // The order counts too: the bare name, then the name after the brand in English, then
        // after the brand in Chinese.
        EXPECT_EQ(choices[i].searchNames, (std::vector<std::string>{expected[i].first, "Apple " + expected[i].first,
                                                                    "苹果 " + expected[i].first}));
    }
}

// The id "bundled-apple-airpodsmax1" names no connector and is not among the choices above, so the
// product name settles it: "A2096" or a Lightning name gives the Lightning model, a plain or
// missing name the USB-C one. An id that matches a choice needs no product name. Without an id the
// product name alone gives nothing, and an id in capitals is not matched.
TEST(BuiltInArtwork, BundledModelName) {
    struct Case {
        std::optional<std::string> id;
        std::optional<std::string> productName;
        std::optional<std::string> model;
    };
    const std::vector<Case> cases{
        {nullopt, "AirPods Max", nullopt},
        {"bundled-apple-airpodsmax1", nullopt, "AirPods Max 1 (USB-C)"},
        {"bundled-apple-airpodsmax1", "AirPods Max", "AirPods Max 1 (USB-C)"},
        {"bundled-apple-airpodsmax1", "AirPods Max Lightning", "AirPods Max 1（闪电）"},
        {"bundled-apple-airpodsmax1", "A2096", "AirPods Max 1（闪电）"},
        {"bundled-apple-airpodspro2", nullopt, "AirPods Pro 2"},
        {"bundled-apple-airpodsmax1闪电", nullopt, "AirPods Max 1（闪电）"},
        {"catalog-sony-wh1000xm5", nullopt, nullopt},
        {"BUNDLED-APPLE-AIRPODS4", nullopt, nullopt},
    };
    for (const auto& c : cases) {
        // The id is optional, so a placeholder text labels a failing row that has none.
        EXPECT_EQ(BuiltInArtwork::bundledModelName(c.id, c.productName), c.model) << c.id.value_or("(none)");
    }
}

}  // namespace
}  // namespace hushtally
