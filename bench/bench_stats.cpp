// Period statistics over a year of 200 000 records, and the all-time highlights over five years of
// 500 000 records, each against fitting the same records in the same run: the goal is that an
// analysis costs at most twice the fitting inside it. The figures are the fastest of the iterations;
// both sides reuse freed heap pages, so both measure work on warm memory.
#include "sessions/SessionBuilder.h"
#include "stats/ListeningHighlights.h"
#include "stats/StatsAnalyzer.h"
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <vector>

namespace hushtally::bench {
namespace {

// Each benchmark prepares its calendar and synthetic records once, before the loop, so none of
// that setup is timed. Every iteration then times the analysis and, right after it, the plain
// fitting of the same records, with the library's own timer paused for the second part. The two
// period benchmarks share measureAgainstFitting and differ in the scenario they pass, while the
// highlights run a loop of their own over a longer history. The reported ratios come from the
// separate secondsOf measurements, not from the library's timer.
constexpr std::size_t recordCount = 200000;
constexpr double secondsPerYear = 365.25 * 86400;

Calendar benchCalendar() { return Calendar::gregorian("Europe/Berlin").value(); }

// The first of June only picks the year: the calendar widens it to the whole of 2024 in its own
// time zone.
DateInterval year2024(const Calendar& calendar) {
    DateComponents components;
    components.year = 2024;
    components.month = 6;
    components.day = 1;
    return calendar.dateInterval(CalendarComponent::year, calendar.date(components).value()).value();
}

// The synthetic history squeezed into one year: records get about 150 s of the year each.
std::vector<ListeningRecord> yearOfRecords(const DateInterval& year) {
    auto records = syntheticHistory({.records = recordCount});
    // The target interval stops one second short of the year's end.
    spreadOver(records, DateInterval{year.start, year.duration - 1});
    return records;
}

// The range is what gets analysed; the period decides which comparison range is derived from it.
struct Scenario {
    DateInterval range;
    bool annual;
    CalendarComponent period;
};

void measureAgainstFitting(benchmark::State& state, const Scenario& scenario, const Calendar& calendar,
                           const std::vector<ListeningRecord>& records, Date now) {
    const auto comparison = StatsAnalyzer::comparisonRange(scenario.range, scenario.period, calendar, now);
    // A record without device info gets an empty name.
    const auto naming = [](const ListeningRecord& record) { return record.deviceInfo ? record.deviceInfo->name : ""; };
    // Starting at infinity lets the first iteration replace each minimum.
    double fastestAnalysis = std::numeric_limits<double>::infinity();
    double fastestFitting = std::numeric_limits<double>::infinity();
    double fastestFittings = std::numeric_limits<double>::infinity();
    std::size_t fitted = 0;
    for (auto _ : state) {
        fastestAnalysis = std::min(fastestAnalysis, secondsOf([&] {
                                       auto analysis =
                                           StatsAnalyzer::build(records, scenario.range, scenario.annual, calendar, now,
                                                                comparison, true, naming, Cancellation::never());
                                       // Handing the result to the library keeps the compiler from
                                       // dropping the work as unused.
                                       benchmark::DoNotOptimize(analysis.buckets.data());
                                   }));
        state.PauseTiming();
        const double fitting = secondsOf([&] {
            auto result = SessionBuilder::fittedIntervals(records, scenario.range, now, Cancellation::never());
            // Counts the period's fitting only; the comparison range's result is not included.
            fitted = result.size();
            benchmark::DoNotOptimize(result.data());
        });
        const double comparisonFitting = secondsOf([&] {
            auto result = SessionBuilder::fittedIntervals(records, *comparison, now, Cancellation::never());
            benchmark::DoNotOptimize(result.data());
        });
        fastestFitting = std::min(fastestFitting, fitting);
        // This is the fastest sum of one iteration's two fittings, not the sum of two separate
        // minima, which could come from different iterations.
        fastestFittings = std::min(fastestFittings, fitting + comparisonFitting);
        state.ResumeTiming();
    }
    // Costs are divided by all records passed in, not by those fitted: 0.04 s over 200000 records
    // gives 200 ns per record, even when the range is one month.
    const auto count = static_cast<double>(records.size());
    state.counters["ns_per_record"] = fastestAnalysis * 1e9 / count;
    state.counters["fitting_ns_per_record"] = fastestFitting * 1e9 / count;
    state.counters["ratio_to_fitting"] = fastestAnalysis / fastestFitting;
    // Against both fittings the analysis runs (its period and the comparison range).
    state.counters["ratio_to_both_fittings"] = fastestAnalysis / fastestFittings;
    state.counters["fitted_records"] = static_cast<double>(fitted);
}

void monthlyAnalysis(benchmark::State& state) {
    keepFreedHeapPages();
    const auto calendar = benchCalendar();
    const auto year = year2024(calendar);
    const auto records = yearOfRecords(year);
    DateComponents june;
    june.year = 2024;
    june.month = 6;
    june.day = 15;
    const auto month = calendar.dateInterval(CalendarComponent::month, calendar.date(june).value()).value();
    // The whole year's records go in although only June is analysed, and with now at the year's
    // end June is already complete.
    measureAgainstFitting(state, {month, false, CalendarComponent::month}, calendar, records, year.end());
}

void annualAnalysis(benchmark::State& state) {
    keepFreedHeapPages();
    const auto calendar = benchCalendar();
    const auto year = year2024(calendar);
    const auto records = yearOfRecords(year);
    measureAgainstFitting(state, {year, true, CalendarComponent::year}, calendar, records, year.end());
}

void highlights(benchmark::State& state) {
    keepFreedHeapPages();
    auto records = syntheticHistory({.records = static_cast<std::size_t>(state.range(0))});
    // The first record's start anchors the five years, so the history must not be empty.
    const Date origin = records.front().start;
    spreadOver(records, DateInterval{origin, 5 * secondsPerYear});
    const Date now = origin + 5 * secondsPerYear;
    const auto calendar = benchCalendar();
    double fastestHighlights = std::numeric_limits<double>::infinity();
    double fastestFitting = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        fastestHighlights = std::min(fastestHighlights, secondsOf([&] {
            const auto result = ListeningHighlightsAnalyzer::build(records, calendar, now, Cancellation::never());
            benchmark::DoNotOptimize(result.longestStreak);
        }));
        state.PauseTiming();
        fastestFitting = std::min(fastestFitting, secondsOf([&] {
            // The baseline fits the full span up to now in a single call, with no comparison
            // range.
            const auto fitted = SessionBuilder::fittedIntervals(records, DateInterval::between(origin, now), now,
                                                                Cancellation::never());
            benchmark::DoNotOptimize(fitted.data());
        }));
        state.ResumeTiming();
    }
    const auto count = static_cast<double>(records.size());
    state.counters["ns_per_record"] = fastestHighlights * 1e9 / count;
    state.counters["fitting_ns_per_record"] = fastestFitting * 1e9 / count;
    state.counters["highlights_ratio_to_fitting"] = fastestHighlights / fastestFitting;
}

BENCHMARK(monthlyAnalysis)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(annualAnalysis)->Unit(benchmark::kMillisecond)->Iterations(5);
// The argument arrives as state.range(0): 500000 records over 157788000 s leave about 316 s for
// each.
BENCHMARK(highlights)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace hushtally::bench

BENCHMARK_MAIN();
