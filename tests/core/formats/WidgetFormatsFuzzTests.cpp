#include "formats/WidgetArchiveAssets.h"
#include "formats/WidgetSnapshot.h"

#include "WidgetFixtures.h"
#include "core/support/DamagedText.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace hushtally {
namespace {

using namespace std::string_view_literals;

using Selection = WidgetArchiveAssets::Selection;
using fixtures::mutations;
using fixtures::truncations;

// Widgets read files written by other versions or damaged on disk. Every input must end in a
// decoded value or a typed error; a decoded value must be one the writer could write again.
void expectEveryDecoderCopes(const std::string& text) {
    static const std::array<std::optional<Selection>, 4> selections{
        std::nullopt,
        Selection{Selection::Artwork{{"k1", "k3"}}},
        Selection{Selection::Stickers{{"k2"}, {"calm", "happy"}}},
        Selection{Selection::Poster{{"k1", "k2", "k3"}}},
    };
    try {
        if (const auto snapshot = Json::decode<WidgetSnapshot>(text)) {
            EXPECT_TRUE(Json::encode(*snapshot).has_value()) << text;
        }
        for (const auto& selection : selections) {
            if (const auto assets = WidgetArchiveAssets::decode(text, selection)) {
                EXPECT_TRUE(Json::encode(*assets).has_value()) << text;
            }
        }
    } catch (const std::exception& error) {
        ADD_FAILURE() << "escaped exception " << error.what() << " for " << text;
    }
}

TEST(WidgetFormatsFuzz, DamagedFilesDecodeOrFailCleanly) {
    auto snapshot = WidgetFixtures::snapshot();
    snapshot.days.resize(6);  // small enough to cut at many points, still every kind of member
    const std::array files{
        Json::encode(snapshot).value(),
        Json::encode(WidgetFixtures::archive()).value(),
    };
    std::uint32_t seed = 1;
    for (const auto& file : files) {
        for (const auto& text : truncations(file, 600)) {
            expectEveryDecoderCopes(text);
        }
        for (const auto& text : mutations(file, 1500, seed++)) {
            expectEveryDecoderCopes(text);
        }
    }
}

}  // namespace
}  // namespace hushtally
