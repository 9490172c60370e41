#pragma once

#include "stats/DeviceHistoryAnalyzer.h"

#include <optional>
#include <string>
#include <string_view>

namespace hushtally::PlaybackDeviceRules {

// The symbol of a playback device: of its model, key and name (absent ones skipped), the first that
// names a known kind decides; "questionmark.square" when none does. Lower-casing is the same in every
// locale.
std::string iconName(const DeviceHistoryAnalysis::PlaybackDeviceUsage& usage);

// What the rename sheet saves for the typed text: none (the device's own name again) for a blank text
// or one equal to the default name once trimmed, else the trimmed text.
std::optional<std::string> committedName(std::string_view typed, std::string_view defaultName);

// The name a row shows: the user's name, else the device's own.
std::string shownName(const DeviceHistoryAnalysis::PlaybackDeviceUsage& usage,
                      const std::optional<std::string>& customName);

}  // namespace hushtally::PlaybackDeviceRules
