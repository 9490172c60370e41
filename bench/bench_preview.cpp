// Preparing the listening preview from five years of phone records, a year of this computer's output
// records, a few thousand of another computer's, 40 wear edits, three merges and one removed device:
// the work the window repeats on every change of a source.
//
// ratio_to_fitting: preparation ÷ one fitting of the same phone and computer records, same run. Two
// wear timelines over the phone history cannot be avoided; the goal is at most 6.
// peak_bytes_per_record: the heap that preparation needs at its peak above what the inputs hold, per
// input record, counted by this program's own allocator. The goal is at most 1,024.
//
// snapshot_ratio_to_fitting: building the widgets' snapshot from the prepared preview's records (every
// headphone known) ÷ one fitting of the same records, same run. The goal is at most 2: the history is
// fitted once per headphone for its total, the rest covers 45 days or less.
#include "preview/ListeningPreview.h"
#include "preview/WidgetSnapshotBuilder.h"
#include "sessions/SessionBuilder.h"
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <set>

namespace {

// Bytes now held by blocks from the replaced operators below, across all threads, beside the
// highest such total since the peak was last reset. Memory taken by calling malloc directly is not
// included.
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

// Shared tail of both allocating operators: it turns a null block into std::bad_alloc and counts
// the size malloc really granted, not the size asked for. released sees only the pointer and reads
// the same granted size, so what is added here is exactly what is subtracted later.
void counted(void* block) {
    if (!block) {
        throw std::bad_alloc();
    }
    // fetch_add returns the total from before the addition, so the block's size is added once more
    // to get the total that includes it.
    const std::size_t now = liveBytes.fetch_add(malloc_usable_size(block), std::memory_order_relaxed) +
                            malloc_usable_size(block);
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak with the current value, so the loop ends once this total is
    // stored or another thread has stored one at least as high.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

// Deleting null is legal and counts nothing. The size has to be read before free, after which the
// block may no longer be examined.
void released(void* block) {
    if (block) {
        liveBytes.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
        std::free(block);
    }
}

}  // namespace

void* operator new(std::size_t size) {
    // malloc(0) may return null, which counted would report as out of memory, so an empty request
    // takes one byte.
    void* block = std::malloc(size == 0 ? 1 : size);
    counted(block);
    return block;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    // The size is rounded up to a multiple of the alignment, as aligned_alloc traditionally
    // demands: 100 bytes at alignment 64 become (100 + 63) / 64 * 64 = 128.
    void* block = std::aligned_alloc(static_cast<std::size_t>(alignment),
                                     (size + static_cast<std::size_t>(alignment) - 1) /
                                         static_cast<std::size_t>(alignment) * static_cast<std::size_t>(alignment));
    counted(block);
    return block;
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
// Every form of delete ends in released, because blocks from malloc and from aligned_alloc are
// both given back with free; the size and alignment arguments are not needed.
void operator delete(void* block) noexcept { released(block); }
void operator delete[](void* block) noexcept { released(block); }
void operator delete(void* block, std::size_t) noexcept { released(block); }
void operator delete[](void* block, std::size_t) noexcept { released(block); }
void operator delete(void* block, std::align_val_t) noexcept { released(block); }
void operator delete[](void* block, std::align_val_t) noexcept { released(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { released(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { released(block); }

namespace hushtally::bench {
namespace {

constexpr double day = 86400;
constexpr double year = 365 * day;

// Works on its own copy of the records, puts all of them on one device key and clears the device
// details that the synthetic history may have set.
std::vector<ListeningRecord> onDevice(std::vector<ListeningRecord> records, std::string key) {
    const SharedText device(std::move(key));
    for (auto& record : records) {
        record.device = device;
        record.deviceInfo.reset();
    }
    return records;
}

struct Workload {
    PreviewInputs inputs;
    std::vector<ListeningRecord> allRecords;  // the same records, for the baseline fitting
    std::size_t recordCount = 0;
};

// The date and the seeds are constants, so both benchmarks ask for the same input on every run.
Workload workload() {
    const Date now = Date{820000000};
    auto phone = syntheticHistory({.records = 500000, .overlappingSources = false});
    // The second value is a length, not an end: the phone's records stop one day before now, the
    // two computers' one hour before.
    spreadOver(phone, DateInterval{now - 5 * year, 5 * year - day});
    auto local = onDevice(syntheticHistory({.records = 20000, .sources = 1, .overlappingSources = false, .seed = 3}),
                          "mac-output:bench-headphone");
    spreadOver(local, DateInterval{now - year, year - 3600});
    auto other = onDevice(syntheticHistory({.records = 3000, .sources = 1, .overlappingSources = false, .seed = 5}),
                          "mac-output:other-headphone");
    spreadOver(other, DateInterval{now - year, year - 3600});

    std::vector<WearEdit> edits;
    for (int i = 0; i < 40; ++i) {
        // Starts lie 1825 / 41, about 44.5 days, apart, the first that long after the history
        // begins and the last that long before now. Each edit lasts two hours, so none overlap,
        // and the flag alternates between them.
        const Date start = now - 5 * year + (i + 1) * (5 * year / 41);
        edits.push_back(WearEdit{start, start + 2 * 3600, i % 2 == 0, std::nullopt});
    }
    // Merge and remove some of the phone's headphones.
    std::vector<std::string> keys;
    // Collects the first five distinct device keys in record order and then stops. The lines below
    // index keys[0] to keys[4], so the phone history must contain at least five.
    for (const auto& record : phone) {
        const auto key = record.deviceKey();
        if (std::ranges::find(keys, key) == keys.end()) {
            keys.push_back(key);
        }
        if (keys.size() == 5) {
            break;
        }
    }
    // Two keys are merged into the same third one, and the removed key takes part in no merge.
    std::map<std::string, std::string> aliases{{keys[0], keys[1]}, {keys[2], keys[1]}, {"never-seen", keys[3]}};
    std::set<std::string> removed{keys[4]};

    Workload result;
    // These copies must be made before the inputs are built, since that moves phone, local and
    // other away.
    result.allRecords = phone;
    result.allRecords.insert(result.allRecords.end(), local.begin(), local.end());
    result.allRecords.insert(result.allRecords.end(), other.begin(), other.end());
    result.recordCount = result.allRecords.size();
    result.inputs = PreviewInputs{now,
                                  makeSharedRecords(std::move(local)),
                                  makeSharedRecords(std::move(other)),
                                  std::move(edits),
                                  makeSharedRecords(std::move(phone)),
                                  nullptr,
                                  std::move(aliases),
                                  std::move(removed),
                                  1};
    return result;
}

void preparation(benchmark::State& state) {
    keepFreedHeapPages();
    const auto work = workload();
    const auto calendar = Calendar::gregorianUTC();
    // Starts a year before the oldest phone record, so the fitting covers the whole history.
    const DateInterval everything = DateInterval::between(work.inputs.now - 6 * year, work.inputs.now);
    double fastestPreparation = std::numeric_limits<double>::infinity();
    double fastestFitting = std::numeric_limits<double>::infinity();
    std::size_t peakAbove = 0;
    for (auto _ : state) {
        // The inputs and the baseline's copy are already in this figure. Lowering the peak to it
        // makes each iteration measure only what preparation adds.
        const std::size_t before = liveBytes.load();
        peakBytes.store(before);
        // The preview is destroyed inside the lambda, so freeing it is part of the measured time.
        fastestPreparation = std::min(fastestPreparation, secondsOf([&] {
            const auto preview = ListeningPreview::prepare(work.inputs, Cancellation::never(), calendar);
            benchmark::DoNotOptimize(&preview);
        }));
        // Read before the fitting runs, whose own allocations could otherwise raise the peak. The
        // peak starts at before and only rises, so the unsigned difference cannot wrap.
        peakAbove = std::max(peakAbove, peakBytes.load() - before);
        fastestFitting = std::min(fastestFitting, secondsOf([&] {
            const auto fitted = SessionBuilder::fittedIntervals(work.allRecords, everything, work.inputs.now,
                                                                Cancellation::never());
            benchmark::DoNotOptimize(fitted.data());
        }));
    }
    state.counters["prepare_ms"] = fastestPreparation * 1e3;
    state.counters["fitting_ms"] = fastestFitting * 1e3;
    // Each side's fastest time may come from a different iteration.
    state.counters["ratio_to_fitting"] = fastestPreparation / fastestFitting;
    state.counters["peak_bytes_per_record"] = static_cast<double>(peakAbove) / static_cast<double>(work.recordCount);
}

BENCHMARK(preparation)->Unit(benchmark::kMillisecond)->Iterations(3);

void snapshot(benchmark::State& state) {
    const auto work = workload();
    const auto calendar = Calendar::gregorianUTC();
    // Prepared once, outside the timing; the build and the fitting below both use this result
    // rather than the raw inputs.
    const auto records = ListeningPreview::prepare(work.inputs, Cancellation::never(), calendar).allRecords();
    WidgetSnapshotBuilder::Inputs inputs{{}, {}, "en", work.inputs.now};
    // The set reduces the records to one entry per device key, so each headphone is named once and
    // archive_devices counts distinct keys.
    std::set<std::string> keys;
    for (const auto& record : records) keys.insert(record.deviceKey());
    for (const auto& key : keys) inputs.names.emplace_back(key, "Headphone " + key);
    const DateInterval everything = DateInterval::between(work.inputs.now - 6 * year, work.inputs.now);
    double fastestBuild = std::numeric_limits<double>::infinity();
    double fastestFitting = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        fastestBuild = std::min(fastestBuild, secondsOf([&] {
            const auto built = WidgetSnapshotBuilder::build(records, inputs, calendar, Cancellation::never());
            benchmark::DoNotOptimize(&built);
        }));
        fastestFitting = std::min(fastestFitting, secondsOf([&] {
            const auto fitted = SessionBuilder::fittedIntervals(records, everything, work.inputs.now, Cancellation::never());
            benchmark::DoNotOptimize(fitted.data());
        }));
    }
    state.counters["snapshot_ms"] = fastestBuild * 1e3;
    state.counters["fitting_ms"] = fastestFitting * 1e3;
    state.counters["snapshot_ratio_to_fitting"] = fastestBuild / fastestFitting;
    state.counters["archive_devices"] = static_cast<double>(inputs.names.size());
}

BENCHMARK(snapshot)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace hushtally::bench

BENCHMARK_MAIN();
