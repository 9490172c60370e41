/*
 * Builds an index from folded product names and aliases to candidates, then looks a reported
 * headphone up in it. Catalog and device texts go through the same folding and the same brand
 * rules, so they meet as equal strings. A lookup tries the model before the name, filters the
 * candidates under that key by maker, and answers only when one is left. It changes nothing in the
 * index, so the result depends on the arguments and the products alone.
 */
#include "artwork/HeadphoneArtworkMatcher.h"

#include "models/NameFolding.h"

#include <algorithm>

namespace hushtally {
namespace {

using Product = HeadphoneArtworkCatalog::Product;

// With contains, "sonycorporation" meets "sony"; equals wants the whole text, so
// "appleincorporated" does not meet "appleinc".
enum class Test { equals, contains, equalsOrStartsWith };

// The texts are compared with folded input, so they must be written folded themselves. The key is
// only compared with other brand keys and may differ in form, as "audio-technica" does.
struct BrandRule {
    Test test;
    std::vector<std::string_view> texts;
    std::string_view key;
    // For equalsOrStartsWith: the text that must be equal; `texts` hold the prefixes.
    std::string_view exact = {};
};

// In order: the first rule that applies wins, so "iqoo" comes before "vivo" and "oneplus" before "oppo".
const std::vector<BrandRule> brandRules{
    {Test::equals, {"daisysound", "daisyaudio", "daisyaudioinc"}, "daisy"},
    {Test::contains, {"oneplus", "一加"}, "oneplus"},
    {Test::contains, {"oppo"}, "oppo"},
    {Test::contains, {"sennheiser", "森海塞尔", "森海塞爾", "sonova"}, "sennheiser"},
    {Test::equalsOrStartsWith, {"nothingtechnology"}, "nothing", "nothing"},
    {Test::contains, {"edifier", "漫步者"}, "edifier"},
    {Test::contains, {"huawei", "华为", "華為"}, "huawei"},
    {Test::contains, {"sony", "索尼"}, "sony"},
    {Test::contains, {"jbl", "harman"}, "jbl"},
    {Test::contains, {"razer", "雷蛇"}, "razer"},
    {Test::contains, {"xiaomi", "redmi", "小米", "红米", "紅米"}, "xiaomi"},
    {Test::contains, {"iqoo"}, "iqoo"},
    {Test::contains, {"vivo", "维沃", "維沃"}, "vivo"},
    {Test::contains, {"realme", "真我"}, "realme"},
    {Test::contains, {"shokz", "韶音"}, "shokz"},
    {Test::contains, {"beats"}, "beats"},
    {Test::contains, {"moondrop", "水月雨"}, "moondrop"},
    {Test::contains, {"nicehck", "原道"}, "nicehck"},
    {Test::contains, {"audiotechnica", "铁三角", "鐵三角"}, "audio-technica"},
    {Test::contains, {"bose", "博士"}, "bose"},
    {Test::contains, {"marshall", "马歇尔", "馬歇爾"}, "marshall"},
    {Test::contains, {"baseus", "倍思"}, "baseus"},
    {Test::equals, {"appleinc"}, "apple"},
};

// The third test takes "nothing" as a whole and "nothingtechnologylimited" by its prefix, but not
// "nothingelse".
bool applies(const BrandRule& rule, std::string_view folded) {
    const auto any = [&](auto&& test) { return std::ranges::any_of(rule.texts, test); };
    switch (rule.test) {
        case Test::equals: return any([&](std::string_view text) { return folded == text; });
        case Test::contains: return any([&](std::string_view text) { return folded.find(text) != std::string_view::npos; });
        case Test::equalsOrStartsWith:
            return folded == rule.exact || any([&](std::string_view text) { return folded.starts_with(text); });
    }
    return false;
}

// "buds3" is generic by its prefix; "flex" counts only as the whole key, so "flexpro" is not
// generic.
bool isGenericKey(std::string_view key) {
    return key.starts_with("buds") || key.starts_with("tws") || key == "flex" || key == "头戴降噪耳机" ||
           key == "头戴电竞耳机";
}

// A Nothing product listed as "ear" needs a stated maker, while "nothingear" already names its
// brand.
bool requiresManufacturer(std::string_view key, std::string_view brand) {
    if (isGenericKey(key)) return true;
    return brand == "nothing" && !key.starts_with("nothing");
}

// A numeric vendor identifier ("0x004c") says nothing about the maker; a bare "0x" is a name.
bool isMissingManufacturer(std::string_view folded) {
    if (folded.empty()) return true;
    if (!folded.starts_with("0x") || folded.size() <= 2) return false;
    return std::ranges::all_of(folded.substr(2), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Sub-brands that a maker reports under its own name: Beats as Apple, iQOO as vivo, OnePlus as OPPO.
bool familyAdmits(std::string_view brand, std::string_view candidateBrand, std::string_view key) {
    // The key itself must name the sub-brand: under Apple, "beatsstudiobuds" admits a Beats
    // product and "studiobuds" does not. It works one way only, so the maker Beats does not admit
    // Apple products.
    if (brand == "apple" && candidateBrand == "beats") return key.starts_with("beats");
    if (brand == "vivo" && candidateBrand == "iqoo") return key.starts_with("iqoo");
    if (brand == "oppo" && candidateBrand == "oneplus") return key.starts_with("oneplus") || key.starts_with("一加");
    return false;
}

}  // namespace

// A brand without a rule keeps its folded text, so it still matches a maker that folds to the same
// text.
std::string HeadphoneArtworkMatcher::brandKey(std::string_view folded) {
    const auto rule = std::ranges::find_if(brandRules, [&](const BrandRule& candidate) { return applies(candidate, folded); });
    return std::string(rule == brandRules.end() ? folded : rule->key);
}

HeadphoneArtworkMatcher::HeadphoneArtworkMatcher(std::span<const Product> products) {
    for (const auto& product : products) {
        // An absent flag compares unequal to true, so such a product is indexed.
        if (product.manualOnly == true) continue;
        const std::string brand = brandKey(NameFolding::artworkKey(product.brand));
        std::vector<std::string> keys{NameFolding::artworkKey(product.name)};
        for (const auto& alias : product.aliases) keys.push_back(NameFolding::artworkKey(alias));
        // Removing duplicates only drops equal neighbours, hence the sort. A product entered twice
        // under one key, say by an alias that folds to its name, would count as two survivors in
        // match and never be recognised.
        std::ranges::sort(keys);
        const auto [duplicates, end] = std::ranges::unique(keys);
        keys.erase(duplicates, end);
        for (auto& key : keys) {
            if (key.empty()) continue;
            // Worked out before the next line moves the key away.
            const bool generic = requiresManufacturer(key, brand);
            models_[std::move(key)].push_back(Candidate{&product, brand, generic});
        }
    }
}

const Product* HeadphoneArtworkMatcher::match(std::string_view name, std::optional<std::string_view> manufacturer,
                                              std::optional<std::string_view> model) const {
    const std::string maker = NameFolding::artworkKey(manufacturer.value_or(std::string_view{}));
    const bool makerMissing = isMissingManufacturer(maker);
    std::string brand = brandKey(maker);
    const std::string nameKey = NameFolding::artworkKey(name);
    // A vivo device whose name is a known iQOO key is treated as iQOO from here on. If a vivo
    // product shares that key, only the iQOO one survives, where both would have passed before and
    // given no answer.
    if (brand == "vivo" && nameKey.starts_with("iqoo")) {
        const auto found = models_.find(nameKey);
        if (found != models_.end() &&
            std::ranges::any_of(found->second, [](const Candidate& candidate) { return candidate.brand == "iqoo"; })) {
            brand = "iqoo";
        }
    }
    std::vector<std::string> keys;
    // The model has precedence; the name is tried only when the model's key is unknown or leaves
    // no survivor.
    if (model) keys.push_back(NameFolding::artworkKey(*model));
    keys.push_back(nameKey);
    for (const auto& key : keys) {
        const auto found = models_.find(key);
        if (found == models_.end()) continue;
        const auto passes = [&](const Candidate& candidate) {
            // Without a maker, brands are not compared at all, so a key shared by two brands stays
            // ambiguous.
            if (makerMissing) return !candidate.requiresManufacturer;
            return candidate.brand == brand || familyAdmits(brand, candidate.brand, key);
        };
        const auto survivors = std::ranges::count_if(found->second, passes);
        if (survivors == 1) return std::ranges::find_if(found->second, passes)->product;
        // An ambiguous key ends the search: the name is not used to decide between the model's
        // candidates.
        if (survivors > 1) return nullptr;
    }
    return nullptr;
}

}  // namespace hushtally
