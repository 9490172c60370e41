#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where fixed-size canvases go in the space a widget is given.
namespace hushtally::WidgetGeometry {

// A canvas drawn at its design size and scaled uniformly to fit: never cropped, centred on the free
// axis. `origin` is the scaled canvas's top-left corner in the available space.
struct ScaledCanvas {
    double scale = 1;
    QPointF origin;
    friend bool operator==(const ScaledCanvas&, const ScaledCanvas&) = default;
};

ScaledCanvas scaledCanvas(QSizeF design, QSizeF available);

}  // namespace hushtally::WidgetGeometry
