// Checking a phone's snapshot at the size of the link's frame limit: its peak memory against the
// size of the received bytes, and its time against decoding the same records as a plain history.
#include "link/PhoneHistorySnapshot.h"
#include "support/BenchSupport.h"
#include "support/PhoneHistoryFixture.h"

#include <benchmark/benchmark.h>

#include <string>

namespace hushtally::bench {
namespace {

constexpr std::size_t snapshotRecords = 500000;

struct Fixture {
    std::string recordsJson;
    std::string snapshotJson;
};

// A snapshot near the 64 MiB frame limit: 500 000 records that name their device by its key, a few
// wear edits and devices.
Fixture makeFixture() {
    auto records = syntheticHistory({.records = snapshotRecords});
    phoneShaped(records);
    PhoneHistorySnapshot snapshot;
    snapshot.phoneID = *UUID::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    snapshot.capturedAt = records.back().end;
    snapshot.records = std::move(records);
    for (int i = 0; i < 200; ++i) {
        snapshot.wearEdits.push_back(WearEdit{Date{i * 3600.0}, Date{i * 3600.0 + 600}, i % 2 == 0, std::nullopt});
    }
    snapshot.devices["hkdevice:5:apple|14:airpods pro 2"] = {"AirPods Pro", "AirPods Pro 2"};
    snapshot.phoneName = "iPhone";
    Fixture fixture{Json::encode(snapshot.records).value(), encoded(snapshot).value()};
    return fixture;
}

void decodeSnapshot(benchmark::State& state) {
    const Fixture fixture = makeFixture();
    double peakRatio = 0;
    double timeRatio = 0;
    for (auto _ : state) {
        trimHeap();
        const std::size_t before = residentBytes();
        resetPeakResident();
        double snapshotSeconds = 0;
        {
            std::expected<PhoneHistorySnapshot, SnapshotError> snapshot;
            snapshotSeconds = secondsOf([&] { snapshot = decodeChecked(fixture.snapshotJson); });
            if (!snapshot || snapshot->records.size() != snapshotRecords) state.SkipWithError("the snapshot did not decode");
            peakRatio = static_cast<double>(peakResidentBytes() - before) / static_cast<double>(fixture.snapshotJson.size());
        }
        trimHeap();
        double recordsSeconds = 0;
        {
            std::expected<std::vector<ListeningRecord>, Json::JsonError> decoded;
            recordsSeconds = secondsOf([&] { decoded = Json::decode<std::vector<ListeningRecord>>(fixture.recordsJson); });
            benchmark::DoNotOptimize(decoded);
        }
        timeRatio = snapshotSeconds / recordsSeconds;
        state.SetIterationTime(snapshotSeconds);
    }
    state.counters["snapshot_bytes"] = static_cast<double>(fixture.snapshotJson.size());
    // Peak resident growth while decoding and checking, over the size of the received bytes (goal ≤ 3).
    state.counters["decode_peak_ratio_to_input"] = peakRatio;
    // Decoding and checking the snapshot over decoding its records alone, in the same run (goal ≤ 1.5).
    state.counters["decode_ratio_to_records"] = timeRatio;
}

BENCHMARK(decodeSnapshot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace hushtally::bench

BENCHMARK_MAIN();
