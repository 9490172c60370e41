// Checking a phone's snapshot at the size of the link's frame limit: its peak memory against the
// size of the received bytes, and its time against decoding the same records as a plain history.
// The paired phone (OpenSSL's client) sending while other machines flood the listener with
// connections that have no key, of every shape, at 300 and 2,000 connections: how many tries are
// stored, and their time against tries without it; the listener's descriptors and resident size over
// floods of 100,000 connections.
#include "link/FrameReader.h"
#include "link/MacPhoneHistoryStore.h"
#include "link/OpenFileLimit.h"
#include "link/PhoneHistorySnapshot.h"
#include "link/support/KeylessFlood.h"
#include "link/support/ListenerDescriptors.h"
#include "link/support/ListeningPhoneStore.h"
#include "link/support/OpensslPhone.h"
#include "support/BenchSupport.h"
#include "support/PhoneHistoryFixture.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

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
    int made = 0;
    int stored = 0;
    double secondsEach = 0;  // the mean over all tries, stored or not
    double longestSeconds = 0;
};

// The paired phone's tries one after the other, each sending a small snapshot and waiting up to 8 s
// for its reply, as the phone gives each try; `count` of them, or until 3 in a row failed (a phone kept
// out, which the table shows as such without waiting out every try).
Tries phoneTries(const MacPhoneHistoryStore& store, int count, double& capturedAt) {
    Tries tries;
    int failedInARow = 0;
    const double seconds = secondsOf([&] {
        for (; tries.made < count && failedInARow < 3; ++tries.made) {
            capturedAt += 1;
            const std::string json = R"({"version":1,"phoneID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","capturedAt":)" +
                                     std::to_string(static_cast<long>(capturedAt)) +
                                     R"(,"records":[{"id":"r1","start":1000,"end":1600}],"wearEdits":[],"devices":{}})";
            tries.longestSeconds = std::max(tries.longestSeconds, secondsOf([&] {
                testing::OpensslPhone phone(*store.listeningPort(), *store.pairingCode());
                phone.send(framed(json));
                const bool stored = phone.finish(8000) == QByteArray("\x01");
                tries.stored += stored ? 1 : 0;
                failedInARow = stored ? 0 : failedInARow + 1;
            }));
        }
    });
    tries.secondsEach = seconds / std::max(tries.made, 1);
    return tries;
}

// Arguments: addresses, connections, what each sends (KeylessFlood::Sends by number: 0 nothing, 1 a
// client hello trickled, 2 a whole first record of a hello that then stalls, 3 that record and the
// hello's next record trickled, 4 a whole hello that stalls after the answer, 5 a whole hello and then
// a record trickled after the answer, 6 a wrong key, 7 a wrong identity, 8 a whole hello reset at the
// answer), the milliseconds between trickled bytes (0: a second), and after how many the flood drops
// each connection (0: never).
testing::KeylessFlood::Shape floodOf(const benchmark::State& state, const MacPhoneHistoryStore& store) {
    testing::KeylessFlood::Shape shape{.addresses = static_cast<int>(state.range(0)),
                                       .connections = static_cast<int>(state.range(1)),
                                       .sends = static_cast<testing::KeylessFlood::Sends>(state.range(2)),
                                       .identity = LocalHistoryLink::identity(*LocalHistoryLink::pairingKey(*store.pairingCode())),
                                       .pace = std::chrono::milliseconds(0)};
    if (state.range(3) > 0) shape.every = std::chrono::milliseconds(state.range(3));
    if (state.range(4) > 0) shape.dropsAfter = std::chrono::milliseconds(state.range(4));
    return shape;
}

// The paired phone's 30 tries under a flood (see floodOf) that has run for 6 s, against 30 tries
// without it in the same run; the first try, as soon as the flood opened its connections, before the
// listener learnt which addresses fail; the resident size before the flood and after it.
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
        Tries first;
        Tries flooded;
        long opened = 0;
        {
            const auto shape = floodOf(state, store);
            testing::KeylessFlood flood(*store.listeningPort(), shape);
            const double openedIn = secondsOf([&] { testing::processEventsUntil([&] { return flood.opened() >= shape.total(); }, 20000); });
            testing::processEventsFor(300);
            first = phoneTries(store, 1, capturedAt);
            testing::processEventsFor(std::max(0, 6000 - static_cast<int>((openedIn + first.longestSeconds) * 1000)));
            flooded = phoneTries(store, tries, capturedAt);
            opened = flood.opened();
        }
        testing::processEventsFor(500);
        trimHeap();
        const std::size_t after = residentBytes();
        state.SetIterationTime(flooded.secondsEach * flooded.made);
        state.counters["stored_quiet_of_30"] = quiet.stored;
        state.counters["first_try_stored"] = first.stored;
        state.counters["first_try_ms"] = first.longestSeconds * 1000;
        // Goal: at least 29 of 30, each within 3 s. Fewer tries made: 3 failed in a row, and the row stopped.
        state.counters["tries_made"] = flooded.made;
        state.counters["stored_flooded"] = flooded.stored;
        state.counters["try_ms_quiet"] = quiet.secondsEach * 1000;
        state.counters["try_ms_flooded"] = flooded.secondsEach * 1000;
        state.counters["longest_try_ms_quiet"] = quiet.longestSeconds * 1000;
        state.counters["longest_try_ms_flooded"] = flooded.longestSeconds * 1000;
        state.counters["flood_connections_opened"] = static_cast<double>(opened);
        state.counters["rss_before_mb"] = static_cast<double>(before) / (1 << 20);
        // Goal: flat, whatever the number of connections the flood opened.
        state.counters["rss_after_mb"] = static_cast<double>(after) / (1 << 20);
    }
}

// Every shape of flood at 300 connections (100 addresses of 3) and at 2,000 (1,000 of 2).
void everyShape(benchmark::internal::Benchmark* benchmark) {
    const std::vector<std::vector<std::int64_t>> shapes = {
        {0, 0, 0}, {1, 20, 0}, {2, 0, 0}, {3, 20, 0}, {3, 45, 0}, {4, 0, 0}, {5, 5, 0},
        {5, 20, 0}, {5, 45, 0}, {6, 0, 0}, {7, 0, 0}, {8, 0, 0}, {0, 0, 50}, {4, 0, 50},
    };
    for (const auto& [addresses, connections] : {std::pair{100, 3}, std::pair{1000, 2}}) {
        for (const auto& shape : shapes) benchmark->Args({addresses, connections, shape[0], shape[1], shape[2]});
    }
}

// The floods of the goal: 1, 9, 39 and 100 addresses with one and two connections each, idle and
// trickling; then the other shapes measured on the listener that let the phone in only sometimes, and
// handshakes begun and stalled, which the listener cannot tell from the phone's until they stall; then
// whole first records trickled a byte every 20 or 45 ms, from 100 to 300 addresses; then every shape
// at 300 and at 2,000 connections.
BENCHMARK(phoneUnderFlood)
    ->ArgNames({"addresses", "connections", "sends", "every_ms", "drop_ms"})
    ->ArgsProduct({{1, 9, 39, 100}, {1, 2}, {0, 1}, {0}, {0}})
    ->Args({1, 8, 0, 0, 0})
    ->Args({1, 39, 0, 0, 0})
    ->Args({5, 2, 0, 0, 0})
    ->Args({8, 1, 0, 0, 0})
    ->Args({39, 2, 0, 0, 50})
    ->Args({40, 25, 0, 0, 0})
    ->Args({39, 2, 2, 0, 0})
    ->Args({100, 2, 2, 0, 0})
    ->Args({100, 2, 3, 20, 0})
    ->Args({130, 2, 3, 20, 0})
    ->Args({300, 1, 3, 20, 0})
    ->Apply(everyShape)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The process's descriptors and the resident size before and after a flood of 100,000 connections
// (shaped as floodOf says), and the most the listener held meanwhile of each.
void hundredThousandConnections(benchmark::State& state) {
    constexpr long floodConnections = 100000;
    testing::ListeningPhoneStore phones;
    if (!phones.listen()) {
        state.SkipWithError("the store did not listen");
        return;
    }
    for (auto _ : state) {
        trimHeap();
        const std::size_t descriptorsBefore = testing::openDescriptors().size();
        const std::size_t residentBefore = residentBytes();
        long listenerPeak = 0;
        std::size_t residentPeak = 0;
        long opened = 0;
        const double seconds = secondsOf([&] {
            auto shape = floodOf(state, phones.store);
            shape.lasting = std::chrono::seconds(600);
            shape.openedAtMost = floodConnections;
            testing::KeylessFlood flood(*phones.store.listeningPort(), shape);
            while (flood.isFlooding()) {
                testing::processEventsFor(100);
                listenerPeak = std::max(listenerPeak, testing::listenerDescriptors(*phones.store.listeningPort()));
                residentPeak = std::max(residentPeak, residentBytes());
            }
            opened = flood.opened();
        });
        testing::processEventsFor(6000);  // the listener sees the flood's last connections end, and their deadlines pass
        trimHeap();
        state.SetIterationTime(seconds);
        state.counters["flood_connections_opened"] = static_cast<double>(opened);
        state.counters["flood_seconds"] = seconds;
        state.counters["descriptors_before"] = static_cast<double>(descriptorsBefore);
        // Goal: as before.
        state.counters["descriptors_after"] = static_cast<double>(testing::openDescriptors().size());
        // Goal: bounded by the listener's places, whatever the flood.
        state.counters["listener_descriptors_most"] = static_cast<double>(listenerPeak);
        state.counters["rss_before_mb"] = static_cast<double>(residentBefore) / (1 << 20);
        // Goal: within 64 MB of the size before.
        state.counters["rss_most_mb"] = static_cast<double>(residentPeak) / (1 << 20);
        // Goal: flat.
        state.counters["rss_after_mb"] = static_cast<double>(residentBytes()) / (1 << 20);
    }
}

// Idle connections, more than the listener keeps; whole hellos that stall, wrong keys and second
// flights trickled a byte every 5 ms, each dropped by the flood soon after it opened so that 100,000
// come within a minute or two.
BENCHMARK(hundredThousandConnections)
    ->ArgNames({"addresses", "connections", "sends", "every_ms", "drop_ms"})
    ->Args({40, 25, 0, 0, 0})
    ->Args({20, 250, 0, 0, 0})
    ->Args({1000, 2, 4, 0, 100})
    ->Args({1000, 2, 6, 0, 100})
    ->Args({1000, 2, 5, 5, 200})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace hushtally::bench

int main(int argc, char** argv) {
    // Started as a desktop starts programs, the listener's process raises its limit as the program does.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = std::min<rlim_t>(1024, limit.rlim_max);
        (void)::setrlimit(RLIMIT_NOFILE, &limit);
    }
    hushtally::LocalHistoryLink::raiseOpenFileLimit();
    // The flood's phone runs on the event loop of a Qt application.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
