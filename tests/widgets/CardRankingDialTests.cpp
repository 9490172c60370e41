/*
 * Builds snapshots in memory and compares the plain values that three widgets compute from them,
 * without drawing anything. A day or a list of devices goes into snapshotWith, contentEntry pairs
 * the snapshot with a date, and a content function turns the pair into texts, rows and sizes.
 * Dates are built in UTC and texts come from chinese(), so results do not depend on the machine's
 * zone or language. Grain, bar widths and dial geometry need no snapshot and are tested straight
 * from numbers.
 */
#include "WidgetTestSupport.h"

#include "widgets/RankingWidget.h"
#include "widgets/TunerLevelWidget.h"
#include "widgets/WalletCardWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace hushtally {
namespace {

using testing::at;
using testing::contentEntry;
using testing::chinese;
using testing::listenedDay;
using testing::snapshotWith;
using testing::weekDevice;
using testing::zone;

// The two families fill the same fields differently: the small card leads with the date, while the
// medium one leads with the headphone's name and moves the date into the chip. Caption and
// accessibility label follow the listening, not the family.
TEST(WalletCardWidget, TextsFollowTheFamilyAndTheDay) {
    const auto utc = zone("UTC");
    const Date date = at(utc, 2025, 3, 10, 15);
    const Date start = at(utc, 2025, 3, 10);
    struct Case {
        const char* name;
        WidgetFamily family;
        std::optional<WidgetSnapshot::Day> day;
        const char* lead;
        const char* chip;
        const char* caption;
        const char* label;
    };
    // 3900 seconds read as 1 hour 5 minutes, 600 as 10 minutes without an hour part. An empty name
    // and a missing one both lead with the unknown-device text, but the label then ends after the
    // duration. Zero seconds and no day at all give identical cards.
    const std::vector<Case> cases = {
        {"small with listening", WidgetFamily::small, listenedDay(utc, start, 3900), "3月10日", "今日", "今日聆听", "今日聆听 1小时 5分 · Studio Phones"},
        {"medium with a name", WidgetFamily::medium, listenedDay(utc, start, 3900), "Studio Phones", "3月10日", "今日聆听",
         "今日聆听 1小时 5分 · Studio Phones"},
        {"medium with an empty name", WidgetFamily::medium, listenedDay(utc, start, 600, ""), "未知设备", "3月10日", "今日聆听", "今日聆听 10分"},
        {"medium without a name", WidgetFamily::medium, listenedDay(utc, start, 600, std::nullopt), "未知设备", "3月10日", "今日聆听",
         "今日聆听 10分"},
        {"medium without listening", WidgetFamily::medium, listenedDay(utc, start, 0), "今天还没有聆听", "3月10日", "今天还没有聆听",
         "今天还没有聆听"},
        {"medium without a day", WidgetFamily::medium, std::nullopt, "今天还没有聆听", "3月10日", "今天还没有聆听", "今天还没有聆听"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WidgetSnapshot::Day> days;
        if (c.day) days.push_back(*c.day);
        const auto card = WalletCardWidget::content(contentEntry(date, snapshotWith(days)), c.family, utc, chinese());
        EXPECT_EQ(card.lead, QString::fromUtf8(c.lead));
        EXPECT_EQ(card.chip, QString::fromUtf8(c.chip));
        EXPECT_EQ(card.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(card.accessibilityLabel, QString::fromUtf8(c.label));
    }
    const auto small = WalletCardWidget::content(contentEntry(date, snapshotWith({})), WidgetFamily::small, utc, chinese());
    const auto medium = WalletCardWidget::content(contentEntry(date, snapshotWith({})), WidgetFamily::medium, utc, chinese());
    EXPECT_EQ(std::pair(small.figureSize, small.cornerRadius), std::pair(38.0, 20.0));
    EXPECT_EQ(std::pair(medium.figureSize, medium.cornerRadius), std::pair(52.0, 24.0));
}

// The dots must be a fixed sequence, because a source that differed between calls would make the
// grain change from one render to the next. Positions are 1024ths of the card, so 784 on a width
// of 300 lands at x = 229.6875, and doubling both sides doubles the point.
TEST(WalletCardWidget, TheGrainIsTheSameOnEveryRenderAndScalesWithTheCard) {
    const QSizeF size(300, 150);
    const auto dots = WalletCardWidget::grainDots(size);
    ASSERT_EQ(dots.size(), 420U);
    const std::vector<QPointF> first{{784.0 / 1024 * 300, 678.0 / 1024 * 150},
                                     {37.0 / 1024 * 300, 929.0 / 1024 * 150},
                                     {1002.0 / 1024 * 300, 751.0 / 1024 * 150}};
    for (std::size_t index = 0; index < first.size(); ++index) EXPECT_EQ(dots[index], first[index]) << index;
    EXPECT_EQ(WalletCardWidget::grainDots(size), dots);
    EXPECT_EQ(WalletCardWidget::grainDots(QSizeF(600, 300))[0], dots[0] * 2);
}

// Ranking keeps devices with a positive week, orders them longest first and cuts after three. b
// and d both have 1800, and b stays ahead because it comes first in the snapshot; an unstable sort
// could swap them. NaN must be out before sorting, since it breaks the ordering a comparison sort
// relies on.
TEST(RankingWidget, TheThreeBusiestHeadphonesOfTheWeekKeepTheSnapshotsOrderOnTies) {
    struct Case {
        const char* name;
        std::vector<WidgetSnapshot::ArchiveDevice> devices;
        std::vector<std::string> ranked;
    };
    const std::vector<Case> cases = {
        {"four with one silent", {weekDevice("a", 0), weekDevice("b", 1800), weekDevice("c", 7200), weekDevice("d", 1800)}, {"c", "b", "d"}},
        {"five", {weekDevice("a", 10), weekDevice("b", 50), weekDevice("c", 40), weekDevice("d", 30), weekDevice("e", 20)}, {"b", "c", "d"}},
        {"none listened", {weekDevice("a", 0)}, {}},
        {"negative and not a number", {weekDevice("a", -5), weekDevice("b", std::nan("")), weekDevice("c", 1)}, {"c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto snapshot = snapshotWith({}, c.devices);
        std::vector<std::string> keys;
        for (const auto& each : RankingWidget::topDevices(snapshot.get())) keys.push_back(each.key);
        EXPECT_EQ(keys, c.ranked);
        // The archive request must name the devices the rows will show. With none ranked it is
        // still an artwork selection, just without keys.
        const auto selection = RankingWidget::artworkSelection({contentEntry(Date{}, snapshot)});
        ASSERT_TRUE(std::holds_alternative<WidgetArchiveAssets::Selection::Artwork>(selection.value));
        EXPECT_EQ(selection.deviceKeys(), WidgetArchiveAssets::Selection::Keys(c.ranked.begin(), c.ranked.end()));
    }
    EXPECT_TRUE(RankingWidget::topDevices(snapshotWith({}).get()).empty());
    EXPECT_TRUE(RankingWidget::topDevices(nullptr).empty());
}

// The first snapshot contributes a and b, the second b and c, and b counts once. The entry without
// a snapshot adds nothing instead of stopping the union.
TEST(RankingWidget, TheSelectionIsTheUnionOverEntries) {
    const auto first = snapshotWith({}, std::vector{weekDevice("a", 10), weekDevice("b", 20)});
    const auto second = snapshotWith({}, std::vector{weekDevice("b", 5), weekDevice("c", 50)});
    const auto selection = RankingWidget::artworkSelection(
        {contentEntry(Date{}, first), WidgetEntry{Date{}, WidgetEntryState::needsSync, nullptr, nullptr}, contentEntry(Date{}, second)});
    EXPECT_EQ(selection.deviceKeys(), (WidgetArchiveAssets::Selection::Keys{"a", "b", "c"}));
    EXPECT_TRUE(RankingWidget::artworkSelection({}).isEmpty());
}

// Width is the week's share of the peak times 120, held between 3 and 120: 18000 of 36000 gives
// 60, while 1 of 36000 would give about 0.003 and is raised to 3. A zero or negative peak and a
// NaN week also land on the minimum.
TEST(RankingWidget, BarsShareTheLeadersTimeButNeverVanish) {
    struct Case {
        const char* name;
        double week;
        double peak;
        double width;
    };
    const std::vector<Case> cases = {
        {"the leader", 36000, 36000, 120}, {"half", 18000, 36000, 60},  {"one second against ten hours", 1, 36000, 3},
        {"above the leader", 50000, 36000, 120}, {"no peak", 10, 0, 3}, {"a negative peak", 10, -1, 3},
        {"not a number", std::nan(""), 10, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(RankingWidget::barWidth(c.week, c.peak, 120), c.width);
    }
}

TEST(RankingWidget, TheTodayColumnFollowsSessionsAndTheEntrysHour) {
    const auto utc = zone("UTC");
    const Date date = at(utc, 2025, 3, 10, 15, 30);
    auto sessions = listenedDay(utc, date, 7200);
    sessions.sessionCount = 3;
    sessions.longest = 3900;
    auto durationOnly = listenedDay(utc, date, 7200);
    // Two hours without a counted session still give the no-listening headline: the session count
    // decides, not the duration.
    durationOnly.sessionCount = 0;
    struct Case {
        const char* name;
        std::vector<WidgetSnapshot::Day> days;
        const char* headline;
    };
    const std::vector<Case> cases = {
        {"three sessions", {sessions}, "今日 3 次 · 最长 1小时 5分"},
        {"listening without sessions", {durationOnly}, "今天还没有聆听"},
        {"no day for the entry", {listenedDay(utc, at(utc, 2025, 3, 9), 600)}, "今天还没有聆听"},
    };
    const auto devices = std::vector{weekDevice("a", 100), weekDevice("b", 50)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The highlighted hour comes from the entry's 15:30, and there are 24 bars even when the
        // snapshot has no day for that date. The second row carries the leader's 100 as its peak,
        // so its bar is measured against the leader and not against itself.
        const auto ranking = RankingWidget::content(contentEntry(date, snapshotWith(c.days, devices)), utc, chinese(), WidgetAppearance::dark);
        EXPECT_EQ(ranking.headline, QString::fromUtf8(c.headline));
        EXPECT_EQ(ranking.highlightHour, 15);
        EXPECT_EQ(ranking.bars.size(), 24U);
        ASSERT_EQ(ranking.rows.size(), 2U);
        EXPECT_EQ(ranking.rows[1].peak, 100);
    }
    const auto rows = RankingWidget::content(contentEntry(date, snapshotWith({}, devices)), utc, chinese(), WidgetAppearance::dark).rows;
    EXPECT_EQ(rows[0].barStart, WColor::sky.resolved(WidgetAppearance::dark, 0.85));
    EXPECT_EQ(rows[1].barEnd, WColor::sky.resolved(WidgetAppearance::dark, 0.32));
}

// Here a has artwork, b has a sticker alone and c is not in the archive; a sticker does not stand
// in for artwork. One byte is no decodable picture, so this checks presence, not decoding.
TEST(RankingWidget, ArtworkComesFromTheArchiveForTheRankedKeys) {
    auto assets = std::make_shared<WidgetArchiveAssets>();
    assets->devices = std::vector<WidgetArchiveAssets::Device>{{.deviceKey = "a", .artworkPNG = Bytes{1}},
                                                               {.deviceKey = "b", .stickerPNG = Bytes{2}}};
    const auto snapshot = snapshotWith({}, std::vector{weekDevice("a", 100), weekDevice("b", 50), weekDevice("c", 25)});
    const auto rows = RankingWidget::content(contentEntry(Date{}, snapshot, assets), Calendar::gregorianUTC(), chinese(),
                                             WidgetAppearance::dark)
                          .rows;
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_NE(rows[0].artwork, nullptr);
    EXPECT_EQ(rows[1].artwork, nullptr);
    EXPECT_EQ(rows[2].artwork, nullptr);
}

// The expected ticks fit 2.2 degrees per dB, a cut near 20 degrees on either side and a scale from
// 0 to 80. At 72.5, tick 64 lies at -18.7 degrees and 63 would lie at -20.9; 81 would be near
// enough but is off the scale. Levels outside the scale are pinned first, so 95 behaves as 80 and
// -12 as 0.
TEST(TunerDial, TicksAndLabelsFollowTheReading) {
    struct Case {
        const char* name;
        double level;
        int firstTick;
        int lastTick;
        std::vector<int> labels;
    };
    // Labels have the tighter limit of 17 degrees: at 72.5 the 80 sits at 16.5 and stays, while at
    // 61.6 the 70 sits at 18.48 and goes although its tick remains.
    const std::vector<Case> cases = {
        {"72.5 dB", 72.5, 64, 80, {70, 80}},
        {"0 dB", 0, 0, 9, {0}},
        {"95 dB pins to the end", 95, 71, 80, {80}},
        {"a label past 17 degrees is left out", 61.6, 53, 70, {60}},
        {"below the scale", -12, 0, 9, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TunerDial dial{.level = c.level};
        const auto geometry = dial.geometry(QSizeF(140, 70));
        ASSERT_FALSE(geometry.ticks.empty());
        EXPECT_EQ(geometry.ticks.front().value, c.firstTick);
        EXPECT_EQ(geometry.ticks.back().value, c.lastTick);
        EXPECT_EQ(static_cast<int>(geometry.ticks.size()), c.lastTick - c.firstTick + 1);
        std::vector<int> labels;
        for (const auto& label : geometry.labels) labels.push_back(label.value);
        EXPECT_EQ(labels, c.labels);
        for (const auto& label : geometry.labels) EXPECT_DOUBLE_EQ(label.centre.y(), geometry.baseY - 19);
    }
}

TEST(TunerDial, TheGeometryStandsOnItsBaseline) {
    const TunerDial dial{.level = 72.5};
    const auto geometry = dial.geometry(QSizeF(140, 70));
    EXPECT_DOUBLE_EQ(geometry.baseY, 0.56 * 70);
    // Half the width plus the 4-point overshoot is 74, and pi / 9 is 20 degrees, so this is the
    // radius whose arc has moved 74 points sideways at 20 degrees.
    EXPECT_DOUBLE_EQ(geometry.radius, 74 / std::sin(std::numbers::pi / 9));
    ASSERT_EQ(geometry.arc.size(), 41U);
    // The arc's middle passes through the needle's foot and its ends reach 4 points past the sides.
    EXPECT_NEAR(geometry.arc[20].x(), 70, 1e-9);
    EXPECT_NEAR(geometry.arc[20].y(), geometry.baseY, 1e-9);
    EXPECT_NEAR(geometry.arc.front().x(), -4, 1e-9);
    EXPECT_NEAR(geometry.arc.back().x(), 144, 1e-9);
    // 70 lies 5.5 degrees left of the needle, 80 16.5 degrees right; tick kinds by value.
    EXPECT_NEAR(dial.angle(70) * 180 / std::numbers::pi, -5.5, 1e-9);
    EXPECT_NEAR(dial.angle(80) * 180 / std::numbers::pi, 16.5, 1e-9);
    for (const auto& tick : geometry.ticks) {
        // Tens must be tested before fives, because a multiple of ten is also a multiple of five.
        const auto expected = tick.value % 10 == 0  ? TunerDial::TickKind::long_
                              : tick.value % 5 == 0 ? TunerDial::TickKind::middle
                                                    : TunerDial::TickKind::short_;
        EXPECT_EQ(tick.kind, expected) << tick.value;
    }
    const double longLength = QLineF(geometry.ticks[6].inner, geometry.ticks[6].outer).length();  // 70
    EXPECT_NEAR(longLength, 13, 1e-9);
    EXPECT_EQ(geometry.body, QRectF(70 - 2.2, geometry.baseY - 13, 4.4, 26));
    EXPECT_EQ(geometry.shadow, geometry.body.translated(0, 1.2));
    EXPECT_EQ(geometry.stripe, QRectF(70 - 1.5, geometry.baseY - 9, 1.2, 18));
    EXPECT_EQ(geometry.hairline, QLineF(70, 3, 70, 66));
}

// The readout gives the real level even where the dial is pinned: 95.4 reads 95. Halves round away
// from zero, and -0.4 has to lose its sign once rounded. A level on a day with zero seconds is
// ignored, so listening takes precedence over the level.
TEST(TunerLevelWidget, ReadoutAndTextsByLevelAndListening) {
    const auto utc = zone("UTC");
    const Date date = at(utc, 2025, 3, 10, 15);
    const auto withLevel = [&](std::optional<double> level, double seconds = 3600) {
        auto day = listenedDay(utc, date, seconds);
        day.averageLevel = level;
        return day;
    };
    struct Case {
        const char* name;
        std::vector<WidgetSnapshot::Day> days;
        const char* readout;
        const char* summary;
        const char* secondLine;
    };
    const std::vector<Case> cases = {
        {"72.5 rounds away from zero", {withLevel(72.5)}, "73", "平均分贝 73 dB", ""},
        {"95.4 is shown as it is", {withLevel(95.4)}, "95", "平均分贝 95 dB", ""},
        {"0 dB", {withLevel(0)}, "0", "平均分贝 0 dB", ""},
        {"-0.4 reads 0, not -0", {withLevel(-0.4)}, "0", "平均分贝 0 dB", ""},
        {"a huge level still reads as digits", {withLevel(1e12)}, "1000000000000", "平均分贝 1000000000000 dB", ""},
        {"listening without a level", {withLevel(std::nullopt)}, "—", "无有效音量记录", ""},
        {"a level without listening", {withLevel(70, 0)}, "—", "今天还没有聆听", "戴上耳机开始记录"},
        {"no day", {}, "—", "今天还没有聆听", "戴上耳机开始记录"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tuner = TunerLevelWidget::content(contentEntry(date, snapshotWith(c.days)), utc, chinese());
        EXPECT_EQ(tuner.readout, QString::fromUtf8(c.readout));
        EXPECT_EQ(tuner.accessibilitySummary, QString::fromUtf8(c.summary));
        EXPECT_EQ(tuner.secondLine, QString::fromUtf8(c.secondLine));
        // Opacity follows whether the content has a level, so the dash is drawn fainter than a
        // number.
        EXPECT_EQ(tuner.readoutOpacity, tuner.level ? 0.9 : 0.45);
    }
}

}  // namespace
}  // namespace hushtally
