// Charts drawn with fixed data and checked where the chart's own proxy puts each mark.
#include "kit-render/RenderSupport.h"

#include "kit/ChartPlot.h"
#include "kit/HourlyDistribution.h"
#include "kit/SoundReductionCard.h"
#include "kit/TrendChart.h"
#include "preview/ListeningPreview.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

namespace hushtally {
namespace {

using testing::Scene;
using testing::WarningsFail;
using testing::distance;
using testing::expectNearReference;
using testing::keep;
using testing::object;

const QColor tint(0x5a, 0xc8, 0xfa);
const Calendar utc = Calendar::gregorianUTC();
const Date day = *utc.date(DateComponents{.year = 2026, .month = 3, .day = 2, .hour = 0, .minute = 0, .second = 0});

// Seven days of worn time at noon, clear of the midnight grid lines, the middle one highest.
TrendChartConfig weekTrend() {
    TrendChartConfig config;
    for (int k = 0; k < 7; ++k) config.points.push_back({day + k * 86400.0 + 43200, 3600.0 * (1 + (k == 3 ? 4 : k % 3))});
    config.tint = tint;
    config.measure = ChartMeasure::duration;
    config.calendar = utc;
    return config;
}

// A position in the window of a chart value, through the plot's proxy.
QPoint scenePoint(const ChartPlot& plot, double x, double y) {
    const QRectF frame = plot.plotRect();
    const QPointF local(frame.left() + *plot.proxy().xPosition(x), frame.top() + *plot.proxy().yPosition(y));
    return plot.mapToScene(local).toPoint();
}

const char* const chartsScene = R"(
import QtQuick
import Hushtally.Kit
Window {
    width: 640; height: 420; color: backgroundColor
    ChartView {
        objectName: "trend"; x: 20; y: 20; width: 600; height: 180
        model: trend; tint: "#5ac8fa"
        hasExternalPin: true; externalPin: pin
    }
    ChartView {
        objectName: "hourly"; x: 20; y: 220; width: 600; height: 180
        model: hourly; tint: Theme.ice
    }
}
)";

TEST(ChartRendering, MarksStandWhereTheProxyPutsThem) {
    const WarningsFail warnings;
    TrendChartModel trend;
    trend.setConfig(weekTrend());
    HourlyDistributionModel hourly;
    std::vector<double> hours(24, 0);
    hours[8] = 3600;
    hours[20] = 1800;
    hourly.setHours(hours);
    const double pinned = weekTrend().points.front().date.timeIntervalSinceReferenceDate;  // at the left edge
    const Scene scene(chartsScene, {{"trend", object(&trend)}, {"hourly", object(&hourly)}, {"pin", pinned}});
    ASSERT_TRUE(scene.window());
    const QImage image = scene.grab();
    keep(image, QStringLiteral("chart-marks"));
    auto* trendPlot = scene.item("trend")->findChild<ChartPlot*>();
    auto* hourlyPlot = scene.item("hourly")->findChild<ChartPlot*>();
    ASSERT_TRUE(trendPlot && hourlyPlot);
    const QRgb background = MacTheme::background().rgb();

    // The line carries the tint at each point.
    const auto& points = weekTrend().points;
    for (const auto& point : {points[1], points[3], points[5]}) {
        const QPoint at = scenePoint(*trendPlot, point.date.timeIntervalSinceReferenceDate, point.value / 3600);
        int best = 1000;
        for (int dy = -1; dy <= 1; ++dy) best = std::min(best, distance(image.pixel(at.x(), at.y() + dy), tint.rgb()));
        EXPECT_LT(best, 60) << point.date;
    }
    // Under the highest point the area fades towards the baseline (the least of three rows steps over
    // a grid line).
    const QPoint peak = scenePoint(*trendPlot, points[3].date.timeIntervalSinceReferenceDate, points[3].value / 3600);
    const QPoint base = scenePoint(*trendPlot, points[3].date.timeIntervalSinceReferenceDate, 0);
    int previous = 1000;
    for (double f : {0.15, 0.4, 0.65, 0.9}) {
        const int y = peak.y() + static_cast<int>((base.y() - peak.y()) * f);
        int strength = 1000;
        for (int dy = -1; dy <= 1; ++dy) strength = std::min(strength, distance(image.pixel(peak.x(), y + dy), background));
        EXPECT_LT(strength, previous) << f;
        previous = strength;
    }
    EXPECT_GT(distance(image.pixel(peak.x(), peak.y() + 8), background), 20);

    // Bar tops: the bar's colour just below, the background just above.
    for (const auto& [hour, seconds] : std::vector<std::pair<int, double>>{{8, 3600}, {20, 1800}}) {
        const QPoint top = scenePoint(*hourlyPlot, hour * 60 + 30, seconds / 3600);
        EXPECT_GT(distance(image.pixel(top.x(), top.y() + 3), background), 150) << hour;
        EXPECT_LT(distance(image.pixel(top.x(), top.y() - 3), background), 60) << hour;
    }

    // The pinned guide: 3 on, 3 off along the plot's height, at the first point's x.
    const QRectF frame = trendPlot->plotRect();
    const int guideX = trendPlot->mapToScene(frame.topLeft()).toPoint().x();
    const int top = trendPlot->mapToScene(frame.topLeft()).toPoint().y();
    std::string pattern;
    for (int y = top + 60; y < top + 60 + 24; ++y) {
        int strongest = 0;
        for (int dx = -1; dx <= 1; ++dx) strongest = std::max(strongest, distance(image.pixel(guideX + dx, y), background));
        pattern += strongest > 60 ? '#' : '.';
    }
    EXPECT_TRUE(pattern.find("###...###...") != std::string::npos || pattern.find("...###...###") != std::string::npos)
        << pattern;

    // A 7-pixel marker on the pinned point.
    const QPoint marker = scenePoint(*trendPlot, pinned, points[0].value / 3600);
    int down = 0;
    for (int y = marker.y() - 8; y <= marker.y() + 8; ++y) down += distance(image.pixel(marker.x(), y), tint.rgb()) < 90;
    EXPECT_GE(down, 6);
    EXPECT_LE(down, 8);

    // The box near the left edge sits flush with the chart's left edge.
    QQuickItem* box = nullptr;
    for (auto* item : scene.item("trend")->findChildren<QQuickItem*>()) {
        if (item->objectName() == QStringLiteral("chart-readout")) box = item;
    }
    ASSERT_TRUE(box);
    const QRect boxFrame = box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).toRect();
    EXPECT_EQ(boxFrame.left(), scene.frameOf("trend").left());
    EXPECT_LT(distance(image.pixel(boxFrame.left() + 3, boxFrame.center().y()), MacTheme::cardSurface().rgb()), 12);
}

TEST(ChartRendering, DemoSoundReductionCardMatchesItsReference) {
    const WarningsFail warnings;
    const testing::SoundReductionSwitchedOn on;
    const ListeningPreview demo = ListeningPreview::demo();
    SoundReductionCardModel card(demo, demo.todayInterval(), true);
    QElapsedTimer timer;
    timer.start();
    while (card.state() == QStringLiteral("loading") && timer.elapsed() < 10000) QGuiApplication::processEvents();
    ASSERT_EQ(card.state(), QStringLiteral("report"));
    const Scene scene(R"(
import QtQuick
import Hushtally.Kit
Window {
    width: 720; height: 360; color: backgroundColor
    SoundReductionCard { objectName: "card"; x: 10; y: 10; width: 700; model: card }
}
)",
                      {{"card", object(&card)}});
    ASSERT_TRUE(scene.window());
    const QImage image = scene.grab();
    keep(image, QStringLiteral("sound-reduction-demo"));
    expectNearReference(image, QStringLiteral("sound-reduction-demo"), 48, 4);
}

}  // namespace
}  // namespace hushtally
