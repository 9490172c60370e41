/*
 * Pins the texts shown for durations, levels, percents, clock times and dates. Each test installs
 * a language fixture, which sets the system language, the region and optionally a separate
 * application language, and then compares the formatter's output with literal strings. The fixture
 * has to be alive while the formatter runs, so the tables that mix languages create one per pass.
 * Times are built as components and turned into instants through a calendar, so the zone is always
 * explicit.
 */
#include "kit/MacFormat.h"

#include "platform/support/LanguageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hushtally {
namespace {

using testing::LanguageFixture;

// Only the time of day varies; the day is fixed, and the date texts further down depend on it.
DateComponents at(int hour, int minute) {
    return DateComponents{.year = 2026, .month = 3, .day = 14, .hour = hour, .minute = minute, .second = 0};
}

TEST(MacFormatDuration, WholeMinutesNeverRoundedUp) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Minutes are cut towards zero: 3599 s is 59 minutes and -30 s is 0. A positive value under a
    // minute reads "<1" so that it is not mistaken for none. Hours are split off from 3600 s up,
    // but not for negative values: -7200 s stays -120 minutes. Values that are not finite give a
    // dash. Huge ones are capped: the hours and minutes expected for 1e300 add up to 9.2e18
    // minutes, just inside a signed 64-bit integer.
    const std::vector<std::pair<double, QString>> cases{
        {0, QStringLiteral("0 分钟")},
        {0.5, QStringLiteral("<1 分钟")},
        {59.9, QStringLiteral("<1 分钟")},
        {59.5, QStringLiteral("<1 分钟")},
        {60, QStringLiteral("1 分钟")},
        {119, QStringLiteral("1 分钟")},
        {3599, QStringLiteral("59 分钟")},
        {3600, QStringLiteral("1小时 0分钟")},
        {3725, QStringLiteral("1小时 2分钟")},
        {7500, QStringLiteral("2小时 5分钟")},
        {-30, QStringLiteral("0 分钟")},
        {-120, QStringLiteral("-2 分钟")},
        {-7200, QStringLiteral("-120 分钟")},
        {nan, QStringLiteral("—")},
        {infinity, QStringLiteral("—")},
        {-infinity, QStringLiteral("—")},
        {1e300, QStringLiteral("153333333333333333小时 20分钟")},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(MacFormat::duration(seconds), text) << seconds;
}

TEST(MacFormatDuration, ChartValuesRoundHalfAwayFirst) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    // Chart values are rounded to whole seconds before the minutes are cut: 59.5 becomes 60 and so
    // a full minute, where MacFormat::duration says "<1" for the same input. 89.5 becomes 90,
    // which is still one minute.
    EXPECT_EQ(ChartMeasureText::duration(59.5), QStringLiteral("1 分钟"));
    EXPECT_EQ(ChartMeasureText::duration(89.5), QStringLiteral("1 分钟"));
    EXPECT_EQ(ChartMeasureText::duration(29.4), QStringLiteral("<1 分钟"));
    EXPECT_EQ(ChartMeasureText::level(71.2), QStringLiteral("71 dB(A)"));
}

TEST(MacFormatNumbers, LevelsAndPercentsInTheAppLocale) {
    struct Case {
        const char* language;
        const char* region;
        QString quarter, half, level, even;
    };
    // German and French put a no-break space before the percent sign, so an ordinary space would
    // fail the comparison.
    const std::vector<Case> cases{
        {"zh-Hans-CN", "CN", QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("72"), QStringLiteral("72")},
        {"en-US", "US", QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("72"), QStringLiteral("72")},
        {"de-DE", "DE", QStringLiteral("25\u00a0%"), QStringLiteral("50\u00a0%"), QStringLiteral("72"), QStringLiteral("72")},
        {"fr-FR", "FR", QStringLiteral("25\u00a0%"), QStringLiteral("50\u00a0%"), QStringLiteral("72"), QStringLiteral("72")},
    };
    for (const auto& c : cases) {
        const LanguageFixture language(c.language, c.region);
        EXPECT_EQ(MacFormat::percent(0.25), c.quarter) << c.language;
        // 50.5 goes to the even 50, and 72.5 below goes to 72; rounding half up would give 51 and
        // 73.
        EXPECT_EQ(MacFormat::percent(0.505), c.half) << c.language;  // half to even
        EXPECT_EQ(MacFormat::decibels(72.4), c.level) << c.language;
        EXPECT_EQ(MacFormat::decibels(72.5), c.even) << c.language;
        // A missing level is shown as a dash, not as 0, which would read as a measurement.
        EXPECT_EQ(MacFormat::decibels(std::nullopt), QStringLiteral("—")) << c.language;
    }
}

// A time never leaves the half of the day open, in every shipped language with every region (and
// none): 20:17 and 08:17 never read alike, a 24-hour clock shows the hour 20, and the chart axes are
// 24-hour everywhere.
TEST(MacFormatTime, NeverAmbiguousInAnyLanguageAndRegion) {
    const Calendar calendar = *Calendar::gregorian("Asia/Shanghai");
    const Date evening = *calendar.date(at(20, 17));
    const Date morning = *calendar.date(at(8, 17));
    struct Named {
        const char* language;  // the application's choice
        const char* region;    // the system's region; empty: none
        QString evening;       // expected where the text is settled; empty: only the rules below
    };
    // The region decides the clock, not the language alone: Simplified Chinese has 20:17 with CN,
    // but a marked 12-hour time with US or with no region.
    const std::vector<Named> named{
        {"zh-Hans", "CN", QStringLiteral("20:17")},  {"zh-Hans", "US", QStringLiteral("下午8:17")},
        {"zh-Hans", "", QStringLiteral("下午8:17")},   {"en", "US", QStringLiteral("8:17\u202fPM")},
        {"de", "DE", QStringLiteral("20:17")},       {"fr", "FR", QStringLiteral("20:17")},
        {"ja", "JP", QStringLiteral("20:17")},
    };
    const char* const languages[] = {"zh-Hans", "zh-Hant", "en", "de", "ja", "fr"};
    const char* const regions[] = {"CN", "TW", "US", "DE", "JP", "FR", ""};
    for (const char* language : languages) {
        for (const char* region : regions) {
            const std::string where = std::string(language) + "_" + (*region ? region : "(none)");
            // The system language stays Chinese throughout; the third argument is the
            // application's choice, so each language is paired with regions it does not belong to.
            const LanguageFixture fixture("zh-Hans-CN", region, language);
            const QString late = MacFormat::time(evening, calendar);
            const QString early = MacFormat::time(morning, calendar);
            EXPECT_NE(late, early) << where;
            // Both forms are needed, since "20:17" does not contain "8:17".
            EXPECT_TRUE(late.contains(QStringLiteral("8:17")) || late.contains(QStringLiteral("20:17"))) << where << " " << late.toStdString();
            // In the skeleton, j stands for the hour style the locale prefers. A capital H in the
            // resulting pattern means hours 0 to 23, so the expectation follows the locale data
            // instead of a second table in the test.
            const bool counts24 = L10n::dateFormatter("jmm", calendar).pattern().contains(u'H');
            EXPECT_EQ(late.contains(QStringLiteral("20")), counts24) << where << " " << late.toStdString();
            EXPECT_EQ(MacFormat::time(evening, calendar, MacFormat::ClockStyle::axis), QStringLiteral("20:17")) << where;
            // Two-digit hours on every axis, Japanese too (whose own pattern has one digit).
            EXPECT_EQ(MacFormat::time(morning, calendar, MacFormat::ClockStyle::axis), QStringLiteral("08:17")) << where;
            // Pairs without an entry here are held only to the general rules above.
            for (const Named& n : named) {
                if (std::string_view(n.language) == language && std::string_view(n.region) == region) {
                    EXPECT_EQ(late, n.evening) << where;
                }
            }
        }
    }
}

TEST(MacFormatTime, ChineseInChinaKeepsTwoDigitHours) {
    const Calendar calendar = *Calendar::gregorian("Asia/Shanghai");
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    EXPECT_EQ(MacFormat::time(*calendar.date(at(19, 40)), calendar), QStringLiteral("19:40"));
    // The leading zero is the point: 07:05, not 7:05.
    EXPECT_EQ(MacFormat::time(*calendar.date(at(7, 5)), calendar), QStringLiteral("07:05"));
}

// Minutes of the day, as the hourly chart has them: the day's end is 24:00 on a 24-hour clock.
TEST(MacFormatTime, MinutesOfTheDay) {
    struct Case {
        const char* language;
        const char* region;
        MacFormat::ClockStyle style;
        int minutes;
        QString text;
    };
    using enum MacFormat::ClockStyle;
    // Minutes are limited to 0 to 1440: -5 reads as 00:00 and 5000 as 24:00. On a marked 12-hour
    // clock 1440 has the same text as 0, 12:00 AM, while the axis style keeps the two ends apart
    // as 00:00 and 24:00. In between it is plain division: 13 * 60 + 30 = 810 gives 1:30 PM.
    const std::vector<Case> cases{
        {"en", "US", marked, 0, QStringLiteral("12:00\u202fAM")},
        {"en", "US", marked, 13 * 60 + 30, QStringLiteral("1:30\u202fPM")},
        {"en", "US", marked, 1440, QStringLiteral("12:00\u202fAM")},
        {"en", "US", axis, 1440, QStringLiteral("24:00")},
        {"en", "US", axis, 180, QStringLiteral("03:00")},
        {"de", "DE", marked, 1440, QStringLiteral("24:00")},
        {"de", "DE", marked, 23 * 60, QStringLiteral("23:00")},
        {"zh-Hans", "CN", marked, 1440, QStringLiteral("24:00")},
        {"zh-Hans", "US", marked, 21 * 60, QStringLiteral("下午9:00")},
        {"ja", "JP", axis, 1440, QStringLiteral("24:00")},
        {"ja", "JP", axis, 6 * 60, QStringLiteral("06:00")},
        {"ja", "US", axis, 0, QStringLiteral("00:00")},
        {"fr", "FR", axis, -5, QStringLiteral("00:00")},
        {"fr", "FR", axis, 5000, QStringLiteral("24:00")},
    };
    for (const Case& c : cases) {
        const LanguageFixture fixture("zh-Hans-CN", c.region, c.language);
        EXPECT_EQ(MacFormat::timeOfDay(c.minutes, c.style), c.text) << c.language << "_" << c.region << " " << c.minutes;
    }
}

TEST(MacFormatLanguage, EnglishAppOnAChineseSystem) {
    // Three arguments separate the system from the application: the wording must come from "en",
    // although the system language is Chinese.
    const LanguageFixture english("zh-Hans-CN", "CN", "en");
    EXPECT_EQ(MacFormat::duration(3725), QStringLiteral("1h 2min"));
    EXPECT_EQ(MacFormat::duration(120), QStringLiteral("2 min"));
    EXPECT_EQ(MacFormat::duration(30), QStringLiteral("<1 min"));
    EXPECT_EQ(MacFormat::percent(0.25), QStringLiteral("25%"));
    const Calendar calendar = Calendar::gregorianUTC();
    // The locale is English with the system's region: China keeps the 24-hour clock.
    EXPECT_EQ(MacFormat::time(*calendar.date(at(19, 40)), calendar), QStringLiteral("19:40"));
    EXPECT_EQ(MacFormat::date(*calendar.date(at(19, 40)), "MMMd", calendar), QStringLiteral("Mar 14"));
}

// Formatters are kept between calls: a later language or zone must still reach the text, whatever
// was formatted before it on the same thread.
TEST(MacFormatLanguage, DatesFollowLanguageAndZoneChanges) {
    const Calendar utc = Calendar::gregorianUTC();
    const Calendar tokyo = *Calendar::gregorian("Asia/Tokyo");
    const Date evening = *utc.date(at(19, 40));
    struct Case {
        const char* language;
        // Held by reference, so the calendars above must outlive the table.
        const Calendar& calendar;
        const char* text;
    };
    // The order matters. English comes back after Chinese, and UTC after Tokyo, so a formatter
    // kept under too narrow a key would return the previous text. Tokyo is nine hours ahead, which
    // moves 19:40 to 04:40 on the next day.
    const Case cases[] = {
        {"en", utc, "Mar 14, 19:40"},
        {"zh-Hans", utc, "3月14日 19:40"},
        {"en", utc, "Mar 14, 19:40"},
        {"en", tokyo, "Mar 15, 04:40"},
        {"en", utc, "Mar 14, 19:40"},
    };
    for (const Case& c : cases) {
        const LanguageFixture fixture("zh-Hans-CN", "CN", c.language);
        EXPECT_EQ(MacFormat::date(evening, "MMMdHHmm", c.calendar), QString::fromUtf8(c.text))
            << c.language << " " << c.calendar.timeZoneIdentifier();
    }
}

}  // namespace
}  // namespace hushtally
