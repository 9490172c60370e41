/*
 * Fits a fixed design into the available space with one uniform scale.
 */
#include "widgets/WidgetGeometry.h"

#include <algorithm>

namespace hushtally::WidgetGeometry {

ScaledCanvas scaledCanvas(QSizeF design, QSizeF available) {
    if (design.width() <= 0 || design.height() <= 0) return {};
    // The tighter axis decides: 100 × 100 in 300 × 200 gives scale 2 and origin (50, 0).
    const double scale = std::max(0.0, std::min(available.width() / design.width(), available.height() / design.height()));
    return ScaledCanvas{scale, QPointF((available.width() - design.width() * scale) / 2,
                                       (available.height() - design.height() * scale) / 2)};
}

}  // namespace hushtally::WidgetGeometry
