// The pages' work on the main thread when a new preview arrives, against the day analysis they read.
//
// today_ratio_to_day: a new preview (five years, 500,000 phone records, 600 of them today, no day
// prepared) applied to the Today page's view until every value it shows is derived ÷ one computation
// of that preview's today(), same run. The page reads the day once and passes it everywhere else;
// the goal is at most 1.2.
//
// devices_ratio_to_fitting: the Devices page's report of the whole history (500,000 records: the key
// pass, fitting, summary and sessions) ÷ fitting the same records into the same interval alone, same
// run; the goal is at most 2.5. report_heap_mb: the heap the finished report holds.
//
// calendar_ratio_to_core: on a prepared five-year preview (500,000 records), a step of the monthly
// calendar to the previous month until its analysis is back and every cell and the day's panel are
// derived ÷ the core statistics of that month alone, same run. The card analyses the month once for
// all its days, on the prepared records in place; the goal is at most 1.25.
//
// stats_ratio_to_core: the Stats page (enabled, showing the week) switched to the month and to the
// whole history of a prepared five-year preview, each until its report is displayed and everything
// the page shows is derived, ÷ the core's period statistics with the same arguments on this thread,
// same run; the goal is at most 1.25. stats_main_thread_ratio: the page's own steps on the main thread
// for the switch to the whole history (the switch itself, then applying the result and deriving) ÷
// that core call; the goal is at most 0.05.
#include "pages/DevicePeriodReport.h"
#include "pages/DevicesRules.h"
#include "pages/MacMonthlyListeningCalendar.h"
#include "pages/StatsView.h"
#include "pages/TodayView.h"
#include "preview/DevicePageAnalyzer.h"
#include "sessions/SessionBuilder.h"
#include "stats/StatsAnalyzer.h"
#include "support/BenchSupport.h"
#include "support/FiveYearPreview.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThreadPool>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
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

void devices(benchmark::State& state) {
    keepFreedHeapPages();
    const ListeningPreview preview = pagesPreview().withCaches();
    const auto scope = DevicesRules::analysisScope(preview);
    const DateInterval range = interval(DevicePeriod::all, preview);
    const std::vector<ListeningRecord> records = preview.allRecords();
    double fastestReport = std::numeric_limits<double>::infinity();
    double fastestFitting = std::numeric_limits<double>::infinity();
    double fastestMerge = std::numeric_limits<double>::infinity();
    std::size_t sessions = 0;
    for (auto _ : state) {
        // Both results are freed outside the timings.
        DevicePeriodReport report;
        const auto heapBefore = mallinfo2().uordblks;
        fastestReport = std::min(fastestReport, secondsOf([&] {
            report = makePeriodReport(preview, DevicePeriod::all, scope, Cancellation::never());
        }));
        state.counters["report_heap_mb"] =
            (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore)) / 1e6;
        sessions = 0;
        for (const auto& [key, list] : report.sessions) sessions += list.size();
        std::vector<ListeningRecord> fitted;
        fastestFitting = std::min(fastestFitting, secondsOf([&] {
            fitted = SessionBuilder::fittedIntervals(records, range, Date::distantFuture(), Cancellation::never(),
                                                     SessionBuilder::FittedIds::omitted);
        }));
        // The session merge with playback sources, the report's largest step, shown on its own.
        fastestMerge = std::min(fastestMerge, secondsOf([&] {
            benchmark::DoNotOptimize(SessionBuilder::merge(fitted, true, true).size());
        }));
    }
    state.counters["report_ms"] = fastestReport * 1e3;
    state.counters["fitting_ms"] = fastestFitting * 1e3;
    state.counters["merge_ms"] = fastestMerge * 1e3;
    state.counters["devices_ratio_to_fitting"] = fastestReport / fastestFitting;
    state.counters["devices_sessions"] = static_cast<double>(sessions);
}

BENCHMARK(devices)->Unit(benchmark::kMillisecond)->Iterations(5);


void readEverything(const MacMonthlyListeningCalendar& calendar) {
    benchmark::DoNotOptimize(calendar.cellList());
    benchmark::DoNotOptimize(calendar.dayRowList());
    benchmark::DoNotOptimize(calendar.monthTitle());
    benchmark::DoNotOptimize(calendar.totalValue());
}

// The result comes back through the event loop, which sleeps until it does rather than spin beside
// the worker.
bool loaded(const MacMonthlyListeningCalendar& calendar) {
    const QDeadlineTimer deadline(60000);
    while (calendar.isLoadingMonth() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return !calendar.isLoadingMonth();
}

void calendarMonth(benchmark::State& state) {
    keepFreedHeapPages();
    const ListeningPreview preview = fiveYearPreview();
    // The card's own analysis, timed where it runs: what the step costs beyond it is the hand-over
    // between threads and the derivation of the cells.
    std::atomic<double> fastestAnalysis = std::numeric_limits<double>::infinity();
    const auto timedAnalysis = [&](const ListeningPreview& arriving, DateInterval month, const CancellationPredicate& stop) {
        StatsAnalysis analysis;
        const double seconds = secondsOf([&] { analysis = CalendarRules::monthStatistics(arriving, month, stop); });
        fastestAnalysis = std::min(fastestAnalysis.load(), seconds);
        return analysis;
    };
    MacMonthlyListeningCalendar calendar(MacMonthlyListeningCalendar::Services{nullptr, {}, {}, nullptr, timedAnalysis});
    calendar.setPreview(preview);
    const std::vector<ListeningRecord> records = preview.allRecords();
    double fastestCard = std::numeric_limits<double>::infinity();
    double fastestCore = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        calendar.returnToCurrentMonth();
        if (!loaded(calendar)) state.SkipWithError("the current month did not load");
        fastestCard = std::min(fastestCard, secondsOf([&] {
            calendar.stepMonth(-1);
            if (!loaded(calendar)) state.SkipWithError("the month did not load");
            readEverything(calendar);
        }));
        const DateInterval month = *calendar.monthInterval();
        fastestCore = std::min(fastestCore, secondsOf([&] {
            const StatsAnalysis analysis =
                StatsAnalyzer::build(records, month, false, preview.calendar(), preview.now(), std::nullopt, false,
                                     DevicePageAnalyzer::recordLabel, [] { return false; });
            benchmark::DoNotOptimize(&analysis);
        }));
    }
    state.counters["derive_ms"] = secondsOf([&] { calendar.retranslate(); readEverything(calendar); }) * 1e3;
    state.counters["card_ms"] = fastestCard * 1e3;
    state.counters["card_analysis_ms"] = fastestAnalysis * 1e3;
    state.counters["core_ms"] = fastestCore * 1e3;
    state.counters["calendar_ratio_to_core"] = fastestCard / fastestCore;
    state.counters["calendar_cells"] = static_cast<double>(calendar.cellValues().size());
}

BENCHMARK(calendarMonth)->Unit(benchmark::kMillisecond)->Iterations(15);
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
    // One heap for every thread, chosen before any thread exists: with large blocks kept off mmap, a
    // worker's own arena touches fresh pages on each run, and the same core call measured 4 to 5
    // times slower on a worker than on this thread. The figures compare the pages' work, not two
    // allocators.
    mallopt(M_ARENA_MAX, 1);
    // The views' models format with the application's fonts and colours: they need a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
