// The pages' work on the main thread when a new preview arrives, against the day analysis they read.
//
// today_ratio_to_day: a new preview (five years, 500,000 phone records, 600 of them today, no day
// prepared) applied to the Today page's view until every value it shows is derived ÷ one computation
// of that preview's today(), same run. The page reads the day once and passes it everywhere else;
// the goal is at most 1.2.
//
// stats_ratio_to_core: the Stats page (enabled, showing the week) switched to the month and to the
// whole history of a prepared five-year preview, each until its report is displayed and everything
// the page shows is derived, ÷ the core's period statistics with the same arguments on this thread,
// same run; the goal is at most 1.25. stats_main_thread_ratio: the page's own steps on the main thread
// for the switch to the whole history (the switch itself, then applying the result and deriving) ÷
// that core call; the goal is at most 0.05.
#include "pages/StatsView.h"
#include "pages/TodayView.h"
#include "preview/DevicePageAnalyzer.h"
#include "stats/StatsAnalyzer.h"
#include "support/BenchSupport.h"
#include "support/FiveYearPreview.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <limits>

namespace hushtally::bench {
namespace {

// The five years as a preview that was not prepared: reading today() fits them again.
ListeningPreview pagesPreview() {
    FiveYearHistory history = fiveYearHistory();
    std::vector<PreviewHeadphone> headphones;
    for (auto record = history.records.end() - FiveYearHistory::todayCount; record != history.records.end(); ++record) {
        const std::string key = record->deviceKey();
        if (std::ranges::find(headphones, key, &PreviewHeadphone::id) == headphones.end()) {
            headphones.push_back(PreviewHeadphone{key, "Headphone " + key});
        }
    }
    return ListeningPreview(history.calendar, history.now, std::move(headphones), makeSharedRecords(std::move(history.records)),
                            makeSharedRecords({}), nullptr, makeSharedRecords({}), nullptr, {}, 1, false);
}

// Everything the page's view shows.
void readEverything(const TodayView& view) {
    benchmark::DoNotOptimize(view.chipList());
    benchmark::DoNotOptimize(view.tileList());
    benchmark::DoNotOptimize(view.footerText());
    benchmark::DoNotOptimize(view.dateLine());
    benchmark::DoNotOptimize(view.topHeadphoneTitle());
    benchmark::DoNotOptimize(view.timeline()->content());
    benchmark::DoNotOptimize(view.timeline()->arcList());
    benchmark::DoNotOptimize(view.cumulative()->content());
}

void today(benchmark::State& state) {
    keepFreedHeapPages();
    const ListeningPreview preview = pagesPreview();
    TodayView view(TodayView::Services{});
    view.setEnabled(false);  // the sound-reduction report is built on a worker; a hidden page builds none
    double fastestPage = std::numeric_limits<double>::infinity();
    double fastestDay = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const ListeningPreview arriving = preview;
        fastestPage = std::min(fastestPage, secondsOf([&] {
            view.setPreview(arriving);
            readEverything(view);
        }));
        fastestDay = std::min(fastestDay, secondsOf([&] {
            const PreviewDay day = preview.today();
            benchmark::DoNotOptimize(&day);
        }));
    }
    state.counters["page_ms"] = fastestPage * 1e3;
    state.counters["day_ms"] = fastestDay * 1e3;
    state.counters["today_ratio_to_day"] = fastestPage / fastestDay;
    state.counters["today_sessions"] = static_cast<double>(view.timeline()->timeline()->segments().size());
}

BENCHMARK(today)->Unit(benchmark::kMillisecond)->Iterations(7);

void readEverything(const StatsView& view) {
    benchmark::DoNotOptimize(view.periodLabel());
    benchmark::DoNotOptimize(view.banner());
    benchmark::DoNotOptimize(view.averageList());
    benchmark::DoNotOptimize(view.highlightTileList());
    benchmark::DoNotOptimize(view.bars()->content());
}

void waitUntilShown(StatsView& view, StatsPeriod period) {
    while (!view.display() || view.display()->request.period != period) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}

// The core's statistics for the page's current request, as the page asks for them.
double coreSeconds(const StatsView& view, const ListeningPreview& preview) {
    const StatsView::ReportRequest request = *view.currentRequest();
    std::optional<DateInterval> comparison;
    if (const auto component = StatsPeriods::component(request.period)) {
        comparison = StatsAnalyzer::comparisonRange(request.scope.range, *component, preview.calendar(), preview.now());
    }
    const std::vector<ListeningRecord> records = preview.allRecords();
    return secondsOf([&] {
        benchmark::DoNotOptimize(StatsAnalyzer::build(records, request.scope.range, StatsPeriods::isAnnual(request.period),
                                                      preview.calendar(), preview.now(), comparison,
                                                      request.period == StatsPeriod::week, DevicePageAnalyzer::recordLabel,
                                                      Cancellation::never()));
    });
}

void stats(benchmark::State& state) {
    keepFreedHeapPages();
    // One heap for every thread: with large blocks kept off mmap, a worker's own arena touches fresh
    // pages on each run, and the same core call measured 4 to 5 times slower on a worker than on this
    // thread. The figure compares the page's work, not two allocators.
    mallopt(M_ARENA_MAX, 1);
    const ListeningPreview preview = fiveYearPreview();
    StatsView view(StatsView::Services{});
    view.setPreview(preview);
    waitUntilShown(view, StatsPeriod::week);
    QThreadPool::globalInstance()->waitForDone();  // the highlights
    QCoreApplication::processEvents();
    double fastestPage = std::numeric_limits<double>::infinity();
    double fastestCore = std::numeric_limits<double>::infinity();
    double fastestMain = std::numeric_limits<double>::infinity();
    double fastestAllCore = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        double page = 0;
        double core = 0;
        for (const StatsPeriod period : {StatsPeriod::month, StatsPeriod::all}) {
            view.selectPeriod(StatsPeriod::week);
            waitUntilShown(view, StatsPeriod::week);
            double mainThread = 0;
            page += secondsOf([&] {
                mainThread += secondsOf([&] { view.selectPeriod(period); });
                // The worker's part, then the page's part of applying it, timed apart.
                QThreadPool::globalInstance()->waitForDone();
                mainThread += secondsOf([&] {
                    waitUntilShown(view, period);
                    readEverything(view);
                });
            });
            const double coreCall = coreSeconds(view, preview);
            core += coreCall;
            if (period == StatsPeriod::all) {
                fastestMain = std::min(fastestMain, mainThread);
                fastestAllCore = std::min(fastestAllCore, coreCall);
            }
        }
        fastestPage = std::min(fastestPage, page);
        fastestCore = std::min(fastestCore, core);
    }
    state.counters["stats_page_ms"] = fastestPage * 1e3;
    state.counters["stats_core_ms"] = fastestCore * 1e3;
    state.counters["stats_ratio_to_core"] = fastestPage / fastestCore;
    state.counters["stats_main_thread_ms"] = fastestMain * 1e3;
    state.counters["stats_main_thread_ratio"] = fastestMain / fastestAllCore;
}

BENCHMARK(stats)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace hushtally::bench

int main(int argc, char** argv) {
    // The views' models format with the application's fonts and colours: they need a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
