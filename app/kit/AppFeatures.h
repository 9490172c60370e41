#pragma once

#include <optional>
#include <string_view>

// Switches for parts of the window that are not ready for every release.
namespace hushtally::AppFeatures {

// The sound-reduction card: shown when HUSHTALLY_SHOW_SOUND_REDUCTION is exactly "1", else from
// version 1 on. Read anew each time a page is built.
bool showsSoundReduction();

// The rule itself: `override` is the environment value (none when unset), `version` the program's
// version text. A version whose first piece is missing or not a whole number shows the card.
bool showsSoundReduction(std::optional<std::string_view> override, std::string_view version);

}  // namespace hushtally::AppFeatures
