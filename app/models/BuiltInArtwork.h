#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The application's own pictures of Apple's headphones and the picker entries that select them. The
// artwork store offers these besides the catalog's products; a pick is stored as the entry's id.
namespace hushtally {

// One entry of the artwork picker.
struct ArtworkChoice {
    std::string id;  // the selection id that picking the entry stores
    std::string brand;
    std::string name;
    // The search keeps the entry when the folded search text occurs in the folded form of one of these.
    std::vector<std::string> searchNames;

    friend bool operator==(const ArtworkChoice&, const ArtworkChoice&) = default;
};

namespace BuiltInArtwork {

inline constexpr std::string_view selectionIDPrefix = "bundled-apple-";
// A first-generation AirPods Max without its connector; the headphone's own name decides which.
inline constexpr std::string_view firstAirPodsMaxSelectionID = "bundled-apple-airpodsmax1";

// The 14 built-in Apple models, each with the id "bundled-apple-" and its folded name.
const std::vector<ArtworkChoice>& choices();

// The built-in model name that a selection id stands for; none for catalog ids and for nothing. The
// connector-less first AirPods Max is the Lightning model when the product name is a Lightning AirPods
// Max, else the USB-C one.
std::optional<std::string> bundledModelName(std::optional<std::string_view> selectionID,
                                            std::optional<std::string_view> productName);

}  // namespace BuiltInArtwork
}  // namespace hushtally
