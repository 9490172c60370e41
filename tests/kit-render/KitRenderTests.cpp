/*
 * Draws small QML scenes in a real window and judges the grabbed pictures by their pixels. Each
 * test builds a Scene, whose constructor waits for the first frame, then finds items by objectName
 * and samples colours or counts pixels inside their frames. The checks use thresholds or
 * comparisons between areas where glass, glow or antialiasing can vary, and exact colours where a
 * surface is plain. Most scenes take their window colour from the backgroundColor property that
 * Scene sets, which is the same colour the counts compare against. The spinner test also lets the
 * event loop run, since its picture changes with time.
 */
#include "kit-render/RenderSupport.h"

#include <QFontInfo>
#include <QTest>
#include <QSGRendererInterface>

#include <algorithm>
#include <numeric>
#include <vector>

namespace hushtally {
namespace {

using testing::Scene;
using testing::WarningsFail;
using testing::distance;
using testing::keep;

TEST(KitRendering, DrawsWithOpenGl) {
    const WarningsFail warnings;
    const Scene scene("import QtQuick\nWindow { width: 40; height: 40; color: 'black' }");
    ASSERT_TRUE(scene.window());
    // Asked after the first frame, so this is the backend the window really draws with and not
    // just the one requested at startup.
    EXPECT_EQ(scene.window()->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
}

TEST(KitRendering, CardSurfaces) {
    const WarningsFail warnings;
    const Scene scene(R"(
import QtQuick
import Hushtally.Kit
Window {
    width: 700; height: 200; color: backgroundColor
    CardSurface { objectName: "reduced"; x: 10; y: 20; width: 150; height: 150; reduceTransparency: true; tint: "#ff9f0a" }
    CardSurface { objectName: "selected"; x: 180; y: 20; width: 150; height: 150; style: "headphone"; selected: true; tint: "#ff9f0a" }
    CardSurface { objectName: "hero"; x: 350; y: 20; width: 150; height: 150; style: "headphoneHero"; selected: true; tint: "#ff9f0a" }
    CardSurface { objectName: "panel"; x: 520; y: 20; width: 150; height: 150; style: "panel"; glass: "standard" }
}
)");
    ASSERT_TRUE(scene.window());
    const QImage image = scene.grab();
    keep(image, QStringLiteral("card-surfaces"));

    const QRect reduced = scene.frameOf("reduced");
    // Exact equality in the middle and near the top edge: with reduceTransparency the tint must
    // leave no trace at either place. The second point is 30 pixels in from the left to stay clear
    // of the rounded corner.
    EXPECT_EQ(image.pixel(reduced.center()), MacTheme::cardSurface().rgb());
    EXPECT_EQ(image.pixel(reduced.left() + 30, reduced.top() + 2), MacTheme::cardSurface().rgb());

    // The selected headphone card's top edge carries its tint; the hero's edge is its inside.
    const QColor tint(0xff, 0x9f, 0x0a);
    for (const char* name : {"selected", "hero"}) {
        const QRect card = scene.frameOf(name);
        // Compares the card's first row of pixels with the row three below it, at the middle of
        // the width where the corners play no part.
        const QRgb edge = image.pixel(card.center().x(), card.top());
        const QRgb inside = image.pixel(card.center().x(), card.top() + 3);
        // The string_view makes this a comparison of text; two const char pointers would be
        // compared by address.
        if (std::string_view(name) == "selected") {
            // The edge has to be nearer the tint by more than 40 on a scale that ends at 765: with
            // the inside at 400, the edge must be below 360.
            EXPECT_LT(distance(edge, tint.rgb()), distance(inside, tint.rgb()) - 40) << name;
        } else {
            // The hero card is selected as well, so this shows that selection gives it no tinted
            // edge.
            EXPECT_LE(distance(edge, inside), 6) << name;
        }
    }
    // The glow warms the lower part of a headphone card.
    const QRect selected = scene.frameOf("selected");
    // With the card at 180, 20 and 150 pixels square, both samples are at x = 280; the low one is
    // at y = 165 and the high one at y = 28.
    const QRgb low = image.pixel(selected.left() + selected.width() * 2 / 3, selected.bottom() - 4);
    const QRgb high = image.pixel(selected.left() + selected.width() * 2 / 3, selected.top() + 8);
    // Red is compared because the tint's red channel is full, so a stronger glow shows there
    // first.
    EXPECT_GT(qRed(low), qRed(high) + 10);
}

TEST(KitRendering, BatteryBadges) {
    const WarningsFail warnings;
    // The low and the stale badge both have a left bud at 15 percent and the same tint, so red in
    // one and none in the other comes from the stale flag.
    const Scene scene(R"(
import QtQuick
import Hushtally.Kit
Window {
    width: 360; height: 120; color: backgroundColor
    MacBatteryBadge {
        objectName: "low"; x: 10; y: 10; tint: "#5ac8fa"; style: "capsules"
        levels: [{part: "Left", percentage: 15}, {part: "Right", percentage: 80}, {part: "Case", percentage: 50}]
    }
    MacBatteryBadge {
        objectName: "stale"; x: 10; y: 40; tint: "#5ac8fa"; style: "capsules"; stale: true
        levels: [{part: "Left", percentage: 15}, {part: "Right", percentage: 80}]
    }
    MacBatteryBadge {
        objectName: "ring"; x: 10; y: 70; width: 24; height: 24; tint: "#5ac8fa"; style: "rings"
        levels: [{part: "Left", percentage: 80}, {part: "Right", percentage: 35}, {part: "Case", percentage: 60}]
    }
}
)");
    ASSERT_TRUE(scene.window());
    const QImage image = scene.grab();
    keep(image, QStringLiteral("battery-badges"));
    // Counts clearly red pixels. The loops include bottom() and right(), since QRect gives the
    // last row and column inside the rectangle, not the ones after it.
    const auto countRed = [&](const QRect& area) {
        int red = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // The badges' tint #5ac8fa has a red value of 90, so tinted parts stay far below
                // the limit of 200 and are not counted.
                red += qRed(pixel) > 200 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
            }
        }
        return red;
    };
    const QRect low = scene.frameOf("low");
    // The scene gives this badge no width, so the width measured here is the one the badge works
    // out from its three capsules.
    EXPECT_GT(low.width(), 60);
    EXPECT_GT(countRed(low), 20);
    EXPECT_EQ(countRed(scene.frameOf("stale")), 0);
    const QRect ring = scene.frameOf("ring");
    int lit = 0;
    for (int y = ring.top(); y <= ring.bottom(); ++y) {
        // The ring badge is 24 by 24, or 576 pixels, and a thin ring covers few of them; a count
        // above 40 shows that something was drawn without fixing its shape.
        for (int x = ring.left(); x <= ring.right(); ++x) lit += distance(image.pixel(x, y), MacTheme::background().rgb()) > 60;
    }
    EXPECT_GT(lit, 40);
}

TEST(KitRendering, ChineseHeadingDrawsCjkGlyphs) {
    const WarningsFail warnings;
    const Scene scene(R"(
import QtQuick
Window {
    width: 200; height: 60; color: "black"
    Text { objectName: "heading"; x: 10; y: 10; text: "今日收听"; color: "white"; font.pixelSize: 24; font.family: "Noto Sans CJK SC" }
}
)");
    ASSERT_TRUE(scene.window());
    const QImage image = scene.grab();
    keep(image, QStringLiteral("chinese-heading"));
    const QFont font = scene.item("heading")->property("font").value<QFont>();
    // The item's font holds the family that was asked for; QFontInfo tells which one was really
    // matched. On a machine without the font a substitute would appear here, and its name is
    // printed.
    EXPECT_TRUE(QFontInfo(font).family().startsWith(QStringLiteral("Noto Sans CJK"))) << QFontInfo(font).family().toStdString();
    const QRect heading = scene.frameOf("heading");
    int ink = 0;
    for (int y = heading.top(); y <= heading.bottom(); ++y) {
        // White text on black: a grey above 128 is mostly glyph, so faint antialiased edges are
        // left out of the count.
        for (int x = heading.left(); x <= heading.right(); ++x) ink += qGray(image.pixel(x, y)) > 128;
    }
    EXPECT_GT(ink, 150);
}


// The grey levels of a square of the picture.
std::vector<int> greys(const QImage& image, QRect area) {
    // Row by row, with the last row and column included: an 80 by 80 square gives 6400 values.
    std::vector<int> levels;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) levels.push_back(qGray(image.pixel(x, y)));
    }
    return levels;
}

// Light pixels: the spokes on the dark background.
long lightPixels(const QImage& image, QRect area) {
    return std::ranges::count_if(greys(image, area), [](int grey) { return grey > 110; });
}

// A sum, not an average, so two areas can be compared only when they have the same number of
// pixels.
long brightness(const QImage& image, QRect area) {
    const std::vector<int> levels = greys(image, area);
    // The start value 0L makes the running total a long; a plain 0 would add up in int.
    return std::accumulate(levels.begin(), levels.end(), 0L);
}

// The stepped busy indicator: its brightest spoke moves on with each step, one spoke a twelfth of a
// turn; standing, it draws nothing.
TEST(KitRendering, TheSpinnerStepsItsBrightestSpokeRound) {
    const testing::WarningsFail warnings;
    testing::Scene scene(R"(
import QtQuick
import Hushtally.Kit
Window {
    width: 120; height: 120; color: backgroundColor
    ProgressSpinner { objectName: "spinner"; x: 20; y: 20; width: 80; height: 80 }
}
)");
    QQuickItem* spinner = scene.item("spinner");
    ASSERT_TRUE(spinner);
    // Runs the event loop until the spinner reports that it spins, for at most five seconds, so
    // that the first grab does not catch it before it started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return spinner->property("spins").toBool(); }, 5000));
    // The top spoke (phase 0 before the first step) against the one a quarter turn on, clockwise.
    const QRect top(55, 22, 10, 18);
    // The spinner's centre is at 60, 60 and both rectangles lie 29 pixels from it. One is 10 by 18
    // and the other 18 by 10, so each holds 180 pixels and their brightness sums compare fairly.
    const QRect right(80, 55, 18, 10);
    QImage first = scene.grab();
    testing::keep(first, QStringLiteral("progress-spinner"));
    EXPECT_GT(lightPixels(first, QRect(20, 20, 80, 80)), 60) << "spokes are drawn";
    // Three steps on, the quarter turn's spoke is the brightest; the top one has faded.
    QImage later;
    // Grabs again on each poll until the order of brightness has turned, so the test does not
    // depend on the exact step time; it gives up after three seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        later = scene.grab();
        return brightness(later, right) > brightness(later, top);
    }, 3000)) << "the brightest spoke did not move on";

    spinner->setProperty("running", false);
    // Lets the event loop handle the change before the last grab, which must find the whole square
    // free of light pixels.
    QTest::qWait(100);
    EXPECT_EQ(lightPixels(scene.grab(), QRect(20, 20, 80, 80)), 0) << "a standing spinner draws nothing";
}

}  // namespace
}  // namespace hushtally
