/*
 * Holds the fixed table of widget kinds with their identifiers and families, and answers lookups
 * by scanning it. The identifiers and family names are also what the widgets file stores: after a
 * rename, `fromIdentifier` or `familyFromName` no longer finds the old text and a file holding it
 * fails to load.
 */
#include "widgets/WidgetKinds.h"

#include <algorithm>
#include <array>

namespace hushtally::WidgetKinds {
namespace {

// Built on the first call and constant from then on. `all` and `info` hand out views into it,
// which stay valid because it never changes.
const std::vector<WidgetKindInfo>& table() {
    static const std::vector<WidgetKindInfo> kinds{
        {WidgetKind::today, "Hushtally.Today", {WidgetFamily::small, WidgetFamily::medium}},
        {WidgetKind::week, "Hushtally.Week", {WidgetFamily::small, WidgetFamily::medium}},
        {WidgetKind::walletCard, "Hushtally.WalletCard", {WidgetFamily::small, WidgetFamily::medium}},
        {WidgetKind::ranking, "Hushtally.Ranking", {WidgetFamily::medium}},
        {WidgetKind::tunerLevel, "Hushtally.TunerLevel", {WidgetFamily::small}},
        {WidgetKind::month, "Hushtally.Month", {WidgetFamily::large}},
        {WidgetKind::spotlight, "Hushtally.Spotlight", {WidgetFamily::small}},
        {WidgetKind::todayBand, "Hushtally.TodayBand", {WidgetFamily::small}},
        {WidgetKind::archive, "Hushtally.Archive",
         {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large, WidgetFamily::extraLarge}},
    };
    return kinds;
}

// The length must match the rows: a spare slot would read as `small` with an empty name.
constexpr std::array<std::pair<WidgetFamily, std::string_view>, 4> familyNames{{
    {WidgetFamily::small, "small"},
    {WidgetFamily::medium, "medium"},
    {WidgetFamily::large, "large"},
    {WidgetFamily::extraLarge, "extraLarge"},
}};

}  // namespace

std::span<const WidgetKindInfo> all() { return table(); }

const WidgetKindInfo& info(WidgetKind kind) {
    // Dereferenced without a check for the end, so each `WidgetKind` needs its row in the table.
    return *std::ranges::find(table(), kind, &WidgetKindInfo::kind);
}

std::optional<WidgetKind> fromIdentifier(std::string_view identifier) {
    for (const auto& each : table()) {
        if (identifier == each.identifier) return each.kind;
    }
    return std::nullopt;
}

bool supports(WidgetKind kind, WidgetFamily family) {
    // Both `info` calls reach the same row, so the iterators are comparable. Ranking with medium
    // is true, with small false.
    return std::ranges::find(info(kind).families, family) != info(kind).families.end();
}

std::string_view familyName(WidgetFamily family) {
    for (const auto& [each, name] : familyNames) {
        if (each == family) return name;
    }
    return "small";
}

std::optional<WidgetFamily> familyFromName(std::string_view name) {
    for (const auto& [family, each] : familyNames) {
        if (each == name) return family;
    }
    return std::nullopt;
}

QSizeF familySize(WidgetFamily family) {
    switch (family) {
        case WidgetFamily::small: return {170, 170};
        case WidgetFamily::medium: return {338, 170};
        case WidgetFamily::large: return {338, 354};
        case WidgetFamily::extraLarge: return {715, 354};
    }
    // Reached only by a value outside the enum; the four families return above.
    return {170, 170};
}

}  // namespace hushtally::WidgetKinds
