/*
 * Checks how catalog products and built-in pictures become picker entries, stored picks, colour
 * options and the product shown for a headphone. The tests read one shared index through
 * catalog(), so the expected ids, orders and counts depend on the products in RecognitionCatalog.
 * Tables of cases cover the choices with many branches, and each row's label or id is printed on
 * failure. The colour tests add a fixture that supplies English names, because the result depends
 * on the lookups in force at the time of the call.
 */
#include "RecognitionCatalog.h"

#include "artwork/ArtworkChoices.h"
#include "support/EnglishLookups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// Lets GoogleTest print a QString as readable text. It stands outside the hushtally namespace
// because the lookup searches the namespace QString belongs to.
inline void PrintTo(const QString& text, std::ostream* stream) { *stream << '"' << text.toStdString() << '"'; }

namespace hushtally {
namespace {

using std::nullopt;
using Names = std::vector<std::string>;

const ArtworkCatalogIndex& catalog() { return RecognitionCatalog::index(); }

std::vector<std::string> idsOf(const std::vector<ArtworkChoice>& choices) {
    std::vector<std::string> ids;
    for (const auto& choice : choices) ids.push_back(choice.id);
    return ids;
}

TEST(ArtworkChoices, SearchNames) {
    const auto product = [](std::string brand) {
        return HeadphoneArtworkCatalog::Product{"id", std::move(brand), "WH-1000XM5", {}, "https://img.test/img/a.png"};
    };
    // Pins the order: model name, brand spellings with the product's own brand last, then each
    // spelling joined to the model. Sony has two spellings, so the list holds 1 + 2 + 2 = 5 names;
    // Xiaomi with five has 1 + 5 + 5 = 11.
    EXPECT_EQ(ArtworkChoices::searchNames(product("Sony")),
              (Names{"WH-1000XM5", "索尼", "Sony", "索尼 WH-1000XM5", "Sony WH-1000XM5"}));
    // Brand rows are looked up by the exact text.
    EXPECT_EQ(ArtworkChoices::searchNames(product("SONY")), (Names{"WH-1000XM5", "SONY", "SONY WH-1000XM5"}));
    EXPECT_EQ(ArtworkChoices::searchNames(product("Xiaomi")),
              (Names{"WH-1000XM5", "小米", "Redmi", "红米", "紅米", "Xiaomi", "小米 WH-1000XM5", "Redmi WH-1000XM5",
                     "红米 WH-1000XM5", "紅米 WH-1000XM5", "Xiaomi WH-1000XM5"}));
    auto aliased = product("Bose");
    // Aliases follow the model name but aren't joined to the brand: 1 model, 2 aliases, 2 brand
    // spellings and 2 joined names make 7, with no "Bose XM5" among them.
    aliased.aliases = {"XM5", "Mark 5"};
    EXPECT_EQ(ArtworkChoices::searchNames(aliased),
              (Names{"WH-1000XM5", "XM5", "Mark 5", "博士", "Bose", "博士 WH-1000XM5", "Bose WH-1000XM5"}));
    EXPECT_EQ(ArtworkChoices::brandSearchAliases().size(), 16u);
}

TEST(ArtworkChoices, PickerList) {
    // Without catalog products the picker still offers the built-in pictures, unchanged and in
    // their own order.
    const ArtworkCatalogIndex empty(HeadphoneArtworkCatalog::empty());
    EXPECT_EQ(ArtworkChoices::choices(empty), BuiltInArtwork::choices());
    EXPECT_EQ(BuiltInArtwork::choices().size(), 14u);

    const auto choices = ArtworkChoices::choices(catalog());
    // Fatal, because the offsets below rely on it: 14 built-in entries come first, then 16 from
    // the catalog.
    ASSERT_EQ(choices.size(), 14u + 16u);
    EXPECT_TRUE(std::equal(BuiltInArtwork::choices().begin(), BuiltInArtwork::choices().end(), choices.begin()));
    const std::vector<std::string> ids = idsOf(choices);
    // Colour variants have no entry of their own: the silver and pink WF-1000XM5 are missing here.
    // A product that recognition never matches, such as sony-wh-ch720n, is listed all the same.
    const std::vector<std::string> catalogIDs(ids.begin() + 14, ids.end());
    EXPECT_EQ(catalogIDs,
              (Names{"sony-wh1000xm5", "sony-wf1000xm5", "sony-wh-ch720n", "sony-mdr7506", "samsung-buds3",
                     "samsung-buds2pro", "oneplus-buds3", "beats-studio-pro", "iqoo-tws1e", "vivo-tws1e",
                     "nothing-ear2", "edifier-w820nb", "edifier-w820nb-plus", "zero-phones", "bose-qc-ultra",
                     "apple-airpods-pro-2"}));
    // Index 15 is the second catalog entry, after the 14 built-in ones. Its search names gather
    // the whole family so that a search for a colour finds it: 5 of the base, 6 of silver with its
    // alias and 5 of pink. Repeats such as the brand are kept.
    const ArtworkChoice& family = choices[15];
    EXPECT_EQ(family, (ArtworkChoice{"sony-wf1000xm5", "Sony", "WF-1000XM5",
                                     {"WF-1000XM5", "索尼", "Sony", "索尼 WF-1000XM5", "Sony WF-1000XM5",
                                      // the variants' names, in catalog order
                                      "WF-1000XM5 Silver", "WF-1000XM5 银色", "索尼", "Sony", "索尼 WF-1000XM5 Silver",
                                      "Sony WF-1000XM5 Silver", "WF-1000XM5 Smoky Pink", "索尼", "Sony",
                                      "索尼 WF-1000XM5 Smoky Pink", "Sony WF-1000XM5 Smoky Pink"}}));
}

TEST(ArtworkChoices, StoredPicks) {
    // Dereferences the lookup unchecked, so it may be called just with ids that are in the
    // catalog.
    const auto ownNames = [](std::string_view id) {
        return ArtworkChoices::searchNames(*catalog().productWithID(id));
    };
    struct Case {
        std::optional<std::string> selectionID;
        std::optional<ArtworkChoice> choice;
    };
    // An empty result means that the stored pick no longer leads anywhere. The "bundled-" prefix
    // isn't enough by itself: airpods9 has it and still gives none. An empty id is treated like an
    // unknown one, not like a wildcard.
    const std::vector<Case> cases{
        {nullopt, nullopt},
        {"bundled-apple-airpodspro2", BuiltInArtwork::choices()[8]},
        {"bundled-apple-airpodsmax1", ArtworkChoice{"bundled-apple-airpodsmax1", "Apple", "AirPods Max 1", {"AirPods Max 1"}}},
        {"bundled-apple-airpods9", nullopt},
        {"sony-wf1000xm5", ArtworkChoice{"sony-wf1000xm5", "Sony", "WF-1000XM5", ownNames("sony-wf1000xm5")}},
        // A colour variant shows as its family's entry, with the base's own names only.
        {"sony-wf1000xm5-pink", ArtworkChoice{"sony-wf1000xm5", "Sony", "WF-1000XM5", ownNames("sony-wf1000xm5")}},
        {"sony-wh-ch720n", ArtworkChoice{"sony-wh-ch720n", "Sony", "WH-CH720N", ownNames("sony-wh-ch720n")}},
        {"gone", nullopt},
        {"", nullopt},
    };
    for (const auto& c : cases) {
        // The view points into the row's own string, which outlives the call.
        const auto id = c.selectionID ? std::optional<std::string_view>(*c.selectionID) : nullopt;
        EXPECT_EQ(ArtworkChoices::choice(catalog(), id), c.choice) << c.selectionID.value_or("(none)");
    }
    EXPECT_EQ(catalog().productWithID(nullopt), nullptr);
}

// Colour names are looked up when asked, in the language of that moment.
class ColorOptionsTest : public ::testing::Test {
protected:
    // Held as a member so that the lookups are in place for the whole test body. 烟粉色 has no row
    // and must therefore come back untranslated.
    testing::EnglishLookups english_{{{"黑色", QStringLiteral("Black")}, {"银色", QStringLiteral("Silver")}}};
};

TEST_F(ColorOptionsTest, Families) {
    const auto product = [](std::string_view id) { return catalog().productWithID(id); };
    const std::vector<QString> family{QStringLiteral("Black"), QStringLiteral("Silver"), QStringLiteral("烟粉色")};
    const auto names = [](const std::vector<ArtworkColorOption>& options) {
        std::vector<QString> list;
        for (const auto& option : options) list.push_back(option.name);
        return list;
    };
    // The base leads and its variants follow in catalog order, each option carrying the product it
    // stands for.
    const auto forBase = ArtworkChoices::colorOptions(catalog(), product("sony-wf1000xm5"));
    EXPECT_EQ(names(forBase), family);
    ASSERT_EQ(forBase.size(), 3u);
    EXPECT_EQ(forBase[0].product, *product("sony-wf1000xm5"));
    EXPECT_EQ(forBase[2].product, *product("sony-wf1000xm5-pink"));
    // Starting from a variant gives the same full list, base included, so the options don't depend
    // on which colour is picked now.
    EXPECT_EQ(ArtworkChoices::colorOptions(catalog(), product("sony-wf1000xm5-silver")), forBase);
    EXPECT_TRUE(ArtworkChoices::colorOptions(catalog(), product("bose-qc-ultra")).empty());  // no variants
    EXPECT_TRUE(ArtworkChoices::colorOptions(catalog(), product("sony-wh1000xm5")).empty());  // no colour
    EXPECT_TRUE(ArtworkChoices::colorOptions(catalog(), nullptr).empty());
}

TEST(ArtworkChoices, ProductAHeadphoneShows) {
    // The last member is the expected catalog id. It is empty both when a built-in picture is used
    // and when nothing matches, as the function returns null for either.
    struct Case {
        std::string label;
        std::string modelName;
        std::optional<HeadphoneDevice> device;
        std::optional<std::string> selectionID;
        std::optional<std::string> product;
    };
    // The two devices pull in different directions: the first is recognised by its model although
    // its name is a personal one, the second has no model and can be matched by name alone.
    const HeadphoneDevice airPods{"Anna's AirPods Pro", std::string("Apple"), std::string("AirPods Pro 2")};
    const HeadphoneDevice sony{"WH-1000XM5", std::string("Sony"), nullopt};
    // The rows fix the precedence: a valid pick wins, then a recognised Apple model keeps its
    // built-in picture, then the catalog is matched. If a device is given, its name is matched and
    // the model name is ignored, so "Living Room" finds nothing even beside "WH-1000XM5".
    const std::vector<Case> cases{
        {"a built-in pick beats recognition", "WH-1000XM5", sony, "bundled-apple-airpodspro2", nullopt},
        {"the connector-less AirPods Max pick is built in", "WH-1000XM5", sony, "bundled-apple-airpodsmax1", nullopt},
        {"a catalog pick beats the built-in picture", "AirPods Pro 2", airPods, "sony-wf1000xm5-silver",
         "sony-wf1000xm5-silver"},
        {"a manual-only product by its pick", "Headphones", nullopt, "sony-wh-ch720n", "sony-wh-ch720n"},
        {"a manual-only product never by matching", "WH-CH720N", nullopt, nullopt, nullopt},
        {"a stale pick falls through to recognition", "WH-1000XM5", nullopt, "gone", "sony-wh1000xm5"},
        {"a recognised Apple model keeps its built-in picture", "AirPods Pro 2", nullopt, nullopt, nullopt},
        {"the device's model is recognised as Apple", "Headphones", airPods, nullopt, nullopt},
        {"the device's name is matched", "Headphones", sony, nullopt, "sony-wh1000xm5"},
        {"the model name is matched without a device", "WH-1000XM5", nullopt, nullopt, "sony-wh1000xm5"},
        {"the device's name, not the model name", "WH-1000XM5",
         HeadphoneDevice{"Living Room", std::string("Sony"), nullopt}, nullopt, nullopt},
        {"the device's maker filters", "Headphones", HeadphoneDevice{"Buds3", std::string("Samsung"), nullopt},
         nullopt, "samsung-buds3"},
    };
    for (const auto& c : cases) {
        const auto id = c.selectionID ? std::optional<std::string_view>(*c.selectionID) : nullopt;
        const auto* product = ArtworkChoices::product(catalog(), c.modelName, c.device, nullopt, id);
        // Copies the id out of the pointer so that null and a found product compare as plain
        // optionals.
        EXPECT_EQ(product ? std::optional(product->id) : nullopt, c.product) << c.label;
    }
}

}  // namespace
}  // namespace hushtally
