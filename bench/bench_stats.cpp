// Period statistics over a year of 200 000 records, against fitting the same records into the same
// period in the same run: the goal is that a whole analysis (with its trend hours and comparison)
// costs at most twice the fitting inside it. The figures are the fastest of the iterations.
#include "sessions/SessionBuilder.h"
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

using Clock = std::chrono::steady_clock;

constexpr std::size_t recordCount = 200000;

double secondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Calendar benchCalendar() { return Calendar::gregorian("Europe/Berlin").value(); }

DateInterval year2024(const Calendar& calendar) {
    DateComponents components;
    components.year = 2024;
    components.month = 6;
    components.day = 1;
    return calendar.dateInterval(CalendarComponent::year, calendar.date(components).value()).value();
}

// The synthetic history squeezed into one year: every date is moved proportionally, so records keep
// their overlaps and their order and get about 150 s of the year each.
std::vector<ListeningRecord> yearOfRecords(const DateInterval& year) {
    auto records = syntheticHistory({.records = recordCount});
    Date first = records.front().start;
    Date last = records.front().end;
    for (const auto& record : records) {
        last = later(last, record.end);
    }
    const double scale = (year.duration - 1) / (last - first);
    for (auto& record : records) {
        record.start = year.start + (record.start - first) * scale;
        record.end = year.start + (record.end - first) * scale;
    }
    return records;
}

struct Scenario {
    DateInterval range;
    bool annual;
    CalendarComponent period;
};

void measureAgainstFitting(benchmark::State& state, const Scenario& scenario, const Calendar& calendar,
                           const std::vector<ListeningRecord>& records, Date now) {
    const auto comparison = StatsAnalyzer::comparisonRange(scenario.range, scenario.period, calendar, now);
    const auto naming = [](const ListeningRecord& record) { return record.deviceInfo ? record.deviceInfo->name : ""; };
    double fastestAnalysis = std::numeric_limits<double>::infinity();
    double fastestFitting = std::numeric_limits<double>::infinity();
    double fastestFittings = std::numeric_limits<double>::infinity();
    std::size_t fitted = 0;
    for (auto _ : state) {
        fastestAnalysis = std::min(fastestAnalysis, secondsOf([&] {
                                       auto analysis =
                                           StatsAnalyzer::build(records, scenario.range, scenario.annual, calendar, now,
                                                                comparison, true, naming, Cancellation::never());
                                       benchmark::DoNotOptimize(analysis.buckets.data());
                                   }));
        state.PauseTiming();
        const double fitting = secondsOf([&] {
            auto result = SessionBuilder::fittedIntervals(records, scenario.range, now, Cancellation::never());
            fitted = result.size();
            benchmark::DoNotOptimize(result.data());
        });
        const double comparisonFitting = secondsOf([&] {
            auto result = SessionBuilder::fittedIntervals(records, *comparison, now, Cancellation::never());
            benchmark::DoNotOptimize(result.data());
        });
        fastestFitting = std::min(fastestFitting, fitting);
        fastestFittings = std::min(fastestFittings, fitting + comparisonFitting);
        state.ResumeTiming();
    }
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
    measureAgainstFitting(state, {month, false, CalendarComponent::month}, calendar, records, year.end());
}

void annualAnalysis(benchmark::State& state) {
    keepFreedHeapPages();
    const auto calendar = benchCalendar();
    const auto year = year2024(calendar);
    const auto records = yearOfRecords(year);
    measureAgainstFitting(state, {year, true, CalendarComponent::year}, calendar, records, year.end());
}

BENCHMARK(monthlyAnalysis)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(annualAnalysis)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace hushtally::bench

BENCHMARK_MAIN();
