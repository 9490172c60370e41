/*
 * Draws a circular track with coloured arcs on top of it. The setters store a new value and emit
 * one shared signal, which the constructor ties to a repaint request, so paint() works from the
 * fields as they stand when Qt next draws the item. A setter given an equal value does nothing,
 * which spares the repaint.
 */
#include "pages/DialRing.h"

#include <QPainter>
#include <QPainterPath>

namespace hushtally {

DialRing::DialRing(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &DialRing::changed, this, [this] { QQuickPaintedItem::update(); });
}

void DialRing::setArcs(const QVariantList& arcs) {
    if (arcs == arcs_) return;
    arcs_ = arcs;
    emit changed();
}

void DialRing::setTrackColor(const QColor& color) {
    if (color == trackColor_) return;
    trackColor_ = color;
    emit changed();
}

void DialRing::setRadius(double radius) {
    if (radius == radius_) return;
    radius_ = radius;
    emit changed();
}

void DialRing::setStrokeWidth(double width) {
    if (width == strokeWidth_) return;
    strokeWidth_ = width;
    emit changed();
}

void DialRing::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2, height() / 2);
    // The radius reaches the middle of the stroke, so half of the stroke width lies outside it.
    const QRectF circle(centre.x() - radius_, centre.y() - radius_, 2 * radius_, 2 * radius_);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(trackColor_, strokeWidth_, Qt::SolidLine, Qt::FlatCap));
    painter->drawEllipse(circle);
    for (const QVariant& entry : arcs_) {
        const QVariantMap arc = entry.toMap();
        const double from = arc.value(QStringLiteral("from")).toDouble();
        const double to = arc.value(QStringLiteral("to")).toDouble();
        // The painter's angles run counter-clockwise from three o'clock; the dial's run clockwise from twelve.
        QPainterPath path;
        // An arc from 0.25 to 0.5 starts at 90 - 90 = 0 degrees, three o'clock, and sweeps -90
        // degrees, down to six o'clock.
        path.arcMoveTo(circle, 90 - from * 360);
        path.arcTo(circle, 90 - from * 360, -(to - from) * 360);
        painter->setPen(QPen(arc.value(QStringLiteral("color")).value<QColor>(), strokeWidth_, Qt::SolidLine, Qt::RoundCap));
        painter->drawPath(path);
    }
}

}  // namespace hushtally
