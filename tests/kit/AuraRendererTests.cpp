/*
 * Drives the renderer with a clock moved by hand and reads back the uniforms, so nothing has to be
 * drawn. The tests call setters and frame() in the order a view would and check the time, size and
 * palette that result. The palette and the drawable size come from static functions and are also
 * checked on their own, with odd sizes such as NaN among the cases.
 */
#include "kit/AuraRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hushtally {
namespace {

struct FakeClock {
    // Starts away from zero, so a renderer that passed the raw reading on would give 1000 where 0
    // is expected.
    double now = 1000;
    AuraRenderer::Clock clock() {
        // The function reads now through this pointer, so moving the clock reaches the renderer at
        // once. The FakeClock must stay where it is and outlive the renderer, which is why the
        // tests declare it first.
        return [this] { return now; };
    }
};

TEST(AuraRenderer, TimeRunsOnlyWhileAnimatingAndContinuesAfterAPause) {
    FakeClock clock;
    AuraRenderer renderer(clock.clock());
    // A frame before animation is turned on must not start the time.
    renderer.frame();
    EXPECT_EQ(renderer.uniforms().time, 0);

    renderer.setAnimates(true);
    clock.now += 4;
    renderer.frame();
    EXPECT_FLOAT_EQ(renderer.uniforms().time, 4);

    renderer.setAnimates(false);
    EXPECT_FLOAT_EQ(renderer.uniforms().time, 4) << "pausing draws once with the time reached";
    clock.now += 10;
    renderer.frame();
    EXPECT_FLOAT_EQ(renderer.uniforms().time, 4) << "paused time stays";

    renderer.setAnimates(true);
    // 4 s before the pause and 1.5 s after it make 5.5; counting the 10 s pause as well would give
    // 15.5.
    clock.now += 1.5;
    renderer.frame();
    EXPECT_FLOAT_EQ(renderer.uniforms().time, 5.5) << "resumed from the paused value, not 10 s later";
}

TEST(AuraRenderer, AToneChangeRewritesThePaletteAndKeepsTheTime) {
    FakeClock clock;
    AuraRenderer renderer(clock.clock());
    renderer.setItemSize(QSizeF(300, 200));
    renderer.setAnimates(true);
    clock.now += 3;
    // No frame() is called in between, so the 3 s must be taken up by the switch to paused itself.
    renderer.setAnimates(false);
    // A copy, so that the change of tone below cannot alter the values it is compared with.
    const auto blue = renderer.uniforms();

    renderer.setTone(AuraTone::gold);
    const auto& gold = renderer.uniforms();
    EXPECT_NE(gold.light, blue.light);
    EXPECT_EQ(gold.light, AuraRenderer::paletteUniforms(AuraTone::gold).light);
    EXPECT_FLOAT_EQ(gold.time, 3);
    EXPECT_EQ(gold.size, (std::array<float, 2>{300, 200}));
    EXPECT_EQ(gold.padding, 0);
}

TEST(AuraRenderer, PaletteFollowsTheToneTable) {
    // Blue: hue 0.6 - 0.035 at saturation 0.82, brightness 0.14 for the dark entry.
    const auto blue = AuraRenderer::paletteUniforms(AuraTone::blue);
    EXPECT_NEAR(blue.dark[2], 0.14, 1e-6) << "brightness is the largest component";
    // At hue 0.565 red is the smallest component, which is brightness times one minus saturation:
    // 0.14 * 0.18 = 0.0252.
    EXPECT_NEAR(blue.dark[0], 0.14 * (1 - 0.82), 1e-6);
    EXPECT_EQ(blue.pale[3], 1);
    // Silver's saturation scale makes every entry nearly grey; the others are clearly coloured.
    const auto spread = [](const std::array<float, 4>& colour) {
        // Largest minus smallest of the three colour components: 0 for a pure grey, and larger the
        // stronger the colour. The fourth component is left out.
        return std::max({colour[0], colour[1], colour[2]}) - std::min({colour[0], colour[1], colour[2]});
    };
    const auto silver = AuraRenderer::paletteUniforms(AuraTone::silver);
    EXPECT_LT(spread(silver.light), 0.1);
    EXPECT_GT(spread(blue.light), 0.3);
    for (const AuraTone tone : AuraTones::allCases) {
        const auto palette = AuraRenderer::paletteUniforms(tone);
        for (const auto& colour : {palette.dark, palette.mid, palette.light, palette.pale}) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_GE(colour[static_cast<std::size_t>(i)], 0);
                EXPECT_LE(colour[static_cast<std::size_t>(i)], 1);
            }
        }
    }
}

TEST(AuraRenderer, DrawableSizeIsTheRoundedItemSizeAtLeastOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Halves round up (640.5 to 641, 2.5 to 3), and what rounds to 0, is negative or is NaN
    // becomes 1. A huge side stops at 16384.
    const std::vector<std::pair<QSizeF, QSize>> cases{
        {{0, 0}, {1, 1}},          {{640.5, 399.49}, {641, 399}}, {{0.4, 2.5}, {1, 3}},
        {{-20, 10}, {1, 10}},      {{nan, 5}, {1, 5}},            {{1e12, 1}, {16384, 1}},
    };
    for (const auto& [item, drawable] : cases) EXPECT_EQ(AuraRenderer::drawableSize(item), drawable) << item.width() << "×" << item.height();
}

TEST(AuraRenderer, ASizeChangeWhilePausedDrawsOnce) {
    FakeClock clock;
    AuraRenderer renderer(clock.clock());
    int frames = 0;
    // Counts the requests to redraw; the signal arrives directly in this thread, so the count is
    // up to date when a setter returns.
    QObject::connect(&renderer, &AuraRenderer::uniformsChanged, [&frames] { ++frames; });
    renderer.setItemSize(QSizeF(100.2, 50));
    // 100.2 and 100.4 both round to 100, so the second call must not ask for another frame.
    renderer.setItemSize(QSizeF(100.4, 50));  // the same drawable
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(renderer.uniforms().size, (std::array<float, 2>{100, 50}));
}

}  // namespace
}  // namespace hushtally
