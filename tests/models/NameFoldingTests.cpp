#include "models/NameFolding.h"

#include <unicode/locid.h>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace hushtally {
namespace {

struct FoldingCase {
    std::string input;
    std::string artworkKey;
    std::string productKey;
};

// The artwork key matches spellings; the product key only drops what is neither letter nor number.
const std::vector<FoldingCase>& foldingCases() {
    static const std::vector<FoldingCase> cases{
        {"Sony WH-1000XM5", "sonywh1000xm5", "sonywh1000xm5"},
        {"AirPods Pro+", "airpodsproplus", "airpodspro"},
        {"AirPods Pro＋", "airpodsproplus", "airpodspro"},  // full-width plus: width folding comes first
        {"Ｓｏｎｙ", "sony", "ｓｏｎｙ"},
        {"Zürich", "zurich", "zürich"},
        {"Zu\u0308rich", "zurich", "zu\u0308rich"},  // decomposed: one character, kept whole by the product key
        {"头戴 降噪 耳机", "头戴降噪耳机", "头戴降噪耳机"},
        {"---", "", ""},
        {"", "", ""},
        {"AirPods Max (Lightning)", "airpodsmaxlightning", "airpodsmaxlightning"},
        {"AirPods Max 闪电", "airpodsmax闪电", "airpodsmax闪电"},
        {"AirPods 5（配无线充电盒）", "airpods5配无线充电盒", "airpods5配无线充电盒"},
        // Case folding, not lower-casing: "ß" matches "ss".
        {"Straße", "strasse", "straße"},
        {"\u0130STANBUL", "istanbul", "i\u0307stanbul"},
        // Voiced kana lose their mark like any diacritic, also in half-width form.
        {"ガ", "カ", "ガ"},
        {"ｶﾞ", "カ", "ｶﾞ"},
        // Only width forms fold: a circled digit is a number and stays as written.
        {"Buds ①", "buds①", "buds①"},
        {"Ω-Phones™", "ωphones", "ωphones"},
        {"Line\r\nBreak", "linebreak", "linebreak"},
    };
    return cases;
}

TEST(NameFolding, Table) {
    for (const auto& c : foldingCases()) {
        EXPECT_EQ(NameFolding::artworkKey(c.input), c.artworkKey) << c.input;
        EXPECT_EQ(NameFolding::productKey(c.input), c.productKey) << c.input;
    }
}

TEST(NameFolding, SameKeysUnderAnotherProcessLocale) {
    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    std::setlocale(LC_ALL, "tr_TR.UTF-8");
    for (const auto& c : foldingCases()) {
        EXPECT_EQ(NameFolding::artworkKey(c.input), c.artworkKey) << c.input;
        EXPECT_EQ(NameFolding::productKey(c.input), c.productKey) << c.input;
    }
    // Turkish rules would give a dotless ı here.
    EXPECT_EQ(NameFolding::artworkKey("AIRPODS"), "airpods");
    EXPECT_EQ(NameFolding::productKey("AIRPODS"), "airpods");
    std::setlocale(LC_ALL, "C");
    icu::Locale::setDefault(previous, status);
}

TEST(NameFolding, BeginsWithNumberInAnyScript) {
    EXPECT_TRUE(NameFolding::beginsWithNumber("0wireless"));
    EXPECT_TRUE(NameFolding::beginsWithNumber("٥"));
    EXPECT_TRUE(NameFolding::beginsWithNumber("五"));
    EXPECT_FALSE(NameFolding::beginsWithNumber("anc"));
    EXPECT_FALSE(NameFolding::beginsWithNumber(""));
    EXPECT_FALSE(NameFolding::beginsWithNumber("\xff"));
}

}  // namespace
}  // namespace hushtally
