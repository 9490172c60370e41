/*
 * Turns catalog bytes into a checked value, and a catalog value back into JSON. The size is tested
 * before parsing, the Json coders then build the structure, and a chain of checks over the whole
 * product list decides whether it is accepted. The checks only read, so a catalog is taken as
 * parsed or not at all. Their order matters: ids are proven distinct before colour families are
 * looked up by id.
 */
#include "artwork/HeadphoneArtworkCatalog.h"

#include "artwork/HeadphoneArtworkStore.h"
#include "models/NameFolding.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace hushtally {
namespace {

using Product = HeadphoneArtworkCatalog::Product;

// The set holds views into the products' own id strings, so the list must not change while it is
// in use. A repeated id makes the insertion report false, which ends the scan.
bool idsAreDistinct(const std::vector<Product>& products) {
    std::unordered_set<std::string_view> seen;
    seen.reserve(products.size());
    return std::ranges::all_of(products, [&](const Product& product) { return seen.insert(product.id).second; });
}

// Brand and name folded: "Sony" "WH-1000XM5" and "SONY" "WH 1000 XM5" are one product.
bool compositeKeysAreDistinct(const std::vector<Product>& products) {
    // These keys are built for the check, so the set owns them. The colon keeps the parts apart:
    // "ab" with "c" gives "ab:c", "a" with "bc" gives "a:bc".
    std::unordered_set<std::string> seen;
    seen.reserve(products.size());
    return std::ranges::all_of(products, [&](const Product& product) {
        return seen.insert(NameFolding::artworkKey(product.brand) + ":" + NameFolding::artworkKey(product.name)).second;
    });
}

bool entriesAreComplete(const std::vector<Product>& products, std::optional<std::string_view> catalogHost,
                        const ArtworkImageHosts& hosts) {
    // Aliases are not looked at here: an empty one is accepted, and the matcher skips its empty
    // key.
    return std::ranges::all_of(products, [&](const Product& product) {
        return !product.id.empty() && !product.brand.empty() && !product.name.empty() &&
               HeadphoneArtworkStore::isAllowedImageURL(product.imageURL, catalogHost, hosts);
    });
}

bool hasColorName(const Product& product) { return product.colorName && !product.colorName->empty(); }

// One level deep, one brand as written, a colour name on every member.
bool colorFamiliesAreWhole(const std::vector<Product>& products) {
    std::unordered_map<std::string_view, const Product*> byID;
    byID.reserve(products.size());
    // On a repeated id the first product would be kept, but isValid has already refused such a
    // list by then.
    for (const auto& product : products) byID.emplace(product.id, &product);
    return std::ranges::all_of(products, [&](const Product& product) {
        // A product without a base passes at once, so a base needs its colour name only because
        // another product points to it.
        if (!product.colorOf) return true;
        const auto found = byID.find(*product.colorOf);
        if (found == byID.end()) return false;
        const Product& base = *found->second;
        // Refusing a base that has a base itself rules out chains, and also a product that names
        // its own id. Brands are compared unfolded here: "Sony" and "SONY" do not form a family.
        return !base.colorOf && base.brand == product.brand && hasColorName(base) && hasColorName(product);
    });
}

bool isValid(const HeadphoneArtworkCatalog& catalog, std::optional<std::string_view> catalogHost,
             const ArtworkImageHosts& hosts) {
    return catalog.version >= 1 && !catalog.products.empty() && idsAreDistinct(catalog.products) &&
           compositeKeysAreDistinct(catalog.products) && entriesAreComplete(catalog.products, catalogHost, hosts) &&
           colorFamiliesAreWhole(catalog.products);
}

}  // namespace

const HeadphoneArtworkCatalog& HeadphoneArtworkCatalog::empty() {
    static const HeadphoneArtworkCatalog catalog;
    return catalog;
}

std::optional<HeadphoneArtworkCatalog> HeadphoneArtworkCatalog::decode(std::string_view bytes,
                                                                      std::optional<std::string_view> catalogHost,
                                                                      const ArtworkImageHosts& hosts) {
    // Exactly 524,288 bytes still pass.
    if (bytes.size() > maxByteCount) return std::nullopt;
    auto catalog = Json::decode<HeadphoneArtworkCatalog>(bytes);
    if (!catalog || !isValid(*catalog, catalogHost, hosts)) return std::nullopt;
    return std::move(*catalog);
}

namespace Json {

Value Coder<HeadphoneArtworkCatalog::Product>::encode(const HeadphoneArtworkCatalog::Product& product,
                                                      const CodingPath& path) {
    return ObjectWriter(path)
        .field("id", product.id)
        .field("brand", product.brand)
        .field("name", product.name)
        .field("aliases", product.aliases)
        .field("imageURL", product.imageURL)
        .optional("manualOnly", product.manualOnly)
        .optional("colorName", product.colorName)
        .optional("colorOf", product.colorOf)
        .take();
}

HeadphoneArtworkCatalog::Product Coder<HeadphoneArtworkCatalog::Product>::decode(const Reader& reader) {
    // The values are matched to the struct's fields by position, so this order must follow the
    // declaration. Swapping two strings such as brand and name would still compile.
    return HeadphoneArtworkCatalog::Product{
        reader.required<std::string>("id"),
        reader.required<std::string>("brand"),
        reader.required<std::string>("name"),
        reader.required<std::vector<std::string>>("aliases"),
        reader.required<std::string>("imageURL"),
        reader.optional<bool>("manualOnly"),
        reader.optional<std::string>("colorName"),
        reader.optional<std::string>("colorOf"),
    };
}

Value Coder<HeadphoneArtworkCatalog>::encode(const HeadphoneArtworkCatalog& catalog, const CodingPath& path) {
    return ObjectWriter(path).field("version", catalog.version).field("products", catalog.products).take();
}

HeadphoneArtworkCatalog Coder<HeadphoneArtworkCatalog>::decode(const Reader& reader) {
    return HeadphoneArtworkCatalog{
        reader.required<std::int64_t>("version"),
        reader.required<std::vector<HeadphoneArtworkCatalog::Product>>("products"),
    };
}

}  // namespace Json
}  // namespace hushtally
