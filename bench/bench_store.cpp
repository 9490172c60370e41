// The headphone store at the size of a long-used journal: creating the store (reading and decoding
// the journal from a real defaults file) and saving one changed name, each against encoding the same
// journal in the same run.
#include "models/MacOutputPatch.h"
#include "platform/Clock.h"
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "store/MacHeadphoneStore.h"
#include "support/BenchSupport.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

namespace hushtally::bench {
namespace {

constexpr std::size_t journalEntries = 10000;
constexpr std::size_t headphones = 50;
constexpr std::size_t artworks = 4;
constexpr std::size_t artworkBytes = 150 * 1024;

UUID uuid(std::mt19937_64& random) {
    UUID::Bytes raw{};
    for (auto& byte : raw) byte = static_cast<std::uint8_t>(random());
    return UUID(raw);
}

DeviceSyncEntry syncedEntry(DeviceSyncEntry::Field field, std::string key, double modified, std::mt19937_64& random,
                            Bytes payload) {
    return DeviceSyncEntry{field, std::move(key), Date{modified}, uuid(random).uuidString(), std::move(payload)};
}

// Names and colours of 50 headphones, four custom pictures, and listening durations of other
// computers for the rest, as a journal looks after years of syncing.
HeadphoneJournal makeJournal() {
    std::mt19937_64 random(42);
    HeadphoneJournal journal;
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < headphones; ++i) {
        keys.push_back(HeadphoneDevice::appDeviceKey(uuid(random)));
        const auto& key = keys.back();
        journal.remote.merge(syncedEntry(DeviceSyncEntry::Field::name, key, 1e8 + i, random,
                                         *journal::encodePayload("Headphones " + std::to_string(i))));
        journal.remote.merge(syncedEntry(DeviceSyncEntry::Field::color, key, 1e8 + i, random,
                                         *journal::encodePayload(AirPodsMaxColors::allCases[i % 10])));
    }
    for (std::size_t i = 0; i < artworks; ++i) {
        Bytes png(artworkBytes);
        std::ranges::generate(png, [&] { return static_cast<std::uint8_t>(random()); });
        journal.remote.merge(syncedEntry(DeviceSyncEntry::Field::artwork, keys[i], 1e8, random,
                                         *journal::encodePayload(DeviceArtwork{png, std::nullopt, true, 2})));
    }
    double start = 7e8;
    while (journal.remote.entries.size() + journal.pending.entries.size() < journalEntries) {
        const auto headphone = MacOutputPatch::Headphone{uuid(random), "Headphones", "AirPods Pro 3"};
        const MacOutputPatch patch{Date{start}, Date{start + 1800}, headphone};
        auto& state = journal.remote.entries.size() % 10 == 0 ? journal.pending : journal.remote;
        state.merge(syncedEntry(DeviceSyncEntry::Field::macOutput, uuid(random).uuidString(), start + 1800, random,
                                *journal::encodePayload(patch)));
        start += 3600;
    }
    return journal;
}

void loadAndSave(benchmark::State& state) {
    keepFreedHeapPages();
    QTemporaryDir folder;
    auto defaults = UserDefaults::open(folder.filePath("defaults.sqlite"));
    if (!defaults) {
        state.SkipWithError("the defaults file did not open");
        return;
    }
    const HeadphoneJournal journal = makeJournal();
    const std::string stored = *Json::encode(journal);
    if (!(*defaults)->set(MacHeadphoneStore::journalKey, DefaultsValue(Bytes(stored.begin(), stored.end())))) {
        state.SkipWithError("the journal was not stored");
        return;
    }
    EventHub events;
    PreviewHeadphone renamed;
    renamed.id = journal.remote.entries.begin()->second.key;
    renamed.modelName = "AirPods Pro 3";

    const auto createStore = [&] {
        return std::make_unique<MacHeadphoneStore>(**defaults, events, Clock::deviceSync(), "UTC");
    };
    // Peak memory once, from trimmed pages; the timed runs below reuse warm pages.
    trimHeap();
    const std::size_t before = residentBytes();
    resetPeakResident();
    createStore().reset();
    const double peakRatio = static_cast<double>(peakResidentBytes() - before) / static_cast<double>(stored.size());

    double bestEncode = 1e9;
    double bestLoad = 1e9;
    double bestSave = 1e9;
    double bestWrite = 1e9;
    int iteration = 0;
    for (auto _ : state) {
        std::string encoded;
        bestEncode = std::min(bestEncode, secondsOf([&] { encoded = *Json::encode(journal); }));
        benchmark::DoNotOptimize(encoded);
        // What the defaults store alone takes to keep new bytes of that size (it skips equal ones), for
        // reading the save figure.
        Bytes written(encoded.begin(), encoded.end());
        written.back() = static_cast<std::uint8_t>(iteration);
        bestWrite = std::min(bestWrite, secondsOf([&] { (void)(*defaults)->set("bench.sameSize", DefaultsValue(written)); }));

        std::unique_ptr<MacHeadphoneStore> store;
        // Until the first read: the store decodes on a worker, and the read waits for it.
        const double load = secondsOf([&] {
            store = createStore();
            (void)store->journal();
        });
        if (store->loadError() || store->journal().remote.entries.size() + store->journal().pending.entries.size() < journalEntries) {
            state.SkipWithError("the journal did not load");
            return;
        }
        bestLoad = std::min(bestLoad, load);

        HeadphonePreferences preferences;
        preferences.displayName = "Studio " + std::to_string(++iteration);
        std::expected<void, StoreError> saved;
        bestSave = std::min(bestSave, secondsOf([&] { saved = store->setPreferences(preferences, renamed, std::nullopt); }));
        if (!saved) state.SkipWithError("the change was not stored");
        state.SetIterationTime(load);
    }
    state.counters["journal_bytes"] = static_cast<double>(stored.size());
    // Creating the store over encoding the journal (goal ≤ 2.5).
    state.counters["load_ratio_to_encode"] = bestLoad / bestEncode;
    // Changing one name and storing the journal over encoding it (goal ≤ 2).
    state.counters["save_ratio_to_encode"] = bestSave / bestEncode;
    // Peak resident growth while creating the store, over the stored journal's size.
    state.counters["load_peak_ratio_to_journal"] = peakRatio;
    state.counters["encode_ms"] = bestEncode * 1000;
    state.counters["defaults_write_ms"] = bestWrite * 1000;
    // The store's own share of a save: everything but encoding and the defaults write, over encoding.
    state.counters["save_overhead_ratio_to_encode"] = (bestSave - bestEncode - bestWrite) / bestEncode;
}

BENCHMARK(loadAndSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace hushtally::bench

BENCHMARK_MAIN();
