/*
 * Paints two battery pictures as vector paths: a capsule with the percentage cut out of it, and a
 * ring of arcs with the lowest bud level in the middle. Text becomes an outline first, so it can
 * be measured by its ink, tightened, centred and then either cleared from the capsule or filled
 * into the ring. The ring borrows the capsule's text helpers and asks its caller for colours by
 * percentage and fonts by size. Both draw functions restore the painter's state when they finish.
 */
#include "monitoring/glyphs/HeadphoneBatteryGlyph.h"

#include <QPainter>
#include <QRawFont>
#include <QString>

#include <algorithm>
#include <cmath>

namespace hushtally::HeadphoneBatteryGlyph {
namespace {

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// The font's em size in pixels, whether it was sized in points or in pixels.
double emPixels(const QFont& font) {
    const double size = QRawFont::fromFont(font).pixelSize();
    if (size > 0) return size;
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

// The baseline lies at y = 0, so callers place the path by its ink bounds. The letter spacing
// changes this function's own copy of the font.
QPainterPath textPath(const QString& text, QFont font, double kern) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

bool hasInk(const QRectF& bounds) { return !bounds.isNull() && bounds.width() > 0 && bounds.height() > 0; }

// The number's outline at the origin, tightened to fit the box; the digits are laid out from the
// font's own advances, so kerning only ever closes the gaps.
QPainterPath fittedTextPath(std::int64_t number, const QFont& font, const QRectF& box) {
    const QString text = QString::number(number);
    QPainterPath path = textPath(text, font, 0);
    const QRectF bounds = path.boundingRect();
    if (!hasInk(bounds)) return {};
    if (text.size() > 1) {
        const double available = box.width() - 2 * Metrics::digitPadding * box.height();
        if (available > 0 && bounds.width() > available) {
            // For a capsule height of 20 the box is 34.8 wide, which leaves 33.2 after padding.
            // Ink 36 wide for "100" asks for (33.2 - 36) / 2 = -1.4 per gap; with an em of 16 the
            // limit is -1.28. Both values are negative, so max picks the gentler one, -1.28.
            const double kern = std::max((available - bounds.width()) / static_cast<double>(text.size() - 1),
                                         -Metrics::maximumTightening * emPixels(font));
            path = textPath(text, font, kern);
        }
    }
    return path;
}

}  // namespace

QRectF textBounds(std::int64_t number, const QFont& font, double kern) {
    return textPath(QString::number(number), font, kern).boundingRect();
}

QFont digitFont(const QFont& base, double capsuleHeight) {
    const QRectF ink = textBounds(96, base);
    if (!hasInk(ink) || capsuleHeight <= 0) return base;
    QFont font = base;
    // Ink height grows in step with the font size: a 10 pt base whose "96" is 7 high becomes 10 *
    // 0.63 * 20 / 7 = 18 pt for a capsule of 20.
    font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * Metrics::digitHeight * capsuleHeight / ink.height()
                                             : Metrics::digitHeight * capsuleHeight);
    return font;
}

QPainterPath digitsPath(std::int64_t number, const QFont& font, const QRectF& box) {
    QPainterPath path = fittedTextPath(number, font, box);
    const QRectF bounds = path.boundingRect();
    if (!hasInk(bounds)) return {};
    return path.translated(box.center() - bounds.center());
}

void draw(QPainter& painter, std::int64_t percentage, const QColor& color, const QFont& font, double x, double y,
          double height) {
    const double width = Metrics::bodyWidth(height);
    // Written as negated comparisons so that NaN is turned away too.
    if (!(height > 0) || !(width > 0)) return;
    const double level = static_cast<double>(std::clamp<std::int64_t>(percentage, 0, 100));
    const QColor track = withAlpha(color, Metrics::trackAlpha);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QPainterPath body;
    body.addRoundedRect(QRectF(x, y, width, height), Metrics::cornerRadius * height, Metrics::cornerRadius * height);
    painter.fillPath(body, track);
    if (level > 0) {
        // The level replaces the track rather than blending over it.
        QPainterPath filled;
        filled.addRect(QRectF(x, y, level * width / 100, height));
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillPath(body.intersected(filled), color);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    const QRectF nub(x + width + Metrics::terminalGap * height, y + (height - Metrics::terminalHeight * height) / 2,
                     Metrics::terminalWidth * height, Metrics::terminalHeight * height);
    QPainterPath nubEllipse;
    // The ellipse is twice as wide as the nub and centred on its left edge, so the clip leaves the
    // right half: flat towards the body, round outside.
    nubEllipse.addEllipse(QRectF(nub.left() - nub.width(), nub.top(), 2 * nub.width(), nub.height()));
    QPainterPath nubClip;
    nubClip.addRect(nub);
    painter.fillPath(nubEllipse.intersected(nubClip), track);

    const QPainterPath digits =
        digitsPath(static_cast<std::int64_t>(level), font, QRectF(x, y, width - Metrics::digitInset * height, height));
    if (!digits.isEmpty()) {
        // Clear removes what is there and takes just the shape from the fill, so the black is not
        // seen. It comes last because the digits must go through the track and the level alike.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillPath(digits, Qt::black);
    }
    painter.restore();
}

}  // namespace hushtally::HeadphoneBatteryGlyph

namespace hushtally::HeadphoneBatteryRingGlyph {
namespace {

using HeadphoneBattery::Level;
using HeadphoneBattery::Part;

constexpr double lineWidthRatio = 0.085;
constexpr double insetRatio = 0.04;
constexpr double trackAlpha = 0.16;
constexpr double minimumTextSize = 6;
constexpr double numberSpan = 0.55;  // of the ring's inner diameter

// The result points into the given vector and is null when the part is absent; of duplicates the
// first counts.
const Level* firstOf(const std::vector<Level>& levels, Part part) {
    const auto found = std::ranges::find(levels, part, &Level::part);
    return found == levels.end() ? nullptr : &*found;
}

std::optional<std::int64_t> lowestBud(const std::vector<Level>& levels) {
    std::optional<std::int64_t> lowest;
    for (const Level& level : levels) {
        if (level.part == Part::chargingCase) continue;
        lowest = lowest ? std::min(*lowest, level.percentage) : level.percentage;
    }
    return lowest;
}

// A path along the arc; Qt counts angles counter-clockwise on screen, the layout clockwise.
QPainterPath arcPath(const QRectF& circle, double start, double sweep) {
    QPainterPath path;
    path.arcMoveTo(circle, -start);
    path.arcTo(circle, -start, -sweep);
    return path;
}

// The centre moved onto a whole device pixel, so the digits do not blur.
QPointF pixelAligned(const QPainter& painter, QPointF centre) {
    const QTransform& transform = painter.deviceTransform();
    // A transform that cannot be inverted leaves the centre as it is. At a scale of 2, 10.3 maps
    // to 20.6, rounds to 21 and comes back as 10.5.
    if (std::abs(transform.determinant()) <= 0.0001) return centre;
    const QPointF device = transform.map(centre);
    return transform.inverted().map(QPointF(std::round(device.x()), std::round(device.y())));
}

}  // namespace

std::vector<Arc> arcs(const std::vector<Level>& levels) {
    const Level* left = firstOf(levels, Part::left);
    const Level* right = firstOf(levels, Part::right);
    const Level* chargingCase = firstOf(levels, Part::chargingCase);
    if (chargingCase && left && right) {
        // The sweeps of 100 degrees leave three gaps of 20: left runs from 160 to 260 and right
        // from 380 (that is, 20) back to 280, both climbing towards the top, while the case runs
        // from 140 back to 40 along the bottom.
        return {{*left, 160, 100}, {*right, 380, -100}, {*chargingCase, 140, -100}};
    }
    if (chargingCase) {
        // Without both buds, the first level that is not the case takes the upper arc and the case
        // the lower one, both filling from the left.
        const auto other = std::ranges::find_if(levels, [](const Level& level) { return level.part != Part::chargingCase; });
        if (other == levels.end()) return {};
        return {{*other, 190, 160}, {*chargingCase, 170, -160}};
    }
    if (left && right) return {{*left, 100, 160}, {*right, 440, -160}};
    return {};
}

void draw(QPainter& painter, const std::vector<Level>& levels, const QColor& textColor, const ColorProvider& colorFor,
          const FontProvider& fontFor, const QRectF& rect) {
    const double size = std::min(rect.width(), rect.height());
    if (!(size > 0)) return;
    const auto shown = lowestBud(levels);
    const std::vector<Arc> layout = arcs(levels);
    if (!shown || layout.empty()) return;

    const QPointF centre = rect.center();
    const double lineWidth = lineWidthRatio * size;
    const double radius = (size - lineWidth) / 2 - insetRatio * size;
    // For a size of 100 the line is 8.5 wide and the radius 41.75, so the stroke's outer edge lies
    // at 46, inside the rectangle by 4.
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const Arc& arc : layout) {
        const QColor color = colorFor(arc.level.percentage);
        QColor track = color;
        track.setAlphaF(static_cast<float>(trackAlpha));
        painter.setPen(QPen(track, lineWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(arcPath(circle, arc.start, arc.sweep));
        // At zero the stroke is skipped, since its round cap would still show a dot; above 100 the
        // arc stops at its full sweep.
        if (arc.level.percentage > 0) {
            const double part = static_cast<double>(std::min<std::int64_t>(arc.level.percentage, 100)) / 100;
            painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap));
            painter.drawPath(arcPath(circle, arc.start, arc.sweep * part));
        }
    }

    const double measureSize = std::max(0.3 * size, minimumTextSize);
    // Measures at a trial size and scales in proportion. For a size of 100 the trial is 30 and the
    // ring's inner diameter 75, so the number should span 41.25; ink 33 wide at the trial gives 30
    // * 41.25 / 33 = 37.5.
    const double measuredWidth = HeadphoneBatteryGlyph::textBounds(*shown, fontFor(measureSize)).width();
    const double textSize =
        measuredWidth > 0
            ? std::max(measureSize * 2 * numberSpan * (radius - lineWidth / 2) / measuredWidth, minimumTextSize)
            : measureSize;
    const QPainterPath number = HeadphoneBatteryGlyph::fittedTextPath(*shown, fontFor(textSize), rect);
    const QRectF bounds = number.boundingRect();
    if (!number.isEmpty() && bounds.width() > 0 && bounds.height() > 0) {
        const QPointF aligned = pixelAligned(painter, centre);
        painter.setPen(Qt::NoPen);
        painter.fillPath(number.translated(aligned - bounds.center()), textColor);
    }
    painter.restore();
}

}  // namespace hushtally::HeadphoneBatteryRingGlyph
