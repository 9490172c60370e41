// How long the window's thread is held while large work runs: a stall probe (a 1 ms timer on the main
// thread) records the longest gap of the event loop from the start of each piece of work until its
// result is applied. Each ratio is that longest stall over the whole work's time (the main thread's
// share); the stall itself is printed beside it in milliseconds for reading.
#include "artwork/ArtworkDownloads.h"
#include "artwork/HeadphoneArtworkStore.h"
#include "artwork/support/TestImageServer.h"
#include "models/MacOutputPatch.h"
#include "platform/Clock.h"
#include "platform/EventHub.h"
#include "platform/StallProbe.h"
#include "platform/UserDefaults.h"
#include "shell/PreviewFlow.h"
#include "shell/PreviewPresentation.h"
#include "shell/PreviewSources.h"
#include "store/MacHeadphoneStore.h"
#include "support/BenchSupport.h"
#include "support/LargestCatalog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>

namespace hushtally::bench {
namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

// The longest stall and the whole time of one piece of work: `start` runs on the main thread, then
// the event loop turns until `done` holds.
struct Stall {
    double stallMs = 0;
    double wholeMs = 0;
    double startMs = 0;  // the part that ran inside the call on the main thread
    double ratio() const { return wholeMs > 0 ? stallMs / wholeMs : 0; }
};

Stall measured(const std::function<void()>& start, const std::function<bool()>& done) {
    StallProbe probe;
    QElapsedTimer whole;
    probe.start();
    whole.start();
    start();
    const double startMs = static_cast<double>(whole.nsecsElapsed()) / 1e6;
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double wholeMs = static_cast<double>(whole.nsecsElapsed()) / 1e6;
    return {Milliseconds(probe.stop()).count(), wholeMs, startMs};
}

void report(benchmark::State& state, const std::string& name, const Stall& stall) {
    state.counters["stall_ratio_" + name] = stall.ratio();
    state.counters["stall_ms_" + name] = stall.stallMs;
    state.counters["whole_ms_" + name] = stall.wholeMs;
    state.counters["call_ms_" + name] = stall.startMs;
}

UUID uuid(std::mt19937_64& random) {
    UUID::Bytes raw{};
    for (auto& byte : raw) byte = static_cast<std::uint8_t>(random());
    return UUID(raw);
}

// A journal of a million entries, nearly all other computers' listening durations, with the names
// of a few headphones: what years of syncing many computers leave.
HeadphoneJournal millionEntryJournal(std::string& renamedKey) {
    constexpr std::size_t entries = 1000000;
    std::mt19937_64 random(42);
    HeadphoneJournal journal;
    for (int i = 0; i < 20; ++i) {
        const std::string key = HeadphoneDevice::appDeviceKey(uuid(random));
        if (i == 0) renamedKey = key;
        journal.remote.merge(DeviceSyncEntry{DeviceSyncEntry::Field::name, key, Date{1e8 + i},
                                             uuid(random).uuidString(),
                                             journal::encodePayload("Headphones " + std::to_string(i))});
    }
    double start = 7e8;
    const auto headphone = MacOutputPatch::Headphone{uuid(random), "Headphones", "AirPods Pro 3"};
    while (journal.remote.entries.size() + journal.pending.entries.size() < entries) {
        const MacOutputPatch patch{Date{start}, Date{start + 1800}, headphone};
        auto& state = journal.remote.entries.size() % 10 == 0 ? journal.pending : journal.remote;
        state.merge(DeviceSyncEntry{DeviceSyncEntry::Field::macOutput, uuid(random).uuidString(), Date{start + 1800},
                                    uuid(random).uuidString(), journal::encodePayload(patch)});
        start += 3600;
    }
    return journal;
}

// Creating the headphone store over a stored journal of a million entries, then changing one name.
void journal(benchmark::State& state) {
    QTemporaryDir folder;
    auto defaults = UserDefaults::open(folder.filePath("defaults.sqlite"));
    if (!defaults) {
        state.SkipWithError("the defaults file did not open");
        return;
    }
    PreviewHeadphone renamed;
    std::size_t jsonBytes = 0;
    {
        const HeadphoneJournal journal = millionEntryJournal(renamed.id);
        const std::string stored = *Json::encode(journal);
        jsonBytes = stored.size();
        if (!(*defaults)->set(MacHeadphoneStore::journalKey, DefaultsValue(Bytes(stored.begin(), stored.end())))) {
            state.SkipWithError("the journal was not stored");
            return;
        }
    }
    renamed.modelName = "AirPods Pro 3";
    EventHub events;
    for (auto _ : state) {
        std::unique_ptr<MacHeadphoneStore> store;
        const Stall creation = measured(
            [&] { store = std::make_unique<MacHeadphoneStore>(**defaults, events, Clock::deviceSync(), "UTC"); },
            [&] { return store != nullptr && !store->isLoading(); });
        // The first read the window makes.
        if (store->loadError() || store->journal().remote.entries.empty()) {
            state.SkipWithError("the journal did not load");
            return;
        }
        trimHeap();
        const std::size_t before = residentBytes();
        resetPeakResident();
        std::expected<void, StoreError> saved;
        const Stall save = measured(
            [&] { saved = store->setPreferences(HeadphonePreferences{.displayName = "Studio"}, renamed, std::nullopt); },
            [&] { return !store->isStoring(); });
        const double peak = static_cast<double>(peakResidentBytes() - before) / static_cast<double>(jsonBytes);
        if (!saved) state.SkipWithError("the change was not stored");
        report(state, "journal_create_1m", creation);
        report(state, "journal_1m", save);
        // Peak resident growth while saving one change, over the journal's JSON (goal ≤ 3).
        state.counters["journal_save_peak_ratio_to_json"] = peak;
        state.SetIterationTime(save.wholeMs / 1000);
    }
    state.counters["journal_json_bytes"] = static_cast<double>(jsonBytes);
}

// The window's preview flow over a phone history of a million records: a preparation (a light one,
// so the figure shows the flow's own main-thread work) followed by its presentation, then a store
// change that presents again.
class PhoneSources final : public PreviewSources {
public:
    explicit PhoneSources(std::shared_ptr<const PhoneHistorySnapshot> snapshot) : snapshot_(std::move(snapshot)) {}

    std::int64_t presentations = 0;
    std::int64_t preferenceRevision = 0;

    Date clock() const override { return now_; }
    Calendar calendar() const override { return Calendar::gregorianUTC(); }
    Date recorderNow() const override { return now_; }
    std::int64_t revisionSum() const override { return 1; }
    PreviewInputs inputs(Date reference) const override {
        PreviewInputs inputs;
        inputs.now = reference;
        inputs.phoneRecords = SharedRecords(snapshot_, &snapshot_->records);
        return inputs;
    }
    std::int64_t presentationRevision() const override { return preferenceRevision; }
    std::set<std::string> recordedDeviceIDs() const override { return {}; }
    ListeningPreview presentation(const ListeningPreview& prepared) const override {
        ++const_cast<PhoneSources*>(this)->presentations;
        return hushtally::presentation(prepared, PresentationState{{}, {}, {}, snapshot_}, queries_);
    }

private:
    class NoQueries final : public HeadphoneQueries {
    public:
        std::map<std::string, std::string> keyAliases(const LocalOutputKeys&) const override { return {}; }
        std::set<std::string> removedKeys(const LocalOutputKeys&) const override { return {}; }
        std::vector<ListeningRecord> syncedOutputRecords(const LocalOutputKeys&, const std::set<std::string>&,
                                                         Date) const override {
            return {};
        }
        std::vector<WearEdit> wearEdits(const PhoneHistorySnapshot*, const LocalOutputKeys&) const override { return {}; }
        bool hasSyncedHeadphoneList() const override { return false; }
        std::vector<PreviewHeadphone> syncedHeadphones(const std::set<std::string>&, const DeviceNames&) const override {
            return {};
        }
        std::map<std::string, ListeningMood> syncedMoods() const override { return {}; }
        HeadphonePreferences preferences(const PreviewHeadphone&, const std::optional<std::string>&) const override {
            return {};
        }
    };

    Date now_{794836800.0};
    std::shared_ptr<const PhoneHistorySnapshot> snapshot_;
    NoQueries queries_;
};

void presentation(benchmark::State& state) {
    auto snapshot = std::make_shared<PhoneHistorySnapshot>();
    snapshot->records = syntheticHistory({.records = 1000000});
    PhoneSources sources(snapshot);
    const PreviewFlow::Prepare prepare = [](const PreviewInputs& inputs, const CancellationPredicate&) {
        return ListeningPreview(Calendar::gregorianUTC(), inputs.now, {}, inputs.phoneRecords, nullptr, nullptr, nullptr,
                                nullptr, {}, inputs.revision, false);
    };
    for (auto _ : state) {
        QThreadPool pool;
        PreviewFlow flow(&sources, nullptr, &pool, prepare);
        const auto presented = [&, before = sources.presentations] { return sources.presentations > before; };
        const Stall prepared = measured([&] { flow.refresh(); }, presented);
        const Stall changed = measured(
            [&] {
                ++sources.preferenceRevision;
                emit sources.changed();
            },
            [&, before = sources.presentations] { return sources.presentations > before; });
        report(state, "presentation_1m", prepared);
        // Presenting again is O(headphones): far below a millisecond, too short for a ratio to mean much.
        state.counters["stall_ms_presentation_change_1m"] = changed.stallMs;
        state.SetIterationTime(prepared.wholeMs / 1000);
    }
}

// A refresh that fetches the largest catalog accepted from a local server: from the call until the
// new catalog is in force.
void catalog(benchmark::State& state) {
    // The server answers from a thread of its own: its TLS work is not the window's.
    QThread serverThread;
    serverThread.start();
    QObject serverContext;
    serverContext.moveToThread(&serverThread);
    std::unique_ptr<testing::TestImageServer> served;
    const QByteArray body = QByteArray::fromStdString(largestCatalog());
    QMetaObject::invokeMethod(
        &serverContext,
        [&] {
            served = std::make_unique<testing::TestImageServer>(testing::TestCertificates::make());
            served->route("catalog.test/v1/catalog.json",
                          testing::TestRoute{200, {{"Content-Type", "application/json"}}, body});
        },
        Qt::BlockingQueuedConnection);
    const auto stopServer = qScopeGuard([&] {
        QMetaObject::invokeMethod(&serverContext, [&] { served.reset(); }, Qt::BlockingQueuedConnection);
        serverThread.quit();
        serverThread.wait();
    });
    const testing::TestImageServer& server = *served;
    ArtworkDownloadSettings settings;
    settings.proxy = server.proxy();
    settings.extraCACertificates = {server.certificates().authority};
    ArtworkDownloads downloads(std::move(settings));
    const ArtworkImageHosts hosts = ArtworkImageHosts::parse("img.example /products/\n").value();
    for (auto _ : state) {
        QTemporaryDir folder;
        HeadphoneArtworkStore store({HeadphoneArtworkCatalog::empty(), folder.path(), "https://catalog.test/v1/catalog.json",
                                     [] { return Date::fromUnixSeconds(1'800'000'000); }, &hosts},
                                    downloads);
        std::optional<bool> installed;
        const Stall refresh = measured([&] { store.refreshCatalog([&](bool done) { installed = done; }); },
                                       [&] { return installed.has_value(); });
        if (!*installed) {
            state.SkipWithError("the catalog was not installed");
            return;
        }
        report(state, "catalog", refresh);
        state.counters["catalog_products"] = static_cast<double>(store.catalog()->catalog().products.size());
        state.SetIterationTime(refresh.wholeMs / 1000);
    }
}

BENCHMARK(catalog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(journal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(presentation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace hushtally::bench

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
