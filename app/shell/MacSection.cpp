/*
 * Gives each section its raw name, title, icon and accessibility id through switches without a
 * default, so that a compiler can warn when a new section is left out. The raw name is the form
 * that is read back: fromRawValue compares against rawValue itself, so the two directions cannot
 * drift apart.
 */
#include "shell/MacSection.h"

#include "platform/L10n.h"
#include "platform/SymbolNames.h"

namespace hushtally {

std::string_view MacSections::rawValue(MacSection section) {
    switch (section) {
        case MacSection::today: return "today";
        case MacSection::stats: return "stats";
        case MacSection::devices: return "devices";
        case MacSection::settings: return "settings";
    }
    // Reached only by a value outside the enumeration.
    return "today";
}

std::optional<MacSection> MacSections::fromRawValue(std::string_view text) {
    // The match is exact: "stats" is found, "Stats" and an empty text are not.
    for (const auto section : allCases) {
        if (rawValue(section) == text) return section;
    }
    return std::nullopt;
}

QString MacSections::title(MacSection section) {
    switch (section) {
        case MacSection::today: return L10n::string("今天");
        case MacSection::stats: return L10n::string("统计");
        case MacSection::devices: return L10n::string("设备");
        case MacSection::settings: return L10n::string("设置");
    }
    return {};
}

QString MacSections::symbol(MacSection section) {
    switch (section) {
        case MacSection::today: return SymbolNames::iconName("square.grid.2x2");
        case MacSection::stats: return SymbolNames::iconName("chart.bar.xaxis");
        case MacSection::devices: return SymbolNames::iconName("headphones");
        case MacSection::settings: return SymbolNames::iconName("gearshape");
    }
    return {};
}

QString MacSections::accessibilityIdentifier(MacSection section) {
    // Built from the raw name and not the title, so `stats` gives "sidebar-stats" in every
    // language.
    return QStringLiteral("sidebar-") + QString::fromUtf8(rawValue(section).data(), rawValue(section).size());
}

}  // namespace hushtally
