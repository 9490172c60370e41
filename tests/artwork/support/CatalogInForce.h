#pragma once

#include "artwork/ArtworkDownloads.h"
#include "artwork/HeadphoneArtworkStore.h"

#include <QString>

#include <string>

namespace hushtally::testing {

// Which catalog a store starting over the artwork cache folder `folder` puts in force: "a cached one"
// read from its "catalog.json", or "the shipped one" (here the empty one) when that cannot be read.
inline std::string catalogInForce(const QString& folder, ArtworkDownloads& downloads) {
    const HeadphoneArtworkStore store(
        {HeadphoneArtworkCatalog::empty(), folder, std::nullopt, [] { return Date::fromUnixSeconds(0); }}, downloads);
    return store.catalog()->catalog().version == 0 ? "the shipped one" : "a cached one";
}

}  // namespace hushtally::testing
