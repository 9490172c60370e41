// The all-time highlights over five years of history, against fitting the same records in the same
// run: the goal is that the highlights cost at most twice the fitting they start with. The figures
// are the fastest of the iterations; both sides reuse freed heap pages, so both measure work on warm
// memory.
#include "base/Calendar.h"
#include "sessions/SessionBuilder.h"
#include "stats/ListeningHighlights.h"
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

constexpr double secondsPerYear = 365.25 * 86400;

double secondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The synthetic history is one long stretch of back-to-back listening; its dates are scaled so that
// the records cover `years` from the first start, keeping their order, overlaps and proportions.
std::vector<ListeningRecord> historyOver(std::size_t count, double years) {
    auto records = syntheticHistory({.records = count});
    const Date origin = records.front().start;
    Date last = origin;
    for (const auto& record : records) {
        last = later(last, record.end);
    }
    const double scale = years * secondsPerYear / (last - origin);
    for (auto& record : records) {
        record.start = origin + (record.start - origin) * scale;
        record.end = origin + (record.end - origin) * scale;
    }
    return records;
}

void highlights(benchmark::State& state) {
    keepFreedHeapPages();
    const auto records = historyOver(static_cast<std::size_t>(state.range(0)), 5);
    const Date now = records.front().start + 5 * secondsPerYear;
    const auto calendar = Calendar::gregorian("Europe/Berlin").value();
    double fastestHighlights = std::numeric_limits<double>::infinity();
    double fastestFitting = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        fastestHighlights = std::min(fastestHighlights, secondsOf([&] {
            const auto result = ListeningHighlightsAnalyzer::build(records, calendar, now, Cancellation::never());
            benchmark::DoNotOptimize(result.longestStreak);
        }));
        state.PauseTiming();
        fastestFitting = std::min(fastestFitting, secondsOf([&] {
            const auto fitted = SessionBuilder::fittedIntervals(
                records, DateInterval::between(records.front().start, now), now, Cancellation::never());
            benchmark::DoNotOptimize(fitted.data());
        }));
        state.ResumeTiming();
    }
    const auto count = static_cast<double>(records.size());
    state.counters["ns_per_record"] = fastestHighlights * 1e9 / count;
    state.counters["fitting_ns_per_record"] = fastestFitting * 1e9 / count;
    state.counters["highlights_ratio_to_fitting"] = fastestHighlights / fastestFitting;
}

BENCHMARK(highlights)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace hushtally::bench

BENCHMARK_MAIN();
