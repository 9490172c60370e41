// Record fitting and the summary over it, against the cost of sorting the run's boundaries: the
// goal is that fitting costs at most four times a std::sort of 2N doubles, measured in the same run
// (two times once streaming callers skip the ids). And fitting records that all overlap one another
// against as many that overlap nothing: the goal is at most three times the cost.
// The figures are the fastest of the iterations; the sort gets a copy of 2N random dates made
// outside its timing, and `fitting` and `fittingAndSummary` reuse freed heap pages likewise, so both
// sides measure work on warm memory.
#include "records/RecordMath.h"
#include "sessions/SessionBuilder.h"
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace hushtally::bench {
namespace {

using Clock = std::chrono::steady_clock;

double secondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

DateInterval wholeHistory(const std::vector<ListeningRecord>& records) {
    Date end = records.front().end;
    for (const auto& record : records) {
        end = later(end, record.end);
    }
    return DateInterval::between(records.front().start, end);
}

// 2N uniformly spread dates over the history's span, in random order.
std::vector<double> unsortedBoundaries(const DateInterval& span, std::size_t count) {
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> date(span.start.timeIntervalSinceReferenceDate,
                                                span.end().timeIntervalSinceReferenceDate);
    std::vector<double> dates(count);
    std::generate(dates.begin(), dates.end(), [&] { return date(generator); });
    return dates;
}

using Work = std::function<void(const std::vector<ListeningRecord>&, DateInterval)>;

// Times `work` over the history and, between its iterations, a std::sort of 2N doubles; reports the
// fastest of each per record and their quotient.
void measureAgainstSort(benchmark::State& state, const Work& work) {
    const auto records = syntheticHistory({.records = static_cast<std::size_t>(state.range(0))});
    const auto span = wholeHistory(records);
    const auto unsorted = unsortedBoundaries(span, 2 * records.size());
    double fastestWork = std::numeric_limits<double>::infinity();
    double fastestSort = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        fastestWork = std::min(fastestWork, secondsOf([&] { work(records, span); }));
        state.PauseTiming();
        auto dates = unsorted;
        fastestSort = std::min(fastestSort, secondsOf([&] { std::sort(dates.begin(), dates.end()); }));
        benchmark::DoNotOptimize(dates.data());
        state.ResumeTiming();
    }
    const auto count = static_cast<double>(records.size());
    state.counters["ns_per_record"] = fastestWork * 1e9 / count;
    state.counters["sort_ns_per_record"] = fastestSort * 1e9 / count;
    state.counters["ratio_to_sort"] = fastestWork / fastestSort;
}

void measureFitting(benchmark::State& state) {
    std::size_t fragments = 0;
    measureAgainstSort(state, [&](const std::vector<ListeningRecord>& records, DateInterval span) {
        const auto fitted =
            SessionBuilder::fittedIntervals(records, span, Date::distantFuture(), Cancellation::never());
        fragments = fitted.size();
        benchmark::DoNotOptimize(fitted.data());
    });
    state.counters["fitted_per_record"] = static_cast<double>(fragments) / static_cast<double>(state.range(0));
}

// With the allocator's defaults, each run's result lands on pages the process has never touched (or
// has given back); on this kind of virtual machine the first touch of a page costs microseconds.
// Registered first, before the other benchmarks change the allocator's settings for the process.
void fittingOnFreshPages(benchmark::State& state) { measureFitting(state); }

void fitting(benchmark::State& state) {
    keepFreedHeapPages();
    measureFitting(state);
}

void fittingAndSummary(benchmark::State& state) {
    keepFreedHeapPages();
    measureAgainstSort(state, [](const std::vector<ListeningRecord>& records, DateInterval span) {
        auto summary = RecordMath::summarize(records, span);
        benchmark::DoNotOptimize(summary.duration);
    });
}

// `count` records of the synthetic history laid out so that every record overlaps every other (each
// starts a second after the previous one and all run across one common second), or so that none
// overlaps another.
std::vector<ListeningRecord> laidOut(std::size_t count, bool overlapping) {
    auto records = syntheticHistory({.records = count, .overlappingSources = false});
    const Date origin = records.front().start;
    for (std::size_t index = 0; index < records.size(); ++index) {
        const auto offset = static_cast<double>(index);
        records[index].start = origin + offset * (overlapping ? 1.0 : 100.0);
        records[index].end = overlapping ? origin + static_cast<double>(count) + offset + 1 : records[index].start + 60;
    }
    return records;
}

void overlappingAgainstSorted(benchmark::State& state) {
    keepFreedHeapPages();
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto overlapping = laidOut(count, true);
    const auto sorted = laidOut(count, false);
    const auto fit = [](const std::vector<ListeningRecord>& records) {
        return secondsOf([&] {
            const auto fitted = SessionBuilder::fittedIntervals(records, wholeHistory(records), Date::distantFuture(),
                                                                Cancellation::never());
            benchmark::DoNotOptimize(fitted.data());
        });
    };
    double fastestOverlapping = std::numeric_limits<double>::infinity();
    double fastestSorted = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        fastestOverlapping = std::min(fastestOverlapping, fit(overlapping));
        fastestSorted = std::min(fastestSorted, fit(sorted));
    }
    state.counters["overlapping_ns_per_record"] = fastestOverlapping * 1e9 / static_cast<double>(count);
    state.counters["sorted_ns_per_record"] = fastestSorted * 1e9 / static_cast<double>(count);
    state.counters["ratio_overlapping_to_sorted"] = fastestOverlapping / fastestSorted;
}

BENCHMARK(fittingOnFreshPages)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(fitting)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(fittingAndSummary)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(overlappingAgainstSorted)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace hushtally::bench

BENCHMARK_MAIN();
