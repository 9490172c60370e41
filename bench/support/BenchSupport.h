#pragma once

#include "records/ListeningRecord.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace hushtally::bench {

struct HistoryShape {
    std::size_t records = 100000;
    std::size_t headphones = 5;
    std::size_t sources = 3;
    // Records of different sources overlap; some gaps are shorter than a minute, some longer.
    bool overlappingSources = true;
    std::uint64_t seed = 42;
};

// A synthetic history in ascending start order: UUID ids, records of 1 to 30 minutes, shared device
// descriptions and source texts as a decoded history has them.
std::vector<ListeningRecord> syntheticHistory(const HistoryShape& shape);

// The records moved proportionally so that they cover `span` from its start: they keep their order,
// overlaps and proportions.
void spreadOver(std::vector<ListeningRecord>& records, const DateInterval& span);

// Wall-clock seconds of one run of `work`.
double secondsOf(const std::function<void()>& work);

// Heap bytes in use right now (allocated and not freed).
std::size_t heapBytesInUse();
// Resident set size of the process.
std::size_t residentBytes();
// The largest resident size since the last `resetPeakResident` (or the start).
std::size_t peakResidentBytes();
void resetPeakResident();
// Returns freed heap pages to the system so that resident size reflects live data.
void trimHeap();
// Keeps freed memory in the process (no mmap for large blocks, no trimming), so that repeated runs
// reuse warm pages: timings then show the work, not the first touch of fresh pages, which is slow on
// some virtual machines.
void keepFreedHeapPages();

}  // namespace hushtally::bench
