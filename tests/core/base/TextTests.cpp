/*
 * Tests the text helpers, the Base64 codec and the UUID reader, mostly through tables of inputs
 * and expected results. The text cases pin down Unicode behaviour: which white space is trimmed,
 * how letters are lowercased, where a user-perceived character ends and how composed text sorts.
 * Strings are compared as raw UTF-8 bytes, so many inputs are spelled as byte escapes. The Base64
 * and UUID tests also list malformed inputs that must be refused.
 */
#include "base/Base64.h"
#include "base/Text.h"
#include "base/Uuid.h"

#include <gtest/gtest.h>

#include <compare>
#include <random>
#include <string>
#include <vector>

namespace hushtally {
namespace {

TEST(Text, TrimsThePlatformWhitespaceSetOnly) {
    struct Case {
        std::string input;
        std::string expected;
    };
    // White space is matched as whole code points: U+0085 and U+00A0 both start with the byte C2,
    // which must go together with the byte after it. Only the ends are trimmed, so the space in "a
    // b" stays.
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
    // Lowercasing can change the byte length: İ takes two bytes in UTF-8, but its result takes
    // three, one for i and two for the combining dot.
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

TEST(Text, FirstCharactersNeverCutAUserPerceivedCharacter) {
    const std::string headphones = "\U0001F3A7";
    const std::string china = "\U0001F1E8\U0001F1F3";
    const std::string japan = "\U0001F1EF\U0001F1F5";
    // Four emoji held together by three zero-width joiners: seven code points and 25 bytes that
    // count as one character.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    const std::string thumbsUpMedium = "\U0001F44D\U0001F3FD";
    const std::string keycapOne = "1\uFE0F\u20E3";
    const std::string eWithMarks = "e\u0301\u0323";
    const std::string hangulGak = "\u1100\u1161\u11A8";  // jamo L V T: one syllable
    struct Case {
        std::string input;
        std::size_t count;
        std::string expected;
    };
    // Regional indicators pair up from the left, so the four in china + japan are two flags, and
    // with the headphones a count of 3 ends just before x. A count beyond the text returns all of
    // it, and a count of 0 returns nothing.
    const std::vector<Case> cases{
        {headphones + china + "x", 2, headphones + china},  // a flag right after an emoji
        {headphones + china + japan + "x", 3, headphones + china + japan},
        {china + "\U0001F1EF", 1, china},  // a lone regional indicator after a pair
        {china + "\U0001F1EF", 2, china + "\U0001F1EF"},
        {family + "x", 1, family},
        {headphones + family + thumbsUpMedium, 2, headphones + family},
        {thumbsUpMedium + "a", 1, thumbsUpMedium},
        {keycapOne + "2", 1, keycapOne},
        {eWithMarks + "x", 1, eWithMarks},
        {"\u0301x", 1, "\u0301"},  // a mark with nothing before it stands alone
        {hangulGak + "\u1100", 1, hangulGak},
        {"\uAC01\u11A8x", 1, "\uAC01\u11A8"},  // a precomposed syllable takes a trailing jamo
        {"\r\nx", 1, "\r\n"},
        {"abc", 2, "ab"},
        {"abc", 3, "abc"},
        {"ab", 5, "ab"},
        {"", 3, ""},
        {"abc", 0, ""},
        {"a\xFF\xFE" "b", 2, "a\xFF"},  // bytes that are not UTF-8 count one each and stay as they are
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::firstCharacters(c.input, c.count), c.expected) << c.input << " / " << c.count;
    }
}

TEST(Text, LossyUtf8DecodingReplacesCutSequences) {
    EXPECT_EQ(Text::decodingUtf8Lossy("k\xC3"), "k\xEF\xBF\xBD");
    // E6 97 is the start of a three-byte sequence. The cut sequence as a whole becomes one U+FFFD,
    // not one for each byte.
    EXPECT_EQ(Text::decodingUtf8Lossy("\xE6\x97"), "\xEF\xBF\xBD");
    EXPECT_EQ(Text::decodingUtf8Lossy("ö"), "ö");
    EXPECT_FALSE(Text::isValidUtf8("\xC3"));
    EXPECT_TRUE(Text::isValidUtf8("未知设备"));
}

TEST(Text, SecondsTextIsShortestRoundTripWithAFraction) {
    struct Case {
        double seconds;
        std::string expected;
    };
    // Whole values gain ".0", but the exponent forms stay without a fraction, as in 1e+16.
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
    // The fixed seed makes the generator repeat its sequence on each run. Doubles of this size are
    // about 1.2e-7 apart, so exact equality fails if the text drops a digit that matters.
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> dates(6e8, 9e8);
    for (int i = 0; i < 1000; ++i) {
        const double value = dates(generator);
        EXPECT_EQ(std::stod(Text::secondsText(value)), value);
    }
}

TEST(Text, CanonicalOrderComparesComposedScalars) {
    struct Case {
        std::string a;
        std::string b;
        std::strong_ordering expected;
    };
    // The order is by scalar value after composition, not by UTF-16 unit: U+1F3A7 would start with
    // the surrogate D83C there and wrongly sort before FF5E.
    const std::vector<Case> cases{
        {"ab", "b", std::strong_ordering::less},
        {"B", "a", std::strong_ordering::less},  // case-sensitive, by scalar value
        {"a", "a", std::strong_ordering::equal},
        {"\xC3\xA9", "e\xCC\x81", std::strong_ordering::equal},  // é precomposed and decomposed
        {"e\xCC\x81", "f", std::strong_ordering::greater},        // é is U+00E9, after f
        {"z", "\xE6\x9C\xAA", std::strong_ordering::less},
        {"\xF0\x9F\x8E\xA7", "\xEF\xBD\x9E", std::strong_ordering::greater},  // U+1F3A7 after U+FF5E
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::compareCanonically(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(Base64, StrictReading) {
    EXPECT_EQ(Base64::encoded(Bytes{'M', 'a', 'n'}), "TWFu");
    EXPECT_EQ(Base64::encoded(Bytes{'M', 'a'}), "TWE=");
    EXPECT_EQ(Base64::encoded(Bytes{'M'}), "TQ==");
    EXPECT_EQ(Base64::decoded("TWE="), (Bytes{'M', 'a'}));
    // Empty text is valid and yields empty bytes, which differs from the missing value returned
    // for bad input.
    EXPECT_EQ(Base64::decoded(""), Bytes{});
    // Refused are wrong lengths, misplaced or excess padding, data after padding, white space and
    // the URL-safe characters - and _.
    for (const std::string bad : {"TWE", "TW==E", "TQ=A", "T WE=", "TW-_", "====", "TWFu\n", "T===", "TW==TWFu"}) {
        EXPECT_FALSE(Base64::decoded(bad).has_value()) << bad;
    }
    // Covers each byte value once. Since 256 is 85 groups of three plus one byte, the encoding
    // also ends in a padded group.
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
    // In turn: empty, no hyphens, one digit short, braces, an underscore for a hyphen, and a
    // letter that is not hexadecimal.
    for (const std::string bad : {"", "0f8fad5bd9cb469fa16570867728950e", "0f8fad5b-d9cb-469f-a165-70867728950",
                                  "{0f8fad5b-d9cb-469f-a165-70867728950e}", "0f8fad5b-d9cb-469f-a165_70867728950e",
                                  "0g8fad5b-d9cb-469f-a165-70867728950e"}) {
        EXPECT_FALSE(UUID::parse(bad).has_value()) << bad;
    }
    const auto random = UUID::random();
    // In the 8-4-4-4-12 layout, index 14 is the first digit of the third group, which holds the
    // version; 4 marks a random UUID.
    EXPECT_EQ(random.uuidString()[14], '4');
    EXPECT_NE(random, UUID::random());
}

}  // namespace
}  // namespace hushtally
