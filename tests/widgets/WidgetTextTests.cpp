/*
 * Checks the texts widgets show: durations, levels, dates and the choice of language. The expected
 * strings are mostly Chinese because that is the source language, whose keys read as themselves
 * without a table. Numbers are tried at halves, below zero, beyond the integer range and as
 * non-finite values. Language resolution turns a stored code and the system's locale into three
 * separate results: the code, the table for texts and the locale for dates.
 */
#include "WidgetTestSupport.h"

#include "platform/defaults/UserDefaults.h"
#include "widgets/WidgetFormat.h"
#include "widgets/WidgetL10n.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hushtally {
namespace {

using testing::chinese;

// The seconds are rounded first and then split, with minutes cut off and not rounded: 59.5 becomes
// 60 seconds and so 1 minute, while 3599.4 becomes 3599 and stays at 59 minutes. Hours appear only
// from one hour on, and then the minutes are written even when they are 0.
TEST(WidgetFormat, DurationsRoundHalvesAwayFromZeroAndNeverGoNegative) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double seconds;
        const char* text;
        WidgetFormat::Components components;
    };
    // Infinity and NaN give zero, not the upper limit. The limit shows in the last case:
    // 277777777777 hours, 46 minutes and 40 seconds are exactly 1e15 seconds.
    const std::vector<Case> cases = {
        {59.5, "1分", {0, 1, 0}},
        {29, "0分", {0, 0, 29}},
        {0.5, "0分", {0, 0, 1}},
        {0.49, "0分", {0, 0, 0}},
        {3599.4, "59分", {0, 59, 59}},
        {3600, "1小时 0分", {1, 0, 0}},
        {3900, "1小时 5分", {1, 5, 0}},
        {3661, "1小时 1分", {1, 1, 1}},
        {7260, "2小时 1分", {2, 1, 0}},
        {-5, "0分", {0, 0, 0}},
        {std::nan(""), "0分", {0, 0, 0}},
        {infinity, "0分", {0, 0, 0}},
        {-infinity, "0分", {0, 0, 0}},
        // Clamped before the integer conversion.
        {1e300, "277777777777小时 46分", {277777777777, 46, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(WidgetFormat::duration(c.seconds, chinese()), QString::fromUtf8(c.text));
        EXPECT_EQ(WidgetFormat::components(c.seconds), c.components);
    }
}

TEST(WidgetFormat, LevelsRoundHalvesAwayFromZero) {
    struct Case {
        std::optional<double> level;
        const char* text;
    };
    // 72.5 gives 73, where rounding to even would give 72. -0.4 must not appear as -0, and 1e20
    // doesn't fit a 64-bit integer, so it has to be written without passing through one.
    const std::vector<Case> cases = {
        {71.5, "72 dB"}, {71.49, "71 dB"}, {72.5, "73 dB"}, {std::nullopt, "—"}, {-0.4, "0 dB"}, {1e20, "100000000000000000000 dB"},
    };
    for (const auto& c : cases) EXPECT_EQ(WidgetFormat::decibels(c.level), QString::fromUtf8(c.text));
}

// In UTC the same instant is still Sunday the 9th, so ignoring the calendar's zone would change
// both the weekday and the day. MMMd names the wanted fields, and the locale decides their order
// and spacing.
TEST(WidgetFormat, DatesUseTheLanguagesLocaleAndTheCalendarsZone) {
    const auto tokyo = testing::zone("Asia/Tokyo");
    // 2025-03-09 20:00 UTC is Monday the 10th in Tokyo.
    const Date date = Date::fromUnixSeconds(1741550400);
    const WidgetLanguage english{"en", "en", "en", &testing::noTables()};
    EXPECT_EQ(WidgetFormat::date(date, "EEEEE", english, tokyo), QStringLiteral("M"));
    EXPECT_EQ(WidgetFormat::date(date, "MMMd", english, tokyo), QStringLiteral("Mar 10"));
    EXPECT_EQ(WidgetFormat::date(date, "EEEEE", chinese(), tokyo), QStringLiteral("一"));
}

// The stored code is kept as written. Texts use its table if there is one, else the system
// language's, else the source language. Dates use the stored code if it is well formed, else the
// table's code. So es on an English system has English texts with Spanish dates.
TEST(WidgetL10n, OnlyAShippedCodePicksATableAndAWellFormedCodeThePlainLocale) {
    const FixedTranslations tables({{"en", {{"今日聆听", QStringLiteral("Today")}}},
                                    {"de", {{"今日聆听", QStringLiteral("Heute")}}}});
    const SystemLocale englishSystem{{QStringLiteral("en-GB")}, QStringLiteral("GB")};
    const SystemLocale unknownSystem{{QStringLiteral("ko-KR")}, QStringLiteral("KR")};
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        SystemLocale system;
        std::string code;
        std::string table;
        std::string locale;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"nothing stored: the system's language", std::nullopt, englishSystem, "en", "en", "en", "Today"},
        {"nothing stored, nothing shipped", std::nullopt, unknownSystem, "zh-Hans", "zh-Hans", "zh-Hans", "今日聆听"},
        {"a shipped code", "de", englishSystem, "de", "de", "de", "Heute"},
        {"an unshipped code: system texts, its own locale", "es", englishSystem, "es", "en", "es", "Today"},
        {"a path is no code", "../../tmp/en", englishSystem, "../../tmp/en", "en", "en", "Today"},
        {"a tag with a region stays as written", "pt-BR", unknownSystem, "pt-BR", "zh-Hans", "pt-BR", "今日聆听"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new store, so a code set by one case can't reach a case that expects
        // nothing stored.
        const auto suite = UserDefaults::inMemory();
        if (c.stored) {
            ASSERT_TRUE(suite->set("appLanguage", *c.stored));
        }
        const auto language = WidgetL10n::resolve(suite.get(), c.system, tables);
        EXPECT_EQ(language.code, c.code);
        EXPECT_EQ(language.tableCode, c.table);
        EXPECT_EQ(language.localeTag, c.locale);
        EXPECT_EQ(WidgetL10n::text("今日聆听", language), QString::fromUtf8(c.text));
    }
    // No suite at all reads as nothing stored; a key missing from the table reads as itself, also
    // as a format.
    const auto language = WidgetL10n::resolve(nullptr, englishSystem, tables);
    EXPECT_EQ(language.tableCode, "en");
    EXPECT_EQ(WidgetL10n::text("近 7 天", language), QStringLiteral("近 7 天"));
    // The missing key serves as the format itself, so its placeholder is still filled in.
    EXPECT_EQ(WidgetL10n::format("佩戴了 %lld 天", language, 3), QStringLiteral("佩戴了 3 天"));
}

}  // namespace
}  // namespace hushtally
