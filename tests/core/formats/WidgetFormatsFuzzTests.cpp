#include "formats/WidgetArchiveAssets.h"
#include "formats/WidgetSnapshot.h"

#include "WidgetFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace hushtally {
namespace {

using namespace std::string_view_literals;

using Selection = WidgetArchiveAssets::Selection;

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

// Every prefix near the start, where the structure is, then evenly spread cut points.
std::vector<std::string> truncations(const std::string& text, std::size_t count) {
    std::vector<std::string> cut;
    const std::size_t stride = std::max<std::size_t>(1, text.size() / count);
    for (std::size_t length = 0; length < text.size(); length += length < 200 ? 1 : stride) {
        cut.push_back(text.substr(0, length));
    }
    return cut;
}

// Byte replacements, deletions and insertions, one to three per input, biased towards the bytes
// that change the JSON structure or a number.
std::vector<std::string> mutations(const std::string& text, std::size_t count, std::uint32_t seed) {
    static constexpr auto telling = "{}[],:\"\\-+.0123456789eEnull truefalse\x00\x7f\xc3\xff"sv;
    std::mt19937 random(seed);
    std::vector<std::string> mutated;
    mutated.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string copy = text;
        const std::size_t edits = 1 + random() % 3;
        for (std::size_t edit = 0; edit < edits && !copy.empty(); ++edit) {
            const std::size_t at = random() % copy.size();
            const char byte = random() % 4 == 0 ? static_cast<char>(random() % 256)
                                                : telling[random() % telling.size()];
            switch (random() % 3) {
                case 0: copy[at] = byte; break;
                case 1: copy.erase(at, 1); break;
                default: copy.insert(at, 1, byte); break;
            }
        }
        mutated.push_back(std::move(copy));
    }
    return mutated;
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
