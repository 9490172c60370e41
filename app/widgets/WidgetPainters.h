#pragma once

#include "widgets/WidgetViewModel.h"

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The painted pieces of the month, listening card, ranking and level dial widgets: what Qt Quick's
// software renderer cannot blend or blur itself is drawn here with QPainter, from values the models
// decided.
namespace hushtally {

// One of a model's decoded pictures, by its number, fitted into the item keeping its aspect ratio
// and smoothly scaled. The picture stays in C++: a QImage does not survive the trip through QML's
// lists and maps.
class WidgetPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(hushtally::WidgetViewModel* view MEMBER view_ NOTIFY changed)
    Q_PROPERTY(int index MEMBER index_ NOTIFY changed)

public:
    explicit WidgetPicture(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    WidgetViewModel* view_ = nullptr;
    int index_ = -1;
};

// The month card's square grid: lines every 34 points from the top-left corner.
class MonthGridPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor lineColor MEMBER lineColor_ NOTIFY changed)

public:
    explicit MonthGridPainter(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QColor lineColor_;
};

// The listening card's face: in full colour a gradient, two blurred glows and the grain laid over
// them with the overlay blend; otherwise only an outline inside the card's edge.
class WalletFacePainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool fullColor MEMBER fullColor_ NOTIFY changed)
    Q_PROPERTY(double cornerRadius MEMBER cornerRadius_ NOTIFY changed)
    Q_PROPERTY(QColor faceStart MEMBER faceStart_ NOTIFY changed)
    Q_PROPERTY(QColor faceEnd MEMBER faceEnd_ NOTIFY changed)
    Q_PROPERTY(QColor glow MEMBER glow_ NOTIFY changed)
    Q_PROPERTY(QColor deepGlow MEMBER deepGlow_ NOTIFY changed)
    Q_PROPERTY(QColor grain MEMBER grain_ NOTIFY changed)
    Q_PROPERTY(QColor outline MEMBER outline_ NOTIFY changed)

public:
    explicit WalletFacePainter(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    bool fullColor_ = true;
    double cornerRadius_ = 20;
    QColor faceStart_;
    QColor faceEnd_;
    QColor glow_;
    QColor deepGlow_;
    QColor grain_;
    QColor outline_;
};

// The level dial: arc, ticks, labels and the needle over them, in that order.
class TunerDialPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double level MEMBER level_ NOTIFY changed)
    Q_PROPERTY(QColor textColor MEMBER text_ NOTIFY changed)
    Q_PROPERTY(QColor labelColor MEMBER label_ NOTIFY changed)
    Q_PROPERTY(QColor inkColor MEMBER ink_ NOTIFY changed)
    Q_PROPERTY(double labelPointSize MEMBER labelPointSize_ NOTIFY changed)

public:
    explicit TunerDialPainter(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    double level_ = 0;
    QColor text_;
    QColor label_;
    QColor ink_;
    double labelPointSize_ = 5.6;
};

// A rounded card's soft shadow, blurred, inside the item's margins.
class CardShadowPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER color_ NOTIFY changed)
    Q_PROPERTY(double cornerRadius MEMBER cornerRadius_ NOTIFY changed)
    Q_PROPERTY(double blurRadius MEMBER blurRadius_ NOTIFY changed)
    Q_PROPERTY(double offsetY MEMBER offsetY_ NOTIFY changed)
    Q_PROPERTY(double margin MEMBER margin_ NOTIFY changed)

public:
    explicit CardShadowPainter(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QColor color_;
    double cornerRadius_ = 24;
    double blurRadius_ = 7;
    double offsetY_ = 3;
    double margin_ = 0;
};

// A ranking row's bar: the full track and the fill over it, as wide as the ranking's rule makes it.
class RankingBarPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double week MEMBER week_ NOTIFY changed)
    Q_PROPERTY(double peak MEMBER peak_ NOTIFY changed)
    Q_PROPERTY(QColor track MEMBER track_ NOTIFY changed)
    Q_PROPERTY(QColor fillStart MEMBER fillStart_ NOTIFY changed)
    Q_PROPERTY(QColor fillEnd MEMBER fillEnd_ NOTIFY changed)

public:
    explicit RankingBarPainter(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    double week_ = 0;
    double peak_ = 1;
    QColor track_;
    QColor fillStart_;
    QColor fillEnd_;
};

// The level readout's panel: in full colour a diagonal gradient with a sheen from the top-leading
// corner, then a border inside the edge in every mode.
class TunerPanelPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool fullColor MEMBER fullColor_ NOTIFY changed)
    Q_PROPERTY(double cornerRadius MEMBER cornerRadius_ NOTIFY changed)
    Q_PROPERTY(QColor faceStart MEMBER faceStart_ NOTIFY changed)
    Q_PROPERTY(QColor faceEnd MEMBER faceEnd_ NOTIFY changed)
    Q_PROPERTY(QColor sheen MEMBER sheen_ NOTIFY changed)
    Q_PROPERTY(QColor border MEMBER border_ NOTIFY changed)

public:
    explicit TunerPanelPainter(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    bool fullColor_ = true;
    double cornerRadius_ = 17;
    QColor faceStart_;
    QColor faceEnd_;
    QColor sheen_;
    QColor border_;
};

// A Gaussian-like blur of `radius` points: three box passes on a copy scaled down to a quarter, then
// scaled back; soft glows and shadows need no more.
QImage blurred(const QImage& image, double radius);

}  // namespace hushtally
