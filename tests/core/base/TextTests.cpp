#include "base/Base64.h"
#include "base/Text.h"
#include "base/Uuid.h"

#include <gtest/gtest.h>

#include <random>

namespace hushtally {
namespace {

TEST(Text, TrimsThePlatformWhitespaceSetOnly) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"  Night Buds  ", "Night Buds"},
        {"\t\n\v\f\rx\r\n", "x"},
        {"\xC2\x85x\xC2\xA0", "x"},                      // U+0085, U+00A0
        {"\xE3\x80\x80x\xE2\x80\xA8\xE2\x80\xA9", "x"},  // U+3000, U+2028, U+2029
        {"\xE2\x80\x8Bx\xEF\xBB\xBF", "\xE2\x80\x8Bx\xEF\xBB\xBF"},  // U+200B and U+FEFF stay
        {"   ", ""},
        {"", ""},
        {" a b ", "a b"},
        {" \xFF ", "\xFF"},  // invalid bytes are not white space
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::trimmed(c.input), c.expected) << c.input;
    }
}

TEST(Text, LowercasesPerCodePointIndependentOfLocale) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"Apple Inc.", "apple inc."},
        {"KÖLNER", "kölner"},
        // Per code point: the final capital sigma maps to σ, not the word-final ς.
        {"ΟΔΟΣ", "οδοσ"},
        // Full mapping, no Turkish rules: İ becomes i with a combining dot.
        {"İ", "i\xCC\x87"},
        {"ǅ", "ǆ"},
        {"ＡＢ", "ａｂ"},
        {"日本", "日本"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::lowercased(c.input), c.expected) << c.input;
    }
}

TEST(Text, LossyUtf8DecodingReplacesCutSequences) {
    EXPECT_EQ(Text::decodingUtf8Lossy("k\xC3"), "k\xEF\xBF\xBD");
    EXPECT_EQ(Text::decodingUtf8Lossy("\xE6\x97"), "\xEF\xBF\xBD");
    EXPECT_EQ(Text::decodingUtf8Lossy("ö"), "ö");
    EXPECT_FALSE(Text::isValidUtf8("\xC3"));
    EXPECT_TRUE(Text::isValidUtf8("未知设备"));
}

TEST(Text, ComparesByScalarValuesOfTheComposedForm) {
    struct Case {
        std::string a;
        std::string b;
        std::weak_ordering expected;
    };
    const std::vector<Case> cases{
        {"a", "b", std::weak_ordering::less},
        {"Z", "a", std::weak_ordering::less},
        {"ab", "a", std::weak_ordering::greater},
        {"hkdevice:", "未知设备", std::weak_ordering::less},
        // Composed and decomposed é are the same text.
        {"caf\xC3\xA9", "cafe\xCC\x81", std::weak_ordering::equivalent},
        // Compared after composition: "éx" after "éa", although 'e' is below the byte 0xC3.
        {"e\xCC\x81x", "\xC3\xA9" "a", std::weak_ordering::greater},
        // Scalar order, not UTF-16 order: U+FF5E before U+1F3A7 (a surrogate pair).
        {"\xEF\xBD\x9E", "\xF0\x9F\x8E\xA7", std::weak_ordering::less},
        // Invalid UTF-8 compares by bytes.
        {"\xFF", "\xC3\xA9", std::weak_ordering::greater},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::compareCanonically(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(Text::compareCanonically(c.b, c.a), 0 <=> (c.expected <=> 0)) << c.b << " vs " << c.a;
    }
}

TEST(Text, SecondsTextIsShortestRoundTripWithAFraction) {
    struct Case {
        double seconds;
        std::string expected;
    };
    const std::vector<Case> cases{
        {5, "5.0"},
        {5.25, "5.25"},
        {-5, "-5.0"},
        {0, "0.0"},
        {0.1, "0.1"},
        {756000000.123, "756000000.123"},
        {756000000.0001, "756000000.0001"},
        {1e-5, "1e-05"},
        {1e16, "1e+16"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::secondsText(c.seconds), c.expected);
    }
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> dates(6e8, 9e8);
    for (int i = 0; i < 1000; ++i) {
        const double value = dates(generator);
        EXPECT_EQ(std::stod(Text::secondsText(value)), value);
    }
}

TEST(Base64, StrictReading) {
    EXPECT_EQ(Base64::encoded(Bytes{'M', 'a', 'n'}), "TWFu");
    EXPECT_EQ(Base64::encoded(Bytes{'M', 'a'}), "TWE=");
    EXPECT_EQ(Base64::encoded(Bytes{'M'}), "TQ==");
    EXPECT_EQ(Base64::decoded("TWE="), (Bytes{'M', 'a'}));
    EXPECT_EQ(Base64::decoded(""), Bytes{});
    for (const std::string bad : {"TWE", "TW==E", "TQ=A", "T WE=", "TW-_", "====", "TWFu\n", "T===", "TW==TWFu"}) {
        EXPECT_FALSE(Base64::decoded(bad).has_value()) << bad;
    }
    Bytes all(256);
    for (int i = 0; i < 256; ++i) {
        all[i] = static_cast<std::uint8_t>(i);
    }
    EXPECT_EQ(Base64::decoded(Base64::encoded(all)), all);
}

TEST(Uuid, ReadsEitherCaseWritesUpperCase) {
    const auto lower = UUID::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
    const auto upper = UUID::parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(*lower, *upper);
    EXPECT_EQ(lower->uuidString(), "0F8FAD5B-D9CB-469F-A165-70867728950E");
    for (const std::string bad : {"", "0f8fad5bd9cb469fa16570867728950e", "0f8fad5b-d9cb-469f-a165-70867728950",
                                  "{0f8fad5b-d9cb-469f-a165-70867728950e}", "0f8fad5b-d9cb-469f-a165_70867728950e",
                                  "0g8fad5b-d9cb-469f-a165-70867728950e"}) {
        EXPECT_FALSE(UUID::parse(bad).has_value()) << bad;
    }
    const auto random = UUID::random();
    EXPECT_EQ(random.uuidString()[14], '4');
    EXPECT_NE(random, UUID::random());
}

}  // namespace
}  // namespace hushtally
