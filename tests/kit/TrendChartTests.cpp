/*
 * Checks what a trend chart shows for a set of points: the date a hover snaps to, the value and
 * readout it gets, where the line breaks and how far the scales reach. Two helpers build the
 * rules, one for a daily trend and one for a single day split into hours. Hourly results depend on
 * the measure, since a level is read at the start of its hour and a duration at its end. Dates are
 * absolute seconds, so the daylight saving cases turn on the calendar passed in.
 */
#include "kit/TrendChart.h"

#include "platform/support/LanguageFixture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::LanguageFixture;

const Calendar utc = Calendar::gregorianUTC();

// Dereferences the calendar's answer, so it must be given a date that exists.
Date utcDate(int month, int day, int hour, int minute = 0) {
    return *utc.date(DateComponents{.year = 2026, .month = month, .day = day, .hour = hour, .minute = minute, .second = 0});
}

Date berlinDate(const Calendar& berlin, int month, int day, int hour, int minute = 0) {
    return *berlin.date(DateComponents{.year = 2026, .month = month, .day = day, .hour = hour, .minute = minute, .second = 0});
}

TrendChartRules daily(std::vector<TrendPoint> points) {
    return TrendChartRules(TrendChartConfig{.points = std::move(points), .measure = ChartMeasure::duration});
}

// The length is in seconds and defaults to 24 hours; days that are cut short or changed by
// daylight saving pass their own.
TrendChartRules hourlyDay(ChartMeasure measure, std::vector<TrendPoint> points, const Calendar& calendar, Date dayStart,
                          double length = 86400) {
    return TrendChartRules(TrendChartConfig{.points = std::move(points),
                                            .measure = measure,
                                            .calendar = calendar,
                                            .hourlyCalendar = calendar,
                                            .hourlyRange = DateInterval{dayStart, length}});
}

TEST(TrendChart, DailyTrendSnapsToTheNearestDayTiesToTheEarlier) {
    const Date first = utcDate(3, 10, 0);
    const auto rules = daily({{first, 3600}, {first + 86400, 7200}, {first + 172800, 0}});
    // Half a day is 43200 seconds. At exactly that distance both days are equally near and the
    // earlier one wins; one second more goes to the later.
    const std::vector<std::pair<Date, Date>> cases{
        {first - 86400 * 3, first},
        {first, first},
        {first + 43200, first},                // halfway
        {first + 43201, first + 86400},        // a little later
        {first + 86400 + 43199, first + 86400},
        {first + 172800 + 5, first + 172800},  // after the last
    };
    for (const auto& [hovered, expected] : cases) EXPECT_EQ(rules.matching(hovered), expected) << hovered;
    EXPECT_FALSE(daily({}).matching(first));
}

TEST(TrendChart, ValuesAreExactOrLinearWithAMinuteOrFineCalendar) {
    const Date ten = utcDate(3, 10, 10);
    const std::vector<TrendPoint> points{{ten, 0}, {ten + 600, 600}, {ten + 1200, 300}};
    const auto plain = daily(points);
    const TrendChartRules minute(TrendChartConfig{.points = points, .minuteCalendar = utc});
    const TrendChartRules fine(TrendChartConfig{.points = points, .fineReadoutCalendar = utc});
    struct Case {
        Date at;
        std::optional<double> plain, interpolated;
    };
    // At 180 seconds the line from 0 to 600 reads 180; at 900 it is halfway from 600 down to 300
    // and reads 450. The plain daily rules answer at the points alone, and none of the three
    // reaches beyond the first or last point.
    const std::vector<Case> cases{
        {ten - 1, std::nullopt, std::nullopt},
        {ten, 0, 0},
        {ten + 180, std::nullopt, 180},
        {ten + 600, 600, 600},
        {ten + 900, std::nullopt, 450},
        {ten + 1200, 300, 300},
        {ten + 1201, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plain.value(c.at), c.plain) << c.at;
        EXPECT_EQ(minute.value(c.at), c.interpolated) << c.at;
        EXPECT_EQ(fine.value(c.at), c.interpolated) << c.at;
    }
    EXPECT_FALSE(daily({}).value(ten));
}

TEST(TrendChart, MinuteTrendReadsTheHoveredMinuteWithinThePoints) {
    const Date ten = utcDate(3, 10, 10);
    const std::vector<TrendPoint> points{{ten, 0}, {ten + 600, 600}};
    for (const auto& config : {TrendChartConfig{.points = points, .minuteCalendar = utc},
                               TrendChartConfig{.points = points, .fineReadoutCalendar = utc}}) {
        const TrendChartRules rules(config);
        // 210.7 seconds are cut down to three full minutes, 180, where rounding would give 240.
        // The two hovers after it lie outside the points and are held at the first and the last.
        EXPECT_EQ(rules.matching(ten + 210.7), ten + 180);
        EXPECT_EQ(rules.matching(ten - 3600), ten);
        EXPECT_EQ(rules.matching(ten + 7200), ten + 600);
        EXPECT_EQ(rules.value(*rules.matching(ten + 210.7)), 180);
    }
}

TEST(TrendChart, HourlyLevelsBreakAtHoursWithoutAReading) {
    // The readout texts below are compared in Chinese, so the fixture has to live until the end of
    // the test.
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const Date day = utcDate(3, 10, 0);
    const auto rules = hourlyDay(ChartMeasure::level,
                                 {{day + 9 * 3600, 70}, {day + 10 * 3600, 74}, {day + 14 * 3600, 80}}, utc, day);
    // There is one run number per point. Nine and ten o'clock are an hour apart and share run 0;
    // fourteen o'clock comes four hours later and opens run 1.
    EXPECT_EQ(rules.segments(), (std::vector<int>{0, 0, 1}));
    const ChartContent content = rules.content(std::nullopt);
    // The run of two readings becomes a line, while the lone reading at fourteen o'clock has no
    // neighbour to connect to and becomes a dot.
    ASSERT_EQ(content.series.size(), 1u);
    EXPECT_EQ(content.series[0].points.size(), 2u);
    EXPECT_EQ(content.series[0].interpolation, ChartInterpolation::linear);
    ASSERT_EQ(content.points.size(), 1u);
    EXPECT_EQ(content.points[0].at, QPointF((day + 14 * 3600).timeIntervalSinceReferenceDate, 80));
    // The range widens the date scale to the whole day.
    EXPECT_EQ(content.x.lower, day.timeIntervalSinceReferenceDate);
    EXPECT_EQ(content.x.upper, (day + 86400).timeIntervalSinceReferenceDate);

    // A level hover takes the start of its hour even where no reading exists: 12:30 gives 12:00.
    // The readout then carries a text but no marker, as there is no value to place it at.
    EXPECT_EQ(rules.matching(day + 12.5 * 3600), day + 12 * 3600);
    const auto empty = rules.readout(day + 12 * 3600);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->value, QStringLiteral("该小时无音量记录"));
    EXPECT_FALSE(empty->markerY);
    // 9:40 is nearer to ten, yet it belongs to the hour that began at nine.
    EXPECT_EQ(rules.matching(day + 9 * 3600 + 2400), day + 9 * 3600);
    const auto reading = rules.readout(day + 9 * 3600);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->value, QStringLiteral("70 dB(A)"));
    EXPECT_EQ(reading->markerY, 70);
    EXPECT_EQ(reading->title, L10n::dateFormatter("MMMdjmm", utc).string(day + 9 * 3600));
}

TEST(TrendChart, OnlyHourlyLevelsBreakAndOnlyHourlyRunsOfOneAreDots) {
    const Date day = utcDate(3, 10, 0);
    const std::vector<TrendPoint> gappy{{day, 70}, {day + 5 * 3600, 72}, {day + 30 * 86400, 71}};
    // Without an hourly range neither the gap of five hours nor the one of nearly thirty days
    // splits the line.
    const TrendChartRules level(TrendChartConfig{.points = gappy, .measure = ChartMeasure::level});
    EXPECT_EQ(level.segments(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(level.interpolation(), ChartInterpolation::monotone);
    // The hourly range alone does not break a line either: these two durations are four hours
    // apart and stay in one run.
    const auto duration = hourlyDay(ChartMeasure::duration, {{day + 3600, 60}, {day + 5 * 3600, 60}}, utc, day);
    EXPECT_EQ(duration.segments(), (std::vector<int>{0, 0}));
    // A single daily point remains a series instead of turning into a dot.
    const auto lone = TrendChartRules(TrendChartConfig{.points = {{day, 60}}}).content(std::nullopt);
    EXPECT_TRUE(lone.points.empty());
    EXPECT_EQ(lone.series.size(), 1u);
    // With no readings at all the date scale still comes from the hourly range.
    const auto none = hourlyDay(ChartMeasure::level, {}, utc, day).content(std::nullopt);
    EXPECT_TRUE(none.series.empty());
    EXPECT_TRUE(none.points.empty());
    EXPECT_EQ(none.x.lower, day.timeIntervalSinceReferenceDate);
}

TEST(TrendChart, HourlyDurationsReadAtTheEndOfTheHourWithinTheRange) {
    const Date day = utcDate(3, 10, 0);
    const auto full = hourlyDay(ChartMeasure::duration, {{day + 10 * 3600, 600}}, utc, day);
    // This range ends at 23:45, partway through the day's last hour.
    const auto shortened = hourlyDay(ChartMeasure::duration, {{day + 10 * 3600, 600}}, utc, day, 23.75 * 3600);
    // A duration hover takes the end of its hour, so 9:40 gives 10:00. For 23:30 that end is
    // midnight, which the shorter range cuts to 23:45; 23:54 is then past the range and matches
    // nothing.
    EXPECT_EQ(full.matching(day + 9 * 3600 + 2400), day + 10 * 3600);
    EXPECT_EQ(full.matching(day + 23.5 * 3600), day + 86400);
    EXPECT_EQ(shortened.matching(day + 23.5 * 3600), day + 23.75 * 3600);
    EXPECT_FALSE(shortened.matching(day + 23.9 * 3600));
    EXPECT_FALSE(full.matching(day - 1));
    EXPECT_FALSE(full.matching(day + 86401));
    // The range's end belongs to the range but its hour starts at the end: nothing.
    EXPECT_FALSE(full.matching(day + 86400));
    // An hour without a duration point shows no readout.
    EXPECT_FALSE(full.readout(day + 3 * 3600));
}

TEST(TrendChart, HourlyDaysAcrossDaylightSavingChanges) {
    const Calendar berlin = *Calendar::gregorian("Europe/Berlin");
    struct Case {
        int month, day;
        int hours;
    };
    // Berlin skips an hour on the March day and repeats one on the October day; the June day is an
    // ordinary one for comparison.
    for (const auto& c : {Case{3, 29, 23}, Case{10, 25, 25}, Case{6, 1, 24}}) {
        const Date start = berlinDate(berlin, c.month, c.day, 0);
        // Adding a calendar day finds the real end of the day; adding 86400 seconds would miss it
        // by an hour on the two change days.
        const Date end = *berlin.startOfDayByAdding(1, start);
        std::vector<TrendPoint> readings;
        // Steps of 3600 elapsed seconds give the skipped clock hour no reading and the repeated
        // one two.
        for (Date hour = start; hour < end; hour = hour + 3600) readings.push_back({hour, 70});
        ASSERT_EQ(static_cast<int>(readings.size()), c.hours);
        const auto level = hourlyDay(ChartMeasure::level, readings, berlin, start, end - start);
        // Every next hour follows on, including the skipped and the repeated one.
        EXPECT_EQ(level.segments(), std::vector<int>(readings.size(), 0)) << c.month;
        // The sets hold absolute seconds, so the two October hours with the same clock time count
        // separately. Finding as many starts and ends as the day has hours means that no hour was
        // merged with another or lost.
        std::set<double> starts, ends;
        const auto duration = hourlyDay(ChartMeasure::duration, readings, berlin, start, end - start);
        // Four hovers fall into each hour. The extra second keeps them off the full hour, which
        // already belongs to the next one.
        for (Date hovered = start + 1; hovered < end; hovered = hovered + 900) {
            starts.insert(level.matching(hovered)->timeIntervalSinceReferenceDate);
            ends.insert(duration.matching(hovered)->timeIntervalSinceReferenceDate);
        }
        EXPECT_EQ(static_cast<int>(starts.size()), c.hours) << c.month;
        EXPECT_EQ(static_cast<int>(ends.size()), c.hours) << c.month;
        EXPECT_EQ(*ends.rbegin(), end.timeIntervalSinceReferenceDate);
    }
    // 01:00 and 03:00 on the spring day are neighbours; 01:00 and 04:00 are not.
    const Date spring = berlinDate(berlin, 3, 29, 0);
    // In elapsed time 03:00 directly follows 01:00, but 05:00 is two hours after 03:00 and opens a
    // new run.
    const auto broken = hourlyDay(ChartMeasure::level,
                                  {{berlinDate(berlin, 3, 29, 1), 70}, {berlinDate(berlin, 3, 29, 3), 71},
                                   {berlinDate(berlin, 3, 29, 5), 72}},
                                  berlin, spring, 23 * 3600);
    EXPECT_EQ(broken.segments(), (std::vector<int>{0, 0, 1}));
}

TEST(TrendChart, AutomaticScalesTakeInZeroUnderAreas) {
    const Date day = utcDate(3, 10, 0);
    const auto content = TrendChartRules(TrendChartConfig{.points = {{day, 70}, {day + 86400, 80}}, .measure = ChartMeasure::level})
                          .content(std::nullopt);
    // The smallest level is 70, yet the area under the line reaches down to zero, so the scale has
    // to begin there.
    EXPECT_EQ(content.y.lower, 0);
    EXPECT_GE(content.y.upper, 80);
    // Lone hourly dots stand on no area.
    const auto dots = hourlyDay(ChartMeasure::level, {{day + 3600, 70}, {day + 5 * 3600, 80}}, utc, day).content(std::nullopt);
    // The two readings are four hours apart, so both are dots. The scale may begin above zero but
    // not above 70, or the lower dot would fall out of the plot.
    EXPECT_GT(dots.y.lower, 0);
    EXPECT_LE(dots.y.lower, 70);
}

// A headphone hardly used in its 30 days reads its trend in whole minutes, its readout in time.
TEST(TrendChart, ALittleListeningReadsInWholeMinutes) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const Date day = utcDate(3, 10, 0);
    // The values are seconds, so the longest day here is 11 seconds, well below one minute.
    const TrendChartRules rules = daily({{day, 0}, {day + 86400, 4}, {day + 2 * 86400, 11}});
    const ChartContent content = rules.content(std::nullopt);
    EXPECT_EQ(content.yAxis.unit, QStringLiteral("分钟"));
    QStringList labels;
    for (const ChartAxisMark& mark : content.yAxis.marks) labels << mark.label;
    EXPECT_EQ(labels.join(QLatin1Char(' ')).toStdString(), "0 1");
    // One minute is 1/60 of an hour. The switch to minutes changes the unit and the labels 0 and
    // 1, not the numbers that points are placed by.
    EXPECT_EQ(content.y.upper, 1.0 / 60) << "the plot still counts hours: one minute is the top";
    const auto readout = rules.readout(day + 2 * 86400);
    ASSERT_TRUE(readout);
    // 11 seconds divided by 3600: the marker is placed in the plot's hours, not in the minutes
    // written on the axis.
    EXPECT_EQ(readout->markerY, 11.0 / 3600);
}

}  // namespace
}  // namespace hushtally
