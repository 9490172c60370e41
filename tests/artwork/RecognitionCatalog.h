#pragma once

#include "ArtworkTestHosts.h"

#include "artwork/ArtworkCatalogIndex.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

// The small catalog that recognition and the picker are tested over: a base with two colour variants,
// a product only picked by hand, a brand written "SONY", generic names shared by two makers, sub-brands
// reported under their maker's name.
namespace hushtally::RecognitionCatalog {

inline const ArtworkCatalogIndex& index() {
    static const auto built = [] {
        std::ifstream stream(std::filesystem::path(HUSHTALLY_ARTWORK_FIXTURES) / "accepted-recognition.json",
                             std::ios::binary);
        std::ostringstream text;
        text << stream.rdbuf();
        return std::make_unique<const ArtworkCatalogIndex>(
            HeadphoneArtworkCatalog::decode(text.str(), std::nullopt, ArtworkTestHosts::table()).value());
    }();
    return *built;
}

}  // namespace hushtally::RecognitionCatalog
