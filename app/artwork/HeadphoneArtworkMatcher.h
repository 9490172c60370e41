#pragma once

#include "artwork/HeadphoneArtworkCatalog.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hushtally {

// Recognises which catalog product a headphone is from the name, maker and model its source reports.
// Conservative: a product only when exactly one candidate survives under the first key that yields
// any, and generic names ("Buds 3") only when the device states its maker. All keys are folded
// (`NameFolding::artworkKey`). An immutable value; it points into the product list it was built from,
// which must outlive it.
class HeadphoneArtworkMatcher {
public:
    struct Candidate {
        const HeadphoneArtworkCatalog::Product* product = nullptr;
        std::string brand;  // the brand key of the product's brand
        // The key is too generic to be trusted without a stated manufacturer.
        bool requiresManufacturer = false;

        friend bool operator==(const Candidate&, const Candidate&) = default;
    };

    // Every product that is not `manualOnly`, under its folded name and aliases.
    explicit HeadphoneArtworkMatcher(std::span<const HeadphoneArtworkCatalog::Product> products);

    // The canonical brand of a folded maker or brand text ("sonycorporation" → "sony"); the text itself
    // when no rule knows it.
    [[nodiscard]] static std::string brandKey(std::string_view folded);

    // The one product the headphone is, or none.
    [[nodiscard]] const HeadphoneArtworkCatalog::Product* match(std::string_view name,
                                                                std::optional<std::string_view> manufacturer,
                                                                std::optional<std::string_view> model) const;

    const std::unordered_map<std::string, std::vector<Candidate>>& models() const { return models_; }

private:
    std::unordered_map<std::string, std::vector<Candidate>> models_;
};

}  // namespace hushtally
