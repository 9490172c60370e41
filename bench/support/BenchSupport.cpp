/*
 * Generates repeatable listening histories and measures the time and memory of the work done on
 * them. A history comes from one seeded generator, and its times can then be stretched or squeezed
 * into a chosen span. The memory readings come from glibc's allocator and Linux's /proc. To
 * measure a peak, trim the heap, read the resident size, reset the peak, run the work, then read
 * the peak.
 */
#include "support/BenchSupport.h"

#include <malloc.h>
#include <unistd.h>

#include <climits>
#include <chrono>
#include <fstream>
#include <random>
#include <string>

namespace hushtally::bench {

std::vector<ListeningRecord> syntheticHistory(const HistoryShape& shape) {
    std::mt19937_64 generator(shape.seed);
    std::vector<Shared<HeadphoneDevice>> headphones;
    for (std::size_t i = 0; i < shape.headphones; ++i) {
        headphones.emplace_back(HeadphoneDevice{"Headphones " + std::to_string(i), std::string("Acme Audio"),
                                                "Model " + std::to_string(i), std::nullopt, std::nullopt});
    }
    struct Source {
        SharedText productType, name, bundle, version, osVersion;
    };
    std::vector<Source> sources;
    for (std::size_t i = 0; i < shape.sources; ++i) {
        sources.push_back(Source{std::string("iPhone15,") + std::to_string(i), "Phone " + std::to_string(i),
                                 std::string("com.example.health.source"), std::string("17.4"),
                                 std::string("Version 17.4 (Build 21E219)")});
    }
    std::uniform_real_distribution<double> length(60, 1800);
    std::uniform_real_distribution<double> gap(0, 120);
    std::uniform_real_distribution<double> level(50, 95);
    // Both counts must be at least 1: 0 - 1 wraps to the largest size_t, and the pick would index
    // outside the vector.
    std::uniform_int_distribution<std::size_t> pickHeadphone(0, shape.headphones - 1);
    std::uniform_int_distribution<std::size_t> pickSource(0, shape.sources - 1);
    std::bernoulli_distribution overlaps(shape.overlappingSources ? 0.3 : 0.0);
    std::bernoulli_distribution hasLevel(0.8);

    std::vector<ListeningRecord> records;
    records.reserve(shape.records);
    Date cursor{700000000.0};
    for (std::size_t i = 0; i < shape.records; ++i) {
        const double seconds = length(generator);
        // An overlapping record starts a third of its own length after the previous start: at 900
        // s long, 300 s after it. Starts therefore still ascend.
        const Date start = overlaps(generator) && !records.empty() ? records.back().start + seconds / 3 : cursor;
        const Date end = start + seconds;
        const auto& source = sources[pickSource(generator)];
        // Items in braces are evaluated left to right, which fixes the order of the random draws.
        records.push_back(ListeningRecord{
            UUID::random(generator).uuidString(), start, end,
            hasLevel(generator) ? std::optional(level(generator)) : std::nullopt, std::nullopt,
            headphones[pickHeadphone(generator)], source.productType, source.name, source.bundle, source.version,
            source.osVersion, std::nullopt});
        // An overlapping record can end before an earlier one, so the cursor must not move back.
        cursor = later(cursor, end + gap(generator));
    }
    return records;
}

void spreadOver(std::vector<ListeningRecord>& records, const DateInterval& span) {
    if (records.empty()) {
        return;
    }
    const Date first = records.front().start;
    Date last = records.front().end;
    for (const auto& record : records) {
        last = later(last, record.end);
    }
    // Needs a history longer than zero. Squeezing 1000 s into 500 s gives 0.5: a record at 200 to
    // 400 s lands at 100 to 200 s.
    const double scale = span.duration / (last - first);
    for (auto& record : records) {
        record.start = span.start + (record.start - first) * scale;
        record.end = span.start + (record.end - first) * scale;
    }
}

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t heapBytesInUse() {
    const auto info = mallinfo2();
    // Blocks that malloc maps separately are counted only in hblkhd.
    return info.uordblks + info.hblkhd;
}

std::size_t peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The figure is in kB: 2048 becomes 2097152 bytes.
        if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
}

// Writing 5 makes Linux lower the recorded peak to the current resident size. The temporary stream
// flushes as the statement ends.
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    statm >> size >> resident;
    // The second field of statm counts pages, not bytes.
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void trimHeap() { malloc_trim(0); }

void keepFreedHeapPages() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

}  // namespace hushtally::bench
