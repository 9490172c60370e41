// Checking a phone's snapshot at the size of the link's frame limit: its peak memory against the
// size of the received bytes, and its time against decoding the same records as a plain history.
// The paired phone (OpenSSL's client) sending while other machines flood the listener with
// connections that have no key: how many tries are stored, and their time against tries without it;
// the listener's descriptors and resident size over a flood of 100,000 connections.
#include "link/FrameReader.h"
#include "link/MacPhoneHistoryStore.h"
#include "link/PhoneHistorySnapshot.h"
#include "link/support/KeylessFlood.h"
#include "link/support/ListeningPhoneStore.h"
#include "link/support/OpensslPhone.h"
#include "support/BenchSupport.h"
#include "support/PhoneHistoryFixture.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <netinet/in.h>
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

testing::KeylessFlood::Shape floodOf(const benchmark::State& state) {
    testing::KeylessFlood::Shape shape{.addresses = static_cast<int>(state.range(0)),
                                       .connections = static_cast<int>(state.range(1)),
                                       .sends = static_cast<testing::KeylessFlood::Sends>(state.range(2))};
    if (state.range(3) > 0) shape.dropsAfter = std::chrono::milliseconds(state.range(3));
    return shape;
}

// The paired phone's 30 tries under a flood from `addresses` addresses of `connections` each
// (`sends`: 0 nothing, 1 a client hello a byte a second, 2 a whole first record of a hello that then
// stalls; `drop_ms`: each dropped by the flood that long after it opened), against 30 tries without
// it in the same run; the resident size before the flood and after it.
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
        long opened = 0;
        {
            testing::KeylessFlood flood(*store.listeningPort(), floodOf(state));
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
        state.counters["flood_connections_opened"] = static_cast<double>(opened);
        state.counters["rss_before_mb"] = static_cast<double>(before) / (1 << 20);
        // Goal: flat, whatever the number of connections the flood opened.
        state.counters["rss_after_mb"] = static_cast<double>(after) / (1 << 20);
    }
}

// The floods of the goal: 1, 9, 39 and 100 addresses with one and two connections each, idle and
// trickling; then the other shapes measured on the listener that let the phone in only sometimes, and
// handshakes begun and stalled, which the listener cannot tell from the phone's until they stall.
BENCHMARK(phoneUnderFlood)
    ->ArgNames({"addresses", "connections", "sends", "drop_ms"})
    ->ArgsProduct({{1, 9, 39, 100}, {1, 2}, {0, 1}, {0}})
    ->Args({1, 8, 0, 0})
    ->Args({1, 39, 0, 0})
    ->Args({5, 2, 0, 0})
    ->Args({8, 1, 0, 0})
    ->Args({39, 2, 0, 50})
    ->Args({40, 25, 0, 0})
    ->Args({39, 2, 2, 0})
    ->Args({100, 2, 2, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

std::vector<int> openDescriptors() {
    const QDir folder(QStringLiteral("/proc/self/fd"));
    std::vector<int> descriptors;
    for (const QString& name : folder.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        descriptors.push_back(name.toInt());
    }
    return descriptors;
}

// The descriptors of sockets on the listener's side: those whose own port is the listener's.
long listenerDescriptors(quint16 port) {
    return std::ranges::count_if(openDescriptors(), [port](int descriptor) {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
        return address.ss_family == AF_INET && ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port) == port;
    });
}

// The process's descriptors and the resident size before and after a flood of 100,000 connections
// from 40 addresses of 25 connections each, and the most descriptors the listener held meanwhile.
void hundredThousandConnections(benchmark::State& state) {
    constexpr long floodConnections = 100000;
    testing::ListeningPhoneStore phones;
    if (!phones.listen()) {
        state.SkipWithError("the store did not listen");
        return;
    }
    for (auto _ : state) {
        trimHeap();
        const std::size_t descriptorsBefore = openDescriptors().size();
        const std::size_t residentBefore = residentBytes();
        long listenerPeak = 0;
        long opened = 0;
        const double seconds = secondsOf([&] {
            testing::KeylessFlood flood(*phones.store.listeningPort(),
                                        {.addresses = 40, .connections = 25, .lasting = std::chrono::seconds(600),
                                         .openedAtMost = floodConnections});
            while (flood.isFlooding()) {
                testing::processEventsFor(100);
                listenerPeak = std::max(listenerPeak, listenerDescriptors(*phones.store.listeningPort()));
            }
            opened = flood.opened();
        });
        testing::processEventsFor(1000);  // the listener sees the flood's last connections end
        trimHeap();
        state.SetIterationTime(seconds);
        state.counters["flood_connections_opened"] = static_cast<double>(opened);
        state.counters["flood_seconds"] = seconds;
        state.counters["descriptors_before"] = static_cast<double>(descriptorsBefore);
        // Goal: as before.
        state.counters["descriptors_after"] = static_cast<double>(openDescriptors().size());
        // Goal: bounded by the listener's places, whatever the flood.
        state.counters["listener_descriptors_most"] = static_cast<double>(listenerPeak);
        state.counters["rss_before_mb"] = static_cast<double>(residentBefore) / (1 << 20);
        // Goal: flat.
        state.counters["rss_after_mb"] = static_cast<double>(residentBytes()) / (1 << 20);
    }
}

BENCHMARK(hundredThousandConnections)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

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
