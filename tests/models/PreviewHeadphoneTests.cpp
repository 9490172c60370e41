/*
 * Checks which colour, picture, tone and accent a PreviewHeadphone shows. Its product name, the
 * colour it reports and the user's preferences feed effectiveColor(), artworkAsset() and
 * auraTone(), which can draw on different sources for the same headphone. The palette tests show
 * the model families behind those choices, and the last tests pin the samples and the colour
 * tables. Most inputs are built by the two helpers, headphone() and choosing().
 */
#include "models/AuraTone.h"
#include "models/ListeningPalette.h"
#include "models/PreviewHeadphone.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using enum AirPodsMaxColor;
using std::nullopt;

// Gives each headphone the picture "DefaultPhoto" and the tone mint. No AirPods Max case below
// expects either, so seeing them in a result means that the headphone's own defaults were used.
PreviewHeadphone headphone(std::string modelName, std::optional<AirPodsMaxColor> reported = nullopt,
                           HeadphonePreferences preferences = {}) {
    return PreviewHeadphone{"key",   std::move(modelName),  "DefaultPhoto", AuraTone::mint, reported, nullopt,
                            nullopt, std::move(preferences)};
}

// Sets just the colour and the artwork choice. With nullopt as the colour, an artwork can be
// chosen without a colour preference.
HeadphonePreferences choosing(std::optional<AirPodsMaxColor> color, std::optional<std::string> artwork = nullopt) {
    HeadphonePreferences preferences;
    preferences.productColor = color;
    preferences.artworkSelectionID = std::move(artwork);
    return preferences;
}

// For an AirPods Max the chosen colour comes first, then the reported one, then the family's
// default, and a colour counts just when the family has it. Lightning with blue reported and
// midnight chosen has neither, so it ends at silver; the USB-C family ends at starlight.
TEST(PreviewHeadphone, Presentation) {
    struct Case {
        std::string name;
        PreviewHeadphone headphone;
        std::optional<AirPodsMaxColor> color;
        std::string artwork;
        AuraTone tone;
    };
    // The artwork choice can change one result and leave another. Choosing AirPods Max 2 for
    // "Studio Buds" gives the starlight colour and photo but keeps the mint tone. Choosing AirPods
    // Pro 3 for a blue AirPods Max 2 changes the photo and keeps colour and tone. An id that names
    // AirPods Max 1 without a connector takes the Lightning family from the headphone's name, so
    // green stays valid; the id ending in 闪电 brings that family itself, so purple gives way to
    // silver.
    const std::vector<Case> cases{
        {"no AirPods Max: its own picture and tone", headphone("Studio Buds"), nullopt, "DefaultPhoto", AuraTone::mint},
        {"AirPods Max in its reported colour", headphone("AirPods Max 2", purple), purple, "AirPodsMaxPurplePhoto",
         AuraTone::violet},
        {"reported colour outside the family: the family's default", headphone("AirPods Max 2", silver), starlight,
         "AirPodsMaxStarlightPhoto", AuraTone::starlight},
        {"no colour reported", headphone("AirPods Max Lightning"), silver, "AirPodsMaxSilverPhoto", AuraTone::silver},
        {"chosen colour wins", headphone("AirPods Max", blue, choosing(orange)), orange, "AirPodsMaxOrangePhoto",
         AuraTone::orange},
        {"chosen colour outside the family: the reported one",
         headphone("AirPods Max Lightning", pink, choosing(midnight)), pink, "AirPodsMaxPinkPhoto", AuraTone::pink},
        {"neither belongs: the default", headphone("AirPods Max Lightning", blue, choosing(midnight)), silver,
         "AirPodsMaxSilverPhoto", AuraTone::silver},
        {"space grey and sky blue share tones", headphone("AirPods Max Lightning", spaceGray), spaceGray,
         "AirPodsMaxSpaceGrayPhoto", AuraTone::midnight},
        {"an AirPods Max choice colours another headphone but keeps its tone",
         headphone("Studio Buds", nullopt, choosing(nullopt, "bundled-apple-airpodsmax2")), starlight,
         "AirPodsMaxStarlightPhoto", AuraTone::mint},
        {"the connector-less first AirPods Max follows the headphone's Lightning name",
         headphone("AirPods Max Lightning", green, choosing(nullopt, "bundled-apple-airpodsmax1")), green,
         "AirPodsMaxGreenPhoto", AuraTone::green},
        {"a chosen Lightning model on a USB-C headphone: colour from the chosen family",
         headphone("AirPods Max 2", purple, choosing(nullopt, "bundled-apple-airpodsmax1闪电")), silver,
         "AirPodsMaxSilverPhoto", AuraTone::silver},
        {"another model chosen for an AirPods Max: its photo, the headphone's colour",
         headphone("AirPods Max 2", blue, choosing(nullopt, "bundled-apple-airpodspro3")), blue, "AirPodsPro3Photo",
         AuraTone::blue},
        {"a built-in non-Max choice", headphone("Studio Buds", nullopt, choosing(nullopt, "bundled-apple-airpodspro2")),
         nullopt, "AirPodsPro2Photo", AuraTone::mint},
        {"a catalog choice leaves the built-in picture",
         headphone("Studio Buds", nullopt, choosing(nullopt, "sony-wh1000xm5")), nullopt, "DefaultPhoto",
         AuraTone::mint},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.headphone.effectiveColor(), c.color) << c.name;
        EXPECT_EQ(c.headphone.artworkAsset(), c.artwork) << c.name;
        EXPECT_EQ(c.headphone.auraTone(), c.tone) << c.name;
    }
}

// productPalette() follows the headphone itself and palette() follows the chosen artwork, so a
// choice can add a palette to "Studio Buds" or take it from an AirPods Max.
TEST(PreviewHeadphone, PalettesOfTheProductAndOfTheChoice) {
    const auto chosenMax = headphone("Studio Buds", nullopt, choosing(nullopt, "bundled-apple-airpodsmax2"));
    EXPECT_EQ(chosenMax.productPalette(), nullopt);
    EXPECT_EQ(chosenMax.palette(), AirPodsMaxPalette::usbC);

    // The palette does not fall back to the product name when the choice is no AirPods Max.
    const auto chosenPro = headphone("AirPods Max", nullopt, choosing(nullopt, "bundled-apple-airpodspro3"));
    // The bare name "AirPods Max", with no number or connector, counts as USB-C.
    EXPECT_EQ(chosenPro.productPalette(), AirPodsMaxPalette::usbC);
    EXPECT_EQ(chosenPro.palette(), nullopt);

    // The battery identity's model comes first.
    auto identified = headphone("AirPods Max 2");
    // By its name this headphone would be USB-C. The model code A2096 from the battery identity
    // overrides the name and moves it to the Lightning family.
    identified.batteryDeviceInfo = HeadphoneDevice{"Max", "Apple", "A2096"};
    EXPECT_EQ(identified.productName(), "A2096");
    EXPECT_EQ(identified.productPalette(), AirPodsMaxPalette::lightning);
}

TEST(PreviewHeadphone, NamesAndSymbols) {
    EXPECT_EQ(headphone("AirPods Pro 3").displayName(), "AirPods Pro 3");
    HeadphonePreferences named;
    // A name set in the preferences replaces the model name for display.
    named.displayName = "Commute";
    EXPECT_EQ(headphone("AirPods Pro 3", nullopt, named).displayName(), "Commute");

    // The match ignores case and finds the words anywhere in the name. Max and Pro have to be
    // tried before plain "airpods", which both names also contain.
    EXPECT_EQ(PreviewHeadphone::symbolName("My AirPods Max"), "airpodsmax");
    EXPECT_EQ(PreviewHeadphone::symbolName("AIRPODS PRO 2"), "airpodspro");
    EXPECT_EQ(PreviewHeadphone::symbolName("AirPods 4"), "airpods");
    // Without the space the name does not match "airpods max", so it falls through to the general
    // AirPods symbol.
    EXPECT_EQ(PreviewHeadphone::symbolName("AirPodsMax"), "airpods");
    EXPECT_EQ(PreviewHeadphone::symbolName("Studio Buds"), "headphones");
}

// The order counts as well as the content, because the accent test below picks samples by index.
TEST(PreviewHeadphone, Samples) {
    const auto& samples = PreviewHeadphone::samples();
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[0].id, "max");
    EXPECT_EQ(samples[0].modelName, "AirPods Max 2");
    EXPECT_EQ(samples[0].defaultArtwork, "AirPodsMaxPurplePhoto");
    EXPECT_EQ(samples[0].defaultTone, AuraTone::violet);
    EXPECT_EQ(samples[0].defaultColor, purple);
    EXPECT_EQ(samples[1].id, "pro");
    EXPECT_EQ(samples[1].modelName, "AirPods Pro 3");
    EXPECT_EQ(samples[1].defaultArtwork, "AirPodsPro3Photo");
    EXPECT_EQ(samples[1].defaultTone, AuraTone::blue);
    EXPECT_EQ(samples[1].defaultColor, nullopt);
    EXPECT_EQ(samples[2].id, "airpods");
    EXPECT_EQ(samples[2].modelName, "AirPods 4");
    EXPECT_EQ(samples[2].defaultArtwork, "AirPods4Photo");
    EXPECT_EQ(samples[2].defaultTone, AuraTone::mint);
    // The samples carry no cloud key, battery identity or preferences, so what they show comes
    // from their own defaults.
    for (const auto& sample : samples) {
        EXPECT_EQ(sample.cloudKey, nullopt);
        EXPECT_EQ(sample.batteryDeviceInfo, nullopt);
        EXPECT_EQ(sample.preferences, HeadphonePreferences{});
    }
}

// Without a card colour the accent is that of the tone: blue for samples[1], violet for
// samples[0].
TEST(PreviewHeadphone, AccentColours) {
    const auto& samples = PreviewHeadphone::samples();
    EXPECT_EQ(samples[1].accentColor().packed(), 0xA7C9FCu);
    EXPECT_EQ(samples[0].accentColor().packed(), 0xBDA7FCu);

    // Works on a copy, because samples() hands out a const reference to shared values.
    auto carded = samples[0];
    carded.preferences.cardColor = 0x3366CC;
    EXPECT_EQ(carded.accentColor(), (SRGBColor{0x33, 0x66, 0xCC}));
    // Black is a real choice. The code has to ask whether a card colour is present, not whether it
    // is non-zero, or 0 would fall back to violet.
    carded.preferences.cardColor = 0;
    EXPECT_EQ(carded.accentColor().packed(), 0u);
}

TEST(AuraTones, Colours) {
    const std::vector<std::pair<AuraTone, std::uint32_t>> expected{
        {AuraTone::blue, 0xA7C9FC},     {AuraTone::violet, 0xBDA7FC},    {AuraTone::mint, 0xA7FCE8},
        {AuraTone::midnight, 0xA7D3FC}, {AuraTone::starlight, 0xFCE4A7}, {AuraTone::orange, 0xFCC3A7},
        {AuraTone::gold, 0xFCD079},     {AuraTone::silver, 0xEAF0FC},    {AuraTone::pink, 0xFCA7C6},
        {AuraTone::green, 0xA8FCA7},
    };
    // Stops the test when the counts differ, since the loop below indexes allCases by the size of
    // the expected list. The loop also pins the order, so a new tone needs its row at the same
    // position.
    ASSERT_EQ(AuraTones::allCases.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(AuraTones::allCases[i], expected[i].first);
        EXPECT_EQ(AuraTones::color(expected[i].first).packed(), expected[i].second) << i;
    }
}

// The first series colour must be the named sky constant, so changing one without the other fails
// here.
TEST(ListeningPalette, SeriesColours) {
    ASSERT_EQ(ListeningPalette::seriesColors.size(), 3u);
    EXPECT_EQ(ListeningPalette::seriesColors[0], ListeningPalette::sky);
    EXPECT_EQ(ListeningPalette::sky.packed(), 0x9AC4E3u);
    EXPECT_EQ(ListeningPalette::frost.packed(), 0xEDF5FCu);
}

}  // namespace
}  // namespace hushtally
