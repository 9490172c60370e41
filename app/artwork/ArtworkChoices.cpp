/*
 * Turns the built-in pictures and one catalog into picker entries, colour lists and the product a
 * headphone shows. Colour variants point to their base through colorOf, and most functions here go
 * from a variant to that base so that a family acts as one entry. The catalog index is only read;
 * results are copies, except for product(), whose pointer stays valid only as long as the index.
 */
#include "artwork/ArtworkChoices.h"

#include "platform/L10n.h"

#include <algorithm>
#include <unordered_map>

namespace hushtally::ArtworkChoices {
namespace {

using Product = HeadphoneArtworkCatalog::Product;

constexpr std::string_view firstAirPodsMaxName = "AirPods Max 1";

ArtworkChoice choiceOf(const Product& product, std::vector<std::string> names) {
    return ArtworkChoice{product.id, product.brand, product.name, std::move(names)};
}

void append(std::vector<std::string>& names, std::vector<std::string> more) {
    names.insert(names.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

bool hasColorName(const Product& product) { return product.colorName.has_value(); }

// The product must have a colour name, as it is dereferenced unchecked; callers test hasColorName
// first.
ArtworkColorOption optionOf(const Product& product) {
    return ArtworkColorOption{product, L10n::string(*product.colorName)};
}

}  // namespace

const std::vector<BrandAliases>& brandSearchAliases() {
    static const std::vector<BrandAliases> table{
        {"Huawei", {"华为", "華為"}},
        {"Sony", {"索尼"}},
        {"Daisy", {"Daisy Sound"}},
        {"Razer", {"雷蛇"}},
        {"Sennheiser", {"森海塞尔", "森海塞爾"}},
        {"Edifier", {"漫步者"}},
        {"一加", {"OnePlus"}},
        {"Xiaomi", {"小米", "Redmi", "红米", "紅米"}},
        {"realme", {"真我"}},
        {"Shokz", {"AfterShokz", "韶音"}},
        {"MOONDROP", {"水月雨"}},
        {"NICEHCK", {"原道"}},
        {"Audio-Technica", {"铁三角", "鐵三角"}},
        {"Bose", {"博士"}},
        {"Marshall", {"马歇尔", "馬歇爾"}},
        {"Baseus", {"倍思"}},
    };
    return table;
}

// For the Sony product "X1" without aliases the result is "X1", "索尼", "Sony", "索尼 X1", "Sony X1".
// A brand missing from the table yields just the name, the aliases, the brand and "brand name".
std::vector<std::string> searchNames(const Product& product) {
    std::vector<std::string> brandNames;
    const auto& table = brandSearchAliases();
    if (const auto row = std::ranges::find(table, std::string_view(product.brand), &BrandAliases::brand); row != table.end()) {
        brandNames.assign(row->aliases.begin(), row->aliases.end());
    }
    brandNames.push_back(product.brand);

    std::vector<std::string> names{product.name};
    names.insert(names.end(), product.aliases.begin(), product.aliases.end());
    names.insert(names.end(), brandNames.begin(), brandNames.end());
    for (const auto& brand : brandNames) names.push_back(brand + " " + product.name);
    return names;
}

std::vector<ArtworkChoice> choices(const ArtworkCatalogIndex& index) {
    const auto& products = index.catalog().products;
    // Variants are gathered in a pass of their own, so one listed before its base is still found.
    // The keys are views into the index's catalog, which outlives this map.
    std::unordered_map<std::string_view, std::vector<const Product*>> variantsByBase;
    for (const auto& product : products) {
        if (product.colorOf) variantsByBase[*product.colorOf].push_back(&product);
    }
    std::vector<ArtworkChoice> list = BuiltInArtwork::choices();
    for (const auto& product : products) {
        if (product.colorOf) continue;
        std::vector<std::string> names = searchNames(product);
        if (const auto variants = variantsByBase.find(product.id); variants != variantsByBase.end()) {
            // The variant's names join the base's entry; the variant itself gets no entry.
            for (const Product* variant : variants->second) append(names, searchNames(*variant));
        }
        list.push_back(choiceOf(product, std::move(names)));
    }
    return list;
}

std::optional<ArtworkChoice> choice(const ArtworkCatalogIndex& index, std::optional<std::string_view> selectionID) {
    if (!selectionID) return std::nullopt;
    const auto& builtIn = BuiltInArtwork::choices();
    // Built-in ids are looked up before catalog ids, so a built-in choice wins if both hold the
    // same id.
    if (const auto found = std::ranges::find(builtIn, *selectionID, &ArtworkChoice::id); found != builtIn.end()) {
        return *found;
    }
    if (*selectionID == BuiltInArtwork::firstAirPodsMaxSelectionID) {
        const std::string name(firstAirPodsMaxName);
        // The entry is made on the spot, with its own name as the sole search name.
        return ArtworkChoice{std::string(*selectionID), "Apple", name, {name}};
    }
    const Product* picked = index.productWithID(selectionID);
    if (picked == nullptr) return std::nullopt;
    if (picked->colorOf) {
        // A variant whose base is not in the catalog stands for itself.
        if (const Product* base = index.productWithID(*picked->colorOf)) picked = base;
    }
    return choiceOf(*picked, searchNames(*picked));
}

QString shownName(const ArtworkChoice& choice) {
    if (choice.id.starts_with(BuiltInArtwork::selectionIDPrefix)) return L10n::string(choice.name);
    return QString::fromStdString(choice.name);
}

std::vector<ArtworkColorOption> colorOptions(const ArtworkCatalogIndex& index, const Product* product) {
    if (product == nullptr) return {};
    // A variant leads to its base and a base to itself, so every member of a family gives the same
    // list.
    const Product* base = index.productWithID(product->colorOf.value_or(product->id));
    if (base == nullptr || !hasColorName(*base)) return {};
    std::vector<ArtworkColorOption> options{optionOf(*base)};
    for (const auto& candidate : index.catalog().products) {
        // A product without colorOf holds no value and never equals an id, so the base is not
        // added a second time. Variants without a colour name are left out.
        if (candidate.colorOf == base->id && hasColorName(candidate)) options.push_back(optionOf(candidate));
    }
    // Only the base is left, so there is nothing to choose between.
    if (options.size() == 1) return {};
    return options;
}

const Product* product(const ArtworkCatalogIndex& index, std::string_view modelName,
                       const std::optional<HeadphoneDevice>& device, std::optional<AirPodsMaxColor> color,
                       std::optional<std::string_view> selectionID) {
    // The order of the checks is the order of precedence: each return settles the question before
    // a weaker source is asked.
    if (BuiltInArtwork::bundledModelName(selectionID, std::nullopt)) return nullptr;
    if (const Product* picked = index.productWithID(selectionID)) return picked;
    const std::optional<std::string_view> manufacturer =
        device && device->manufacturer ? std::optional<std::string_view>(*device->manufacturer) : std::nullopt;
    // Both the model the device reports and the shown name are tried; one hit is enough to keep
    // the built-in picture.
    std::vector<std::string_view> appleNames;
    if (device && device->model) appleNames.push_back(*device->model);
    appleNames.push_back(modelName);
    const bool builtInPicture = std::ranges::any_of(appleNames, [&](std::string_view name) {
        return AirPodsMaxPalettes::artworkAsset(name, manufacturer, color).has_value();
    });
    if (builtInPicture) return nullptr;
    const std::optional<std::string_view> model =
        device && device->model ? std::optional<std::string_view>(*device->model) : std::nullopt;
    // With a device its own name is matched; modelName serves only when there is none.
    return index.matcher().match(device ? std::string_view(device->name) : modelName, manufacturer, model);
}

}  // namespace hushtally::ArtworkChoices
