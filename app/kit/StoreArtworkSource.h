#pragma once

#include "kit/HeadphoneArtwork.h"

namespace hushtally {

class HeadphoneArtworkStore;

// The artwork views' source in the application: the catalog product a headphone shows (a built-in
// pick, a catalog pick, a recognised Apple model, then a match by name) and its picture, from the
// artwork store. Main thread only, like the store.
class StoreArtworkSource final : public HeadphoneArtworkSource {
public:
    explicit StoreArtworkSource(HeadphoneArtworkStore& store) : store_(store) {}

    std::optional<Product> product(const PreviewHeadphone& headphone) override;
    std::optional<QImage> cachedImage(const Product& product) override;
    void image(const Product& product, ImageHandler done) override;

private:
    HeadphoneArtworkStore& store_;
};

}  // namespace hushtally
