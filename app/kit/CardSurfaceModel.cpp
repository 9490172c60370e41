/*
 * Translates the card style between its enum value and the name QML uses, with one table for both
 * directions.
 */
#include "kit/CardSurfaceModel.h"

#include <array>

namespace hushtally {
namespace {

constexpr std::array<std::pair<MacCardStyle, const char*>, 4> styleNames{{
    {MacCardStyle::metric, "metric"},
    {MacCardStyle::panel, "panel"},
    {MacCardStyle::headphone, "headphone"},
    {MacCardStyle::headphoneHero, "headphoneHero"},
}};

}  // namespace

QString CardSurfaceModel::style() const {
    for (const auto& [style, name] : styleNames) {
        if (style == input_.style) return QString::fromLatin1(name);
    }
    return QStringLiteral("panel");
}

// A name not in the table matches nothing, so the current style stays and no signal is sent.
void CardSurfaceModel::setStyle(const QString& name) {
    for (const auto& [style, styleName] : styleNames) {
        if (name == QLatin1String(styleName)) set(input_.style, style);
    }
}

}  // namespace hushtally
