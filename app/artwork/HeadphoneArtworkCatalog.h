#pragma once

#include "artwork/ArtworkImageHosts.h"
#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally {

// The product catalog: pictures of headphones that the application shows in place of its own, from
// the copy shipped with it, the cached copy or a fresh download. Every copy is checked whole by
// `decode` before anything uses it: one bad entry rejects the catalog.
struct HeadphoneArtworkCatalog {
    // One entry. A colour family is a base product (no `colorOf`) and the products whose `colorOf`
    // names its id; every member of a family carries a colour name.
    struct Product {
        std::string id;  // unique in the catalog; what a headphone's picked artwork stores
        std::string brand;
        std::string name;
        std::vector<std::string> aliases;  // further names, for recognition and search
        std::string imageURL;              // as written in the catalog
        std::optional<bool> manualOnly;    // true: only picked by hand, never recognised
        std::optional<std::string> colorName;  // the key of the localised colour name
        std::optional<std::string> colorOf;    // the base product's id

        friend bool operator==(const Product&, const Product&) = default;
    };

    // A newer copy replaces an older one only with a greater version; a valid one has 1 or more.
    std::int64_t version = 0;
    std::vector<Product> products;

    friend bool operator==(const HeadphoneArtworkCatalog&, const HeadphoneArtworkCatalog&) = default;

    // Larger documents are refused unread.
    static constexpr std::size_t maxByteCount = 524'288;

    // Version 0, no products: what is in use when the shipped catalog is missing or rejected.
    static const HeadphoneArtworkCatalog& empty();

    // The catalog in the bytes, or none when they are too large, not a catalog, version below 1,
    // without products, with a repeated id or brand and name (folded), an empty id, brand or name, a
    // picture address outside the image rule (with the given catalog host), or a broken colour family.
    // Nothing is repaired or logged; an accepted catalog is exactly what the bytes say.
    [[nodiscard]] static std::optional<HeadphoneArtworkCatalog> decode(
        std::string_view bytes, std::optional<std::string_view> catalogHost,
        const ArtworkImageHosts& hosts = ArtworkImageHosts::shipped());
};

namespace Json {
template <>
struct Coder<HeadphoneArtworkCatalog::Product> {
    static Value encode(const HeadphoneArtworkCatalog::Product& product, const CodingPath& path);
    static HeadphoneArtworkCatalog::Product decode(const Reader& reader);
};
template <>
struct Coder<HeadphoneArtworkCatalog> {
    static Value encode(const HeadphoneArtworkCatalog& catalog, const CodingPath& path);
    static HeadphoneArtworkCatalog decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
