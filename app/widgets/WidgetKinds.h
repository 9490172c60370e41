#pragma once

#include <QSizeF>
#include <QString>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace hushtally {

enum class WidgetFamily { small, medium, large, extraLarge };

// The widgets this host shows, in the bundle's order.
enum class WidgetKind { today, week, walletCard, ranking, tunerLevel, month, spotlight, todayBand, archive };

struct WidgetKindInfo {
    WidgetKind kind;
    const char* identifier;  // "Hushtally.Today"
    std::vector<WidgetFamily> families;
};

namespace WidgetKinds {

std::span<const WidgetKindInfo> all();
const WidgetKindInfo& info(WidgetKind kind);
std::optional<WidgetKind> fromIdentifier(std::string_view identifier);
bool supports(WidgetKind kind, WidgetFamily family);

// "small", "medium", "large", "extraLarge".
std::string_view familyName(WidgetFamily family);
std::optional<WidgetFamily> familyFromName(std::string_view name);
// The size a family is drawn at, in points.
QSizeF familySize(WidgetFamily family);

}  // namespace WidgetKinds

}  // namespace hushtally
