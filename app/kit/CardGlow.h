#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace hushtally {

// A headphone card's glow: two radial gradients from below the lower edge, fading to clear, filling
// the card's rounded rectangle. Painted with antialiasing into the item's own texture rather than
// drawn as a shape in a multisampled layer: the first such layer makes software GL stall a frame
// for a tenth of a second.
class CardGlow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY changed)
    Q_PROPERTY(QColor highlight READ highlight WRITE setHighlight NOTIFY changed)

public:
    explicit CardGlow(QQuickItem* parent = nullptr);

    QColor tint() const { return tint_; }
    void setTint(const QColor& tint);
    QColor highlight() const { return highlight_; }
    void setHighlight(const QColor& highlight);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QColor tint_ = Qt::transparent;
    QColor highlight_ = Qt::transparent;
};

}  // namespace hushtally
