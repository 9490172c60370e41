#pragma once

#include "artwork/ArtworkCatalogIndex.h"
#include "models/AirPodsMax.h"
#include "models/BuiltInArtwork.h"
#include "records/ListeningRecord.h"

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the pages ask of the built-in and catalog pictures: the picker's entries, what a stored pick
// stands for, a product's colours, and which product a headphone shows unasked. All of it reads one
// catalog in use and never changes it.
namespace hushtally {

// One colour of a colour family.
struct ArtworkColorOption {
    HeadphoneArtworkCatalog::Product product;
    QString name;  // the localised text of the product's colour name

    friend bool operator==(const ArtworkColorOption&, const ArtworkColorOption&) = default;
};

namespace ArtworkChoices {

// Other written forms of a brand as the catalog writes it, for search only.
struct BrandAliases {
    std::string_view brand;
    std::vector<std::string_view> aliases;
};
const std::vector<BrandAliases>& brandSearchAliases();

// Name, aliases, the brand's other forms then the brand itself (looked up by exact text), then each of
// those forms followed by a space and the name.
std::vector<std::string> searchNames(const HeadphoneArtworkCatalog::Product& product);

// The 14 built-in choices, then one per base product in catalog order (`manualOnly` ones too), which
// carries its variants' search names as well: searching a colour finds its family's entry.
std::vector<ArtworkChoice> choices(const ArtworkCatalogIndex& index);

// The entry a stored pick stands for: a built-in one, the connector-less first AirPods Max, or a
// catalog product (a colour variant as its family's base, with the base's own search names only).
std::optional<ArtworkChoice> choice(const ArtworkCatalogIndex& index, std::optional<std::string_view> selectionID);

// The name an entry shows: a built-in Apple model's in the user's language (the translation tables
// carry them, some written with Chinese words and brackets), a catalog product's as the catalog writes
// it.
QString shownName(const ArtworkChoice& choice);

// The colours of the product's family, base first; empty for a product without a family.
std::vector<ArtworkColorOption> colorOptions(const ArtworkCatalogIndex& index,
                                             const HeadphoneArtworkCatalog::Product* product);

// The catalog product whose picture a headphone shows, or none when it shows a built-in picture or
// none. A built-in pick beats everything, a catalog pick beats recognition, a recognised Apple model
// keeps its built-in picture, and only then is the catalog matched by name. A pick that names no
// product any more is ignored.
[[nodiscard]] const HeadphoneArtworkCatalog::Product* product(const ArtworkCatalogIndex& index,
                                                              std::string_view modelName,
                                                              const std::optional<HeadphoneDevice>& device,
                                                              std::optional<AirPodsMaxColor> color,
                                                              std::optional<std::string_view> selectionID);

}  // namespace ArtworkChoices
}  // namespace hushtally
