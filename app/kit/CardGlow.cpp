/*
 * Paints two coloured glows into a rounded card area. Setting either colour emits the change
 * signal, which the constructor ties to a repaint, so the setters need not ask for one themselves.
 */
#include "kit/CardGlow.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace hushtally {
namespace {

constexpr double cornerRadius = 24;

void fillGlow(QPainter* painter, const QPainterPath& area, QPointF centre, double reach, const QColor& color) {
    QRadialGradient gradient(centre, reach);
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, Qt::transparent);
    painter->fillPath(area, gradient);
}

}  // namespace

CardGlow::CardGlow(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // The lambda calls update with its default empty rectangle, which repaints the whole item.
    connect(this, &CardGlow::changed, this, [this] { QQuickPaintedItem::update(); });
}

void CardGlow::setTint(const QColor& tint) {
    if (tint == tint_) return;
    tint_ = tint;
    emit changed();
}

void CardGlow::setHighlight(const QColor& highlight) {
    if (highlight == highlight_) return;
    highlight_ = highlight;
    emit changed();
}

void CardGlow::paint(QPainter* painter) {
    const double w = width();
    const double h = height();
    // Half the shorter side limits the radius: a card 40 high gets corners of 20.
    const double corner = std::min({cornerRadius, w / 2, h / 2});
    QPainterPath area;
    area.addRoundedRect(QRectF(0, 0, w, h), corner, corner);
    painter->setRenderHint(QPainter::Antialiasing);
    // The highlight goes second, on top of the tint. At a height of 200 the tint is centred at 216
    // and reaches up to 11, the highlight only to 154.
    fillGlow(painter, area, {w * 0.68, h * 1.08}, 205, tint_);
    fillGlow(painter, area, {w * 0.62, h * 1.17}, 80, highlight_);
}

}  // namespace hushtally
