#pragma once

#include "monitoring/HeadphoneBattery.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

// The capsule battery drawn beside a headphone name: a rounded body filled to the level, a small nub,
// and the percentage cut out of the body as transparent digits. The knockout clears whatever the
// painter's device holds, so callers paint into a transparent layer of the badge's own.
namespace hushtally::HeadphoneBatteryGlyph {

// Proportions shared by the badges and their callers; lengths are fractions of the capsule height.
namespace Metrics {
inline constexpr double bodyAspect = 1.83;
inline constexpr double cornerRadius = 0.32;
inline constexpr double terminalWidth = 0.15;
inline constexpr double terminalHeight = 0.36;
inline constexpr double terminalGap = 0.045;
inline constexpr double trackAlpha = 0.53;
inline constexpr double digitHeight = 0.63;  // ink height of the digits, for sizing the caller's font
inline constexpr double digitInset = 0.09;   // taken off the body's width for the digit box
inline constexpr double digitPadding = 0.04; // per side, of the digit box height, when tightening
inline constexpr double maximumTightening = 0.08;  // of the font's size, per gap
inline constexpr std::int64_t lowPercentage = 20;

constexpr double bodyWidth(double height) { return bodyAspect * height; }
constexpr double totalWidth(double height) { return bodyWidth(height) + (terminalWidth + terminalGap) * height; }
}  // namespace Metrics

// The ink bounds of the number's decimal text in the font, with `kern` extra pixels between letters.
QRectF textBounds(std::int64_t number, const QFont& font, double kern = 0);

// The caller's digit font scaled so that the ink of "96" is `digitHeight` of the capsule height.
QFont digitFont(const QFont& base, double capsuleHeight);

// The outline of the number centred in the box, tightened (never beyond `maximumTightening`) when it
// is wider than the box allows. Empty when the font gives no ink.
QPainterPath digitsPath(std::int64_t number, const QFont& font, const QRectF& box);

// One capsule with its top-left corner at (x, y). Nothing for a height that is not positive;
// percentages outside 0…100 are clamped.
void draw(QPainter& painter, std::int64_t percentage, const QColor& color, const QFont& font, double x, double y,
          double height);

}  // namespace hushtally::HeadphoneBatteryGlyph

// Up to three arc gauges on one circle (left bud, right bud, charging case) with the lowest bud level
// as a number in the middle.
namespace hushtally::HeadphoneBatteryRingGlyph {

using ColorProvider = std::function<QColor(std::int64_t percentage)>;
using FontProvider = std::function<QFont(double size)>;

// One arc: start and signed sweep in degrees, angles growing clockwise on screen (y down).
struct Arc {
    HeadphoneBattery::Level level;
    double start = 0;
    double sweep = 0;

    friend bool operator==(const Arc&, const Arc&) = default;
};

// The arcs the levels give; none when no layout fits (then nothing at all is drawn).
std::vector<Arc> arcs(const std::vector<HeadphoneBattery::Level>& levels);

void draw(QPainter& painter, const std::vector<HeadphoneBattery::Level>& levels, const QColor& textColor,
          const ColorProvider& colorFor, const FontProvider& fontFor, const QRectF& rect);

}  // namespace hushtally::HeadphoneBatteryRingGlyph
