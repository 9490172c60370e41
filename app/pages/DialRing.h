#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace hushtally {

// The timeline dial's ring: a faint full track and one round-capped arc per listening stretch,
// midnight at the top, clockwise, centred in the item. Painted with antialiasing into the item's own
// texture rather than drawn as shapes in a multisampled layer: the first such layer makes software
// GL stall a frame for a tenth of a second.
class DialRing : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Maps with "from" and "to" (fractions of the day) and "color".
    Q_PROPERTY(QVariantList arcs READ arcs WRITE setArcs NOTIFY changed)
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor NOTIFY changed)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY changed)

public:
    explicit DialRing(QQuickItem* parent = nullptr);

    QVariantList arcs() const { return arcs_; }
    void setArcs(const QVariantList& arcs);
    QColor trackColor() const { return trackColor_; }
    void setTrackColor(const QColor& color);
    double radius() const { return radius_; }
    void setRadius(double radius);
    double strokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(double width);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QVariantList arcs_;
    QColor trackColor_ = Qt::transparent;
    double radius_ = 0;
    double strokeWidth_ = 1;
};

}  // namespace hushtally
