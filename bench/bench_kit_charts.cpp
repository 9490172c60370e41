// A window with a 365-bar chart and a 365-point trend while the pointer sweeps across both, against
// the same window without them: the readout must not slow the window under the pointer, and the
// plots must be painted once, never again on a pointer move. Draws with OpenGL in its own Xvfb,
// basic render loop, swap interval 0, so that frames are as fast as the drawing allows.
#include "kit/ChartPlot.h"
#include "kit/KitModule.h"
#include "kit/TrendChart.h"
#include "support/BenchDisplay.h"
#include "support/BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace hushtally::bench {
namespace {

constexpr int days = 365;
const Calendar utc = Calendar::gregorianUTC();
const Date firstDay = *utc.date(DateComponents{.year = 2025, .month = 1, .day = 1, .hour = 0, .minute = 0, .second = 0});

// One bar per day, the readout at the nearest bar.
class YearBars : public ChartModel {
public:
    ChartContent content() const override {
        ChartContent content;
        for (int k = 0; k < days; ++k) content.bars.push_back({k + 0.5, 1 + std::sin(k / 9.0), QColor(217, 234, 248, 204), 3});
        content.x = ChartScale::fixed(0, days);
        content.y = ChartScale::fixed(0, 2);
        return content;
    }
    std::optional<double> matching(double x) const override { return std::floor(std::clamp(x, 0.0, days - 1.0)) + 0.5; }
    std::optional<ChartReadout> readout(double x) const override {
        return ChartReadout{x, QString::number(x), QStringLiteral("1 小时"), std::nullopt, 1 + std::sin((x - 0.5) / 9.0)};
    }
};

TrendChartConfig yearTrend() {
    TrendChartConfig config;
    config.calendar = utc;
    config.tint = QColor(90, 200, 250);
    for (int k = 0; k < days; ++k) config.points.push_back({firstDay + k * 86400.0, 3600 * (2 + std::cos(k / 7.0))});
    return config;
}

const char* const windowQml = R"(
import QtQuick
import Hushtally.Kit
Window {
    width: 900; height: 420; color: "#101418"
    ChartView { objectName: "bars"; visible: withCharts; x: 10; y: 10; width: 880; height: 190; model: bars; tint: "#d9eaf8" }
    ChartView { objectName: "trend"; visible: withCharts; x: 10; y: 220; width: 880; height: 190; model: trend; tint: "#5ac8fa" }
}
)";

struct Sweep {
    double seconds = 0;
    int builds = 0;
};

// Frames drawn while the pointer crosses the window once per row, one frame per position.
Sweep sweep(bool withCharts, int frames) {
    YearBars bars;
    TrendChartModel trend;
    trend.setConfig(yearTrend());
    QQmlEngine engine;
    Kit::registerModule(engine);
    engine.rootContext()->setContextProperty(QStringLiteral("withCharts"), withCharts);
    engine.rootContext()->setContextProperty(QStringLiteral("bars"), &bars);
    engine.rootContext()->setContextProperty(QStringLiteral("trend"), &trend);
    QQmlComponent component(&engine);
    component.setData(windowQml, QUrl(QStringLiteral("qrc:/bench/Window.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    if (!window) qFatal("%s", qPrintable(component.errorString()));
    QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
    window->show();
    swapped.wait(20000);
    const auto frame = [&](QPointF position) {
        QMouseEvent move(QEvent::MouseMove, position, window->mapToGlobal(position), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QGuiApplication::sendEvent(window.get(), &move);
        const int before = static_cast<int>(swapped.count());
        window->update();
        while (swapped.count() == before) QGuiApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    frame(QPointF(1, 1));
    const double seconds = secondsOf([&] {
        for (int k = 0; k < frames; ++k) {
            const double x = 10 + (k * 7) % 880;
            const double y = (k / 126) % 2 ? 300 : 100;
            frame(QPointF(x, y));
        }
    });
    int builds = 0;
    // Declared items hang below the window or its content item, depending on how they were created.
    for (auto* plot : window->findChildren<ChartPlot*>()) builds = std::max(builds, plot->builds());
    for (auto* plot : window->contentItem()->findChildren<ChartPlot*>()) builds = std::max(builds, plot->builds());
    return {seconds, builds};
}

void chartsAgainstEmpty(benchmark::State& state) {
    const int frames = 600;
    double charts = 0;
    double empty = 0;
    int builds = 0;
    for (auto _ : state) {
        const Sweep withCharts = sweep(true, frames);
        const Sweep without = sweep(false, frames);
        charts += withCharts.seconds;
        empty += without.seconds;
        builds = std::max(builds, withCharts.builds);
    }
    state.counters["ratio_to_empty"] = charts / empty;
    state.counters["plot_builds"] = builds;
    state.counters["frame_ms"] = charts / static_cast<double>(state.iterations() * frames) * 1000;
    state.counters["empty_frame_ms"] = empty / static_cast<double>(state.iterations() * frames) * 1000;
}
BENCHMARK(chartsAgainstEmpty)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hushtally::bench

int main(int argc, char** argv) {
    const hushtally::bench::Display display;
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QSG_RENDER_LOOP", "basic");
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
