#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace hushtally {

// The widgets' backdrop, painted rather than blended so that the software renderer draws it whole:
// a vertical gradient with a glow from the top-leading corner and one from the bottom-trailing corner.
class AuraPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor topColor MEMBER top_ NOTIFY colorsChanged)
    Q_PROPERTY(QColor bottomColor MEMBER bottom_ NOTIFY colorsChanged)
    Q_PROPERTY(QColor upperGlow MEMBER upperGlow_ NOTIFY colorsChanged)
    Q_PROPERTY(QColor lowerGlow MEMBER lowerGlow_ NOTIFY colorsChanged)
    // Above 0, the backdrop is clipped to a rounded rectangle (a card on the widget).
    Q_PROPERTY(double cornerRadius MEMBER cornerRadius_ NOTIFY colorsChanged)

public:
    explicit AuraPainter(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void colorsChanged();

private:
    QColor top_;
    QColor bottom_;
    QColor upperGlow_;
    QColor lowerGlow_;
    double cornerRadius_ = 0;
};

}  // namespace hushtally
