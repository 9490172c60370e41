#include "platform/SymbolNames.h"

#include <array>
#include <utility>

namespace hushtally {

QString SymbolNames::iconName(std::string_view symbol) {
    static constexpr std::array<std::pair<std::string_view, const char*>, 9> table{{
        {"square.grid.2x2", "view-grid"},
        {"chart.bar.xaxis", "view-statistics"},
        {"headphones", "audio-headphones"},
        {"gearshape", "preferences-system"},
        {"pencil", "document-edit"},
        {"checkmark.circle.fill", "emblem-ok"},
        {"airpodsmax", "audio-headphones"},
        {"airpodspro", "audio-headphones"},
        {"airpods", "audio-headphones"},
    }};
    for (const auto& [name, icon] : table) {
        if (name == symbol) return QString::fromLatin1(icon);
    }
    return QStringLiteral("image-missing");
}

}  // namespace hushtally
