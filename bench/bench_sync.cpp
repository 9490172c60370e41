// An idle sync pass over 20,000 settings (the cloud and this computer agree, nothing to upload) on a
// PostgreSQL server, against the zone read that the pass makes, in the same run. Starts its own
// cluster (scripts/postgres-test-cluster) and removes it at the end.
#include "platform/Clock.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "store/MacHeadphoneStore.h"
#include "sync/CloudContainer.h"
#include "sync/CloudRecordSchema.h"
#include "sync/DeviceCloudSync.h"

#include "support/BenchSupport.h"
#include "support/PostgresCluster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPromise>
#include <QThreadPool>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <iostream>

namespace hushtally::bench {
namespace {

constexpr int entryCount = 20000;

const PostgresCluster* cluster = nullptr;

std::string connectionString() { return cluster->connectionString(); }

// Mostly duration entries, as a computer that has recorded for a while holds them.
std::vector<DeviceSyncEntry> settings() {
    std::vector<DeviceSyncEntry> entries;
    for (int index = 0; index < entryCount; ++index) {
        char key[37];
        std::snprintf(key, sizeof key, "%08X-0000-4000-8000-%012X", index, index);
        const std::string payload = R"({"start":)" + std::to_string(788000000 + index * 60) + R"(,"end":)" +
                                    std::to_string(788000000 + index * 60 + 45) +
                                    R"(,"headphone":{"id":"AAAAAAAA-AAAA-AAAA-AAAA-AAAAAAAAAAAA","name":"Headphones"}})";
        entries.push_back(DeviceSyncEntry{DeviceSyncEntry::Field::macOutput, key, Date{788000000.0 + index * 0.001},
                                          "revision-" + std::to_string(index), Bytes(payload.begin(), payload.end())});
    }
    return entries;
}

void fill(CloudDatabase& database, const std::vector<DeviceSyncEntry>& entries) {
    database.saveZone(CloudRecordSchema::zoneID()).waitForFinished();
    constexpr std::size_t batch = 1000;
    for (std::size_t start = 0; start < entries.size(); start += batch) {
        std::vector<CloudRecord> part;
        for (std::size_t index = start; index < std::min(entries.size(), start + batch); ++index) {
            part.push_back(CloudRecordSchema::newRecord(entries[index]));
        }
        auto future = database.modifyRecords(std::move(part), {});
        future.waitForFinished();
        if (!future.result()) std::cerr << "filling failed: " << future.result().error().description << "\n";
    }
}

std::size_t readZone(CloudDatabase& database) {
    std::size_t read = 0;
    std::optional<CloudChangeToken> token;
    for (bool more = true; more;) {
        auto future = database.fetchZoneChanges(CloudRecordSchema::zoneID(), token);
        future.waitForFinished();
        auto page = future.takeResult();
        if (!page) return 0;
        read += page->changedRecords.size();
        benchmark::DoNotOptimize(page->changedRecords.data());
        token = page->changeToken;
        more = page->moreComing;
    }
    return read;
}

// Time stands still: only the passes the benchmark starts run.
class StillClock final : public SyncClock {
public:
    Date now() const override { return Date{800000000}; }
    QFuture<void> sleep(std::chrono::milliseconds) override {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        sleepers_.push_back(promise);
        return promise->future();
    }

private:
    std::vector<std::shared_ptr<QPromise<void>>> sleepers_;
};

void idlePass(benchmark::State& state) {
    const auto entries = settings();
    auto defaults = UserDefaults::inMemory();
    EventHub events;
    MacHeadphoneStore store(*defaults, events, Clock::deviceSync(), "UTC");
    auto journal = store.journal();
    for (const auto& entry : entries) journal.remote.merge(entry);
    journal.queuedOutputEnds.emplace();
    if (!store.persist(journal)) std::cerr << "the journal was not stored\n";

    StillClock clock;
    DeviceCloudSync::Platform platform;
    platform.snapshotPolicy = DeviceCloudSync::Platform::SnapshotPolicy::recoverMissingZone;
    DeviceCloudSync sync(DeviceCloudSync::Services{store, *defaults, events, clock,
                                                   [] {
                                                       return std::shared_ptr<CloudDatabase>(
                                                           CloudContainer::openPostgres(connectionString()));
                                                   }},
                         std::move(platform));
    sync.setEnabled(true);
    auto reader = CloudContainer::openPostgres(connectionString());

    const auto runPass = [&] {
        auto pass = sync.sync();
        while (sync.isSyncing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    // The pass leaves the freeing of its read to a pool thread: that ends before the read is timed,
    // so that it does not slow the read down.
    const auto settled = [] { QThreadPool::globalInstance()->waitForDone(); };
    // One untimed pass and one untimed read first, alike on both sides: each opens its connection
    // (hundreds of milliseconds, once) and prepares its statements. The figure is the steady pass a
    // running program makes every minute.
    const double firstPassSeconds = secondsOf(runPass);
    std::size_t read = 0;
    const double firstReadSeconds = secondsOf([&] { read = readZone(*reader); });

    double passSeconds = 0;
    double readSeconds = 0;
    for (auto _ : state) {
        passSeconds += secondsOf(runPass);
        settled();
        readSeconds += secondsOf([&] { read = readZone(*reader); });
    }
    if (sync.errorMessage()) std::cerr << "the pass failed: " << sync.errorMessage()->toStdString() << "\n";
    state.counters["pass_ms"] = passSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["read_ms"] = readSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["idle_pass_ratio_to_read"] = passSeconds / readSeconds;
    state.counters["first_pass_ms"] = firstPassSeconds * 1000;
    state.counters["first_read_ms"] = firstReadSeconds * 1000;
    state.counters["records"] = static_cast<double>(read);
    state.counters["pending"] = static_cast<double>(store.journal().pending.entries.size());
}

BENCHMARK(idlePass)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace hushtally::bench

int main(int argc, char** argv) {
    using namespace hushtally;
    using namespace hushtally::bench;
    QCoreApplication application(argc, argv);
    const PostgresCluster server;
    if (!server.isReady()) return 1;
    cluster = &server;
    fill(*CloudContainer::openPostgres(connectionString()), settings());
    server.execute("bench", "VACUUM ANALYZE");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
