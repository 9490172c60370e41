/*
 * Checks the models behind the usage cards: the chart of listening per hour, the share of a total,
 * the ranked device list and the three volume bands. The model tests fill a model from plain hours
 * or a hand-made ListeningSummary, then read back rows, readouts or chart content. Durations go in
 * as seconds, while the hourly chart places things in minutes since midnight. Tests that compare
 * translated text set the language first and hold the fixture until they end.
 */
#include "kit/HourlyDistribution.h"
#include "kit/UsageCards.h"

#include "platform/support/LanguageFixture.h"
#include "preview/ListeningPreview.h"

#include <gtest/gtest.h>

#include <limits>

namespace hushtally {
namespace {

using testing::LanguageFixture;

TEST(HourlyDistribution, ReadsTheHoveredMinuteAndItsHour) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    HourlyDistributionModel model;
    std::vector<double> hours(24, 0);
    // An hour may hold more than 3600 seconds, and the readout shows the full 1 hour 30 minutes
    // without capping it.
    hours[9] = 5400;
    hours[23] = 60;
    model.setHours(hours);
    struct Case {
        double x;
        std::optional<double> matched;
        QString title, value, detail;
    };
    // 570.7 matches 570, which is 9 × 60 + 30, so the title is 09:30 and the value is the total of
    // hour 9. 1440 is already past the day, so it matches nothing.
    const std::vector<Case> cases{
        {0, 0, "00:00", "0 分钟", "00:00–01:00 合计"},
        {570.7, 570, "09:30", "1小时 30分钟", "09:00–10:00 合计"},
        {1439.9, 1439, "23:59", "1 分钟", "23:00–24:00 合计"},
        {1440, std::nullopt, {}, {}, {}},
        {-0.5, std::nullopt, {}, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model.matching(c.x), c.matched) << c.x;
        if (!c.matched) continue;
        const auto readout = model.readout(*c.matched);
        ASSERT_TRUE(readout) << c.x;
        EXPECT_EQ(readout->title, c.title);
        EXPECT_EQ(readout->value, c.value);
        EXPECT_EQ(readout->detail, c.detail);
        EXPECT_FALSE(readout->markerY);
    }
}

TEST(HourlyDistribution, HoursPastTheListShowNothing) {
    HourlyDistributionModel model;
    model.setHours({3600, 0, 1800});
    // Three hours cover minutes 0 to 179, so 180 has neither a match nor a readout.
    EXPECT_EQ(model.matching(179), 179);
    EXPECT_FALSE(model.matching(180));
    EXPECT_FALSE(model.readout(180));
    const ChartContent content = model.content();
    EXPECT_EQ(content.bars.size(), 3u);
    // Bars stand in the middle of their hour: 2 × 60 + 30.
    EXPECT_EQ(content.bars[2].x, 150);
    // Heights are in hours here: 1800 of 3600 seconds.
    EXPECT_EQ(content.bars[2].y, 0.5);
    EXPECT_EQ(content.x, ChartScale::fixed(0, 1440));
}

TEST(HourlyDistribution, AxisLabelsTakeTheDataTextColour) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    HourlyDistributionModel model;
    model.setHours(std::vector<double>(24, 0));
    ChartContent content = model.content();
    ASSERT_EQ(content.xAxis.marks.size(), 9u);
    EXPECT_EQ(content.xAxis.marks.front().label, QStringLiteral("00:00"));
    EXPECT_EQ(content.xAxis.marks.back().label, QStringLiteral("24:00"));
    EXPECT_FALSE(content.xAxis.marks.front().tick);
    EXPECT_FALSE(content.xAxis.labelColor);
    EXPECT_EQ(content.yAxis.unit, QStringLiteral("分钟"));  // no listening: the finest unit
    EXPECT_FALSE(content.yAxis.marks.empty());  // all zero: the axis still has marks
    model.setDataTextColor(QColor("#102030"));
    // The variable holds the earlier result, so the content has to be fetched again to see the
    // colour.
    content = model.content();
    EXPECT_EQ(content.xAxis.labelColor, QColor("#102030"));
    EXPECT_EQ(content.yAxis.labelColor, QColor("#102030"));
}

TEST(UsageShare, NeverAboveOneAndZeroWithoutATotal) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double duration, total, share;
    };
    // A share needs a finite total above zero. 7200 of 3600 would be 2 and is capped at 1;
    // infinity over infinity would be NaN and gives 0.
    const std::vector<Case> cases{
        {1800, 3600, 0.5}, {7200, 3600, 1}, {100, 0, 0}, {100, -5, 0}, {100, nan, 0}, {nan, 3600, 0}, {infinity, infinity, 0},
        {100, infinity, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(usageShare(c.duration, c.total), c.share) << c.duration << "/" << c.total;
}

TEST(DeviceUsageCard, RanksEveryWornDeviceWithButtonsOnlyForKnownHeadphones) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const ListeningPreview demo = ListeningPreview::demo();
    const std::string known = demo.headphones().front().id;
    ListeningSummary summary;
    summary.duration = 3600;
    // The rows come out longest first: 7200, 1800, then two at 600 ordered by key. The device with
    // 0 seconds gets no row, which leaves four.
    summary.devices = {{known, 1800}, {"Mac", 600}, {"zz-unknown", 600}, {"idle", 0}, {"over", 7200}};
    std::vector<std::string> opened;
    // The callback refers to opened, which therefore has to be declared before the card and
    // outlive it.
    const DeviceUsageCardModel withOpen(demo, summary, [&](const std::string& key) { opened.push_back(key); });
    const DeviceUsageCardModel without(demo, summary, {});
    const auto& rows = withOpen.rowValues();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].key, "over");
    EXPECT_EQ(rows[0].share, 1);
    EXPECT_EQ(rows[1].key, known);
    EXPECT_EQ(rows[1].share, 0.5);
    EXPECT_TRUE(rows[1].isButton);
    EXPECT_EQ(rows[2].key, "Mac");  // equal seconds by key
    EXPECT_EQ(rows[2].name, QStringLiteral("Mac"));
    EXPECT_EQ(rows[3].name, QStringLiteral("未知耳机"));
    for (const auto& row : {rows[0], rows[2], rows[3]}) EXPECT_FALSE(row.isButton) << row.key;
    for (const auto& row : without.rowValues()) EXPECT_FALSE(row.isButton) << row.key;
    // Opening a row that is no button does nothing, so only the second call reaches the callback.
    withOpen.open(QStringLiteral("Mac"));
    withOpen.open(QString::fromStdString(known));
    EXPECT_EQ(opened, std::vector<std::string>{known});
    EXPECT_EQ(withOpen.rows().at(1).toMap().value("percentText").toString(), QStringLiteral("50%"));
}

TEST(DeviceUsageCard, NothingWornShowsTheEmptyText) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    ListeningSummary summary;
    summary.devices = {{"a", 0}};
    const DeviceUsageCardModel card(ListeningPreview::demo(), summary, {});
    EXPECT_TRUE(card.rowValues().empty());
    EXPECT_EQ(card.emptyText(), QStringLiteral("本周期暂无耳机使用记录"));
    // A worn device still gets a row when the total is zero; its share is 0 instead of a division
    // by zero.
    summary.duration = 0;
    summary.devices = {{"Mac", 60}};
    EXPECT_EQ(DeviceUsageCardModel(ListeningPreview::demo(), summary, {}).rowValues().front().share, 0);
}

TEST(VolumeDistribution, ThreeBandsInOrderMissingOnesAsZero) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    struct Case {
        const char* name;
        double levelDuration;
        std::vector<double> bands;
        // Follows levelDuration and not the bands: 600 seconds with no bands still counts as
        // having levels.
        bool hasLevels;
        std::vector<double> fractions;
        std::vector<QString> durations;
    };
    // Fractions divide a band by levelDuration, as 2700 / 3600 = 0.75. Bands absent from the list
    // come out as 0, so the card still has three.
    const std::vector<Case> cases{
        {"spread", 3600, {0, 2700, 900}, true, {0, 0.75, 0.25}, {"0 分钟", "45 分钟", "15 分钟"}},
        {"one band", 600, {600, 0, 0}, true, {1, 0, 0}, {"10 分钟", "0 分钟", "0 分钟"}},
        {"decoded with one band", 600, {600}, true, {1, 0, 0}, {"10 分钟", "0 分钟", "0 分钟"}},
        {"no bands at all", 600, {}, true, {0, 0, 0}, {"0 分钟", "0 分钟", "0 分钟"}},
        {"no levels", 0, {0, 0, 0}, false, {0, 0, 0}, {"0 分钟", "0 分钟", "0 分钟"}},
    };
    for (const auto& c : cases) {
        ListeningSummary summary;
        summary.levelDuration = c.levelDuration;
        summary.bands = c.bands;
        const VolumeDistributionModel card(summary);
        EXPECT_EQ(card.hasLevels(), c.hasLevels) << c.name;
        const QVariantList bands = card.bands();
        ASSERT_EQ(bands.size(), 3) << c.name;
        const std::vector<QString> labels{"<60 dB(A)", "60\u2013<85 dB(A)", "\u226585 dB(A)"};
        for (int k = 0; k < 3; ++k) {
            const QVariantMap band = bands[k].toMap();
            EXPECT_EQ(band.value("label").toString(), labels[k]) << c.name;
            EXPECT_EQ(band.value("fraction").toDouble(), c.fractions[k]) << c.name << k;
            EXPECT_EQ(band.value("durationText").toString(), c.durations[k]) << c.name << k;
        }
    }
}

}  // namespace
}  // namespace hushtally
