#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace hushtally {

// The window's sections. A missing section counts as `today` everywhere.
enum class MacSection { today, stats, devices, settings };

namespace MacSections {
inline constexpr std::array<MacSection, 4> allCases{MacSection::today, MacSection::stats, MacSection::devices,
                                                    MacSection::settings};
// The sections listed in the sidebar; `settings` sits in its footer.
inline constexpr std::array<MacSection, 3> listed{MacSection::today, MacSection::stats, MacSection::devices};

std::string_view rawValue(MacSection section);
std::optional<MacSection> fromRawValue(std::string_view text);
QString title(MacSection section);
// A freedesktop icon name (see SymbolNames).
QString symbol(MacSection section);
// "sidebar-" and the raw value.
QString accessibilityIdentifier(MacSection section);
inline MacSection current(std::optional<MacSection> selection) { return selection.value_or(MacSection::today); }
}  // namespace MacSections

}  // namespace hushtally
