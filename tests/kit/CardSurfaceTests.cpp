/*
 * Checks which fill, material, glow, border and corner radius a card gets from its style, tint and
 * display settings, and the colour mixing behind some of the fills. The tables pass an input to
 * cardSurfaceLayers and compare the returned layers with colours built by the same mixing and
 * opacity steps. Because perceptualMix also builds expected values, it has its own test against
 * fixed colours. The closing tests check CardBlocks, which splits a duration into number and unit
 * groups and sizes small bars.
 */
#include "kit/CardSurface.h"
#include "kit/MacTheme.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using Material = CardSurfaceLayers::Material;

// Takes the colour by value, so the shared tint keeps its own alpha. QColor stores alpha in 16-bit
// steps, and setting it the same way here lets results compare equal with ==.
QColor at(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

const QColor tint(255, 159, 10);

TEST(CardSurface, ReducedTransparencyIsOneOpaqueFillForEveryStyle) {
    for (const auto style : {MacCardStyle::metric, MacCardStyle::panel, MacCardStyle::headphone, MacCardStyle::headphoneHero}) {
        // With reduced transparency neither the backdrop nor the contrast changes the layers
        // checked here; the style still sets the corner radius. The loops cover all 16 mixes of
        // style and flags.
        for (const bool live : {true, false}) {
            for (const bool contrast : {true, false}) {
                const auto layers = cardSurfaceLayers({.style = style, .tint = tint, .usesLiveBackdrop = live,
                                                       .reduceTransparency = true, .increasedContrast = contrast});
                EXPECT_EQ(layers.fill, MacTheme::cardSurface());
                EXPECT_EQ(layers.fill.alphaF(), 1);
                EXPECT_EQ(layers.material, Material::none);
                EXPECT_FALSE(layers.glow);
                EXPECT_EQ(layers.cornerRadius, MacCardStyles::cornerRadius(style));
            }
        }
    }
}

TEST(CardSurface, LayersPerStyleSelectionAndContrast) {
    struct Case {
        const char* label;
        CardSurfaceInput input;
        Material material;
        QColor fill;
        std::optional<double> glowOpacity;
        std::optional<QColor> border;
    };
    const QColor surface = MacTheme::cardSurface();
    // On the live backdrop, more contrast replaces the faint fill with the surface at 0.7. Off it,
    // the panel's fill is the surface at 0.89, and a headphone card with more contrast gets the
    // plain surface and no glow. A selected headphone's border doubles from 0.34 to 0.68 with
    // contrast, while a selected hero has none.
    const std::vector<Case> cases{
        {"metric, clear glass", {.style = MacCardStyle::metric, .tint = tint}, Material::clearGlass,
         at(perceptualMix(surface, tint, 0.2), 0.055), std::nullopt, std::nullopt},
        {"metric, standard glass", {.style = MacCardStyle::metric, .tint = tint, .glass = MacGlass::standard},
         Material::regularGlass, at(perceptualMix(surface, tint, 0.2), 0.055), std::nullopt, std::nullopt},
        {"headphone, clear glass", {.style = MacCardStyle::headphone, .tint = tint}, Material::regularGlass,
         at(tint, 0.08), 0.15, std::nullopt},
        {"selected headphone", {.style = MacCardStyle::headphone, .tint = tint, .selected = true},
         Material::regularGlass, at(tint, 0.08), 0.24, at(tint, 0.34)},
        {"selected headphone, more contrast",
         {.style = MacCardStyle::headphone, .tint = tint, .selected = true, .increasedContrast = true},
         Material::regularGlass, at(surface, 0.7), 0.24, at(tint, 0.68)},
        {"hero", {.style = MacCardStyle::headphoneHero, .tint = tint}, Material::regularGlass, at(tint, 0.08), 0.24,
         std::nullopt},
        {"selected hero, more contrast",
         {.style = MacCardStyle::headphoneHero, .tint = tint, .selected = true, .increasedContrast = true},
         Material::regularGlass, at(surface, 0.7), 0.24, std::nullopt},
        {"panel, more contrast", {.style = MacCardStyle::panel, .tint = tint, .increasedContrast = true},
         Material::clearGlass, at(surface, 0.7), std::nullopt, at(Qt::white, 0.32)},
        {"panel off the backdrop", {.style = MacCardStyle::panel, .tint = tint, .usesLiveBackdrop = false},
         Material::none, at(surface, 0.89), std::nullopt, std::nullopt},
        {"headphone off the backdrop, more contrast",
         {.style = MacCardStyle::headphone, .tint = tint, .usesLiveBackdrop = false, .increasedContrast = true},
         Material::none, surface, std::nullopt, at(Qt::white, 0.32)},
        {"own material", {.style = MacCardStyle::panel, .tint = tint, .backgroundMaterial = QColor(1, 2, 3, 40)},
         Material::custom, at(perceptualMix(surface, tint, 0.2), 0.055), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto layers = cardSurfaceLayers(c.input);
        EXPECT_EQ(layers.material, c.material) << c.label;
        EXPECT_EQ(layers.fill, c.fill) << c.label;
        EXPECT_EQ(layers.glow.has_value(), c.glowOpacity.has_value()) << c.label;
        // The check above only reports a mismatch and goes on, so both sides must hold a value
        // before they are read.
        if (layers.glow && c.glowOpacity) {
            EXPECT_EQ(layers.glow->tint, at(tint, *c.glowOpacity)) << c.label;
            EXPECT_EQ(layers.glow->highlight, at(Qt::white, 0.1)) << c.label;
        }
        EXPECT_EQ(layers.border.has_value(), c.border.has_value()) << c.label;
        if (layers.border && c.border) {
            EXPECT_EQ(layers.border->color, *c.border) << c.label;
        }
    }
}

TEST(CardSurface, RegularGlassIsStrongerThanClear) {
    const auto clear = cardSurfaceLayers({.style = MacCardStyle::panel, .tint = tint});
    const auto regular = cardSurfaceLayers({.style = MacCardStyle::panel, .tint = tint, .glass = MacGlass::standard});
    EXPECT_GT(regular.materialFill.alphaF(), clear.materialFill.alphaF());
    EXPECT_EQ(MacGlasses::fromStoredValue("standard"), MacGlass::standard);
    // Only the exact word selects the stronger glass: case counts, and these other texts, the
    // empty one included, read as clear.
    for (const char* other : {"clear", "Standard", "", "thick"}) EXPECT_EQ(MacGlasses::fromStoredValue(other), MacGlass::clear) << other;
}

TEST(CardSurface, PerceptualMixEndsAndMiddle) {
    const QColor black(0, 0, 0), white(255, 255, 255);
    // Compared in 8-bit channels, which leaves room for small rounding in the mixing.
    EXPECT_EQ(perceptualMix(tint, white, 0).rgb(), tint.rgb());
    EXPECT_EQ(perceptualMix(tint, white, 1).rgb(), white.rgb());
    // OKLab's middle grey is lighter than the sRGB average of black and white.
    const QColor middle = perceptualMix(black, white, 0.5);
    EXPECT_EQ(middle.red(), middle.green());
    // Half lightness cubed is 0.125 in linear light, which sRGB encodes as about 0.389, and 0.389
    // × 255 is about 99.
    EXPECT_NEAR(middle.red(), 99, 1);
}

}  // namespace
}  // namespace hushtally

#include "kit/CardBlocks.h"

namespace hushtally {
namespace {

TEST(CardBlocks, DurationFigureGroups) {
    using Group = CardBlocks::DurationGroup;
    const QString hours = QStringLiteral("小时"), minutes = QStringLiteral("分钟");
    // Seconds are cut to whole minutes, not rounded: 3599.9 gives 59 and -90 gives -1. Under a
    // minute but above zero reads <1, whole hours keep their 0 minutes, and NaN becomes a dash.
    const std::vector<std::pair<double, std::vector<Group>>> cases{
        {30, {{"<1", minutes}}},
        {0, {{"0", minutes}}},
        {-90, {{"-1", minutes}}},
        {3660, {{"1", hours}, {"1", minutes}}},
        {7200, {{"2", hours}, {"0", minutes}}},
        {3599.9, {{"59", minutes}}},
        {std::nan(""), {{"—", minutes}}},
    };
    for (const auto& [seconds, groups] : cases) EXPECT_EQ(CardBlocks::durationGroups(seconds), groups) << seconds;
}

TEST(CardBlocks, MiniBars) {
    using Bar = CardBlocks::Bar;
    EXPECT_EQ(CardBlocks::miniBars({0, 5, 10}), (std::vector<Bar>{{2, 0.36}, {10.5, 0.36}, {21, 0.9}}));
    EXPECT_EQ(CardBlocks::miniBars({0.25, 0.5}), (std::vector<Bar>{{5.25, 0.36}, {10.5, 0.9}}));
    EXPECT_TRUE(CardBlocks::miniBars({}).empty());
    // Keeps the last five in order; a shorter list passes unchanged.
    EXPECT_EQ(CardBlocks::lastBars({1, 2, 3, 4, 5, 6, 7, 8}), (std::vector<double>{4, 5, 6, 7, 8}));
    EXPECT_EQ(CardBlocks::lastBars({1, 2}), (std::vector<double>{1, 2}));
}

}  // namespace
}  // namespace hushtally
