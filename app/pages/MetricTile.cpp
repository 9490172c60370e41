/*
 * Flattens a metric tile into a map of named values for QML.
 */
#include "pages/MetricTile.h"

#include "kit/MacTheme.h"
#include "platform/SymbolNames.h"

#include <QVariantList>

namespace hushtally {

QVariantMap metricTileMap(const MetricTile& tile) {
    QVariantList bars;
    for (const double bar : tile.bars) bars.push_back(bar);
    // Absent seconds become an invalid QVariant, undefined in QML, so a missing reading stays
    // distinct from 0 seconds; an absent detail becomes an empty string instead.
    return QVariantMap{{"title", tile.title},
                       {"iconName", SymbolNames::iconName(tile.symbol)},
                       {"isDuration", tile.isDuration},
                       {"seconds", tile.seconds ? QVariant(*tile.seconds) : QVariant()},
                       {"value", tile.text},
                       {"unit", tile.unit},
                       {"detail", tile.detail.value_or(QString())},
                       {"tint", MacTheme::color(tile.tint)},
                       {"bars", bars}};
}

}  // namespace hushtally
