/*
 * Hands the catalog lookup and the refresh callback straight through to the artwork store it was
 * given.
 */
#include "pages/ArtworkCatalogAccess.h"

#include "artwork/HeadphoneArtworkStore.h"

namespace hushtally {

std::shared_ptr<const ArtworkCatalogIndex> StoreCatalogAccess::catalog() const { return store_.catalog(); }

void StoreCatalogAccess::refreshCatalog(std::function<void(bool)> done) { store_.refreshCatalog(std::move(done)); }

}  // namespace hushtally
