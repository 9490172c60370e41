/*
 * Asks MacChartAxis for the marks of a date scale and compares values and labels with lists
 * written out by hand. The first test runs a table of scales, from one day to ten years, through
 * automaticDates, which picks the spacing itself; the second calls hourStrides directly. Both take
 * their scale ends from a calendar with a named time zone, not from the machine's.
 */
#include "kit/ChartAxes.h"

#include "platform/support/LanguageFixture.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using MacChartAxis::DateAxisMarks;

// Marks on round dates only (a month's or a year's start, a day's middle under its bar), never
// outside the scale, and on a bar chart none at its end, where no bar follows: no "4/2" or "8/31" on
// a chart of months.
TEST(MacChartAxis, DateMarksStandOnRoundDatesInsideTheScale) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    // China keeps no summer time in these years, so a day is 24 hours and noon lies exactly
    // halfway through its bar.
    const Calendar calendar = *Calendar::gregorian("Asia/Shanghai");
    // Gives seconds, the unit of the scale; without an hour it is midnight. The date is
    // dereferenced unchecked, so a row may name only dates that exist.
    const auto at = [&](int year, int month, int day, int hour = 0) {
        return calendar.date(DateComponents{.year = year, .month = month, .day = day, .hour = hour})->timeIntervalSinceReferenceDate;
    };
    struct Case {
        const char* name;
        double lower, upper;
        // The number of marks asked for, not promised: twelve months with 7 come out as six marks,
        // every second month, and ten years as five.
        int count;
        DateAxisMarks kind;
        std::vector<double> values;
        std::vector<QString> labels;
        ChartLabelAnchor anchor;
    };
    // On bars the upper end gets no mark (2026-01-01 for the year), while the line over a day has
    // one there, 3/2 at 00:00. Month steps count from January, not from the scale's start: months
    // from April begin at 5月, among the odd months, and three years by halves begin at 2023年7月.
    const std::vector<Case> cases{
        {"a week of day bars", at(2025, 3, 10), at(2025, 3, 17), 7, DateAxisMarks::bars,
         {at(2025, 3, 10, 12), at(2025, 3, 11, 12), at(2025, 3, 12, 12), at(2025, 3, 13, 12), at(2025, 3, 14, 12),
          at(2025, 3, 15, 12), at(2025, 3, 16, 12)},
         {"3/10", "3/11", "3/12", "3/13", "3/14", "3/15", "3/16"}, ChartLabelAnchor::centre},
        {"a running week of three days", at(2025, 3, 10), at(2025, 3, 13), 7, DateAxisMarks::bars,
         {at(2025, 3, 10, 12), at(2025, 3, 11, 12), at(2025, 3, 12, 12)}, {"3/10", "3/11", "3/12"},
         ChartLabelAnchor::centre},
        {"a year of month bars", at(2025, 1, 1), at(2026, 1, 1), 7, DateAxisMarks::bars,
         {at(2025, 1, 1), at(2025, 3, 1), at(2025, 5, 1), at(2025, 7, 1), at(2025, 9, 1), at(2025, 11, 1)},
         {"1月", "3月", "5月", "7月", "9月", "11月"}, ChartLabelAnchor::leading},
        {"months from April", at(2025, 4, 1), at(2025, 12, 1), 7, DateAxisMarks::bars,
         {at(2025, 5, 1), at(2025, 7, 1), at(2025, 9, 1), at(2025, 11, 1)}, {"5月", "7月", "9月", "11月"},
         ChartLabelAnchor::leading},
        {"all time over three years", at(2023, 4, 1), at(2025, 7, 1), 7, DateAxisMarks::bars,
         {at(2023, 7, 1), at(2024, 1, 1), at(2024, 7, 1), at(2025, 1, 1)},
         {"2023年7月", "2024年1月", "2024年7月", "2025年1月"}, ChartLabelAnchor::leading},
        {"a decade of year bars", at(2016, 1, 1), at(2026, 1, 1), 7, DateAxisMarks::bars,
         {at(2016, 1, 1), at(2018, 1, 1), at(2020, 1, 1), at(2022, 1, 1), at(2024, 1, 1)},
         {"2016年", "2018年", "2020年", "2022年", "2024年"}, ChartLabelAnchor::leading},
        {"a line over a month", at(2025, 3, 1), at(2025, 3, 31), 6, DateAxisMarks::points,
         {at(2025, 3, 1), at(2025, 3, 8), at(2025, 3, 15), at(2025, 3, 22), at(2025, 3, 29)},
         {"3/1", "3/8", "3/15", "3/22", "3/29"}, ChartLabelAnchor::centre},
        {"a line over a day", at(2025, 3, 1), at(2025, 3, 2), 6, DateAxisMarks::points,
         {at(2025, 3, 1), at(2025, 3, 1, 6), at(2025, 3, 1, 12), at(2025, 3, 1, 18), at(2025, 3, 2)},
         {"00:00", "06:00", "12:00", "18:00", "00:00"}, ChartLabelAnchor::centre},
    };
    for (const Case& c : cases) {
        const auto marks = MacChartAxis::automaticDates(ChartScale::fixed(c.lower, c.upper), c.count, calendar, c.kind);
        std::vector<double> values;
        std::vector<QString> labels;
        for (const ChartAxisMark& mark : marks) {
            values.push_back(mark.value);
            labels.push_back(mark.label);
            EXPECT_GE(mark.value, c.lower) << c.name;
            EXPECT_LE(mark.value, c.upper) << c.name;
            EXPECT_EQ(mark.anchor, c.anchor) << c.name;
        }
        // Compared without tolerance: the instants are whole seconds, which a double holds
        // exactly.
        EXPECT_EQ(values, c.values) << c.name;
        EXPECT_EQ(labels, c.labels) << c.name;
    }
}

// A month chart in a 12-hour locale: still round dates, and hours stay 24-hour on the crowded axis.
TEST(MacChartAxis, HourLabelsAre24HourInA12HourLocale) {
    const testing::LanguageFixture english("zh-Hans-US", "US", "en");
    const Calendar calendar = *Calendar::gregorian("America/New_York");
    // New York changes its clocks on 9 March in 2025, so 1 March is a full 86400 seconds and marks
    // 21600 apart meet 00:00 again at the end.
    const double start = calendar.date(DateComponents{.year = 2025, .month = 3, .day = 1})->timeIntervalSinceReferenceDate;
    std::vector<QString> labels;
    for (const auto& mark : MacChartAxis::hourStrides(ChartScale::fixed(start, start + 86400), 6, calendar)) {
        labels.push_back(mark.label);
    }
    EXPECT_EQ(labels, (std::vector<QString>{"00:00", "06:00", "12:00", "18:00", "00:00"}));
}

}  // namespace
}  // namespace hushtally
