/*
 * Builds the lookup by product id over a catalog that the object itself owns.
 */
#include "artwork/ArtworkCatalogIndex.h"

namespace hushtally {
namespace {

std::unordered_map<std::string_view, const HeadphoneArtworkCatalog::Product*> indexed(
    const std::vector<HeadphoneArtworkCatalog::Product>& products) {
    std::unordered_map<std::string_view, const HeadphoneArtworkCatalog::Product*> byID;
    byID.reserve(products.size());
    // emplace keeps the first product when an id occurs twice.
    for (const auto& product : products) byID.emplace(product.id, &product);
    return byID;
}

}  // namespace

// catalog_ is declared first and so initialised first; the index and the matcher must be built
// from the member, not the moved-from parameter, as they point into it.
ArtworkCatalogIndex::ArtworkCatalogIndex(HeadphoneArtworkCatalog catalog)
    : catalog_(std::move(catalog)), productsByID_(indexed(catalog_.products)), matcher_(catalog_.products) {}

const HeadphoneArtworkCatalog::Product* ArtworkCatalogIndex::productWithID(std::optional<std::string_view> id) const {
    if (!id) return nullptr;
    const auto found = productsByID_.find(*id);
    return found == productsByID_.end() ? nullptr : found->second;
}

}  // namespace hushtally
