#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace hushtally {

// One picture fitted into the item keeping its aspect ratio, or filling it (cropped) with
// `aspectFill`; painted so that the software renderer draws it whole. Draws nothing without one.
// The picture is the QImage under `key` in the view's content, taken in C++ (QML never holds it).
class PicturePainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* view MEMBER view_ NOTIFY changed)
    Q_PROPERTY(QString key MEMBER key_ NOTIFY changed)
    Q_PROPERTY(bool aspectFill MEMBER aspectFill_ NOTIFY changed)

public:
    explicit PicturePainter(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QObject* view_ = nullptr;
    QString key_;
    bool aspectFill_ = false;
};

// The today band's row of tilted pictures in one item: each distinct picture is drawn from its one
// decoded image however many slots repeat it, so a band of many headphones costs one pass over them.
class BandPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The view whose content lists one QImage per headphone under "pictures" (a null image for the
    // symbol).
    Q_PROPERTY(QObject* view MEMBER view_ NOTIFY changed)
    Q_PROPERTY(QColor symbolColor MEMBER symbolColor_ NOTIFY changed)
    Q_PROPERTY(QColor shadowColor MEMBER shadowColor_ NOTIFY changed)

public:
    explicit BandPainter(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QObject* view_ = nullptr;
    QColor symbolColor_;
    QColor shadowColor_;
};

// A radial glow from `color` to clear, centred at a unit point of the item (0,0 top-leading).
class RadialGlow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER color_ NOTIFY changed)
    Q_PROPERTY(QPointF center MEMBER center_ NOTIFY changed)
    Q_PROPERTY(double startRadius MEMBER startRadius_ NOTIFY changed)
    Q_PROPERTY(double endRadius MEMBER endRadius_ NOTIFY changed)

public:
    explicit RadialGlow(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QColor color_;
    QPointF center_;
    double startRadius_ = 0;
    double endRadius_ = 100;
};

// A linear gradient from the top-leading to the bottom-trailing corner.
class DiagonalGradient : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor from MEMBER from_ NOTIFY changed)
    Q_PROPERTY(QColor to MEMBER to_ NOTIFY changed)

public:
    explicit DiagonalGradient(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QColor from_;
    QColor to_;
};

}  // namespace hushtally
