/*
 * Renders the battery capsule and the battery ring into transparent images and checks them pixel
 * by pixel, along with the font, text and arc calculations behind them. For the capsule, one
 * helper draws and another rebuilds the expected outlines, then sorts the pixels by position and
 * alpha. The ring tests colour the arcs by percentage, so a pixel's colour tells which arc it
 * belongs to. Pixels on antialiased edges are kept out of the strict checks, because their alpha
 * is a blend.
 */
#include "monitoring/glyphs/HeadphoneBatteryGlyph.h"

#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <functional>

namespace hushtally {
namespace {

using HeadphoneBattery::Level;
using HeadphoneBattery::Part;
namespace Metrics = HeadphoneBatteryGlyph::Metrics;

// The digits are drawn with a font the project installs, so the pictures do not depend on the desktop.
QFont testFont() {
    // The static registers the font file once per process, although testFont runs again for each
    // drawing.
    static const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) ADD_FAILURE() << "the DejaVu Sans Bold font file is missing (fonts-dejavu-core)";
    // With an empty list value(0) gives an empty name instead of reading past the end, so the test
    // records the failure above and still runs on.
    QFont font(families.value(0));
    font.setWeight(QFont::Bold);
    font.setPointSizeF(20);
    return font;
}

QImage transparentCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels; without the fill, comparing with an empty canvas
    // would be unpredictable.
    image.fill(Qt::transparent);
    return image;
}

// Set HUSHTALLY_PICTURES to a folder to keep the drawings for a person to look at.
void keep(const QImage& image, const QString& name) {
    // An unset variable gives an empty array, so an ordinary run writes no pictures.
    const QByteArray folder = qgetenv("HUSHTALLY_PICTURES");
    if (!folder.isEmpty()) image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + ".png"));
}

// Margin in pixels between the canvas edge and the drawing. countCapsule uses the same value to
// place its outlines, so the two must stay in step.
constexpr double origin = 2;

QImage capsule(std::int64_t percentage, double height) {
    // The margin is added on both sides, and the extra 1 makes up for the cast cutting off the
    // fraction: a height of 22 gives 27 rows.
    QImage image = transparentCanvas(static_cast<int>(Metrics::totalWidth(height) + 2 * origin + 1),
                                     static_cast<int>(height + 2 * origin + 1));
    QPainter painter(&image);
    HeadphoneBatteryGlyph::draw(painter, percentage, QColor(255, 0, 0), HeadphoneBatteryGlyph::digitFont(testFont(), height),
                                origin, origin, height);
    painter.end();
    return image;
}

// Whether the pixel square lies inside the path with a small margin (the rasteriser flattens curves
// its own way): such pixels are fully covered.
bool whollyInside(const QPainterPath& path, int x, int y) { return path.contains(QRectF(x - 0.2, y - 0.2, 1.4, 1.4)); }

// Looks at the 3 by 3 square around the pixel, so a body pixel that touches the soft edge of a
// digit is not taken for plain body.
bool wellOutside(const QPainterPath& path, int x, int y) {
    return !path.intersects(QRectF(x - 1, y - 1, 3, 3));
}

// Tallies of the pixels that can be judged with certainty. A clear digit pixel is also counted as
// a digit pixel, so equal numbers mean the digits are cut out completely.
struct CapsuleCount {
    int digitPixels = 0, clearDigitPixels = 0;
    int fullLeft = 0, trackLeft = 0;    // body pixels left of the level edge
    int fullRight = 0, trackRight = 0;  // and right of it
};

// Rebuilds the digit and body outlines from the same metrics as the drawing and classifies each
// pixel against them. Digit pixels are counted first and skipped, so the body tallies hold only
// pixels clear of the digits.
CapsuleCount countCapsule(const QImage& image, std::int64_t percentage, double height) {
    const double width = Metrics::bodyWidth(height);
    // The mask needs the same font, clamped number and box as the drawing, or it would sit beside
    // the real digits. The box ends digitInset times the height before the right end of the body.
    const QPainterPath digits = HeadphoneBatteryGlyph::digitsPath(
        std::clamp<std::int64_t>(percentage, 0, 100), HeadphoneBatteryGlyph::digitFont(testFont(), height),
        QRectF(origin, origin, width - Metrics::digitInset * height, height));
    QPainterPath body;
    body.addRoundedRect(QRectF(origin, origin, width, height), Metrics::cornerRadius * height, Metrics::cornerRadius * height);
    const double edge = origin + width * static_cast<double>(std::clamp<std::int64_t>(percentage, 0, 100)) / 100;
    const int trackAlpha = qRound(Metrics::trackAlpha * 255);
    CapsuleCount count;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            if (whollyInside(digits, x, y)) {
                ++count.digitPixels;
                if (alpha == 0) ++count.clearDigitPixels;
                continue;
            }
            if (!whollyInside(body, x, y) || !wellOutside(digits, x, y)) continue;
            // The track's alpha may be off by one through rounding; a filled pixel must be fully
            // opaque.
            const bool full = alpha == 255, track = std::abs(alpha - trackAlpha) <= 1;
            // The pixel covers x to x + 1, and half a pixel more is kept free on either side of
            // the edge. With the edge at 10.4, x = 8 counts as left and x = 11 as right, while 9
            // and 10 are skipped as possible blends.
            if (x + 1.5 < edge) {
                count.fullLeft += full;
                count.trackLeft += track;
            } else if (x - 0.5 > edge) {
                count.fullRight += full;
                count.trackRight += track;
            }
        }
    }
    return count;
}

TEST(BatteryGlyph, CapsuleFillsToTheLevelAndCutsOutTheDigits) {
    for (const double height : {12.0, 22.0, 48.0}) {
        for (const std::int64_t percentage : {0, 35, 100}) {
            const QImage image = capsule(percentage, height);
            keep(image, QStringLiteral("capsule-%1-%2").arg(height).arg(percentage));
            const CapsuleCount count = countCapsule(image, percentage, height);
            const auto label = ::testing::Message() << "height " << height << ", " << percentage << " %";
            EXPECT_GT(count.digitPixels, 0) << label;
            EXPECT_EQ(count.clearDigitPixels, count.digitPixels) << label;
            // No track may show before the edge and no filling after it. At 0 % the edge is the
            // left end of the body and at 100 % the right end, so one side has no pixels there,
            // and the checks below ask for pixels only on the sides that exist.
            EXPECT_EQ(count.trackLeft, 0) << label;
            EXPECT_EQ(count.fullRight, 0) << label;
            if (percentage == 0) {
                EXPECT_GT(count.trackRight, 0) << label;
            }
            if (percentage == 100) {
                EXPECT_GT(count.fullLeft, 0) << label;
            }
            if (percentage == 35) {
                EXPECT_GT(count.fullLeft, 0) << label;
                EXPECT_GT(count.trackRight, 0) << label;
            }
        }
    }
}

TEST(BatteryGlyph, CapsuleClampsLevelsOutsideTheRange) {
    // The whole images are compared, so the number shown has to be clamped as well as the filling.
    EXPECT_EQ(capsule(-5, 22), capsule(0, 22));
    EXPECT_EQ(capsule(130, 22), capsule(100, 22));
}

TEST(BatteryGlyph, NothingWithoutHeight) {
    for (const double height : {0.0, -3.0}) {
        QImage image = transparentCanvas(40, 20);
        QPainter painter(&image);
        HeadphoneBatteryGlyph::draw(painter, 50, Qt::red, testFont(), 2, 2, height);
        painter.end();
        EXPECT_EQ(image, transparentCanvas(40, 20)) << height;
    }
}

TEST(BatteryGlyph, DigitFontMatchesTheInkHeight) {
    for (const double height : {12.0, 22.0, 48.0}) {
        const QRectF ink = HeadphoneBatteryGlyph::textBounds(96, HeadphoneBatteryGlyph::digitFont(testFont(), height));
        // The tolerance grows with the size: at a height of 22 the ink may differ by 0.44 pixels.
        EXPECT_NEAR(ink.height(), Metrics::digitHeight * height, 0.02 * height) << height;
    }
}

TEST(BatteryGlyph, WideNumbersAreTightenedWithinTheLimit) {
    const QFont font = HeadphoneBatteryGlyph::digitFont(testFont(), 22);
    const QRectF natural = HeadphoneBatteryGlyph::textBounds(100, font);
    // The tightening limit is expressed in ems, so the font's point size is first resolved to
    // pixels.
    const double em = QRawFont::fromFont(font).pixelSize();
    struct Case {
        double boxWidth;
        double expectedWidth;
    };
    // Three digits have two gaps, and each may shrink by at most maximumTightening ems.
    const double limit = natural.width() - 2 * Metrics::maximumTightening * em;
    // The first box has room to spare, so the width stays natural. The second leaves 2 pixels too
    // little once the padding on both sides is taken off, so the digits give up exactly 2. The
    // third asks for more than the limit allows, and the tightening stops there.
    for (const Case& c : {Case{natural.width() + 10, natural.width()},
                          Case{natural.width() - 2 + 2 * Metrics::digitPadding * 22, natural.width() - 2},
                          Case{natural.width() / 2, limit}}) {
        const QPainterPath path = HeadphoneBatteryGlyph::digitsPath(100, font, QRectF(0, 0, c.boxWidth, 22));
        EXPECT_NEAR(path.boundingRect().width(), c.expectedWidth, 0.05) << c.boxWidth;
        // The ink stays centred in the box in all three cases, even when the number cannot shrink
        // enough.
        EXPECT_NEAR(path.boundingRect().center().x(), c.boxWidth / 2, 0.01) << c.boxWidth;
        EXPECT_NEAR(path.boundingRect().center().y(), 11, 0.01) << c.boxWidth;
    }
}

QImage ring(const std::vector<Level>& levels, const QRectF& rect, QSize canvas = {96, 96}) {
    QImage image = transparentCanvas(canvas.width(), canvas.height());
    QPainter painter(&image);
    // The colour depends on the percentage and not on the part, so a test picks its levels to tell
    // the arcs apart: 80 is blue, 35 green and the rest magenta. The numbers are black.
    const auto colorFor = [](std::int64_t percentage) {
        switch (percentage) {
            case 80: return QColor(0, 0, 255);
            case 35: return QColor(0, 255, 0);
            default: return QColor(255, 0, 255);
        }
    };
    const auto fontFor = [](double size) {
        QFont font = testFont();
        font.setPointSizeF(size);
        return font;
    };
    HeadphoneBatteryRingGlyph::draw(painter, levels, Qt::black, colorFor, fontFor, rect);
    painter.end();
    return image;
}

TEST(BatteryGlyph, RingPlacesEachPartOnItsSide) {
    const QImage image = ring({{Part::left, 80}, {Part::right, 35}, {Part::chargingCase, 60}}, QRectF(0, 0, 96, 96));
    keep(image, "ring-l80-r35-c60");
    int blue = 0, green = 0, magenta = 0, black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // This must come before the colour test: a transparent pixel also has colour bits of 0
            // and would be counted as black.
            if (qAlpha(pixel) != 255) continue;
            const QRgb colour = pixel & 0xffffff;
            if (colour == 0x0000ff) {
                ++blue;
                // The centre of the 96 pixel canvas is at 48, so left, right and lower half can be
                // told from the coordinates alone.
                EXPECT_LT(x, 48) << "left arc at " << x << "," << y;
            } else if (colour == 0x00ff00) {
                ++green;
                EXPECT_GE(x, 48) << "right arc at " << x << "," << y;
            } else if (colour == 0xff00ff) {
                ++magenta;
                EXPECT_GE(y, 48) << "case arc at " << x << "," << y;
            } else if (colour == 0) {
                ++black;
                EXPECT_LT(std::abs(x - 48), 24) << "number at " << x << "," << y;
                EXPECT_LT(std::abs(y - 48), 24) << "number at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(blue, 50);
    EXPECT_GT(green, 20);
    EXPECT_GT(magenta, 30);
    EXPECT_GT(black, 20);
}

TEST(BatteryGlyph, RingsThatDrawNothing) {
    const QImage empty = transparentCanvas(96, 96);
    // A single level makes no ring, whether it belongs to the case or to an earbud.
    EXPECT_EQ(ring({{Part::chargingCase, 60}}, QRectF(0, 0, 96, 96)), empty);
    EXPECT_EQ(ring({{Part::left, 60}}, QRectF(0, 0, 96, 96)), empty);
    EXPECT_EQ(ring({{Part::left, 80}, {Part::right, 35}}, QRectF(10, 10, 0, 60)), empty);
    EXPECT_EQ(ring({}, QRectF(0, 0, 96, 96)), empty);
}

// Checks the start angle and signed sweep of each arc. The angles grow clockwise from the right,
// with 90 at the bottom, which agrees with the case arc lying in the lower half above. The layouts
// leave gaps of 20 degrees: with three parts the left arc runs from 160 to 260 and the right one
// from 380, which is 20, back to 280.
TEST(BatteryGlyph, RingArcLayouts) {
    using HeadphoneBatteryRingGlyph::Arc;
    const Level left{Part::left, 80}, right{Part::right, 35}, headset{Part::headset, 70}, chargingCase{Part::chargingCase, 20};
    struct Case {
        std::vector<Level> levels;
        std::vector<Arc> arcs;
    };
    // A lone earbud beside the case takes the headset's arc, the case comes last whatever the
    // input order, and a headset level is dropped when both earbuds are present.
    const std::vector<Case> cases{
        {{left, right, chargingCase}, {{left, 160, 100}, {right, 380, -100}, {chargingCase, 140, -100}}},
        {{headset, chargingCase}, {{headset, 190, 160}, {chargingCase, 170, -160}}},
        {{chargingCase, right}, {{right, 190, 160}, {chargingCase, 170, -160}}},
        {{left, right}, {{left, 100, 160}, {right, 440, -160}}},
        {{left, right, headset}, {{left, 100, 160}, {right, 440, -160}}},
        {{headset}, {}},
        {{chargingCase}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(HeadphoneBatteryRingGlyph::arcs(c.levels), c.arcs) << c.levels.size();
}

TEST(BatteryGlyph, EmptyPartShowsOnlyItsTrack) {
    const QImage image = ring({{Part::left, 0}, {Part::right, 35}}, QRectF(0, 0, 96, 96));
    keep(image, "ring-l0-r35");
    // 0.16 times 255 is 40.8, rounded to 41, so alphas from 40 to 42 count as track.
    const int trackAlpha = qRound(0.16 * 255);
    int leftTrack = 0, leftFull = 0;
    for (int y = 0; y < 96; ++y) {
        // The first 20 columns hold neither the right arc nor the number, which stays within 24
        // pixels of the centre.
        for (int x = 0; x < 20; ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            leftFull += alpha == 255;
            leftTrack += std::abs(alpha - trackAlpha) <= 1;
        }
    }
    EXPECT_EQ(leftFull, 0);
    EXPECT_GT(leftTrack, 50);
}

}  // namespace
}  // namespace hushtally
