/*
 * Picks a playback device's symbol and settles which name is saved and which is shown, without
 * keeping any state.
 */
#include "pages/PlaybackDeviceRules.h"

#include "base/Text.h"

#include <array>
#include <utility>

namespace hushtally::PlaybackDeviceRules {

std::string iconName(const DeviceHistoryAnalysis::PlaybackDeviceUsage& usage) {
    // "macbook" before "mac": a MacBook is a laptop, any other Mac a desktop.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kinds{{
        {"iphone", "iphone"},
        {"ipad", "ipad"},
        {"ipod", "ipodtouch"},
        {"watch", "applewatch"},
        {"macbook", "laptopcomputer"},
        {"mac", "desktopcomputer"},
    }};
    const std::array<const std::string*, 3> candidates{usage.model ? &*usage.model : nullptr, &usage.key, &usage.name};
    for (const std::string* candidate : candidates) {
        // Field order outranks word order: a model "iPad" with the name "Old iPhone" gives "ipad",
        // because a later field is read only when no word occurs in the earlier ones.
        if (!candidate) continue;
        const std::string lowered = Text::lowercased(*candidate);
        for (const auto& [word, symbol] : kinds) {
            if (lowered.find(word) != std::string::npos) return std::string(symbol);
        }
    }
    return "questionmark.square";
}

std::optional<std::string> committedName(std::string_view typed, std::string_view defaultName) {
    std::string name = Text::trimmed(typed);
    // Only the typed text is trimmed: " Desk " against the default "Desk" gives none, so the
    // default is not saved as a custom name.
    if (name.empty() || name == defaultName) return std::nullopt;
    return name;
}

std::string shownName(const DeviceHistoryAnalysis::PlaybackDeviceUsage& usage,
                      const std::optional<std::string>& customName) {
    // Only an absent custom name falls back; an empty one would be shown as empty.
    return customName.value_or(usage.name);
}

}  // namespace hushtally::PlaybackDeviceRules
