/*
 * Builds a product catalog as JSON text of exactly the accepted byte limit. Encoded products are
 * appended until the next would not fit, and spaces fill the remainder.
 */
#include "support/LargestCatalog.h"

#include "artwork/HeadphoneArtworkCatalog.h"

#include <vector>

namespace hushtally::bench {
namespace {

const std::vector<std::string> brands{"Sony", "Bose", "Sennheiser", "Xiaomi", "Huawei", "Edifier", "一加", "Shokz"};

}  // namespace

std::string largestCatalog() {
    std::vector<HeadphoneArtworkCatalog::Product> products;
    std::string items;
    constexpr std::string_view head = "{\"version\":1,\"products\":[";
    constexpr std::string_view tail = "]}";
    for (std::size_t i = 0;; ++i) {
        const std::string id = "product-" + std::to_string(i);
        HeadphoneArtworkCatalog::Product product{
            id, brands[i % brands.size()], "Model " + std::to_string(i) + " Pro",
            {"M" + std::to_string(i), "型号 " + std::to_string(i)},
            "https://img.example/products/" + std::to_string(i % 97) + "/" + id + ".png"};
        if (i % 4 == 0) {
            product.colorName = "黑色";
        } else {
            // Products come in groups of four, the first being the base: for 6, 6 - 6 % 4 = 4, so
            // it becomes a colour of product-4 and takes its brand.
            const auto& base = products[i - i % 4];
            product.brand = base.brand;
            product.colorName = "银色";
            product.colorOf = base.id;
        }
        const std::string item = (items.empty() ? "" : ",") + Json::encode(product).value();
        // The item already includes its leading comma, so this sum is the exact final size in
        // bytes.
        if (head.size() + items.size() + item.size() + tail.size() > HeadphoneArtworkCatalog::maxByteCount) break;
        items += item;
        products.push_back(std::move(product));
    }
    std::string text = std::string(head) + items + std::string(tail);
    // JSON allows whitespace after the closing brace, so the padding leaves the text valid.
    text.resize(HeadphoneArtworkCatalog::maxByteCount, ' ');
    return text;
}

}  // namespace hushtally::bench
