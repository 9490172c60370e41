#include "kit/MacFormat.h"

#include "platform/support/LanguageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hushtally {
namespace {

using testing::LanguageFixture;

DateComponents at(int hour, int minute) {
    return DateComponents{.year = 2026, .month = 3, .day = 14, .hour = hour, .minute = minute, .second = 0};
}

TEST(MacFormatDuration, WholeMinutesNeverRoundedUp) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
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
    const std::vector<Case> cases{
        {"zh-Hans-CN", "CN", QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("72"), QStringLiteral("72")},
        {"en-US", "US", QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("72"), QStringLiteral("72")},
        {"de-DE", "DE", QStringLiteral("25\u00a0%"), QStringLiteral("50\u00a0%"), QStringLiteral("72"), QStringLiteral("72")},
        {"fr-FR", "FR", QStringLiteral("25\u00a0%"), QStringLiteral("50\u00a0%"), QStringLiteral("72"), QStringLiteral("72")},
    };
    for (const auto& c : cases) {
        const LanguageFixture language(c.language, c.region);
        EXPECT_EQ(MacFormat::percent(0.25), c.quarter) << c.language;
        EXPECT_EQ(MacFormat::percent(0.505), c.half) << c.language;  // half to even
        EXPECT_EQ(MacFormat::decibels(72.4), c.level) << c.language;
        EXPECT_EQ(MacFormat::decibels(72.5), c.even) << c.language;
        EXPECT_EQ(MacFormat::decibels(std::nullopt), QStringLiteral("—")) << c.language;
    }
}

TEST(MacFormatTime, HourCycleOfTheAppLocaleWithoutDayPeriod) {
    const Calendar calendar = *Calendar::gregorian("Asia/Shanghai");
    const Date evening = *calendar.date(at(19, 40));
    const Date morning = *calendar.date(at(7, 5));
    {
        const LanguageFixture chinese("zh-Hans-CN", "CN");
        EXPECT_EQ(MacFormat::time(evening, calendar), QStringLiteral("19:40"));
        EXPECT_EQ(MacFormat::time(morning, calendar), QStringLiteral("07:05"));
    }
    {
        const LanguageFixture english("en-US", "US");
        EXPECT_EQ(MacFormat::time(evening, calendar), QStringLiteral("07:40"));
    }
    {
        const LanguageFixture german("de-DE", "DE");
        EXPECT_EQ(MacFormat::time(evening, calendar), QStringLiteral("19:40"));
    }
}

TEST(MacFormatLanguage, EnglishAppOnAChineseSystem) {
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

}  // namespace
}  // namespace hushtally
