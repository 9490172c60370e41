#include "RecognitionCatalog.h"

#include "artwork/HeadphoneArtworkMatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using std::nullopt;

TEST(ArtworkMatcher, BrandKeys) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"sonycorporation", "sony"},
        {"索尼", "sony"},
        {"appleinc", "apple"},
        {"applecomputer", "applecomputer"},
        {"apple", "apple"},
        {"nothing", "nothing"},
        {"nothingtechnologylimited", "nothing"},
        {"nothingphone", "nothingphone"},
        {"vivoiqoo", "iqoo"},
        {"opponeplus", "oneplus"},
        {"oppo", "oppo"},
        {"一加", "oneplus"},
        {"harmaninternational", "jbl"},
        {"aftershokz", "shokz"},
        {"daisy", "daisy"},
        {"daisysound", "daisy"},
        {"daisysounds", "daisysounds"},
        {"sonova", "sennheiser"},
        {"audiotechnica", "audio-technica"},
        {"redmi", "xiaomi"},
        {"0x", "0x"},
        {"", ""},
    };
    for (const auto& [folded, key] : cases) EXPECT_EQ(HeadphoneArtworkMatcher::brandKey(folded), key) << folded;
}

TEST(ArtworkMatcher, Recognition) {
    struct Case {
        std::string name;
        std::optional<std::string> manufacturer;
        std::optional<std::string> model;
        std::optional<std::string> product;  // the id, or none
    };
    const std::vector<Case> cases{
        {"WH-1000XM5", nullopt, nullopt, "sony-wh1000xm5"},
        {"Ｗ Ｈ－１０００ＸＭ５", nullopt, nullopt, "sony-wh1000xm5"},
        {"wh1000xm5", "Sony Corporation", nullopt, "sony-wh1000xm5"},
        {"WH-1000XM5", "Bose", nullopt, nullopt},
        {"MDR-7506", "Sony", nullopt, "sony-mdr7506"},  // brand "SONY" has the key sony
        {"WF-1000XM5 Silver", "Sony", nullopt, "sony-wf1000xm5-silver"},
        // Only picked by hand, even as the only candidate.
        {"WH-CH720N", "Sony", nullopt, nullopt},
        {"WH-CH720N", nullopt, nullopt, nullopt},
        // Generic names need a maker; a stated maker picks its own product among two brands.
        {"Buds3", nullopt, nullopt, nullopt},
        {"Buds 3", "", nullopt, nullopt},
        {"Buds3", "Samsung", nullopt, "samsung-buds3"},
        {"Buds3", "OnePlus", nullopt, "oneplus-buds3"},
        {"Galaxy Buds3", nullopt, nullopt, "samsung-buds3"},
        // A numeric vendor id is no maker; a bare "0x" is one.
        {"Buds3", "0X004C", nullopt, nullopt},
        {"Galaxy Buds3", "0X004C", nullopt, "samsung-buds3"},
        {"Galaxy Buds3", "0x", nullopt, nullopt},
        {"Zero Phones", "0x", nullopt, "zero-phones"},
        {"Zero Phones", "0x0g", nullopt, nullopt},
        // Two products of one brand under a key: nothing.
        {"W820", "Edifier", nullopt, nullopt},
        // The model is tried first; one survivor wins, two end the search.
        {"Buds3", "Samsung", "SM-R510", "samsung-buds2pro"},
        {"Galaxy Buds3", nullopt, "W820", nullopt},
        {"Galaxy Buds3", nullopt, "", "samsung-buds3"},
        {"Galaxy Buds3", nullopt, "Unknown Model", "samsung-buds3"},
        // Sub-brands under their maker's name, only under their own keys.
        {"Beats Studio Pro", "Apple Inc.", nullopt, "beats-studio-pro"},
        {"Studio Pro", "Apple Inc.", nullopt, nullopt},
        {"Studio Pro", nullopt, nullopt, "beats-studio-pro"},
        {"Beats Studio Pro", "Apple Computer", nullopt, nullopt},
        {"OnePlus Buds 3", "OPPO", nullopt, "oneplus-buds3"},
        {"Buds 3", "OPPO", nullopt, nullopt},
        {"iQOO TWS 1e", "vivo", nullopt, "iqoo-tws1e"},
        {"iQOO TWS 1e", "iQOO", nullopt, "iqoo-tws1e"},
        {"iQOO TWS 1e", nullopt, nullopt, nullopt},
        {"vivo TWS 1e", "vivo", nullopt, "vivo-tws1e"},
        // A "nothing" product: under another key only with the maker stated.
        {"Ear (2)", "Nothing", nullopt, "nothing-ear2"},
        {"Ear (2)", "Nothing Technology Limited", nullopt, "nothing-ear2"},
        {"Ear (2)", nullopt, nullopt, nullopt},
        {"Ear (2)", "Sony", nullopt, nullopt},
        {"Nothing Ear (2)", nullopt, nullopt, "nothing-ear2"},
        {"", nullopt, nullopt, nullopt},
    };
    const auto& matcher = RecognitionCatalog::index().matcher();
    const auto view = [](const std::optional<std::string>& text) {
        return text ? std::optional<std::string_view>(*text) : nullopt;
    };
    for (const auto& c : cases) {
        const auto* product = matcher.match(c.name, view(c.manufacturer), view(c.model));
        EXPECT_EQ(product ? std::optional(product->id) : nullopt, c.product)
            << c.name << " / " << c.manufacturer.value_or("(no maker)") << " / " << c.model.value_or("(no model)");
    }
}

TEST(ArtworkMatcher, KeysOfTheCatalog) {
    const auto& models = RecognitionCatalog::index().matcher().models();
    EXPECT_FALSE(models.contains(""));
    EXPECT_FALSE(models.contains("whch720n"));  // manual only
    // Name and alias that fold alike give one candidate.
    ASSERT_TRUE(models.contains("wh1000xm5"));
    EXPECT_EQ(models.at("wh1000xm5").size(), 1u);
    EXPECT_TRUE(models.at("buds3").front().requiresManufacturer);
    EXPECT_FALSE(models.at("galaxybuds3").front().requiresManufacturer);
    EXPECT_TRUE(models.at("ear2").front().requiresManufacturer);
    EXPECT_FALSE(models.at("nothingear2").front().requiresManufacturer);
}

}  // namespace
}  // namespace hushtally
