// Saving the output history: the recorder encodes and atomically replaces "mac-output.json" at most
// every 10 s while music plays, so this cost recurs for as long as the program runs. The baseline is
// writing the same bytes to a plain file, without encoding and without syncing to disk.
#include "monitoring/MacOutputHistoryFile.h"
#include "monitoring/MacOutputRecorder.h"
#include "monitoring/PulseOutputFacts.h"
#include "monitoring/PulseTestDaemon.h"
#include "platform/defaults/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <random>

namespace hushtally::bench {
namespace {

// Listenings of a few minutes on three outputs, sampled every 2 s as the recorder does.
MacOutputHistory recordedHistory(std::size_t recordCount) {
    std::mt19937_64 generator(42);
    const RandomUUID randomUUID = [&generator] { return UUID::random(generator); };
    std::uniform_int_distribution<int> samples(30, 600);
    const std::vector<MacOutputDevice> outputs{
        {"mac-output:bluez_sink.AC_80_0A_11_22_33.a2dp_sink", "AirPods Max", "AirPods Max", std::nullopt},
        {"mac-output:alsa_output.usb-Phones-00.analog-stereo", "USB Phones", std::nullopt, std::nullopt},
        {"mac-output:alsa_output.pci-0000_00_1f.3.analog-stereo", "Headphones", std::nullopt, std::nullopt},
    };
    MacOutputHistory history;
    Date t{7e8};
    while (history.records.size() < recordCount) {
        const auto& output = outputs[history.records.size() % outputs.size()];
        history.upsertDevice(output, randomUUID);
        for (int sample = samples(generator); sample > 0; --sample) {
            history.extendOrStart(output, t, randomUUID);
            t = t + 2.0;
        }
        history.extendOrStart(std::nullopt, t, randomUUID);
        t = t + 600.0;
    }
    return history;
}

void saveHistory(benchmark::State& state) {
    const auto history = recordedHistory(static_cast<std::size_t>(state.range(0)));
    QTemporaryDir folder;
    MacOutputHistoryFile file(QDir(folder.path()).filePath(QStringLiteral("Hushtally/mac-output.json")));
    if (!file.read()) {
        state.SkipWithError("cannot read the history file");
        return;
    }
    const std::string text = Json::encode(history).value();
    const QString plainPath = QDir(folder.path()).filePath(QStringLiteral("plain.json"));

    double encodeSeconds = 0;
    double saveSeconds = 0;
    double plainSeconds = 0;
    const auto timed = [](auto&& work) {
        const auto started = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    for (auto _ : state) {
        encodeSeconds += timed([&] { benchmark::DoNotOptimize(Json::encode(history)); });
        saveSeconds += timed([&] {
            if (!file.write(history)) state.SkipWithError("cannot write the history file");
        });
        plainSeconds += timed([&] {
            QFile plain(plainPath);
            if (!plain.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                plain.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
                state.SkipWithError("cannot write the plain file");
            }
        });
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["records"] = static_cast<double>(history.records.size());
    state.counters["file_bytes"] = static_cast<double>(text.size());
    state.counters["encode_ms"] = 1000 * encodeSeconds / runs;
    // Encoding plus the atomic replacement (temporary file, fsync, rename, folder fsync).
    state.counters["save_ms"] = 1000 * saveSeconds / runs;
    state.counters["plain_write_ms"] = 1000 * plainSeconds / runs;
    state.counters["save_ratio_to_plain_write"] = saveSeconds / plainSeconds;
}

BENCHMARK(saveHistory)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(10);

class NoSync final : public OutputSyncRequests {
public:
    bool isEnabled() const override { return false; }
    void scheduleSync() override {}
};

// The recorder's probe over the benchmark's own connection, so that only one is open.
class SharedConnectionProber final : public OutputProber {
public:
    explicit SharedConnectionProber(std::shared_ptr<PulseOutputFacts> facts) : facts_(std::move(facts)) {}
    OutputProbeResult probe(bool recording, const std::set<std::string>& excluded) override {
        return probeOutput(*facts_, recording, excluded);
    }

private:
    std::shared_ptr<PulseOutputFacts> facts_;
};

class NothingRemoved final : public RemovedOutputs {
public:
    bool isRemoved(const std::string&, const std::optional<std::string>&) const override { return false; }
};

// The recorder's cost while nothing plays, which is most of the day: one tick is the probe's questions
// to a real audio server (the headphone is the default output, so all three are asked) and applying the
// answer to a history of 5,000 records; every fifth tick takes the idle save path (the ten seconds are
// up, nothing changed, nothing is written). The baseline is one bare server-information round trip on
// the same connection: three of them are the floor.
void idleTick(benchmark::State& state) {
    testing::PulseTestDaemon daemon("device.description=TestPhones device.form_factor=headphone device.bus=usb");
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("mac-output.json"));
    {
        MacOutputHistoryFile file(path);
        if (!file.read() || !file.write(recordedHistory(5000))) {
            state.SkipWithError("cannot prepare the history file");
            return;
        }
    }
    auto defaults = UserDefaults::inMemory();
    NoSync sync;
    NothingRemoved removals;
    std::mt19937_64 generator(7);
    Date now{8e8};
    auto facts = std::make_shared<PulseOutputFacts>();
    QThreadPool probePool;
    MacOutputRecorder recorder(MacOutputRecorder::Services{
        *defaults, std::make_shared<SharedConnectionProber>(facts), MacOutputHistoryFile(path), MacOutputIdentities(),
        removals, sync, nullptr, [&now] { return now; }, [] { return Calendar::gregorianUTC(); },
        [&generator] { return UUID::random(generator); }, &probePool});
    recorder.start();
    // The start's own probe is done before the ticks use the connection from this thread; without an
    // event loop its answer is never applied, and no further sample starts.
    probePool.waitForDone();

    double tickSeconds = 0;
    double roundTripSeconds = 0;
    std::int64_t tick = 0;
    const auto timed = [](auto&& work) {
        const auto started = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    for (auto _ : state) {
        now = now + (++tick % 5 == 0 ? 10.0 : 2.0);
        tickSeconds += timed([&] {
            const auto result = probeOutput(*facts, true, recorder.excludedIDs());
            recorder.applySample(result, recorder.generation());
        });
        roundTripSeconds += timed([&] {
            if (!facts->serverInfoRoundTrip()) state.SkipWithError("the audio server did not answer");
        });
    }
    state.counters["records"] = static_cast<double>(recorder.records().size());
    state.counters["idle_tick_us"] = 1e6 * tickSeconds / static_cast<double>(state.iterations());
    state.counters["roundtrip_us"] = 1e6 * roundTripSeconds / static_cast<double>(state.iterations());
    state.counters["idle_tick_ratio_to_roundtrip"] = tickSeconds / roundTripSeconds;
}

BENCHMARK(idleTick)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
}  // namespace hushtally::bench

BENCHMARK_MAIN();
