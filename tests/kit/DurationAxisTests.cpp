/*
 * Feeds lists of hours to durationAxis and checks the unit, the labels and the scale that come
 * back together. In the expected results the largest finite value picks the unit, and the scale is
 * widened to whole steps, so that the values lie between the outer marks. A second test covers the
 * label colour.
 */
#include "kit/ChartAxes.h"

#include "platform/support/LanguageFixture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

namespace hushtally {
namespace {

// The axis of a duration chart counts in steps its unit can say: whole minutes under an hour, hours
// (in halves at the finest) above, its domain running from its first mark to its last.
TEST(MacChartAxis, DurationMarksAreStepsTheUnitCanSay) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    // Values go in as hours even where the axis counts minutes: 98 minutes is about 1.633.
    const auto minutes = [](double m) { return m / 60; };
    struct Case {
        const char* name;
        std::vector<double> hours;
        // When false the domain may start above zero: 32 to 47 minutes gives 30 to 50 in steps of
        // 5.
        bool includesZero;
        const char* unit;
        const char* labels;
    };
    // The value decides the unit, not the top mark: 59 minutes stays in minutes though its last
    // mark is 60, while a full hour turns to 小时. Empty or all-zero input still gets the marks 0
    // and 1, so the domain has a width.
    const std::vector<Case> cases{
        {"nothing at all", {}, true, "分钟", "0 1"},
        {"no listening", {0, 0, 0}, true, "分钟", "0 1"},
        {"eleven seconds", {0, 11.0 / 3600}, true, "分钟", "0 1"},
        {"a minute and a half", {0, minutes(1.5)}, true, "分钟", "0 1 2"},
        {"six minutes among unreadable values", {nan, minutes(6), infinity}, true, "分钟", "0 2 4 6"},
        {"twenty-five minutes", {minutes(25)}, true, "分钟", "0 5 10 15 20 25"},
        {"forty-two minutes", {minutes(3), minutes(42)}, true, "分钟", "0 10 20 30 40 50"},
        {"just under an hour", {minutes(59)}, true, "分钟", "0 15 30 45 60"},
        {"an hour", {1}, true, "小时", "0.0 0.5 1.0"},
        {"an hour and 38 minutes", {0.2, minutes(98)}, true, "小时", "0.0 0.5 1.0 1.5 2.0"},
        {"three hours", {3}, true, "小时", "0 1 2 3"},
        {"ten hours", {10}, true, "小时", "0 2 4 6 8 10"},
        {"a month of listening", {730}, true, "小时", "0 200 400 600 800"},
        {"a line away from zero", {minutes(32), minutes(47)}, false, "分钟", "30 35 40 45 50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MacChartAxis::DurationAxis axis = MacChartAxis::durationAxis(c.hours, c.includesZero, std::nullopt);
        EXPECT_EQ(axis.axis.unit.toStdString(), c.unit);
        QStringList labels;
        for (const ChartAxisMark& mark : axis.axis.marks) labels << mark.label;
        EXPECT_EQ(labels.join(QLatin1Char(' ')).toStdString(), c.labels);
        // Stops here without marks, since front() and back() on an empty vector are undefined.
        ASSERT_FALSE(axis.axis.marks.empty());
        EXPECT_NEAR(axis.scale.lower, axis.axis.marks.front().value, 1e-9) << "the domain starts on a mark";
        EXPECT_NEAR(axis.scale.upper, axis.axis.marks.back().value, 1e-9) << "and ends on one";
        for (const double value : c.hours) {
            // NaN and infinity need not fit the scale, nor may they stretch it: beside 6 minutes
            // the marks still end at 6.
            EXPECT_TRUE(!std::isfinite(value) || axis.scale.contains(value)) << value;
        }
    }
}

TEST(MacChartAxis, DurationMarksTakeTheTextColour) {
    const testing::LanguageFixture english("en-US", "US", "en");
    const std::vector<double> hours{0, 0.25};
    const MacChartAxis::DurationAxis axis = MacChartAxis::durationAxis(hours, true, QColor("#102030"));
    EXPECT_EQ(axis.axis.labelColor, QColor("#102030"));
    EXPECT_EQ(axis.axis.unit, QStringLiteral("min"));
}

}  // namespace
}  // namespace hushtally
