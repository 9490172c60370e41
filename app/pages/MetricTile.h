#pragma once

#include "models/SRGBColor.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <string>
#include <vector>

namespace hushtally {

// One metric tile of a page: its reading is a duration (none is drawn as an em dash) or a text with a
// unit.
struct MetricTile {
    QString title;
    std::string symbol;
    bool isDuration = false;
    std::optional<double> seconds;
    QString text;
    QString unit;
    std::optional<QString> detail;
    SRGBColor tint;
    std::vector<double> bars;

    friend bool operator==(const MetricTile&, const MetricTile&) = default;
};

// The tile as the kit's MetricCard reads it.
QVariantMap metricTileMap(const MetricTile& tile);

}  // namespace hushtally
