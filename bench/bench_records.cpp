// Encoding and decoding whole listening histories, and what a decoded record costs in memory.
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

namespace hushtally::bench {
namespace {

void encodeHistory(benchmark::State& state) {
    const auto records = syntheticHistory({.records = static_cast<std::size_t>(state.range(0))});
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = Json::encode(records);
        bytes = text->size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["records_per_second"] =
        benchmark::Counter(static_cast<double>(records.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["json_bytes_per_record"] = static_cast<double>(bytes) / static_cast<double>(records.size());
}

void decodeHistory(benchmark::State& state) {
    const auto text = [&] {
        const auto records = syntheticHistory({.records = static_cast<std::size_t>(state.range(0))});
        return Json::encode(records).value();
    }();
    trimHeap();
    double bytesPerRecord = 0;
    double residentPerRecord = 0;
    for (auto _ : state) {
        state.PauseTiming();
        trimHeap();
        const std::size_t heapBefore = heapBytesInUse();
        const std::size_t residentBefore = residentBytes();
        state.ResumeTiming();

        auto records = Json::decode<std::vector<ListeningRecord>>(text);

        state.PauseTiming();
        trimHeap();
        const auto count = static_cast<double>(records->size());
        bytesPerRecord = static_cast<double>(heapBytesInUse() - heapBefore) / count;
        residentPerRecord = static_cast<double>(residentBytes()) / count - static_cast<double>(residentBefore) / count;
        records = std::vector<ListeningRecord>{};
        state.ResumeTiming();
    }
    state.counters["records_per_second"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                              benchmark::Counter::kIsIterationInvariantRate);
    // Heap bytes held by the decoded records (id, texts, vector slot), per record.
    state.counters["bytes_per_record"] = bytesPerRecord;
    state.counters["resident_bytes_per_record"] = residentPerRecord;
    state.counters["record_struct_bytes"] = static_cast<double>(sizeof(ListeningRecord));
}

void copyHistory(benchmark::State& state) {
    const auto records = syntheticHistory({.records = static_cast<std::size_t>(state.range(0))});
    for (auto _ : state) {
        auto copy = records;
        benchmark::DoNotOptimize(copy);
    }
    state.counters["records_per_second"] =
        benchmark::Counter(static_cast<double>(records.size()), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(encodeHistory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(decodeHistory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(copyHistory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace hushtally::bench

BENCHMARK_MAIN();
