#pragma once

#include "artwork/HeadphoneArtworkCatalog.h"
#include "artwork/HeadphoneArtworkMatcher.h"

#include <optional>
#include <string_view>
#include <unordered_map>

namespace hushtally {

// The catalog in use together with its index by id and its matcher, built together and never changed:
// the store replaces the whole value when it installs another catalog, so a query never sees the
// matcher of one catalog with the products of another. Neither copied nor moved (the index and the
// matcher point into the catalog); share it as std::shared_ptr<const ArtworkCatalogIndex>.
class ArtworkCatalogIndex {
public:
    explicit ArtworkCatalogIndex(HeadphoneArtworkCatalog catalog);
    ArtworkCatalogIndex(const ArtworkCatalogIndex&) = delete;
    ArtworkCatalogIndex& operator=(const ArtworkCatalogIndex&) = delete;

    const HeadphoneArtworkCatalog& catalog() const { return catalog_; }
    const HeadphoneArtworkMatcher& matcher() const { return matcher_; }
    // The product with that id, or none (also for no id).
    [[nodiscard]] const HeadphoneArtworkCatalog::Product* productWithID(std::optional<std::string_view> id) const;

private:
    HeadphoneArtworkCatalog catalog_;
    std::unordered_map<std::string_view, const HeadphoneArtworkCatalog::Product*> productsByID_;
    HeadphoneArtworkMatcher matcher_;
};

}  // namespace hushtally
