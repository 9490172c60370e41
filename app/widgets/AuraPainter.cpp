/*
 * Fills the item with a vertical gradient, then lays two radial glows over it from opposite
 * corners. The rounded clip, when there is one, is set first so that it bounds the gradient and
 * both glows. Changing any property emits colorsChanged, which schedules the repaint.
 */
#include "widgets/AuraPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace hushtally {
namespace {

constexpr double upperRadius = 210;
constexpr double lowerRadius = 230;

QColor clear(QColor color) {
    color.setAlpha(0);
    return color;
}

void paintGlow(QPainter* painter, const QRectF& area, QPointF centre, double radius, const QColor& color) {
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, color);
    // Past the radius the gradient keeps its last stop, fully transparent here, so filling the
    // whole area leaves the base untouched out there.
    glow.setColorAt(1, clear(color));
    painter->fillRect(area, glow);
}

}  // namespace

AuraPainter::AuraPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &AuraPainter::colorsChanged, this, [this] { update(); });
}

void AuraPainter::paint(QPainter* painter) {
    const QRectF area(0, 0, width(), height());
    if (cornerRadius_ > 0) {
        QPainterPath card;
        card.addRoundedRect(area, cornerRadius_, cornerRadius_);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipPath(card);
    }
    QLinearGradient base(area.topLeft(), area.bottomLeft());
    base.setColorAt(0, top_);
    base.setColorAt(1, bottom_);
    painter->fillRect(area, base);
    paintGlow(painter, area, area.topLeft(), upperRadius, upperGlow_);
    paintGlow(painter, area, area.bottomRight(), lowerRadius, lowerGlow_);
}

}  // namespace hushtally
