// The wear timeline over a main and a secondary history with a few dozen edits, and sessions over a
// fitted history. Both should cost the same per record at 100k as at 10k records (linear passes; the
// only sort of the whole timeline is the final one). And the timeline with a thousand edits against
// the same timeline without any: the goal is at most three times the cost, since each edit finds the
// records it reaches by a lookup.
#include "sessions/ListeningSession.h"
#include "sessions/SessionBuilder.h"
#include "support/BenchSupport.h"
#include "wear/WearTimeline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <span>
#include <vector>

namespace hushtally::bench {
namespace {

using Clock = std::chrono::steady_clock;

DateInterval spanOf(const std::vector<ListeningRecord>& records) {
    Date end = records.front().end;
    for (const auto& record : records) {
        end = later(end, record.end);
    }
    return DateInterval::between(records.front().start, end);
}

// Alternating listening and not-listening hours spread evenly over the span.
std::vector<WearEdit> editsOver(DateInterval span, std::size_t count) {
    std::vector<WearEdit> edits;
    const double step = span.duration / static_cast<double>(count + 1);
    for (std::size_t i = 1; i <= count; ++i) {
        const Date start = span.start + step * static_cast<double>(i);
        edits.push_back(WearEdit{start, start + 3600, i % 2 == 0, std::nullopt});
    }
    return edits;
}

template <class Work>
void reportFastest(benchmark::State& state, std::size_t records, Work&& work) {
    double fastest = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const auto start = Clock::now();
        work();
        fastest = std::min(fastest, std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["ns_per_record"] = fastest * 1e9 / static_cast<double>(records);
}

void wearTimeline(benchmark::State& state) {
    keepFreedHeapPages();
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto main = syntheticHistory({.records = count, .overlappingSources = false});
    const auto secondary = syntheticHistory({.records = count, .overlappingSources = false, .seed = 7});
    const auto edits = editsOver(spanOf(main), 40);
    const Date through = spanOf(main).end();
    std::size_t produced = 0;
    reportFastest(state, 2 * count, [&] {
        const auto timeline = WearTimeline::applying(edits, main, secondary, through);
        produced = timeline.size();
        benchmark::DoNotOptimize(timeline.data());
    });
    state.counters["records_out_per_in"] = static_cast<double>(produced) / static_cast<double>(2 * count);
}

void sessions(benchmark::State& state) {
    keepFreedHeapPages();
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto history = syntheticHistory({.records = count});
    const auto fitted =
        SessionBuilder::fittedIntervals(history, spanOf(history), Date::distantFuture(), Cancellation::never());
    reportFastest(state, fitted.size(), [&] {
        const auto merged = SessionBuilder::merge(fitted, true, true);
        benchmark::DoNotOptimize(merged.data());
    });
}

void thousandEdits(benchmark::State& state) {
    keepFreedHeapPages();
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto main = syntheticHistory({.records = count, .overlappingSources = false});
    const auto secondary = syntheticHistory({.records = count, .overlappingSources = false, .seed = 7});
    const auto edits = editsOver(spanOf(main), 1000);
    const Date through = spanOf(main).end();
    const auto timeline = [&](std::span<const WearEdit> applied) {
        return bench::secondsOf([&] {
            const auto result = WearTimeline::applying(applied, main, secondary, through);
            benchmark::DoNotOptimize(result.data());
        });
    };
    double fastestEdited = std::numeric_limits<double>::infinity();
    double fastestUnedited = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        fastestEdited = std::min(fastestEdited, timeline(edits));
        fastestUnedited = std::min(fastestUnedited, timeline({}));
    }
    state.counters["edited_ns_per_record"] = fastestEdited * 1e9 / static_cast<double>(2 * count);
    state.counters["unedited_ns_per_record"] = fastestUnedited * 1e9 / static_cast<double>(2 * count);
    state.counters["ratio_1000_edits_to_none"] = fastestEdited / fastestUnedited;
}

BENCHMARK(wearTimeline)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(sessions)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(thousandEdits)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace hushtally::bench

BENCHMARK_MAIN();
