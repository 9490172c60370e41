/*
 * Connects the artwork views to the store. A headphone is matched to a catalog product, of which
 * only the picture address is passed on; the image calls rebuild a store product from that
 * address.
 */
#include "kit/StoreArtworkSource.h"

#include "artwork/ArtworkChoices.h"
#include "artwork/HeadphoneArtworkStore.h"

namespace hushtally {
namespace {

// The store keys its pictures by the address alone.
HeadphoneArtworkCatalog::Product catalogProduct(const HeadphoneArtworkSource::Product& product) {
    HeadphoneArtworkCatalog::Product addressed;
    addressed.imageURL = product.imageAddress.toStdString();
    return addressed;
}

}  // namespace

std::optional<HeadphoneArtworkSource::Product> StoreArtworkSource::product(const PreviewHeadphone& headphone) {
    // The local keeps this catalog in scope until the found product's address has been copied out.
    const auto catalog = store_.catalog();
    const auto& selection = headphone.preferences.artworkSelectionID;
    // The headphone's saved pick is passed as a view when there is one, otherwise as no pick.
    const auto* found = ArtworkChoices::product(*catalog, headphone.modelName, headphone.batteryDeviceInfo,
                                                headphone.effectiveColor(),
                                                selection ? std::optional<std::string_view>(*selection) : std::nullopt);
    // No match is a normal result and gives no product.
    if (found == nullptr) return std::nullopt;
    return Product{QString::fromStdString(found->imageURL)};
}

std::optional<QImage> StoreArtworkSource::cachedImage(const Product& product) {
    return store_.cachedImage(catalogProduct(product));
}

void StoreArtworkSource::image(const Product& product, ImageHandler done) {
    store_.image(catalogProduct(product), std::move(done));
}

}  // namespace hushtally
