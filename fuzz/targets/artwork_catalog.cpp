// The headphone artwork catalog as it is downloaded, and the recognition built from it. The input is a
// catalog text, a headphone's name, maker and model (fuzz::parts). Every catalog ends accepted or
// refused; an accepted one holds only picture addresses that the image rule admits, survives its own
// encoding unchanged, finds each product by its id, and the matcher answers with one of its products
// that may be recognised, or none. The address rules are fed the raw text too: a confined path never
// holds what a server could read as another folder.
#include "artwork/ArtworkAddressPath.h"
#include "artwork/ArtworkCatalogIndex.h"
#include "artwork/HeadphoneArtworkStore.h"
#include "support/FuzzTarget.h"

#include <algorithm>

namespace hushtally::fuzz {
namespace {

const ArtworkImageHosts& hosts() {
    static const ArtworkImageHosts table =
        ArtworkImageHosts::parse("img.test /img/ /media/products/\nmarks.test /only/\nmarker marks.test pics-v2-cdn\n").value();
    return table;
}

void checkPath(std::string_view encodedPath) {
    const auto path = ArtworkAddressPath::confinedPath(encodedPath);
    if (!path) return;
    require(path->find(';') == std::string::npos, "a confined path with parameters");
    require(path->find("//") == std::string::npos, "a confined path with an empty segment");
    require(path->find("/./") == std::string::npos && path->find("/../") == std::string::npos && !path->ends_with("/..") &&
                !path->ends_with("/."),
            "a confined path with a dot segment");
}

void checkCatalog(std::string_view text, std::optional<std::string_view> catalogHost, std::string_view name,
                  std::string_view manufacturer, std::string_view model) {
    auto catalog = HeadphoneArtworkCatalog::decode(text, catalogHost, hosts());
    if (!catalog) return;
    for (const auto& product : catalog->products) {
        require(HeadphoneArtworkStore::isAllowedImageURL(product.imageURL, catalogHost, hosts()),
                "an accepted catalog with a picture address outside the rule");
    }
    const auto encoded = Json::encode(*catalog);
    require(encoded.has_value(), "an accepted catalog cannot be encoded");
    const auto again = HeadphoneArtworkCatalog::decode(*encoded, catalogHost, hosts());
    require(again.has_value() && *again == *catalog, "a catalog changes on its way through its encoder");

    const ArtworkCatalogIndex index(std::move(*catalog));
    const auto& products = index.catalog().products;
    for (const auto& product : products) {
        require(index.productWithID(product.id) == &product, "a product not found by its id");
    }
    const auto* matched = index.matcher().match(name, manufacturer.empty() ? std::nullopt : std::optional(manufacturer),
                                                model.empty() ? std::nullopt : std::optional(model));
    if (matched == nullptr) return;
    require(std::ranges::any_of(products, [&](const auto& product) { return &product == matched; }),
            "a match outside the catalog");
    require(matched->manualOnly != true, "a product picked by hand only was recognised");
}

}  // namespace

void run(std::string_view input) {
    const auto part = parts(input, 4);
    // An address the image rule admits is a safe one.
    if (HeadphoneArtworkStore::isAllowedImageURL(part[0], std::nullopt, hosts())) {
        require(HeadphoneArtworkStore::isSafeURL(part[0]), "an admitted picture address that is not safe");
    }
    checkPath(part[0]);
    checkCatalog(part[0], std::nullopt, part[1], part[2], part[3]);
    checkCatalog(part[0], "catalog.test", part[1], part[2], part[3]);
}

std::vector<std::string> seeds() {
    using Product = HeadphoneArtworkCatalog::Product;
    const HeadphoneArtworkCatalog catalog{
        3,
        {
            Product{"sony-xm5", "Sony", "WH-1000XM5", {"XM5", "WH1000XM5"}, "https://img.test/img/sony/xm5.png", {}, "黑色", {}},
            Product{"sony-xm5-silver", "Sony", "WH-1000XM5 Silver", {}, "https://img.test/img/sony/xm5-s.png", {}, "银色", "sony-xm5"},
            Product{"buds", "Xiaomi", "Buds 3", {"Redmi Buds 3"}, "https://marks.test/pics-v2-cdn/buds.png", {}, {}, {}},
            Product{"own", "Bose", "QC45", {}, "https://catalog.test/any/qc45.png", true, {}, {}},
            Product{"deep", "Shokz", "OpenRun", {}, "https://img.test/media/products/a/../b/./c%20d.png?w=2", {}, {}, {}},
        }};
    const std::string text = Json::encode(catalog).value();
    return {
        joined({text, "WH-1000XM5", "Sony", ""}),
        joined({text, "Buds 3", "Xiaomi", "M2111E1"}),
        joined({text, "QC45", "", ""}),
        joined({"https://img.test/img/a;x/../b.png", "", "", ""}),
        joined({"https://marks.test/evil%3Bpics-v2-cdn/x.png", "", "", ""}),
        joined({"/img/a/./b/../c//d%2e%2E/%252f", "", "", ""}),
    };
}

}  // namespace hushtally::fuzz
