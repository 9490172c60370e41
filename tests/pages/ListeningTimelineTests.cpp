/*
 * Turns one listening day into what a ring and a chart panel draw, and checks each view against
 * hand-worked values. The helpers build a ListeningTimeline from a fixture day, a list of segments
 * and two flags that decide which source rows exist. Positions come from real seconds since the
 * day's start, while axis labels come from the calendar's wall clock, so days with a clock change
 * are where the two part. The language fixture has to be alive before a test compares text,
 * because titles, hints and readouts follow the language. The last tests cover the fixed hour
 * marks and the model that passes the arcs on.
 */
#include "pages/ListeningTimeline.h"
#include "kit/MacTheme.h"
#include "models/ListeningPalette.h"
#include "pages/support/TodayFixtures.h"
#include "platform/support/LanguageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hushtally {
namespace {

using testing::FixtureDay;
using testing::LanguageFixture;

// The duration is the real time between the two dates, so a segment that spans a clock change
// counts elapsed seconds and not the difference of its clock readings.
PreviewDay::Segment segment(ListeningSource source, std::string key, Date start, Date end) {
    ListeningSession session;
    session.deviceKey = std::move(key);
    session.start = start;
    session.end = end;
    session.duration = end - start;
    return PreviewDay::Segment{session, source};
}

// Stands in for the device lookup that the timeline is given. An unknown key gives a question
// mark, so a wrong key shows up in the compared readout text.
QString nameOf(std::string_view key) {
    if (key == "pro") return QStringLiteral("AirPods Pro");
    if (key == "Mac") return QStringLiteral("Mac");
    return QStringLiteral("?");
}

// The interval comes from the calendar and not from adding 24 hours, which is what makes a Berlin
// day 23 or 25 hours long on clock changes. The health row is on by default and the manual row
// off, so a plain call gives two rows with health above mac.
ListeningTimeline timeline(const FixtureDay& day, std::vector<PreviewDay::Segment> segments, bool health = true,
                           bool manual = false) {
    const auto interval = *day.calendar().dateInterval(CalendarComponent::day, day.start());
    return ListeningTimeline(interval, std::move(segments), 0, day.calendar(), health, manual, nameOf);
}

// Counts elapsed hours, not clock hours: 06:00 on a day that skipped an hour gives 5.
double hoursAfter(Date date, Date start) { return (date - start) / 3600; }

TEST(ListeningTimeline, RowsTitleAndDomainFollowTheIncludedSources) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("Asia/Shanghai", 2025, 6, 2);
    using S = ListeningSource;
    // Row values count upwards from the bottom, so the first source has the highest value: three
    // rows give 2, 1, 0. A source without a row also reads 0, as health does in the first case.
    // The upper bound is the row count less a half, 2.5 for three rows, which leaves half a row of
    // room above the top one.
    struct Case {
        bool health, manual;
        std::vector<ListeningSource> rows;
        std::vector<double> values;  // health, mac, manual
        QString title;
        double yUpper;
    };
    // The title speaks of output only when mac stands alone; either of the other two sources
    // changes it to the wording for wearing.
    const std::vector<Case> cases{
        {false, false, {S::mac}, {0, 0, 0}, "输出时间线", 0.5},
        {true, false, {S::health, S::mac}, {1, 0, 0}, "佩戴时间线", 1.5},
        {false, true, {S::mac, S::manual}, {0, 1, 0}, "佩戴时间线", 1.5},
        {true, true, {S::health, S::mac, S::manual}, {2, 1, 0}, "佩戴时间线", 2.5},
    };
    for (const auto& c : cases) {
        const auto subject = timeline(day, {}, c.health, c.manual);
        EXPECT_EQ(subject.sources(), c.rows) << c.health << c.manual;
        EXPECT_EQ(subject.rowValue(S::health), c.values[0]);
        EXPECT_EQ(subject.rowValue(S::mac), c.values[1]);
        EXPECT_EQ(subject.rowValue(S::manual), c.values[2]);
        EXPECT_EQ(subject.title(), c.title);
        const ChartContent content = subject.content(std::nullopt);
        EXPECT_EQ(content.y, ChartScale::fixed(-0.5, c.yUpper));
        ASSERT_EQ(content.yAxis.marks.size(), c.rows.size());
        EXPECT_EQ(content.yAxis.marks.front().label, ListeningSources::title(c.rows.front()));
        EXPECT_EQ(content.yAxis.marks.front().value, static_cast<double>(c.rows.size()) - 1);
    }
}

// The day's real length places arcs and bars; the axis keeps the calendar's wall-clock hours.
TEST(ListeningTimeline, DaylightSavingDaysKeepWallClockMarksAndRealLength) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    struct Case {
        const char* zone;
        int year, month, dayOfMonth;
        double length;                // hours
        std::vector<double> marks;    // hours after the start: 06, 12, 18
        double lateArcFrom;           // the fraction where 22:30 stands
    };
    // Berlin loses an hour before 06:00 on 30 March, so 06:00 comes 5 real hours after midnight
    // and 22:30 comes 21.5 hours into a day of 23. In October an hour repeats, and the same marks
    // stand at 7 and 23.5 of 25. Shanghai on 30 March has no change and shows that the date alone
    // does not matter.
    const std::vector<Case> cases{
        {"Europe/Berlin", 2025, 3, 30, 23, {5, 11, 17}, 21.5 / 23},
        {"Europe/Berlin", 2025, 10, 26, 25, {7, 13, 19}, 23.5 / 25},
        {"Europe/Berlin", 2025, 6, 2, 24, {6, 12, 18}, 22.5 / 24},
        {"Asia/Shanghai", 2025, 3, 30, 24, {6, 12, 18}, 22.5 / 24},
    };
    for (const auto& c : cases) {
        const FixtureDay day(c.zone, c.year, c.month, c.dayOfMonth);
        // The fourth argument moves the date by whole days, so this is the next midnight, whatever
        // the length of the day.
        const Date end = day.at(0, 0, 0, 1);
        const auto subject = timeline(day, {segment(ListeningSource::mac, "Mac", day.at(22, 30), end)});
        EXPECT_DOUBLE_EQ(subject.day().duration, c.length * 3600) << c.zone << c.month;

        const auto dates = subject.axisDates();
        ASSERT_EQ(dates.size(), 5u);
        EXPECT_EQ(dates.front(), day.start());
        EXPECT_EQ(dates.back(), end);
        for (std::size_t k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(hoursAfter(dates[k + 1], day.start()), c.marks[k]) << c.month << k;

        const auto arcs = subject.arcs();
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_DOUBLE_EQ(arcs[0].from, c.lateArcFrom);
        // Compared exactly, unlike the start, because a segment that ends with the day has to
        // close at 1.0 with no rounding gap.
        EXPECT_EQ(arcs[0].to, 1.0) << "ends exactly at the top";

        const ChartContent content = subject.content(std::nullopt);
        std::vector<QString> labels;
        for (const auto& mark : content.xAxis.marks) labels.push_back(mark.label);
        EXPECT_EQ(labels, (std::vector<QString>{"00:00", "06:00", "12:00", "18:00", "24:00"})) << c.zone << c.month;
        EXPECT_EQ(content.x, ChartScale::fixed(day.start().timeIntervalSinceReferenceDate, end.timeIntervalSinceReferenceDate));
        // The bar reaches the right edge.
        EXPECT_EQ(content.intervals.back().end, content.x.upper);
    }
}

// Dates outside the day are held to 0 or 1. On this 25-hour day noon comes 13 real hours after
// midnight, hence 13 / 25 and not one half.
TEST(ListeningTimeline, FractionsStayOnTheRing) {
    const FixtureDay day("Europe/Berlin", 2025, 10, 26);
    const auto subject = timeline(day, {});
    // NaN fails every ordered comparison, so simple bounds checks would let it through; it has to
    // come out as 0.
    const Date nan{std::numeric_limits<double>::quiet_NaN()};
    struct Case {
        Date date;
        double fraction;
    };
    const std::vector<Case> cases{
        {day.start() - 60, 0}, {day.start(), 0}, {day.at(12, 0), 13.0 / 25}, {day.at(0, 0, 0, 1), 1},
        {day.at(3, 0, 0, 1), 1}, {nan, 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(subject.fraction(c.date), c.fraction) << c.date.timeIntervalSinceReferenceDate;
    // A day of no length has no fraction but 0.
    const ListeningTimeline empty(DateInterval{day.start(), 0}, {}, 0, day.calendar(), false, false, nameOf);
    // At the start of an empty day the quotient would be 0 / 0, and the answer is 0. Ten seconds
    // later is past the end as well, and gives 1 like other late dates.
    EXPECT_EQ(empty.fraction(day.start()), 0);
    EXPECT_EQ(empty.fraction(day.start() + 10), 1);
}

// A segment belongs to a minute if it overlaps it, with the end left out. At 10:00 the first
// segment has just ended and is missing, the third begins 30 seconds in and is listed, and the
// fourth waits for 10:01. The third lasts 59 minutes 30 seconds and reads 59, since minutes are
// rounded down.
TEST(ListeningTimeline, ReadoutListsTheSegmentsOfTheMinute) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("Europe/Berlin", 2025, 3, 30);
    const auto subject = timeline(day, {
                                           segment(ListeningSource::health, "pro", day.at(9, 0), day.at(10, 0)),
                                           segment(ListeningSource::health, "pro", day.at(9, 30), day.at(10, 15)),
                                           segment(ListeningSource::mac, "Mac", day.at(10, 0, 30), day.at(11, 0)),
                                           segment(ListeningSource::mac, "Mac", day.at(10, 1), day.at(10, 5)),
                                       });
    EXPECT_EQ(subject.minuteStart(day.at(10, 0, 45)), day.at(10, 0));
    const ChartReadout readout = subject.readout(day.at(10, 0));
    EXPECT_EQ(readout.x, day.at(10, 0).timeIntervalSinceReferenceDate);
    EXPECT_EQ(readout.title, "10:00");
    EXPECT_EQ(readout.value, "Apple 健康 · AirPods Pro · 45 分钟  ·  Mac 输出 · Mac · 59 分钟");
    EXPECT_FALSE(readout.detail);
    EXPECT_FALSE(readout.markerY);

    struct Case {
        Date minute;
        QString value;
    };
    // Each case sits beside a border: 10:04 is the last minute of the short mac segment and 10:05
    // no longer has it. Overlapping segments are listed side by side, even from the same device,
    // and are not merged.
    const std::vector<Case> cases{
        {day.at(8, 59), "暂无记录"},
        {day.at(9, 59), "Apple 健康 · AirPods Pro · 1小时 0分钟  ·  Apple 健康 · AirPods Pro · 45 分钟"},
        {day.at(10, 4), "Apple 健康 · AirPods Pro · 45 分钟  ·  Mac 输出 · Mac · 59 分钟  ·  Mac 输出 · Mac · 4 分钟"},
        {day.at(10, 5), "Apple 健康 · AirPods Pro · 45 分钟  ·  Mac 输出 · Mac · 59 分钟"},
        {day.at(11, 0), "暂无记录"},
    };
    for (const auto& c : cases) EXPECT_EQ(subject.readout(c.minute).value, c.value) << subject.readout(c.minute).title.toStdString();
}

TEST(ListeningTimeline, EmptyDayShowsTracksOnly) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("Asia/Shanghai", 2025, 6, 2);
    const auto subject = timeline(day, {}, true, true);
    EXPECT_EQ(subject.hint(), "今天暂无记录");
    EXPECT_TRUE(subject.arcs().empty());
    EXPECT_EQ(subject.readout(day.at(7, 0)).value, "暂无记录");
    EXPECT_EQ(subject.content(std::nullopt).intervals.size(), 3u) << "one track per row";
    // One segment is enough to change the hint from the empty-day text to the one about hovering
    // and pinning.
    EXPECT_EQ(timeline(day, {segment(ListeningSource::mac, "Mac", day.at(1, 0), day.at(2, 0))}).hint(), "悬停查看时段，点按固定");
}

TEST(ListeningTimeline, PanelMarks) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("Asia/Shanghai", 2025, 6, 2);
    // The mac segment starts and ends at 08:30 on purpose: even with no length it keeps its place
    // in the intervals, so two tracks and two segments make four.
    const auto subject = timeline(day, {segment(ListeningSource::health, "pro", day.at(8, 0), day.at(9, 0)),
                                        segment(ListeningSource::mac, "Mac", day.at(8, 30), day.at(8, 30))});
    const QColor white(Qt::white);
    const ChartContent content = subject.content(white);
    // Tracks under the segments, each on its source's row.
    ASSERT_EQ(content.intervals.size(), 4u);
    EXPECT_EQ(content.intervals[0].row, 1);
    EXPECT_EQ(content.intervals[0].height, 6);
    // The tolerance leaves room for the rounding of the stored alpha value.
    EXPECT_NEAR(content.intervals[0].color.alphaF(), 0.13, 0.01);
    EXPECT_EQ(content.intervals[2].row, 1);
    EXPECT_EQ(content.intervals[2].height, 9);
    EXPECT_EQ(content.intervals[2].color, MacTheme::sourceColor(ListeningSource::health));
    EXPECT_EQ(content.intervals[3].row, 0);

    EXPECT_EQ(content.xAxis.gridDash, (std::vector<double>{2, 4}));
    EXPECT_EQ(content.xAxis.labelColor, white);
    // The outer labels are anchored at their own edge so that they extend into the chart, while
    // those between are centred on their marks.
    EXPECT_EQ(content.xAxis.marks.front().anchor, ChartLabelAnchor::leading);
    EXPECT_EQ(content.xAxis.marks[2].anchor, ChartLabelAnchor::centre);
    EXPECT_EQ(content.xAxis.marks.back().anchor, ChartLabelAnchor::trailing);
    EXPECT_EQ(content.yAxis.side, ChartAxisSide::leading);
    for (const auto& mark : content.yAxis.marks) {
        EXPECT_FALSE(mark.grid);
        EXPECT_TRUE(mark.dot);
    }
    EXPECT_EQ(subject.content(std::nullopt).xAxis.labelColor, MacTheme::color(ListeningPalette::slate));
}

TEST(ListeningTimeline, BarsAreDescribedBySourceAndTimes) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("Asia/Shanghai", 2025, 6, 2);
    const auto subject = timeline(day, {segment(ListeningSource::health, "pro", day.at(8, 5), day.at(9, 0)),
                                        segment(ListeningSource::mac, "Mac", day.at(22, 30), day.at(0, 0, 0, 1))});
    // The escape takes exactly four hex digits, so the digits after it belong to the end time:
    // 08:05, a dash, 09:00. A segment that ends at midnight reads 00:00 here, while the axis
    // labels the same moment 24:00.
    EXPECT_EQ(subject.segmentDescriptions(), (std::vector<std::pair<QString, QString>>{
                                                 {"Apple 健康", "08:05\u201309:00"}, {"Mac 输出", "22:30\u201300:00"}}));
}

// Marks go clockwise from the top, 15 degrees an hour, with y growing downwards. Hour 3 is
// unlabelled and lies at 45 degrees on a radius of 64, so x is about 45.25 and y about -45.25. The
// labelled hours tested stand further out, 76 to the sides and 73 above and below.
TEST(ListeningTimeline, HourMarksStandAtFixedSteps) {
    const auto marks = ListeningTimeline::hourMarks();
    ASSERT_EQ(marks.size(), 24u);
    struct Case {
        int hour;
        QString label;
        double x, y;
    };
    const std::vector<Case> cases{
        {0, "00", 0, -73}, {6, "06", 76, 0}, {12, "12", 0, 73}, {18, "18", -76, 0}, {3, "", 64 * std::sqrt(0.5), -64 * std::sqrt(0.5)},
    };
    for (const auto& c : cases) {
        const auto& mark = marks[static_cast<std::size_t>(c.hour)];
        EXPECT_EQ(mark.label, c.label) << c.hour;
        EXPECT_NEAR(mark.x, c.x, 1e-9) << c.hour;
        EXPECT_NEAR(mark.y, c.y, 1e-9) << c.hour;
        EXPECT_EQ(mark.angle, c.hour * 15.0);
    }
}

// The 08:00 segment has no length and gets no arc, although the chart content keeps such segments.
// The model also rounds a hovered position down to its minute, from 09:10:59 to 09:10.
TEST(ListeningTimeline, ModelLeavesOutArcsOfNoLength) {
    const FixtureDay day("Asia/Shanghai", 2025, 6, 2);
    ListeningTimelineModel model;
    model.setTimeline(timeline(day, {segment(ListeningSource::mac, "Mac", day.at(8, 0), day.at(8, 0)),
                                     segment(ListeningSource::mac, "Mac", day.at(9, 0), day.at(10, 0))}));
    EXPECT_EQ(model.arcList().size(), 1);
    EXPECT_EQ(model.matching(day.at(9, 10, 59).timeIntervalSinceReferenceDate), day.at(9, 10).timeIntervalSinceReferenceDate);
}

}  // namespace
}  // namespace hushtally
