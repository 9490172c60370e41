/*
 * Turns battery levels, a stale flag, a style name and a tint into a painted badge. Each setter
 * ignores an equal value and otherwise goes through the private update(), which recomputes the
 * implicit size, sets the opacity, emits the shared change signal and schedules a repaint. Sizing
 * and painting both derive their layout from the same stored values, so the two passes must use
 * the same fonts, gaps and glyph widths, or the badge would be cut off or padded.
 */
#include "kit/MacBatteryBadge.h"

#include "kit/BatteryBadge.h"
#include "kit/MacTheme.h"
#include "monitoring/glyphs/HeadphoneBatteryGlyph.h"

#include <QFontMetricsF>
#include <QPainter>

namespace hushtally {
namespace {

constexpr double levelSpacing = 4;
constexpr double labelSpacing = 3;

HeadphoneBatteryDisplay::State stateOf(const QVariantList& levels, bool stale) {
    return HeadphoneBatteryDisplay::State{BatteryBadge::fromVariant(levels), stale};
}

// A name that matches no style falls back to capsules instead of failing, so QML may pass any
// string.
HeadphoneBatteryDisplay::Style styleOf(const QString& style) {
    return HeadphoneBatteryDisplay::styleFromRawValue(style.toStdString()).value_or(HeadphoneBatteryDisplay::Style::capsules);
}

QFont labelFont() { return MacTheme::font(10, QFont::Medium); }

// Must add up the same advances as paint(). A gap goes only between capsules: two unlabelled ones
// of width w give 2w + 4. Without capsules both width and height are 0, so the badge takes no
// room.
QSizeF naturalSize(const BatteryBadge::Layout& layout) {
    if (layout.ring) return {BatteryBadge::ringSize, BatteryBadge::ringSize};
    const double height = BatteryBadge::capsuleHeight();
    const QFontMetricsF metrics(labelFont());
    double width = 0;
    for (const auto& capsule : layout.capsules) {
        if (width > 0) width += levelSpacing;
        if (capsule.label) width += metrics.horizontalAdvance(*capsule.label) + labelSpacing;
        width += HeadphoneBatteryGlyph::Metrics::totalWidth(height);
    }
    return {width, layout.capsules.empty() ? 0 : std::max(height, metrics.height())};
}

}  // namespace

MacBatteryBadge::MacBatteryBadge(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setFillColor(Qt::transparent);
}

// Hides the base class's update(), so a call from within this class lands here; the qualified call
// at the end is what schedules the repaint. Fading the whole item when stale leaves paint() free
// of any opacity handling.
void MacBatteryBadge::update() {
    const QSizeF size = naturalSize(BatteryBadge::layout(stateOf(levels_, stale_), styleOf(style_), tint_));
    setImplicitSize(size.width(), size.height());
    setOpacity(stale_ ? BatteryBadge::staleOpacity : 1);
    emit changed();
    QQuickPaintedItem::update();
}

void MacBatteryBadge::setLevels(const QVariantList& levels) {
    if (levels == levels_) return;
    levels_ = levels;
    update();
}

void MacBatteryBadge::setStale(bool stale) {
    if (stale == stale_) return;
    stale_ = stale;
    update();
}

void MacBatteryBadge::setStyle(const QString& style) {
    if (style == style_) return;
    style_ = style;
    update();
}

void MacBatteryBadge::setTint(const QColor& tint) {
    if (tint == tint_) return;
    tint_ = tint;
    update();
}

// No text for the levels becomes an empty string.
QString MacBatteryBadge::accessibleText() const {
    return HeadphoneBatteryDisplay::levelsText(BatteryBadge::fromVariant(levels_), stale_).value_or(QString());
}

void MacBatteryBadge::paint(QPainter* painter) {
    const auto state = stateOf(levels_, stale_);
    const auto layout = BatteryBadge::layout(state, styleOf(style_), tint_);
    painter->setRenderHint(QPainter::Antialiasing);
    if (layout.ring) {
        // The ring keeps its fixed size and is centred, even when the item has been made larger
        // than its implicit size.
        const QRectF canvas((width() - BatteryBadge::ringSize) / 2, (height() - BatteryBadge::ringSize) / 2,
                            BatteryBadge::ringSize, BatteryBadge::ringSize);
        HeadphoneBatteryRingGlyph::draw(
            *painter, state.levels, tint_,
            [&](std::int64_t percentage) {
                // The callback receives only a percentage, so a fixed part completes the level
                // that levelColor expects.
                return BatteryBadge::levelColor({HeadphoneBattery::Part::left, percentage}, stale_, tint_);
            },
            [](double size) { return BatteryBadge::digitFontOfSize(size); }, canvas);
        return;
    }
    const double capsuleHeight = BatteryBadge::capsuleHeight();
    const QFont digits = BatteryBadge::digitFont(capsuleHeight);
    const QFont label = labelFont();
    const QFontMetricsF metrics(label);
    const double middle = height() / 2;
    double x = 0;
    for (const auto& capsule : layout.capsules) {
        if (capsule.label) {
            painter->setFont(label);
            painter->setPen(tint_);
            // Centres the text's ascent and descent on the middle line: with ascent 10, descent 2
            // and middle 8 the baseline is 12, and the text spans 2 to 14.
            const double baseline = middle + (metrics.ascent() - metrics.descent()) / 2;
            painter->drawText(QPointF(x, baseline), *capsule.label);
            x += metrics.horizontalAdvance(*capsule.label) + labelSpacing;
        }
        HeadphoneBatteryGlyph::draw(*painter, capsule.level.percentage, capsule.color, digits, x,
                                    middle - capsuleHeight / 2, capsuleHeight);
        // The gap after the last capsule only moves x and draws nothing, so it does not matter
        // that naturalSize() leaves it out.
        x += HeadphoneBatteryGlyph::Metrics::totalWidth(capsuleHeight) + levelSpacing;
    }
}

}  // namespace hushtally
