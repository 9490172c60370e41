// Checking a phone's snapshot at the size of the link's frame limit: its peak memory against the
// size of the received bytes, and its time against decoding the same records as a plain history.
// The paired phone (OpenSSL's client) sending while other machines flood the listener with
// connections that have no key, of every shape, from 300 to 5,000 connections, at places from the
// desktop's limit of open files and from the program's raise: how many tries are stored, and their
// time against tries without it, the resident size and the longest stall of the window's thread; the
// listener's descriptors and resident size over floods of 100,000 connections, and its resident size
// after a flood while one idle connection of it stays.
#include "link/FrameReader.h"
#include "link/LinkListener.h"
#include "link/MacPhoneHistoryStore.h"
#include "link/OpenFileLimit.h"
#include "link/PhoneHistorySnapshot.h"
#include "link/support/KeylessFlood.h"
#include "link/support/ListenerDescriptors.h"
#include "link/support/ListeningPhoneStore.h"
#include "link/support/OpensslPhone.h"
#include "support/BenchSupport.h"
#include "support/MainThreadGaps.h"
#include "support/PhoneHistoryFixture.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <numeric>
#include <optional>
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
    std::vector<double> seconds;  // of each try, stored or not

    double longestSeconds() const { return seconds.empty() ? 0 : std::ranges::max(seconds); }
    double medianSeconds() const {
        if (seconds.empty()) return 0;
        std::vector<double> sorted = seconds;
        std::ranges::sort(sorted);
        return sorted[sorted.size() / 2];
    }
};

// The paired phone's tries one after the other, each sending a small snapshot and waiting up to 8 s
// for its reply, as the phone gives each try; `count` of them, or until 3 in a row failed (a phone kept
// out, which the table shows as such without waiting out every try). With `newAddresses` each try
// comes from an address the listener has not seen yet (a new lease), else from 127.0.0.1.
Tries phoneTries(const MacPhoneHistoryStore& store, int count, double& capturedAt, bool newAddresses = false,
                 MainThreadGaps* gaps = nullptr) {
    static int nextAddress = 0;
    Tries tries;
    int failedInARow = 0;
    for (; tries.made < count && failedInARow < 3; ++tries.made) {
        capturedAt += 1;
        const std::string json = R"({"version":1,"phoneID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","capturedAt":)" +
                                 std::to_string(static_cast<long>(capturedAt)) +
                                 R"(,"records":[{"id":"r1","start":1000,"end":1600}],"wearEdits":[],"devices":{}})";
        const QString source = newAddresses ? QString::fromStdString(testing::KeylessFlood::address("127.1.0.1", nextAddress++)) : QString();
        tries.seconds.push_back(secondsOf([&] {
            std::optional<testing::OpensslPhone> phone;
            const auto start = [&] {
                phone.emplace(*store.listeningPort(), *store.pairingCode(), std::nullopt, QStringLiteral("127.0.0.1"), source);
            };
            gaps ? gaps->leavingOut(start) : start();
            phone->send(framed(json));
            const bool stored = phone->finish(8000) == QByteArray("\x01");
            tries.stored += stored ? 1 : 0;
            failedInARow = stored ? 0 : failedInARow + 1;
        }));
    }
    return tries;
}

// The arguments of a row, in this order: addresses, connections, what each sends (KeylessFlood::Sends
// by number: 0 nothing, 1 a client hello trickled, 2 a whole first record of a hello that then stalls,
// 3 that record and the hello's next record trickled, 4 a whole hello that stalls after the answer,
// 5 a whole hello and then a record trickled after the answer, 6 a wrong key, 7 a wrong identity, 8 a
// whole hello reset at the answer, 9 a whole hello and then a wrong second flight), the milliseconds
// between trickled bytes (0: a second), after how many the flood drops each connection (0: never),
// whether it drops by a reset, the hellos (KeylessFlood::Hello: 0 usual, 1 of 9 bytes, 2 of 16 KiB),
// over how many addresses each new connection rotates (0: none), the hard limit of open files under
// which the process raises its soft limit as the program does (0: the desktop's 1,024, not raised),
// and the phone (0 at its known address, 1 at an address the listener has not seen).
const std::vector<std::string> floodArguments = {"addresses", "connections", "sends", "every_ms", "drop_ms", "reset",
                                                 "hello",     "rotating",    "hard_limit", "phone"};

testing::KeylessFlood::Shape floodOf(const benchmark::State& state, const MacPhoneHistoryStore& store) {
    testing::KeylessFlood::Shape shape{.addresses = static_cast<int>(state.range(0)),
                                       .connections = static_cast<int>(state.range(1)),
                                       .sends = static_cast<testing::KeylessFlood::Sends>(state.range(2)),
                                       .hello = static_cast<testing::KeylessFlood::Hello>(state.range(6)),
                                       .resets = state.range(5) != 0,
                                       .rotatingOver = static_cast<int>(state.range(7)),
                                       .identity = LocalHistoryLink::identity(*LocalHistoryLink::pairingKey(*store.pairingCode())),
                                       .pace = std::chrono::milliseconds(0)};
    if (state.range(3) > 0) shape.every = std::chrono::milliseconds(state.range(3));
    if (state.range(4) > 0) shape.dropsAfter = std::chrono::milliseconds(state.range(4));
    return shape;
}

// The process's limit of open files for a row, as a desktop starts it (a soft limit of 1,024) under
// the row's hard limit (0: the one it has, not raised), raised as the program does; the soft limit
// it had, back when it ends. The process may lower its hard limit but not raise it again: rows of a
// lower one come after those of a higher.
class RowLimit {
public:
    RowLimit(benchmark::State& state, std::int64_t hard) {
        (void)::getrlimit(RLIMIT_NOFILE, &kept_);
        const rlimit limit{.rlim_cur = 1024, .rlim_max = hard > 0 ? static_cast<rlim_t>(hard) : kept_.rlim_max};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            state.SkipWithError("the hard limit of open files cannot be raised: run the row alone");
            return;
        }
        if (hard > 0) LocalHistoryLink::raiseOpenFileLimit();
    }
    ~RowLimit() {
        rlimit now{};
        (void)::getrlimit(RLIMIT_NOFILE, &now);
        const rlimit back{std::min(kept_.rlim_cur, now.rlim_max), now.rlim_max};
        (void)::setrlimit(RLIMIT_NOFILE, &back);
    }

private:
    rlimit kept_{};
};

// A row's limit of open files (see RowLimit) and a store listening under it; not `ready`, the row
// skipped with the reason, when either failed.
struct ListeningRow {
    explicit ListeningRow(benchmark::State& state) : limit(state, state.range(8)) {
        if (state.error_occurred()) return;
        ready = phones.listen();
        if (!ready) state.SkipWithError("the store did not listen");
    }

    RowLimit limit;
    testing::ListeningPhoneStore phones;
    bool ready = false;
};

// The paired phone's 30 tries under a flood (see floodOf) that has run for 6 s, against 30 tries
// without it in the same run; the first try, as soon as the flood opened its connections, before the
// listener learnt which addresses fail; the resident size before the flood, at its most during it,
// and 10 s after it ended; the longest the window's thread (the listener's) went without serving its
// events meanwhile.
void phoneUnderFlood(benchmark::State& state) {
    constexpr int tries = 30;
    ListeningRow row(state);
    if (!row.ready) return;
    const bool newAddresses = state.range(9) != 0;
    MacPhoneHistoryStore& store = row.phones.store;
    const auto places = LinkListener::places();
    double capturedAt = 790000000;
    for (auto _ : state) {
        const Tries quiet = phoneTries(store, tries, capturedAt);
        trimHeap();
        testing::processEventsFor(300);
        const std::size_t before = residentBytes();
        resetPeakResident();
        MainThreadGaps gaps;
        Tries first;
        Tries flooded;
        long opened = 0;
        {
            const auto shape = floodOf(state, store);
            testing::KeylessFlood flood(*store.listeningPort(), shape);
            const double openedIn = secondsOf([&] { testing::processEventsUntil([&] { return flood.opened() >= shape.total(); }, 20000); });
            testing::processEventsFor(300);
            first = phoneTries(store, 1, capturedAt, newAddresses, &gaps);
            testing::processEventsFor(std::max(0, 6000 - static_cast<int>((openedIn + first.longestSeconds()) * 1000)));
            flooded = phoneTries(store, tries, capturedAt, newAddresses, &gaps);
            opened = flood.opened();
            gaps.leavingOut([&] { flood.stop(); });
        }
        const std::size_t most = peakResidentBytes();
        testing::processEventsFor(10000);
        const std::size_t after = residentBytes();
        state.SetIterationTime(std::accumulate(flooded.seconds.begin(), flooded.seconds.end(), 0.0));
        state.counters["places_waiting"] = static_cast<double>(places.waiting);
        state.counters["places_handshakes"] = static_cast<double>(places.handshakes);
        state.counters["stored_quiet_of_30"] = quiet.stored;
        state.counters["median_try_ms_quiet"] = quiet.medianSeconds() * 1000;
        state.counters["first_try_stored"] = first.stored;
        state.counters["first_try_ms"] = first.longestSeconds() * 1000;
        // Goal: at least 29 of 30, each within 3 s. Fewer tries made: 3 failed in a row, and the row stopped.
        state.counters["tries_made"] = flooded.made;
        state.counters["stored_of_30"] = flooded.stored;
        state.counters["median_try_ms"] = flooded.medianSeconds() * 1000;
        state.counters["longest_try_ms"] = flooded.longestSeconds() * 1000;
        state.counters["flood_connections_opened"] = static_cast<double>(opened);
        state.counters["rss_before_mb"] = static_cast<double>(before) / (1 << 20);
        // Goal: within 64 MB of the size before.
        state.counters["rss_most_mb"] = static_cast<double>(most) / (1 << 20);
        // Goal: within 8 MB of the size before, 10 s after the flood ended.
        state.counters["rss_after_mb"] = static_cast<double>(after) / (1 << 20);
        // Goal: at most 50 ms.
        state.counters["main_thread_gap_ms"] = static_cast<double>(gaps.longestMilliseconds());
    }
}

// A row of the earlier floods: the phone at its known address, places from the program's raise.
std::vector<std::int64_t> earlierRow(std::vector<std::int64_t> arguments) {
    arguments.resize(5, 0);
    arguments.insert(arguments.end(), {0, 0, 0, 20000, 0});
    return arguments;
}

// Every shape of flood at 300 connections (100 addresses of 3) and at 2,000 (1,000 of 2).
void everyShape(benchmark::internal::Benchmark* benchmark) {
    const std::vector<std::vector<std::int64_t>> shapes = {
        {0, 0, 0}, {1, 20, 0}, {2, 0, 0}, {3, 20, 0}, {3, 45, 0}, {4, 0, 0}, {5, 5, 0},
        {5, 20, 0}, {5, 45, 0}, {6, 0, 0}, {7, 0, 0}, {8, 0, 0}, {0, 0, 50}, {4, 0, 50},
    };
    for (const auto& [addresses, connections] : {std::pair{100, 3}, std::pair{1000, 2}}) {
        for (const auto& shape : shapes) benchmark->Args(earlierRow({addresses, connections, shape[0], shape[1], shape[2]}));
    }
}

// The floods of the goal: 1, 9, 39 and 100 addresses with one and two connections each, idle and
// trickling; then the other shapes measured on the listener that let the phone in only sometimes, and
// handshakes begun and stalled, which the listener cannot tell from the phone's until they stall; then
// whole first records trickled a byte every 20 or 45 ms, from 100 to 300 addresses; then every shape
// at 300 and at 2,000 connections.
void earlierFloods(benchmark::internal::Benchmark* benchmark) {
    for (const std::int64_t addresses : {1, 9, 39, 100}) {
        for (const std::int64_t connections : {1, 2}) {
            for (const std::int64_t sends : {0, 1}) benchmark->Args(earlierRow({addresses, connections, sends}));
        }
    }
    for (const auto& row : std::vector<std::vector<std::int64_t>>{{1, 8}, {1, 39}, {5, 2}, {8, 1}, {39, 2, 0, 0, 50}, {40, 25},
                                                                    {39, 2, 2}, {100, 2, 2}, {100, 2, 3, 20}, {130, 2, 3, 20},
                                                                    {300, 1, 3, 20}}) {
        benchmark->Args(earlierRow(row));
    }
    everyShape(benchmark);
}

// Whole hellos of every shape from 1, 100 and 1,000 addresses (300 to 2,000 connections), with places
// from the program's raise under hard limits of 20,000, 8,192 and 4,096 and from the desktop's limit
// of 1,024 (before the lower hard limits, which the process cannot raise again); 2,000 connections
// rotating over 60,000 addresses, and 5,000 from 1,000 addresses where the process has room for them;
// the phone at an address the listener has not seen under 300 whole hellos from one address and from
// 100, and from more addresses than places.
void wholeHellos(benchmark::internal::Benchmark* benchmark) {
    const std::vector<std::vector<std::int64_t>> shapes = {
        // sends, every_ms, drop_ms, reset, hello
        {4, 0, 0, 0, 0}, {5, 20, 0, 0, 0}, {9, 0, 0, 0, 0}, {4, 0, 450, 1, 0}, {4, 0, 0, 0, 1}, {4, 0, 0, 0, 2},
    };
    for (const std::int64_t hard : {20000, 0, 8192, 4096}) {
        for (const auto& [addresses, connections] : {std::pair{1, 300}, std::pair{100, 3}, std::pair{1000, 2}}) {
            for (const auto& shape : shapes) {
                // Whole hellos stalled or trickled every 20 ms, at 300 and 2,000 connections under the
                // highest limit, are among the earlier rows.
                const bool earlier = hard == 20000 && connections < 300 && shape[2] == 0 && (shape[0] == 4 ? shape[1] == 0 && shape[4] == 0 : shape[0] == 5);
                if (!earlier) benchmark->Args({addresses, connections, shape[0], shape[1], shape[2], shape[3], shape[4], 0, hard, 0});
            }
        }
        if (hard == 20000 || hard == 0) benchmark->Args({1000, 5, 4, 0, 0, 0, 0, 0, hard, 0});
        if (hard == 20000) {
            // A phone at a new address, under fewer addresses than places, and more.
            benchmark->Args({1000, 2, 4, 0, 0, 0, 0, 0, hard, 1});
            benchmark->Args({1000, 5, 4, 0, 0, 0, 0, 0, hard, 1});
            benchmark->Args({1000, 2, 4, 0, 0, 0, 0, 60000, hard, 1});
        }
        benchmark->Args({1000, 2, 4, 0, 0, 0, 0, 60000, hard, 0});
        if (hard == 0) {
            benchmark->Args({1, 300, 4, 0, 0, 0, 0, 0, 0, 1});
            benchmark->Args({100, 3, 4, 0, 0, 0, 0, 0, 0, 1});
            // More addresses than places: what such a flood still does to a phone at a new address.
            benchmark->Args({1000, 2, 4, 0, 0, 0, 0, 0, 0, 1});
            benchmark->Args({1000, 2, 4, 0, 0, 0, 0, 60000, 0, 1});
        }
    }
}

// The descriptors open after a row and not before it, or before and not after, with what each is open
// on: a count that differs says what differs.
void tellChanged(const std::map<int, std::string>& before, const std::map<int, std::string>& after) {
    for (const auto& [descriptor, target] : after) {
        const auto found = before.find(descriptor);
        if (found == before.end() || found->second != target) std::cerr << "descriptor kept: " << descriptor << " " << target << "\n";
    }
    for (const auto& [descriptor, target] : before) {
        const auto found = after.find(descriptor);
        if (found == after.end() || found->second != target) std::cerr << "descriptor gone: " << descriptor << " " << target << "\n";
    }
}

// The process's descriptors and the resident size before and after a flood of 100,000 connections
// (shaped as floodOf says), and the most the listener held meanwhile of each; the resident size 10 s
// after the flood ended, as the listener left it, and the longest the window's thread went without
// serving its events. Neither count holds a thread of the store's pool: each has a descriptor of its
// own (its event loop's wakeup), made when it first runs, which under load may come only after the
// store listens, and closed once it idled 30 s, which a flood of idle connections outlasts.
void hundredThousandConnections(benchmark::State& state) {
    constexpr long floodConnections = 100000;
    ListeningRow row(state);
    if (!row.ready) return;
    testing::ListeningPhoneStore& phones = row.phones;
    for (auto _ : state) {
        trimHeap();
        phones.pool.waitForDone();
        const auto descriptorsBefore = testing::openDescriptors();
        const std::size_t residentBefore = residentBytes();
        resetPeakResident();
        MainThreadGaps gaps;
        long listenerPeak = 0;
        long opened = 0;
        const double seconds = secondsOf([&] {
            auto shape = floodOf(state, phones.store);
            shape.lasting = std::chrono::seconds(600);
            shape.openedAtMost = floodConnections;
            testing::KeylessFlood flood(*phones.store.listeningPort(), shape);
            while (flood.isFlooding()) {
                testing::processEventsFor(100);
                gaps.leavingOut([&] {
                    listenerPeak = std::max(listenerPeak, testing::listenerDescriptors(*phones.store.listeningPort()));
                });
            }
            opened = flood.opened();
            gaps.leavingOut([&] { flood.stop(); });
        });
        const std::size_t residentPeak = peakResidentBytes();
        testing::processEventsFor(10000);  // the listener sees the flood's last connections end, and their deadlines pass
        state.SetIterationTime(seconds);
        state.counters["flood_connections_opened"] = static_cast<double>(opened);
        state.counters["flood_seconds"] = seconds;
        phones.pool.waitForDone();
        const auto descriptorsAfter = testing::openDescriptors();
        state.counters["descriptors_before"] = static_cast<double>(descriptorsBefore.size());
        // Goal: as before.
        state.counters["descriptors_after"] = static_cast<double>(descriptorsAfter.size());
        tellChanged(descriptorsBefore, descriptorsAfter);
        // Goal: bounded by the listener's places, whatever the flood.
        state.counters["listener_descriptors_most"] = static_cast<double>(listenerPeak);
        state.counters["rss_before_mb"] = static_cast<double>(residentBefore) / (1 << 20);
        // Goal: within 64 MB of the size before.
        state.counters["rss_most_mb"] = static_cast<double>(residentPeak) / (1 << 20);
        // Goal: within 8 MB of the size before.
        state.counters["rss_after_mb"] = static_cast<double>(residentBytes()) / (1 << 20);
        // Goal: at most 50 ms.
        state.counters["main_thread_gap_ms"] = static_cast<double>(gaps.longestMilliseconds());
    }
}

// The resident size before a flood (shaped as floodOf says) of 6 s, at its most meanwhile, and 10 s
// after it ended while one idle connection without the key is still kept open from another address
// (opened again each time the listener ends it at its deadline), as a machine that lingers after its
// flood would keep it; the longest the window's thread went without serving its events. A flood of 2 s
// of the same shape comes first, so that the size before holds what any first flood leaves in the
// process for good (its tables grown once) and the ratio tells what the idle connection keeps.
void memoryAfterAFlood(benchmark::State& state) {
    ListeningRow row(state);
    if (!row.ready) return;
    const auto port = *row.phones.store.listeningPort();
    for (auto _ : state) {
        {
            testing::KeylessFlood warmUp(port, floodOf(state, row.phones.store));
            testing::processEventsFor(2000);
            warmUp.stop();
        }
        testing::processEventsFor(3000);
        trimHeap();
        testing::processEventsFor(300);
        const std::size_t before = residentBytes();
        resetPeakResident();
        MainThreadGaps gaps;
        std::optional<testing::KeylessFlood> lingering;
        const double seconds = secondsOf([&] {
            const auto shape = floodOf(state, row.phones.store);
            testing::KeylessFlood flood(port, shape);
            testing::processEventsUntil([&] { return flood.opened() >= shape.total(); }, 20000);
            testing::processEventsFor(6000);
            gaps.leavingOut([&] {
                lingering.emplace(port, testing::KeylessFlood::Shape{.addresses = 1, .connections = 1, .firstSource = "127.3.0.1"});
            });
            testing::processEventsFor(300);
            gaps.leavingOut([&] { flood.stop(); });
        });
        const std::size_t most = peakResidentBytes();
        testing::processEventsFor(10000);
        const std::size_t after = residentBytes();
        const long lingered = lingering->opened();
        gaps.leavingOut([&] { lingering->stop(); });
        state.SetIterationTime(seconds);
        state.counters["rss_before_mb"] = static_cast<double>(before) / (1 << 20);
        state.counters["rss_most_mb"] = static_cast<double>(most) / (1 << 20);
        state.counters["rss_after_mb"] = static_cast<double>(after) / (1 << 20);
        // Goal: at most 1.1, the idle connection kept open notwithstanding.
        state.counters["rss_after_ratio_to_before"] = static_cast<double>(after) / static_cast<double>(before);
        state.counters["idle_connections_opened"] = static_cast<double>(lingered);
        // Goal: at most 50 ms.
        state.counters["main_thread_gap_ms"] = static_cast<double>(gaps.longestMilliseconds());
    }
}

// Whole hellos that stall, of 16 KiB from 1,000 addresses and of the usual size from each
// connection's next of 60,000, at places from the program's raise.
BENCHMARK(memoryAfterAFlood)
    ->ArgNames(floodArguments)
    ->Args({1000, 2, 4, 0, 0, 0, 2, 0, 20000, 0})
    ->Args({1000, 2, 4, 0, 0, 0, 0, 60000, 20000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Idle connections, more than the listener keeps; whole hellos that stall, wrong keys and second
// flights trickled a byte every 5 ms, each dropped by the flood soon after it opened so that 100,000
// come within a minute or two; whole hellos of 16 KiB dropped so, at places from the program's raise
// and from the desktop's limit.
BENCHMARK(hundredThousandConnections)
    ->ArgNames(floodArguments)
    ->Args(earlierRow({40, 25, 0, 0, 0}))
    ->Args(earlierRow({20, 250, 0, 0, 0}))
    ->Args(earlierRow({1000, 2, 4, 0, 100}))
    ->Args(earlierRow({1000, 2, 6, 0, 100}))
    ->Args(earlierRow({1000, 2, 5, 5, 200}))
    ->Args({1000, 2, 4, 0, 100, 0, 2, 0, 20000, 0})
    ->Args({1000, 2, 4, 0, 100, 0, 2, 0, 0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK(phoneUnderFlood)
    ->ArgNames(floodArguments)
    ->Apply(earlierFloods)
    ->Apply(wholeHellos)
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
