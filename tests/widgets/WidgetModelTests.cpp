/*
 * Checks the values the widgets draw, computed from a snapshot, an entry date and a calendar
 * without any window. A test builds days with listenedDay, wraps them in a snapshot and an entry,
 * and passes that to a model's content function. The entry's date, not the time the snapshot was
 * made, picks the day or week to show, so several tests move the date past midnight over the same
 * snapshot. Bar heights and colours, captions and formatted figures are then compared with values
 * worked out by hand.
 */
#include "WidgetTestSupport.h"

#include "widgets/SnapshotDay.h"
#include "widgets/TodayWidgetModel.h"
#include "widgets/WeekWidgetModel.h"
#include "widgets/WidgetPalette.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::at;
using testing::chinese;
using testing::listenedDay;
using testing::zone;

// Leaves out the headphones' figures, and the creation time unless a test passes one.
std::shared_ptr<const WidgetSnapshot> snapshotOf(std::vector<WidgetSnapshot::Day> days, Date generatedAt = {}) {
    return std::make_shared<const WidgetSnapshot>(WidgetSnapshot{generatedAt, "zh-Hans", std::move(days), std::nullopt});
}

// The entry carries no artwork assets; the models here are tested on figures and text alone.
WidgetEntry contentAt(Date date, std::shared_ptr<const WidgetSnapshot> snapshot) {
    return WidgetEntry{date, WidgetEntryState::content, std::move(snapshot), nullptr};
}

// Colours are compared through rgba(), which reduces each channel to 8 bits. QColor itself keeps
// 16 bits per channel, so comparing the objects could fail on a difference in alpha that is never
// drawn.
TEST(WidgetPalette, AdaptiveColoursFollowTheAppearanceAndFixedOnesDoNot) {
    struct Case {
        const char* name;
        AdaptiveColor color;
        QColor dark;
        QColor light;
    };
    const std::vector<Case> cases = {
        {"text", WColor::text, QColor(0xED, 0xF5, 0xFC), QColor(0x10, 0x20, 0x2B)},
        {"subtle fill", WColor::subtleFill, QColor(255, 255, 255, qRound(0.055 * 255)), QColor(0x10, 0x20, 0x2B, qRound(0.035 * 255))},
        {"tuner gloss stays white", WColor::tunerGloss, QColor(255, 255, 255, qRound(0.025 * 255)), QColor(255, 255, 255, qRound(0.3 * 255))},
        {"tuner shadow", WColor::tunerShadow, QColor(0, 0, 0, qRound(0.38 * 255)), QColor(0x10, 0x20, 0x2B, qRound(0.12 * 255))},
        {"ink is fixed", WColor::ink, QColor(10, 17, 24), QColor(10, 17, 24)},
        {"slate is fixed", WColor::slate, QColor(185, 205, 217), QColor(185, 205, 217)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.color.resolved(WidgetAppearance::dark).rgba(), c.dark.rgba());
        EXPECT_EQ(c.color.resolved(WidgetAppearance::light).rgba(), c.light.rgba());
    }
    // Opacities at the point of use multiply the palette's alpha.
    EXPECT_EQ(WColor::ice.resolved(WidgetAppearance::dark, 0.16).alpha(), qRound(0.16 * 255));
    // Bits above the 24 of a colour are ignored.
    EXPECT_EQ(colorFromHex(0x7F498ED7).rgba(), QColor(73, 142, 215).rgba());
}

// The name wins whenever there is one, even with no listening. Without a usable name the seconds
// decide: above zero the headphone is unknown, at zero nothing was listened to yet. A missing day
// counts as no listening.
TEST(TodayWidgetModel, TheCaptionNamesTheHeadphoneAndNeverDeniesListeningBesideAFigure) {
    const auto utc = zone("UTC");
    const Date start = at(utc, 2025, 3, 10);
    struct Case {
        const char* name;
        std::optional<WidgetSnapshot::Day> day;
        const char* caption;
    };
    // An empty name is treated like a missing one, so the caption line is never blank.
    const std::vector<Case> cases = {
        {"no day", std::nullopt, "今天还没有聆听"},
        {"a named headphone", listenedDay(utc, start, 600), "Studio Phones"},
        {"listening without a name", listenedDay(utc, start, 600, std::nullopt), "未知设备"},
        {"listening with an empty name", listenedDay(utc, start, 600, ""), "未知设备"},
        {"no listening, no name", listenedDay(utc, start, 0, std::nullopt), "今天还没有聆听"},
        {"no listening with a name", listenedDay(utc, start, 0), "Studio Phones"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TodayWidgetModel::caption(c.day, chinese()), QString::fromUtf8(c.caption));
    }
}

// The 5400 seconds all lie in hour 14, as listenedDay puts them there. They read as 1 hour 30
// minutes, the longest session is half of that, 45 minutes, and the level 71.5 rounds to 72.
TEST(TodayWidgetModel, FiguresComeFromTheEntrysDayAndItsHourIsStressed) {
    const auto utc = zone("UTC");
    auto today = listenedDay(utc, at(utc, 2025, 3, 10), 5400);
    today.averageLevel = 71.5;
    const auto yesterday = listenedDay(utc, at(utc, 2025, 3, 9), 9000);
    const auto snapshot = snapshotOf({yesterday, today});

    for (const auto family : {WidgetFamily::small, WidgetFamily::medium}) {
        // Full chart height for each family. A bar that reaches it stands for an hour or more of
        // listening.
        const double chart = family == WidgetFamily::small ? 26 : 66;
        const auto content =
            TodayWidgetModel::content(contentAt(at(utc, 2025, 3, 10, 14, 20), snapshot), family, utc, chinese(),
                                      WidgetAppearance::dark);
        EXPECT_TRUE(content.hasDay);
        EXPECT_EQ(content.duration, (WidgetViews::DurationParts{QStringLiteral("1"), QStringLiteral("小时"),
                                                                QStringLiteral("30"), QStringLiteral("分")}));
        EXPECT_EQ(content.highlightHour, 14);
        ASSERT_EQ(content.bars.size(), 24u);
        // Hour 14 holds 5400 seconds, more than the 3600 that fill a bar, so it is cut off at the
        // full height. The hour before it is empty and keeps the minimum height of 2.
        EXPECT_EQ(content.bars[14].height, chart);
        EXPECT_EQ(content.bars[14].bottom, WColor::accent.resolved(WidgetAppearance::dark));
        EXPECT_EQ(content.bars[13].height, 2);
        EXPECT_EQ(content.longest, QStringLiteral("45分"));
        EXPECT_EQ(content.level, QStringLiteral("72 dB"));
    }

    // After midnight the same snapshot shows the new, empty day: never yesterday's figures.
    const auto afterMidnight = TodayWidgetModel::content(contentAt(at(utc, 2025, 3, 11, 0, 5), snapshot),
                                                         WidgetFamily::medium, utc, chinese(), WidgetAppearance::dark);
    // The day counts as present although the snapshot holds none for the 11th: an empty one stands
    // in for it, and the level shows a dash instead of a zero.
    EXPECT_TRUE(afterMidnight.hasDay);
    EXPECT_EQ(afterMidnight.seconds, 0);
    EXPECT_EQ(afterMidnight.caption, QStringLiteral("今天还没有聆听"));
    EXPECT_EQ(afterMidnight.level, QStringLiteral("—"));
    EXPECT_EQ(afterMidnight.longest, QStringLiteral("0分"));

    // A day stored in another zone does not start at this calendar's midnight: not today's.
    const auto tokyo = zone("Asia/Tokyo");
    // 14:20 UTC is 23:20 in Tokyo, still the 10th. The stored day starts at 00:00 UTC, which is
    // 09:00 there, so it doesn't match although the date is the same.
    const auto elsewhere = TodayWidgetModel::content(contentAt(at(utc, 2025, 3, 10, 14, 20), snapshot),
                                                     WidgetFamily::small, tokyo, chinese(), WidgetAppearance::dark);
    EXPECT_EQ(elsewhere.seconds, 0);
}

// A bar's height is the hour's share of 3600 seconds times the chart height, held between 2 and
// that height. With a chart of 66, 1800 seconds give 33, 5000 are cut to 66 and -100 are raised to
// 2.
TEST(WidgetViews, BarsStayInsideTheirChartWhateverTheHours) {
    struct Case {
        const char* name;
        std::vector<double> hourly;
        std::optional<int> highlight;
        double firstHeight;
        bool firstStressed;
    };
    // There are 24 bars whether the list has no entries or a thousand. The highlighted hour gets
    // the accent colour only if it has listening, so a highlight at zero seconds stays plain.
    const std::vector<Case> cases = {
        {"no hours", {}, 0, 2, false},
        {"a stressed hour without listening", std::vector<double>(24, 0), 0, 2, false},
        {"more than an hour", {5000}, 0, 66, true},
        {"half an hour", {1800}, std::nullopt, 33, false},
        {"a negative hour", {-100}, 0, 2, false},
        {"a thousand hours", std::vector<double>(1000, 1e300), 0, 66, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bars = WidgetViews::hourlyBars(c.hourly, c.highlight, 66, WidgetAppearance::light);
        ASSERT_EQ(bars.size(), 24u);
        EXPECT_EQ(bars[0].height, c.firstHeight);
        EXPECT_EQ(bars[0].bottom == WColor::accent.resolved(WidgetAppearance::light), c.firstStressed);
    }
    // This pattern isn't drawn from hours. Its bars differ in height and fill: the first is 0.45
    // of the chart and the second 0.22, in a fainter colour.
    const auto empty = WidgetViews::emptyChartBars(24, 24, WidgetAppearance::dark);
    ASSERT_EQ(empty.size(), 24u);
    EXPECT_DOUBLE_EQ(empty[0].height, 0.45 * 24);
    EXPECT_EQ(empty[0].bottom, WColor::softFill.resolved(WidgetAppearance::dark));
    EXPECT_DOUBLE_EQ(empty[1].height, 0.22 * 24);
    EXPECT_EQ(empty[1].bottom, WColor::faintFill.resolved(WidgetAppearance::dark));
    EXPECT_EQ(empty[3].bottom, WColor::softFill.resolved(WidgetAppearance::dark));
}

// The durations run from 4 March to Monday 10 March. They add up to 13200 seconds, a seventh of
// which is about 1886, shown as 31 minutes. The day before the last has 7200, which is also the
// largest value, and three days have none.
TEST(WeekWidgetModel, FiguresOfTheSevenDaysEndingOnTheEntrysDay) {
    const auto utc = zone("UTC");
    const Date lastDay = at(utc, 2025, 3, 10);
    const std::vector<double> durations{0, 600, 0, 3600, 1800, 7200, 0};
    std::vector<WidgetSnapshot::Day> days;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        // Goes back in steps of 86400 seconds, which land on midnight only because UTC has no
        // clock changes. The index is unsigned, so 6 - i would wrap with more than seven
        // durations.
        days.push_back(listenedDay(utc, lastDay - 86400.0 * static_cast<double>(6 - i), durations[i]));
    }
    const auto snapshot = snapshotOf(days);
    const auto content = WeekWidgetModel::content(contentAt(lastDay + 3600 * 9, snapshot), WidgetFamily::medium, utc,
                                                  chinese(), WidgetAppearance::dark);
    EXPECT_EQ(content.figures, (WeekFigures{13200, 13200.0 / 7, 7200, 7200, 3}));
    EXPECT_EQ(content.average, QStringLiteral("31分"));
    EXPECT_EQ(content.yesterday, QStringLiteral("2小时 0分"));
    EXPECT_EQ(content.withoutRecords, QStringLiteral("3"));
    ASSERT_EQ(content.columns.size(), 7u);
    EXPECT_TRUE(content.columns[6].isToday);
    // The longest day fills the chart, 70 high for this family, while the empty last day keeps the
    // minimum of 2.
    EXPECT_EQ(content.columns[5].bar.height, 70);
    EXPECT_EQ(content.columns[6].bar.height, 2);
    EXPECT_EQ(content.columns[6].label, QStringLiteral("一"));

    // Right after midnight the week moves on: a new empty today, yesterday the day that just ended.
    const auto next = WeekWidgetModel::content(contentAt(lastDay + 86400 + 300, snapshot), WidgetFamily::small, utc,
                                               chinese(), WidgetAppearance::dark);
    EXPECT_EQ(next.figures.yesterday, 0);
    EXPECT_EQ(next.figures.daysWithoutRecords, 3);
    EXPECT_EQ(next.figures.total, 13200);

    // Without a snapshot: the no-data layout.
    const auto empty = WeekWidgetModel::content(WidgetEntry{lastDay, WidgetEntryState::needsSync, nullptr, nullptr},
                                                WidgetFamily::small, utc, chinese(), WidgetAppearance::dark);
    EXPECT_FALSE(empty.hasData);
    EXPECT_EQ(empty.figures, WeekFigures{});
    EXPECT_TRUE(empty.columns.empty());
}

// With a longest day of 30 seconds the scale is 60, so that day reaches half of the chart: 30 / 60
// * 40 = 20. Scaled to itself it would fill the chart and make half a minute look like a full day.
TEST(WeekBars, TheScaleIsTheLongestDayButAtLeastAMinute) {
    const auto utc = zone("UTC");
    const Date day = at(utc, 2025, 3, 10);
    const auto columns = WidgetViews::weekBars({listenedDay(utc, day - 86400, 30), listenedDay(utc, day, 0)}, day, 40,
                                               utc, chinese(), WidgetAppearance::dark);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].bar.height, 20);
    EXPECT_EQ(columns[1].bar.height, 2);
    EXPECT_TRUE(WidgetViews::weekBars({}, day, 40, utc, chinese(), WidgetAppearance::dark).empty());
}

// The snapshot is made at 23:40 and the entry is for 00:05, so the stored day is already over. An
// empty day takes its place, with no device key, so yesterday's headphone isn't carried over.
TEST(LockSnapshotDay, AnEntryShowsItsOwnDayOrAnEmptyOne) {
    const auto utc = zone("UTC");
    const Date midnight = at(utc, 2025, 3, 11);
    const auto snapshot = snapshotOf({listenedDay(utc, midnight - 86400, 600)}, midnight - 1200);
    const LockSnapshotDay fresh(contentAt(midnight + 300, snapshot), utc);
    ASSERT_TRUE(fresh.day);
    EXPECT_EQ(fresh.day->start, midnight);
    EXPECT_FALSE(fresh.hasListening());
    EXPECT_EQ(fresh.deviceKey(), std::nullopt);
    EXPECT_EQ(fresh.deviceCaption(chinese()), QStringLiteral("今天还没有聆听"));
    // An entry that still needs a sync has no day at all, which is different from an empty day.
    EXPECT_FALSE(LockSnapshotDay(WidgetEntry{midnight, WidgetEntryState::needsSync, nullptr, nullptr}, utc).day);

    // At 23:00 the stored day is still current. The key survives an empty name, so the headphone
    // can still be identified while its caption reads as unknown.
    const LockSnapshotDay unnamed(contentAt(midnight - 3600, snapshotOf({listenedDay(utc, midnight - 86400, 600, "")})), utc);
    EXPECT_EQ(unnamed.deviceKey(), "usb:studio");
    EXPECT_EQ(unnamed.deviceCaption(chinese()), QStringLiteral("未知设备"));
}

// The stored figures for today belong to the calendar day on which the snapshot was made, here at
// 23:40. At 23:59 they still count; at 00:05 they give empty stats. The week's figures are
// returned past midnight as they are.
TEST(ArchiveRange, TodaysFiguresCountOnlyOnTheSnapshotsDay) {
    const auto utc = zone("UTC");
    const Date midnight = at(utc, 2025, 3, 11);
    const WidgetSnapshot snapshot{midnight - 1200, "zh-Hans", {}, std::nullopt};
    WidgetSnapshot::ArchiveDevice device{"k", "Phones", 0x498ED7, {}, {}, {}, {}};
    device.today.duration = 100;
    device.week.duration = 700;
    EXPECT_EQ(ArchiveRanges::stats(ArchiveRange::today, device, snapshot, midnight + 300, utc), ArchiveRangeStats{});
    EXPECT_EQ(ArchiveRanges::stats(ArchiveRange::today, device, snapshot, midnight - 60, utc).duration, 100);
    EXPECT_EQ(ArchiveRanges::stats(ArchiveRange::week, device, snapshot, midnight + 300, utc).duration, 700);
    // storedStats takes no date, so it returns today's 100 seconds without asking whether that day
    // is over.
    EXPECT_EQ(ArchiveRanges::storedStats(ArchiveRange::today, device).duration, 100);
    for (const auto range : ArchiveRanges::allCases) {
        EXPECT_EQ(ArchiveRanges::fromRawValue(ArchiveRanges::rawValue(range)), range);
    }
    // Raw values are matched by case, and an unknown or empty one gives nothing instead of a
    // default. The caller chooses the fallback.
    EXPECT_EQ(ArchiveRanges::fromRawValue("Today"), std::nullopt);
    EXPECT_EQ(ArchiveRanges::fromRawValue(""), std::nullopt);
}

}  // namespace
}  // namespace hushtally
