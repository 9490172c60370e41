// Checking a phone's snapshot at the size of the link's frame limit: its peak memory against the
// size of the received bytes, and its time against decoding the same records as a plain history.
// The paired phone (OpenSSL's client) sending while another machine floods the listener with
// connections that have no key: how many tries are stored, and their time against tries without it.
#include "link/FrameReader.h"
#include "link/MacPhoneHistoryStore.h"
#include "link/PhoneHistorySnapshot.h"
#include "link/support/KeylessFlood.h"
#include "link/support/ListeningPhoneStore.h"
#include "link/support/OpensslPhone.h"
#include "support/BenchSupport.h"
#include "support/PhoneHistoryFixture.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

std::string framed(const std::string& body) {
    return LocalHistoryLink::frameHeader(static_cast<std::uint32_t>(body.size())) + body;
}

struct Tries {
    int stored = 0;
    double secondsEach = 0;  // the mean over all tries, stored or not
    double longestSeconds = 0;
};

// `count` phones one after the other, each sending a small snapshot and waiting up to 10 s for its
// reply (twice the handshake deadline: a phone kept out until a place frees up is seen as slow).
Tries phoneTries(const MacPhoneHistoryStore& store, int count, double& capturedAt) {
    Tries tries;
    const double seconds = secondsOf([&] {
        for (int i = 0; i < count; ++i) {
            capturedAt += 1;
            const std::string json = R"({"version":1,"phoneID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","capturedAt":)" +
                                     std::to_string(static_cast<long>(capturedAt)) +
                                     R"(,"records":[{"id":"r1","start":1000,"end":1600}],"wearEdits":[],"devices":{}})";
            tries.longestSeconds = std::max(tries.longestSeconds, secondsOf([&] {
                testing::OpensslPhone phone(*store.listeningPort(), *store.pairingCode());
                phone.send(framed(json));
                if (phone.finish(10000) == QByteArray("\x01")) ++tries.stored;
            }));
        }
    });
    tries.secondsEach = seconds / count;
    return tries;
}

// The paired phone's 30 tries under a flood of `range(0)` connections (trickling when `range(1)`),
// against 30 tries without it in the same run; the resident size before the flood and after it.
void phoneUnderFlood(benchmark::State& state) {
    constexpr int tries = 30;
    testing::ListeningPhoneStore phones;
    MacPhoneHistoryStore& store = phones.store;
    if (!phones.listen()) {
        state.SkipWithError("the store did not listen");
        return;
    }
    double capturedAt = 790000000;
    for (auto _ : state) {
        const Tries quiet = phoneTries(store, tries, capturedAt);
        trimHeap();
        const std::size_t before = residentBytes();
        Tries flooded;
        int opened = 0;
        {
            testing::KeylessFlood flood(*store.listeningPort(),
                                        {.connections = static_cast<int>(state.range(0)), .trickles = state.range(1) != 0});
            testing::processEventsFor(1000);  // the flood holds its places before the phone comes
            flooded = phoneTries(store, tries, capturedAt);
            opened = flood.opened();
        }
        testing::processEventsFor(500);
        trimHeap();
        const std::size_t after = residentBytes();
        state.SetIterationTime(flooded.secondsEach * tries);
        state.counters["stored_quiet_of_30"] = quiet.stored;
        // Goal: at least 29.
        state.counters["stored_flooded_of_30"] = flooded.stored;
        state.counters["try_ms_quiet"] = quiet.secondsEach * 1000;
        state.counters["try_ms_flooded"] = flooded.secondsEach * 1000;
        // A try under the flood over a try without it (goal: near 1, each in its usual time).
        state.counters["try_ratio_to_quiet"] = flooded.secondsEach / quiet.secondsEach;
        state.counters["longest_try_ms_quiet"] = quiet.longestSeconds * 1000;
        state.counters["longest_try_ms_flooded"] = flooded.longestSeconds * 1000;
        state.counters["flood_connections_opened"] = opened;
        state.counters["rss_before_mb"] = static_cast<double>(before) / (1 << 20);
        // Goal: flat, whatever the number of connections the flood opened.
        state.counters["rss_after_mb"] = static_cast<double>(after) / (1 << 20);
    }
}

BENCHMARK(phoneUnderFlood)
    ->ArgNames({"connections", "trickles"})
    ->Args({8, 0})
    ->Args({20, 0})
    ->Args({100, 0})
    ->Args({8, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace hushtally::bench

int main(int argc, char** argv) {
    // The flood's phone runs on the event loop of a Qt application.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
