/*
 * Translates listening sources to and from their stored names and looks up their titles, using one
 * table whose rows must stand in the order of the enum and of `allCases`.
 */
#include "models/ListeningSource.h"

#include "platform/L10n.h"

#include <algorithm>

namespace hushtally::ListeningSources {
namespace {

struct SourceRow {
    std::string_view rawValue;
    std::string_view titleKey;
};

constexpr std::array<SourceRow, 3> sourceRows{{
    {"health", L10n::key("Apple 健康")},
    {"mac", L10n::key("Mac 输出")},
    {"manual", L10n::key("手动修正")},
}};

}  // namespace

std::string_view rawValue(ListeningSource source) { return sourceRows[static_cast<std::size_t>(source)].rawValue; }

std::optional<ListeningSource> fromRawValue(std::string_view text) {
    const auto found = std::ranges::find(sourceRows, text, &SourceRow::rawValue);
    if (found == sourceRows.end()) return std::nullopt;
    // The row number carries over: "mac" is found in row 1, and `allCases[1]` is `mac`.
    return allCases[static_cast<std::size_t>(found - sourceRows.begin())];
}

QString title(ListeningSource source) { return L10n::string(sourceRows[static_cast<std::size_t>(source)].titleKey); }

}  // namespace hushtally::ListeningSources
