// Encoding and decoding whole listening histories, and what a decoded record costs in memory; and
// both against simdjson parsing the same text into its DOM in the same run (the reader's floor): the
// goal is that decoding and encoding each cost at most three such parses.
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <limits>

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

// The fastest of the iterations on each side; freed heap pages are kept, so every side works on
// warm memory rather than timing the first touch of fresh pages. The baseline is a parse by a parser
// that already holds its capacity (one parse before the timed one), as a reader that keeps its parser
// has it; what a fresh parser costs (allocating and first touching a tape several times the text) is
// reported apart, since it swings with the machine's page-fault cost. One parser lives at a time.
void historyAgainstParse(benchmark::State& state) {
    keepFreedHeapPages();
    const auto records = syntheticHistory({.records = static_cast<std::size_t>(state.range(0))});
    const std::string text = Json::encode(records).value();
    const simdjson::padded_string padded(text);
    double fastestFreshParse = std::numeric_limits<double>::infinity();
    double fastestParse = std::numeric_limits<double>::infinity();
    double fastestDecode = std::numeric_limits<double>::infinity();
    double fastestEncode = std::numeric_limits<double>::infinity();
    {
        // One parser holds its capacity for the whole run: the baseline is the parse alone. Freeing
        // and reallocating its tape (about 3 GB here) between the sides would time this machine's
        // page faults on every side instead.
        simdjson::dom::parser parser;
        if (parser.parse(padded).error() != simdjson::SUCCESS) {
            state.SkipWithError("the history does not parse");
            return;
        }
        for (auto _ : state) {
            fastestParse = std::min(fastestParse, secondsOf([&] {
                                        auto document = parser.parse(padded);
                                        benchmark::DoNotOptimize(document.error());
                                    }));
            // The records are freed outside the timing, as the parse's tape is kept.
            std::expected<std::vector<ListeningRecord>, Json::JsonError> decoded;
            fastestDecode = std::min(fastestDecode, secondsOf([&] {
                                         decoded = Json::decode<std::vector<ListeningRecord>>(text);
                                         benchmark::DoNotOptimize(decoded);
                                     }));
            decoded = std::vector<ListeningRecord>{};
            fastestEncode = std::min(fastestEncode, secondsOf([&] {
                                         auto encoded = Json::encode(records);
                                         benchmark::DoNotOptimize(encoded);
                                     }));
        }
    }
    // For comparison only, after the timed sides: a parser made for one parse, allocation included.
    for (int run = 0; run < 3; ++run) {
        fastestFreshParse = std::min(fastestFreshParse, secondsOf([&] {
                                         simdjson::dom::parser parser;
                                         auto document = parser.parse(padded);
                                         benchmark::DoNotOptimize(document.error());
                                     }));
    }
    state.counters["fresh_parse_ms"] = fastestFreshParse * 1e3;
    state.counters["parse_ms"] = fastestParse * 1e3;
    state.counters["decode_ms"] = fastestDecode * 1e3;
    state.counters["encode_ms"] = fastestEncode * 1e3;
    state.counters["decode_ratio_to_parse"] = fastestDecode / fastestParse;
    state.counters["encode_ratio_to_parse"] = fastestEncode / fastestParse;
}

BENCHMARK(encodeHistory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(decodeHistory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(copyHistory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(historyAgainstParse)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace hushtally::bench

BENCHMARK_MAIN();
