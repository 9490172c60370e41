/*
 * Builds the picker entries for the built-in pictures from one list of model names, and turns a
 * stored selection id back into such a name. Both directions use the same list, so an id made by
 * `choices` is found again by `bundledModelName`.
 */
#include "models/BuiltInArtwork.h"

#include "models/AirPodsMax.h"
#include "models/NameFolding.h"

#include <algorithm>
#include <array>

namespace hushtally::BuiltInArtwork {
namespace {

// The ids are derived from these names: a change that alters a name's folded key also changes its
// id, and picks stored under the old one no longer resolve.
constexpr std::array<std::string_view, 14> modelNames{
    "AirPods 1",
    "AirPods 2",
    "AirPods 3",
    "AirPods 4",
    "AirPods 4 (ANC)",
    "AirPods 5",
    "AirPods 5（配无线充电盒）",
    "AirPods Pro 1",
    "AirPods Pro 2",
    "AirPods Pro 3",
    "AirPods Max 1（闪电）",
    "AirPods Max 1 (USB-C)",
    "AirPods Max 2",
    "EarPods",
};

constexpr std::string_view lightningMaxName = "AirPods Max 1（闪电）";
constexpr std::string_view usbCMaxName = "AirPods Max 1 (USB-C)";

}  // namespace

const std::vector<ArtworkChoice>& choices() {
    // Built once, on the first call; the returned reference stays valid afterwards.
    static const std::vector<ArtworkChoice> built = [] {
        std::vector<ArtworkChoice> list;
        for (const auto name : modelNames) {
            const std::string text(name);
            list.push_back(ArtworkChoice{std::string(selectionIDPrefix) + NameFolding::artworkKey(name),
                                         "Apple",
                                         text,
                                         {text, "Apple " + text, "苹果 " + text}});
        }
        return list;
    }();
    return built;
}

std::optional<std::string> bundledModelName(std::optional<std::string_view> selectionID,
                                            std::optional<std::string_view> productName) {
    if (!selectionID) return std::nullopt;
    // Answered before the list is searched, because the connector depends on the product name.
    // Without a product name it is USB-C.
    if (*selectionID == firstAirPodsMaxSelectionID) {
        const bool lightning = productName && AirPodsMaxPalettes::detect(*productName) == AirPodsMaxPalette::lightning;
        return std::string(lightning ? lightningMaxName : usbCMaxName);
    }
    const auto& list = choices();
    const auto found = std::ranges::find(list, *selectionID, &ArtworkChoice::id);
    return found == list.end() ? std::nullopt : std::optional(found->name);
}

}  // namespace hushtally::BuiltInArtwork
