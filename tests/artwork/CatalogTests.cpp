/*
 * Runs catalog text through the decoder and compares the verdict or the decoded value with what is
 * expected. Decoding goes through decoded(), which supplies the test picture servers, so a case
 * varies the bytes and the optional catalog host. The fixture test takes its expected verdict from
 * file names; the mutation test has no expected verdict and instead hands each accepted catalog to
 * expectWhole(), which rechecks the rules and the round trip. The random numbers start from a
 * fixed state, so a failing round can be run again.
 */
#include "ArtworkTestHosts.h"

#include "artwork/HeadphoneArtworkCatalog.h"
#include "artwork/HeadphoneArtworkStore.h"
#include "models/NameFolding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using Product = HeadphoneArtworkCatalog::Product;
using std::nullopt;

// Binary mode keeps line ends and odd bytes as they are on disk. A file that can't be opened
// yields an empty string, not an error.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::optional<HeadphoneArtworkCatalog> decoded(std::string_view bytes, std::optional<std::string_view> catalogHost) {
    return HeadphoneArtworkCatalog::decode(bytes, catalogHost, ArtworkTestHosts::table());
}

// Fixture files named "accepted-…" decode with the catalog host, "rejected-…" decode neither with nor
// without it; only "accepted-with-catalog-host-only" needs the host.
TEST(ArtworkCatalog, FixtureFiles) {
    std::size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(HUSHTALLY_ARTWORK_FIXTURES)) {
        const std::string name = entry.path().stem().string();
        const std::string bytes = fileText(entry.path());
        const bool accepted = name.starts_with("accepted-");
        const bool needsHost = name == "accepted-with-catalog-host-only";
        // Two decodes per file separate three outcomes: a rejected file gives false and false, an
        // ordinary accepted one true and true, and the file that needs the host true and then
        // false.
        EXPECT_EQ(decoded(bytes, ArtworkTestHosts::catalogHost).has_value(), accepted) << name;
        EXPECT_EQ(decoded(bytes, nullopt).has_value(), accepted && !needsHost) << name;
        ++seen;
    }
    // Guards against a pass with nothing checked: an empty folder would run no expectation in the
    // loop.
    EXPECT_GE(seen, 40u);
}

TEST(ArtworkCatalog, KeepsEveryTextAndTheOrder) {
    const auto catalog = decoded(fileText(std::filesystem::path(HUSHTALLY_ARTWORK_FIXTURES) /
                                          "accepted-nulls-and-unknown-keys.json"),
                                 nullopt);
    ASSERT_TRUE(catalog);
    // Compared as a whole value, so a lost alias, a changed spelling or swapped products each
    // fail. An absent optional must come back as nullopt, not as false or an empty text.
    const HeadphoneArtworkCatalog expected{
        7,
        {
            Product{"sony-wh1000xm5", "Sony", "WH-1000XM5", {"WH1000XM5"}, "https://img.test/img/sony-wh1000xm5.png",
                    nullopt, nullopt, nullopt},
            Product{"bose-qc-ultra", "Bose", "QC Ultra", {}, "https://img.test/img/bose-qc-ultra.png", true, nullopt,
                    nullopt},
        },
    };
    EXPECT_EQ(*catalog, expected);
}

// Id, name and picture address all derive from the index, so no two products collide however many
// are asked for. The members left out of the braces keep their defaults.
std::string catalogText(std::size_t products) {
    HeadphoneArtworkCatalog catalog{1, {}};
    for (std::size_t i = 0; i < products; ++i) {
        const std::string id = "p" + std::to_string(i);
        catalog.products.push_back(Product{id, "Brand", "Model " + id, {}, "https://img.test/img/" + id + ".png"});
    }
    return Json::encode(catalog).value();
}

TEST(ArtworkCatalog, SizeLimitIsCountedBeforeParsing) {
    std::string text = catalogText(3);
    // Trailing spaces are legal JSON whitespace, so padding changes the length and nothing else.
    // At exactly maxByteCount the text is still accepted; the one space added below leaves the
    // JSON value the same, so its rejection can come from the byte count alone.
    text.resize(HeadphoneArtworkCatalog::maxByteCount, ' ');
    EXPECT_TRUE(decoded(text, nullopt));
    text.push_back(' ');
    EXPECT_FALSE(decoded(text, nullopt));
    EXPECT_EQ(HeadphoneArtworkCatalog::maxByteCount, 524'288u);
}

// Version 0 lies below the lowest version that expectWhole() admits for a decoded catalog, so the
// two can be told apart.
TEST(ArtworkCatalog, EmptyIsVersionZeroWithoutProducts) {
    EXPECT_EQ(HeadphoneArtworkCatalog::empty(), (HeadphoneArtworkCatalog{0, {}}));
}

// What an accepted catalog must be, checked apart from the decoder.
void expectWhole(const HeadphoneArtworkCatalog& catalog, const std::string& bytes) {
    // Attaches the start of the input to each failure below, since a mutated catalog has no name
    // to report.
    SCOPED_TRACE(bytes.substr(0, 400));
    EXPECT_GE(catalog.version, 1);
    ASSERT_FALSE(catalog.products.empty());
    // The map points into catalog.products, which stays unchanged while the map is in use.
    std::map<std::string, const Product*> byID;
    std::set<std::string> compositeKeys;
    for (const auto& product : catalog.products) {
        EXPECT_TRUE(byID.emplace(product.id, &product).second);
        // Uniqueness is judged on folded brand and name, so two spellings that fold alike count as
        // one product even when their ids differ.
        EXPECT_TRUE(
            compositeKeys.insert(NameFolding::artworkKey(product.brand) + ":" + NameFolding::artworkKey(product.name)).second);
        EXPECT_FALSE(product.id.empty() || product.brand.empty() || product.name.empty());
        EXPECT_TRUE(HeadphoneArtworkStore::isAllowedImageURL(product.imageURL, nullopt, ArtworkTestHosts::table()));
    }
    // A second pass, because a variant may stand before its base in the list; the map has to be
    // complete before colorOf is looked up.
    for (const auto& product : catalog.products) {
        if (!product.colorOf) continue;
        // Must be fatal: operator[] on a missing id would insert a null pointer, and the next line
        // would dereference it.
        ASSERT_TRUE(byID.contains(*product.colorOf));
        const Product& base = *byID[*product.colorOf];
        // Families are one level deep: a base can't be a variant of something else.
        EXPECT_FALSE(base.colorOf);
        EXPECT_EQ(base.brand, product.brand);
        EXPECT_TRUE(base.colorName && !base.colorName->empty());
        EXPECT_TRUE(product.colorName && !product.colorName->empty());
    }
    // Encoding and decoding again must give an equal catalog, so nothing accepted is lost or
    // altered on the way out.
    const auto again = decoded(Json::encode(catalog).value(), nullopt);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, catalog);
}

// Deterministic mutations of a valid catalog, bytes and fields alike: nothing crashes, and whatever is
// accepted is a whole catalog that decodes again to itself.
TEST(ArtworkCatalog, MutatedCatalogs) {
    const std::string seed =
        fileText(std::filesystem::path(HUSHTALLY_ARTWORK_FIXTURES) / "accepted-family.json");
    const HeadphoneArtworkCatalog seedCatalog = decoded(seed, nullopt).value();
    // Raw fragments spliced in at any byte position. Besides values of the wrong type they include
    // a lone surrogate escape, an integer one past the signed 64-bit range and a byte that is
    // never valid in UTF-8.
    const std::vector<std::string> tokens{
        "null", "true", "0", "-1", "1.5", "\"\"", "[]", "{}", "\"sony-wf\"", "\"v1\"", "\"SONY\"", "\"黑色\"",
        "\"https://img.test/img/x.png\"", "\"https://img.test/img/..;/x.png\"", "\"https://img.test:443/img/a.png\"",
        "\"https://img.test/img/%2e%2e/x\"", "\"https://img.test/img%2F..%2Fx\"", "\"https://marks.test/pics-v2-cdn/a\"",
        ",", ":", "\"colorOf\":", "\"colorName\":", "\\u0000", "\"\\ud800\"", "9223372036854775808", "\xff",
    };
    // Whole field values for the second kind of mutation. The nullopt clears an optional field;
    // for a required one value_or turns it into an empty text.
    const std::vector<std::optional<std::string>> texts{
        nullopt, std::string(), std::string("sony-wf"), std::string("sony-wf-silver"), std::string("Sony"),
        std::string("SONY"), std::string("WF-1000XM5"), std::string("WF 1000 XM5"), std::string("黑色"),
        std::string("https://img.test/img/a.png"), std::string("https://img.test/IMG/a.png"),
        std::string("https://img.test/img/a//b.png"), std::string("https://marks.test/x/pics-v2-cdn/a.png"),
        std::string("https://marks.test/pics-v2-cdn/a.png"), std::string("https://catalog.test/a.png"),
    };
    // The starting state must not be zero: shifts and xors would keep it zero for good.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    // Returns a number below bound, or 0 for a bound of 0, which spares callers a division by zero
    // when the text has been erased down to nothing.
    const auto next = [&](std::uint64_t bound) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return bound == 0 ? 0 : state % bound;
    };
    const auto pickText = [&] { return texts[next(texts.size())]; };
    std::size_t accepted = 0;
    constexpr int rounds = 4000;
    for (int round = 0; round < rounds; ++round) {
        std::string bytes;
        // Even rounds damage the text, odd rounds damage fields and encode again, so the second
        // half is well-formed JSON and gets past the parser.
        if (round % 2 == 0) {
            bytes = seed;
            for (std::uint64_t edits = 1 + next(4); edits > 0; --edits) {
                // The position may equal the size. insert and erase allow that, but overwriting a
                // byte doesn't, hence the check in case 2.
                const std::size_t at = next(bytes.size() + 1);
                switch (next(4)) {
                    case 0: bytes.insert(at, tokens[next(tokens.size())]); break;
                    case 1: bytes.erase(at, next(12)); break;
                    case 2:
                        if (at < bytes.size()) bytes[at] = static_cast<char>(next(256));
                        break;
                    default: bytes.insert(at, bytes.substr(next(bytes.size()), next(40))); break;
                }
            }
        } else {
            HeadphoneArtworkCatalog catalog = seedCatalog;
            // Versions 0 to 2, so about a third of these catalogs fall below the lowest valid
            // version.
            catalog.version = static_cast<std::int64_t>(next(3));
            // A copied product repeats an id and a name, which the decoder has to notice unless a
            // later edit removes the clash.
            if (next(4) == 0) catalog.products.push_back(catalog.products[next(catalog.products.size())]);
            // Erasing can empty the list, and picking a product from an empty list would index out
            // of range.
            for (std::uint64_t edits = 1 + next(3); edits > 0 && !catalog.products.empty(); --edits) {
                Product& product = catalog.products[next(catalog.products.size())];
                switch (next(8)) {
                    case 0: product.id = pickText().value_or(""); break;
                    case 1: product.brand = pickText().value_or(""); break;
                    case 2: product.name = pickText().value_or(""); break;
                    case 3: product.imageURL = pickText().value_or(""); break;
                    case 4: product.colorName = pickText(); break;
                    case 5: product.colorOf = pickText(); break;
                    case 6: product.aliases.push_back(pickText().value_or("")); break;
                    // The erase invalidates the product reference, so nothing may use it after
                    // this in the same pass.
                    default: catalog.products.erase(catalog.products.begin() + static_cast<std::ptrdiff_t>(next(catalog.products.size()))); break;
                }
            }
            bytes = Json::encode(catalog).value();
        }
        if (const auto catalog = decoded(bytes, nullopt)) {
            ++accepted;
            expectWhole(*catalog, bytes);
        }
        // A failed ASSERT inside expectWhole() returns from that function alone; this ends the
        // test before later rounds bury the first failure.
        if (HasFatalFailure()) return;
    }
    // Both kinds of mutation must reach the checks behind the parser, not only the parser.
    EXPECT_GT(accepted, rounds / 50);
}

}  // namespace
}  // namespace hushtally
