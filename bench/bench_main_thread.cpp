// How long the window's thread is held while large work runs: a stall probe (a 1 ms timer on the main
// thread) records the longest gap of the event loop from the start of each piece of work until its
// result is applied. Each ratio is that longest stall over the whole work's time (the main thread's
// share); the stall itself is printed beside it in milliseconds for reading, and beside that the
// longest single event the main thread handled meanwhile (`event_ms_`), which tells the program's own
// work from the time the machine did not run the thread.
//
// first_visit_<page>: the first visit of the Today, Stats and Devices pages over five years of phone
// history in the program's window (OpenGL through llvmpipe in an Xvfb of the benchmark's own), from the
// click until a drawn frame shows all the page's figures; its stall ratio's goal is at most 0.05 and
// its stall's under 50 ms. As on the program's first start, the caches of compiled shaders (Mesa's and
// Qt's) start empty: every material's first use compiles its shaders on the render thread, for
// hundreds of milliseconds under llvmpipe, which a cache kept from an earlier run would hide.
#include "artwork/ArtworkDownloads.h"
#include "artwork/HeadphoneArtworkStore.h"
#include "artwork/support/TestImageServer.h"
#include "link/MacPhoneHistoryStore.h"
#include "link/support/LinkFakes.h"
#include "link/support/ListeningPhoneStore.h"
#include "models/MacOutputPatch.h"
#include "platform/Clock.h"
#include "platform/EventHub.h"
#include "platform/LanguagePreferences.h"
#include "platform/StallProbe.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/update/FeedUpdater.h"
#include "platform/update/UpdateUserDriver.h"
#include "platform/defaults/UserDefaultsOutsideReader.h"
#include "pages/DevicesView.h"
#include "pages/MacMonthlyListeningCalendar.h"
#include "pages/StatsView.h"
#include "pages/TodayView.h"
#include "shell/AppState.h"
#include "shell/DevicesPageFactory.h"
#include "shell/MacWindowModel.h"
#include "shell/MainWindow.h"
#include "shell/PreviewFlow.h"
#include "shell/PreviewPresentation.h"
#include "shell/PreviewSources.h"
#include "shell/settings/MacSettingsPage.h"
#include "shell/StatsPageFactory.h"
#include "shell/StoresAtTheEnd.h"
#include "shell/TodayPageFactory.h"
#include "store/MacHeadphoneStore.h"
#include "support/BenchDisplay.h"
#include "support/BenchSupport.h"
#include "support/FiveYearPreview.h"
#include "support/LargestCatalog.h"
#include "update/support/UpdateTestSupport.h"
#include "support/QuickItems.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace hushtally::bench {
namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

// Times every event the main thread handles, outermost dispatch only. A stall with no long event
// behind it is the machine's (the thread not scheduled, a page fault waiting), not the program's.
class TimedApplication final : public QGuiApplication {
public:
    using QGuiApplication::QGuiApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_ > 0 || QThread::currentThread() != thread()) return QGuiApplication::notify(receiver, event);
        ++depth_;
        QElapsedTimer timer;
        timer.start();
        const bool handled = QGuiApplication::notify(receiver, event);
        longestEventMs_ = std::max(longestEventMs_, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        --depth_;
        return handled;
    }
    static double takeLongestEventMs() {
        auto* application = static_cast<TimedApplication*>(instance());
        return std::exchange(application->longestEventMs_, 0.0);
    }

private:
    int depth_ = 0;
    double longestEventMs_ = 0;
};

// The longest stall and the whole time of one piece of work: `start` runs on the main thread, then
// the event loop turns until `done` holds.
struct Stall {
    double stallMs = 0;
    double wholeMs = 0;
    double startMs = 0;  // the part that ran inside the call on the main thread
    double longestEventMs = 0;  // the longest single event the main thread handled meanwhile
    double ratio() const { return wholeMs > 0 ? stallMs / wholeMs : 0; }
};

Stall measured(const std::function<void()>& start, const std::function<bool()>& done) {
    StallProbe probe;
    QElapsedTimer whole;
    TimedApplication::takeLongestEventMs();
    probe.start();
    whole.start();
    start();
    const double startMs = static_cast<double>(whole.nsecsElapsed()) / 1e6;
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double wholeMs = static_cast<double>(whole.nsecsElapsed()) / 1e6;
    return {Milliseconds(probe.stop()).count(), wholeMs, startMs, TimedApplication::takeLongestEventMs()};
}

void report(benchmark::State& state, const std::string& name, const Stall& stall) {
    state.counters["stall_ratio_" + name] = stall.ratio();
    state.counters["stall_ms_" + name] = stall.stallMs;
    state.counters["whole_ms_" + name] = stall.wholeMs;
    state.counters["call_ms_" + name] = stall.startMs;
    state.counters["event_ms_" + name] = stall.longestEventMs;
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

// A defaults file in `folder`; none, and the benchmark skipped, when it does not open.
std::unique_ptr<UserDefaults> openDefaults(benchmark::State& state, const QTemporaryDir& folder) {
    auto defaults = UserDefaults::open(folder.filePath("defaults.sqlite"));
    if (!defaults) {
        state.SkipWithError("the defaults file did not open");
        return nullptr;
    }
    return std::move(*defaults);
}

// The same holding the million-entry journal (its text `jsonBytes` long); `renamedKey` as there.
std::unique_ptr<UserDefaults> defaultsWithMillionEntryJournal(benchmark::State& state, const QTemporaryDir& folder,
                                                              std::string& renamedKey, std::size_t& jsonBytes) {
    auto defaults = openDefaults(state, folder);
    if (!defaults) return nullptr;
    const std::string stored = *Json::encode(millionEntryJournal(renamedKey));
    jsonBytes = stored.size();
    if (!defaults->set(MacHeadphoneStore::journalKey, DefaultsValue(Bytes(stored.begin(), stored.end())))) {
        state.SkipWithError("the journal was not stored");
        return nullptr;
    }
    return defaults;
}

// Creating the headphone store over a stored journal of a million entries, then changing one name.
void journal(benchmark::State& state) {
    QTemporaryDir folder;
    PreviewHeadphone renamed;
    std::size_t jsonBytes = 0;
    const auto defaults = defaultsWithMillionEntryJournal(state, folder, renamed.id, jsonBytes);
    if (!defaults) return;
    renamed.modelName = "AirPods Pro 3";
    EventHub events;
    for (auto _ : state) {
        std::unique_ptr<MacHeadphoneStore> store;
        const Stall creation = measured(
            [&] { store = std::make_unique<MacHeadphoneStore>(*defaults, events, Clock::deviceSync(), "UTC"); },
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

// The settings the window reads while the writer thread stores a journal of a million entries: the
// language lookup behind every translated text, timed one read at a time on the main thread from the
// save's start until it is stored. The ratio is the longest read over the whole save (goal ≤ 0.05),
// and the longest read itself stays under a frame.
void settingsDuringSave(benchmark::State& state) {
    QTemporaryDir folder;
    PreviewHeadphone renamed;
    std::size_t jsonBytes = 0;
    const auto defaults = defaultsWithMillionEntryJournal(state, folder, renamed.id, jsonBytes);
    if (!defaults) return;
    if (!defaults->set(LanguagePreferences::storageKey, "en")) {
        state.SkipWithError("the language was not stored");
        return;
    }
    renamed.modelName = "AirPods Pro 3";
    EventHub events;
    const LanguagePreferences language(*defaults, nullptr, events, SystemLocale{});
    for (auto _ : state) {
        MacHeadphoneStore store(*defaults, events, Clock::deviceSync(), "UTC");
        (void)store.journal();
        QElapsedTimer whole;
        whole.start();
        if (!store.setPreferences(HeadphonePreferences{.displayName = "Studio"}, renamed, std::nullopt)) {
            state.SkipWithError("the change was not stored");
            return;
        }
        double longestReadMs = 0;
        std::int64_t reads = 0;
        while (store.isStoring()) {
            QElapsedTimer read;
            read.start();
            if (language.effectiveLanguageCode() != "en") state.SkipWithError("the language read went wrong");
            longestReadMs = std::max(longestReadMs, static_cast<double>(read.nsecsElapsed()) / 1e6);
            ++reads;
            QThread::usleep(200);
        }
        const double saveMs = static_cast<double>(whole.nsecsElapsed()) / 1e6;
        state.counters["settings_read_ratio_to_save_1m"] = saveMs > 0 ? longestReadMs / saveMs : 0;
        state.counters["settings_read_ms_1m"] = longestReadMs;
        state.counters["settings_save_ms_1m"] = saveMs;
        state.counters["settings_reads_1m"] = static_cast<double>(reads);
        state.SetIterationTime(saveMs / 1000);
    }
}

// The window's small settings calls, as the settings page and the language picker make them, while
// something else uses the defaults file. Each call is timed alone on the window's thread.
class SettingsCalls {
public:
    explicit SettingsCalls(UserDefaults& defaults)
        : language_(defaults, nullptr, events_, SystemLocale{}),
          page_(MacSettingsPage::Services{.defaults = defaults,
                                          .app = app_,
                                          .selectLanguage = [this](AppLanguage language) { (void)language_.setLanguage(language); }},
                MacSettingsPage::Cards{}) {}

    // One call: the language and the aura's switch, in turn.
    void makeOne() {
        const long switchesBefore = voluntarySwitches();
        QElapsedTimer call;
        call.start();
        if (calls_.size() % 2 == 0) {
            page_.selectLanguage(calls_.size() % 4 == 0 ? 1 : 2);
        } else {
            page_.setAnimatesAura(calls_.size() % 4 == 1);
        }
        calls_.push_back(static_cast<double>(call.nsecsElapsed()) / 1e6);
        if (voluntarySwitches() != switchesBefore) ++waited_;
    }

    double longestMs() const { return calls_.empty() ? 0 : *std::ranges::max_element(calls_); }
    double medianMs() const {
        if (calls_.empty()) return 0;
        std::vector<double> sorted = calls_;
        std::ranges::sort(sorted);
        return sorted[sorted.size() / 2];
    }
    std::size_t count() const { return calls_.size(); }
    // The calls during which the thread gave up the processor to wait for something (a lock, a sleep):
    // what is left of the longest call beyond those is the machine not running the thread.
    int waited() const { return waited_; }

private:
    static long voluntarySwitches() {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    }

    EventHub events_;
    AppState app_{AppLanguage::simplifiedChinese};
    LanguagePreferences language_;
    MacSettingsPage page_;
    std::vector<double> calls_;
    int waited_ = 0;
};

double logMiB(const QTemporaryDir& folder) {
    return static_cast<double>(QFileInfo(folder.filePath("defaults.sqlite-wal")).size()) / (1 << 20);
}

// Turns the window's event loop for `milliseconds`.
void turnEventLoop(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Settings changed on the window's thread, one every few milliseconds, while the journal writer's
// thread saves 32 MB journals back to back: the longest call (goal ≤ 8 ms) and the median, and the log
// a second after the last save (goal ≤ 64 MiB; no other program reads the file).
void settingsDuringJournalSaves(benchmark::State& state) {
    QTemporaryDir folder;
    const auto defaults = openDefaults(state, folder);
    if (!defaults) return;
    constexpr int saves = 10;
    for (auto _ : state) {
        SettingsCalls calls(*defaults);
        std::atomic<bool> saving = true;
        std::atomic<bool> saved = true;
        QElapsedTimer whole;
        whole.start();
        std::thread journal([&] {
            for (int round = 0; round < saves; ++round) {
                const std::string text(std::size_t{32} << 20, static_cast<char>('a' + round));
                saved = saved && defaults->setData(MacHeadphoneStore::journalKey, text).has_value();
            }
            saving = false;
        });
        while (saving) {
            calls.makeOne();
            turnEventLoop(5);
        }
        journal.join();
        const double burstMs = static_cast<double>(whole.nsecsElapsed()) / 1e6;
        if (!saved) state.SkipWithError("a journal was not stored");
        turnEventLoop(1000);
        state.counters["settings_call_ms_journal_saves"] = calls.longestMs();
        state.counters["settings_call_median_ms_journal_saves"] = calls.medianMs();
        state.counters["settings_calls_journal_saves"] = static_cast<double>(calls.count());
        state.counters["settings_calls_waiting_journal_saves"] = calls.waited();
        state.counters["log_mib_1s_after_journal_saves"] = logMiB(folder);
        state.SetIterationTime(burstMs / 1000);
    }
}

// Settings changed on the window's thread after one 70 MB write, while another program (the `sqlite3`
// shell) keeps to a read transaction it began before that write, so that the log can be neither copied
// back nor started over: the longest call (goal ≤ 8 ms), the log meanwhile, and how long after that
// reader lets go the log is empty.
void settingsBesideAnOutsideReader(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir folder;
        const auto defaults = openDefaults(state, folder);
        if (!defaults) return;
        SettingsCalls calls(*defaults);
        calls.makeOne();
        defaults->waitUntilWritten();
        testing::OutsideReader reader;
        if (!reader.begin(folder.filePath("defaults.sqlite"))) {
            state.SkipWithError("the sqlite3 shell did not begin its read");
            return;
        }
        bool stored = false;
        std::thread([&] { stored = defaults->setData("large", std::string(std::size_t{70} << 20, 'x')).has_value(); }).join();
        if (!stored) state.SkipWithError("the large value was not stored");
        for (int call = 0; call < 6; ++call) {
            calls.makeOne();
            turnEventLoop(50);
        }
        defaults->waitUntilWritten();
        state.counters["log_mib_beside_outside_reader"] = logMiB(folder);
        if (!reader.end()) state.SkipWithError("the sqlite3 shell did not end its read");
        QElapsedTimer emptied;
        emptied.start();
        while (logMiB(folder) > 0 && emptied.elapsed() < 10000) turnEventLoop(5);
        state.counters["settings_call_ms_outside_reader"] = calls.longestMs();
        state.counters["settings_calls_waiting_outside_reader"] = calls.waited();
        state.counters["log_emptied_ms_after_outside_reader"] = static_cast<double>(emptied.elapsed());
        state.SetIterationTime(calls.longestMs() / 1000);
    }
}

// This benchmark started once more, as another program beside the one measured (see main).
// True once it printed `word`.
bool startedAsOtherProgram(QProcess& process, const QStringList& arguments, const QString& word) {
    process.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--as-other-program")} + arguments);
    QByteArray output;
    while (!output.contains(word.toUtf8())) {
        if (!process.waitForReadyRead(20000)) return false;
        output += process.readAllStandardOutput();
    }
    return true;
}

// The largest size a file reaches, looked at every millisecond on a thread of its own.
class LargestSize {
public:
    explicit LargestSize(const QString& path)
        : path_(QFile::encodeName(path)), thread_([this](const std::stop_token& stop) {
              while (!stop.stop_requested()) {
                  struct stat status {};
                  if (::stat(path_.constData(), &status) == 0) largest_ = std::max<qint64>(largest_, status.st_size);
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    double mib() const { return static_cast<double>(largest_.load()) / (1 << 20); }

private:
    QByteArray path_;
    std::atomic<qint64> largest_ = 0;
    std::jthread thread_;
};

// How another program reads the defaults file.
enum class OutsideReading {
    readOnlyStore,    // short transactions through a read-only store, as the widget host reads
    plainSelects,     // a `sqlite3` shell's plain SELECTs, one after the other
    heldTransaction,  // a `sqlite3` shell keeping to a read transaction, as a backup does
};

const char* nameOf(OutsideReading reading) {
    switch (reading) {
        case OutsideReading::readOnlyStore: return "read_only_store";
        case OutsideReading::plainSelects: return "plain_selects";
        case OutsideReading::heldTransaction: return "held_read";
    }
    return "";
}

// Another program reading the file in one of those ways, from when it is made until it is destroyed.
class OutsideReaders {
public:
    [[nodiscard]] bool start(OutsideReading reading, const QString& path, const std::string& key) {
        switch (reading) {
            case OutsideReading::readOnlyStore:
                return startedAsOtherProgram(readOnly_, {QStringLiteral("read"), path, QString::fromStdString(key)},
                                             QStringLiteral("reading"));
            case OutsideReading::plainSelects: return selecting_.start(path);
            case OutsideReading::heldTransaction: return holding_.emplace().begin(path);
        }
        return false;
    }
    // Ends a held transaction (killing the shell should it not end well); the others read on.
    [[nodiscard]] bool letGo() {
        const bool ended = holding_ && holding_->end();
        holding_.reset();
        return ended;
    }
    ~OutsideReaders() {
        readOnly_.kill();
        readOnly_.waitForFinished(10000);
    }

private:
    QProcess readOnly_;
    testing::SelectingReader selecting_;
    std::optional<testing::OutsideReader> holding_;
};

// Back-to-back 32 MB journal saves from the journal's thread while another program reads the file, and
// settings changed on the window's thread meanwhile. Beside readers that come and go: the log's
// largest size (goal: within its 64 MiB bound and one journal) and its size a second after the last
// save (goal: 0). Beside one that keeps to a read transaction: its largest size (goal: within 128 MiB,
// where the saves wait until that reader lets go, which it does once they have waited a second and a
// half), and the saves stored until then. The longest settings call in all cases (goal ≤ 8 ms: the
// window never waits for the log).
void logBesideReaders(benchmark::State& state) {
    const auto reading = static_cast<OutsideReading>(state.range(0));
    const std::string name = nameOf(reading);
    constexpr int saves = 12;
    const auto journal = [](int round) { return std::string(std::size_t{32} << 20, static_cast<char>('a' + round)); };
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString path = folder.filePath("defaults.sqlite");
        const auto defaults = openDefaults(state, folder);
        if (!defaults) return;
        SettingsCalls calls(*defaults);
        calls.makeOne();
        if (!defaults->setData(MacHeadphoneStore::journalKey, journal(0))) state.SkipWithError("the journal was not stored");
        defaults->waitUntilWritten();
        OutsideReaders reader;
        if (!reader.start(reading, path, MacHeadphoneStore::journalKey)) {
            state.SkipWithError("the other program did not begin to read");
            return;
        }
        const LargestSize largest(path + "-wal");
        std::atomic<int> saved = 0;
        std::atomic<bool> failed = false;
        QElapsedTimer whole;
        whole.start();
        std::thread saving([&] {
            for (int round = 1; round <= saves; ++round) {
                if (!defaults->setData(MacHeadphoneStore::journalKey, journal(round))) failed = true;
                ++saved;
            }
        });
        bool held = reading == OutsideReading::heldTransaction;
        int savedWhileHeld = 0;
        QElapsedTimer still;
        still.start();
        for (int last = 0; saved < saves;) {
            calls.makeOne();
            turnEventLoop(5);
            if (saved != last) {
                last = saved;
                still.restart();
            } else if (held && still.elapsed() > 1500) {
                savedWhileHeld = saved;
                held = false;
                if (!reader.letGo()) state.SkipWithError("the sqlite3 shell did not end its read");
            }
        }
        saving.join();
        const double burstMs = static_cast<double>(whole.nsecsElapsed()) / 1e6;
        if (failed) state.SkipWithError("a journal was not stored");
        turnEventLoop(1000);
        state.counters["log_mib_largest_" + name] = largest.mib();
        state.counters["log_mib_1s_after_" + name] = logMiB(folder);
        state.counters["settings_call_ms_" + name] = calls.longestMs();
        if (reading == OutsideReading::heldTransaction) {
            state.counters["saves_stored_while_held"] = held ? saves : savedWhileHeld;
        }
        state.SetIterationTime(burstMs / 1000);
    }
}

// Drops the file's pages from the system's cache, written out first, as a start after a reboot finds
// them. Only this file's pages: the rest of the machine keeps its cache.
void dropFromCache(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fdatasync(descriptor);
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
    ::close(descriptor);
}

// How much of the file the system's cache holds.
double cachedMiB(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return 0;
    struct stat status {};
    double cached = 0;
    if (::fstat(descriptor, &status) == 0 && status.st_size > 0) {
        const auto size = static_cast<std::size_t>(status.st_size);
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor, 0);
        if (mapped != MAP_FAILED) {
            const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
            std::vector<unsigned char> resident((size + page - 1) / page);
            if (::mincore(mapped, size, resident.data()) == 0) {
                cached = static_cast<double>(std::ranges::count_if(resident, [](unsigned char bits) { return bits & 1; }) * page) /
                         (1 << 20);
            }
            ::munmap(mapped, size);
        }
    }
    ::close(descriptor);
    return cached;
}

// The window's thread opening the store at the start and reading the language, its files out of the
// system's cache, in milliseconds.
double coldOpenMs(benchmark::State& state, const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) dropFromCache(path + suffix);
    QElapsedTimer opening;
    opening.start();
    auto defaults = UserDefaults::open(path);
    if (!defaults || (*defaults)->stringValue(LanguagePreferences::storageKey) != "en") {
        state.SkipWithError("the store did not open after the kill");
    }
    return static_cast<double>(opening.nsecsElapsed()) / 1e6;
}

// The program killed while it saved 8 MB journals back to back beside another program that keeps to
// a read transaction on the file (the saves wait where the log would pass its 128 MiB bound), and the
// other program gone too: the log the kill left, how much of it the system's cache held when the next
// start opened the store (0: the start reads it from the disk), and the window thread's time to open
// the store and read the language then (goal ≤ 300 ms), the longest of three rounds. Beside it, the
// same open of a store closed as it should be.
void openAfterAKill(benchmark::State& state) {
    for (auto _ : state) {
        double longestMs = 0;
        double leftMiB = 0;
        double cached = 0;
        double closedMs = 0;
        for (int round = 0; round < 3; ++round) {
            QTemporaryDir folder;
            const QString path = folder.filePath("defaults.sqlite");
            {
                const auto defaults = openDefaults(state, folder);
                if (!defaults || !defaults->set(LanguagePreferences::storageKey, "en")) return;
            }
            closedMs = std::max(closedMs, coldOpenMs(state, path));
            {
                testing::OutsideReader reader;
                if (!reader.begin(path)) {
                    state.SkipWithError("the sqlite3 shell did not begin its read");
                    return;
                }
                QProcess writer;
                if (!startedAsOtherProgram(writer, {QStringLiteral("write"), path, QStringLiteral("8"), QStringLiteral("48")},
                                           QStringLiteral("stored 1\n"))) {
                    state.SkipWithError("the writer did not begin");
                    return;
                }
                // Killed once it has stored nothing for a second (it waits), or after its last save.
                while (writer.waitForReadyRead(1000)) (void)writer.readAllStandardOutput();
                writer.kill();
                writer.waitForFinished(10000);
                // The reader is killed too: ending well, the last program to close the file would copy
                // the log into it.
            }
            leftMiB = std::max(leftMiB, logMiB(folder));
            for (const char* suffix : {"", "-wal", "-shm"}) dropFromCache(path + suffix);
            cached = std::max(cached, cachedMiB(path + "-wal"));
            longestMs = std::max(longestMs, coldOpenMs(state, path));
        }
        state.counters["log_mib_left_by_kill"] = leftMiB;
        state.counters["log_mib_cached_at_open"] = cached;
        state.counters["open_ms_after_kill"] = longestMs;
        state.counters["open_ms_after_close"] = closedMs;
        state.SetIterationTime(longestMs / 1000);
    }
}

// A photo with its original, as large as the editor takes them (incompressible, as PNG data is).
DeviceArtwork largePhoto(std::mt19937_64& random) {
    constexpr std::size_t bytes = 2500 * 1024;
    Bytes cutOut(bytes);
    Bytes original(bytes);
    for (auto* picture : {&cutOut, &original}) {
        for (std::size_t at = 0; at + 8 <= picture->size(); at += 8) {
            const std::uint64_t word = random();
            std::memcpy(picture->data() + at, &word, 8);
        }
    }
    return DeviceArtwork{std::move(cutOut), std::move(original), true, 1};
}

// Saving a photo for the tenth of ten headphones that have their own photos: a journal of ten entries
// and some ninety megabytes. `call_ms_photo_10` is the time inside the call on the window's thread
// (goal: under a frame), the stall ratio its share of the whole save.
void photoSave(benchmark::State& state) {
    QTemporaryDir folder;
    const auto defaults = openDefaults(state, folder);
    if (!defaults) return;
    EventHub events;
    std::mt19937_64 random(7);
    std::vector<PreviewHeadphone> headphones(10);
    {
        MacHeadphoneStore store(*defaults, events, Clock::deviceSync(), "UTC");
        for (std::size_t i = 0; i + 1 < headphones.size(); ++i) {
            headphones[i].id = HeadphoneDevice::appDeviceKey(uuid(random));
            headphones[i].modelName = "AirPods Max";
            if (!store.setPreferences(HeadphonePreferences{.customArtwork = largePhoto(random)}, headphones[i],
                                      std::nullopt)) {
                state.SkipWithError("a photo was not stored");
                return;
            }
        }
        if (!store.waitUntilStored()) state.SkipWithError("the photos were not stored");
    }
    headphones.back().id = HeadphoneDevice::appDeviceKey(uuid(random));
    headphones.back().modelName = "AirPods Max";
    const DeviceArtwork photo = largePhoto(random);
    for (auto _ : state) {
        MacHeadphoneStore store(*defaults, events, Clock::deviceSync(), "UTC");
        (void)store.journal();
        std::expected<void, StoreError> saved;
        const Stall save = measured(
            [&] { saved = store.setPreferences(HeadphonePreferences{.customArtwork = photo}, headphones.back(), std::nullopt); },
            [&] { return !store.isStoring(); });
        if (!saved) state.SkipWithError("the photo was not stored");
        report(state, "photo_10", save);
        state.counters["photo_journal_bytes"] =
            static_cast<double>(defaults->dataValue(MacHeadphoneStore::journalKey).value_or(Bytes{}).size());
        state.SetIterationTime(save.wholeMs / 1000);
    }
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

// A quit beside another program that keeps a read transaction on the file for good (a `sqlite3`
// shell left open): a journal of about 32 MB (a few photos) saved six times fills the log to its 128 MiB
// bound, where the journal's writer waits for that reader, and a setting waits behind it. The quit as
// the program makes it (the end begins, then the headphone store and the settings go), and the save as
// the display goes (nothing destroyed): `quit_ms_held_read_log_at_bound` and
// `display_lost_save_ms_held_read_log_at_bound` from the end's beginning until everything queued is
// stored (goal: well within the 10 s a session manager or the display's end gives; before the end let
// the writes pass the bound, the quit waited for as long as the read lasted), and the log's size then.
void quitBesideAHeldRead(benchmark::State& state) {
    std::mt19937_64 random(11);
    const DeviceArtwork photo = [&random] {
        DeviceArtwork large = largePhoto(random);
        for (int more = 0; more < 4; ++more) {
            const DeviceArtwork part = largePhoto(random);
            large.png.insert(large.png.end(), part.png.begin(), part.png.end());
            large.originalPNG->insert(large.originalPNG->end(), part.originalPNG->begin(), part.originalPNG->end());
        }
        return large;
    }();
    const PreviewHeadphone headphone{.id = "hushtally-headphone:A", .modelName = "AirPods Max"};
    for (auto _ : state) {
        for (const bool quit : {true, false}) {
            QTemporaryDir folder;
            const QString path = folder.filePath("defaults.sqlite");
            auto defaults = openDefaults(state, folder);
            if (!defaults) return;
            EventHub events;
            auto store = std::make_unique<MacHeadphoneStore>(*defaults, events, Clock::deviceSync(), "UTC");
            if (!store->setPreferences({.displayName = "0", .customArtwork = photo}, headphone, std::nullopt) ||
                !store->waitUntilStored()) {
                state.SkipWithError("the photo was not stored");
                return;
            }
            testing::OutsideReader reader;
            if (!reader.begin(path)) {
                state.SkipWithError("the sqlite3 shell did not begin its read");
                return;
            }
            for (int save = 1; save <= 6; ++save) {
                if (!store->setPreferences({.displayName = std::to_string(save), .customArtwork = photo}, headphone,
                                           std::nullopt)) {
                    state.SkipWithError("a save was refused");
                }
                turnEventLoop(100);
            }
            (void)defaults->set(LanguagePreferences::storageKey, "fr");
            // The log's size settles where the writer waits.
            for (qint64 last = -1; QFileInfo(path + "-wal").size() != last;) {
                last = QFileInfo(path + "-wal").size();
                turnEventLoop(1000);
            }
            const double atBoundMiB = logMiB(folder);
            StoresAtTheEnd ends(*defaults, nullptr);
            QElapsedTimer ending;
            ending.start();
            if (quit) {
                ends.begin();
                store.reset();
                defaults.reset();
            } else if (!ends.storeWhatIsQueued(store.get(), std::chrono::seconds(60))) {
                state.SkipWithError("the display's save did not finish");
            }
            const double endMs = static_cast<double>(ending.nsecsElapsed()) / 1e6;
            const std::string name = quit ? "quit" : "display_lost_save";
            state.counters[name + "_ms_held_read_log_at_bound"] = endMs;
            state.counters[name + "_log_mib_at_bound"] = atBoundMiB;
            state.counters[name + "_log_mib_after"] = logMiB(folder);
            if (quit) state.SetIterationTime(endMs / 1000);
        }
    }
}

void presentation(benchmark::State& state) {
    auto snapshot = std::make_shared<PhoneHistorySnapshot>();
    snapshot->records = syntheticHistory({.records = 1000000});
    PhoneSources sources(snapshot);
    // The program has its calendars' data loaded long before its first presentation; ICU's first use
    // (reading its data) is not the flow's work.
    (void)sources.calendar();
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

// Serves from a thread of its own, so that its TLS work is not the window's.
class ServerThread {
public:
    ServerThread() {
        thread_.start();
        context_.moveToThread(&thread_);
        onServerThread([&] { server_ = std::make_unique<testing::TestImageServer>(testing::TestCertificates::make()); });
    }
    ~ServerThread() {
        onServerThread([&] { server_.reset(); });
        thread_.quit();
        thread_.wait();
    }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    void route(const QByteArray& hostAndPath, testing::TestRoute route) {
        onServerThread([&] { server_->route(hostAndPath, std::move(route)); });
    }
    const testing::TestImageServer& server() const { return *server_; }

private:
    void onServerThread(const std::function<void()>& work) {
        QMetaObject::invokeMethod(&context_, work, Qt::BlockingQueuedConnection);
    }

    QThread thread_;
    QObject context_;
    std::unique_ptr<testing::TestImageServer> server_;
};

// Accepts the offer and notes how the update ended.
class AcceptingDriver final : public UpdateUserDriver {
public:
    void offerUpdate(const QString&, std::function<void(bool)> reply) override { reply(true); }
    void showUpToDate(const QString&) override { ended = "up to date"; }
    void showInstalled(const QString&) override { ended = "installed"; }
    void showFailure() override { ended = "failure"; }

    std::string ended;
};

// An update archive of about 504 MiB (the largest accepted is 512 MiB): the version, the program and
// a large payload, signed.
QByteArray largeUpdateArchive() {
    QByteArray payload(504 << 20, Qt::Uninitialized);
    std::mt19937_64 random(7);
    for (qsizetype offset = 0; offset + 8 <= payload.size(); offset += 8) {
        const std::uint64_t word = random();
        std::memcpy(payload.data() + offset, &word, 8);
    }
    return testing::tarArchive({{"version", '0', "2.0\n"},
                                {"bin/", '5', {}, {}, 0755},
                                {"bin/Hushtally", '0', "#!/bin/sh\nexit 0\n", {}, 0755},
                                {"share/", '5', {}, {}, 0755},
                                {"share/payload", '0', std::move(payload)}});
}

// A user's check that finds a 504 MiB update, downloads it from a local server, verifies its
// signature and installs it: from the click until the updater can check again.
void update(benchmark::State& state) {
    ServerThread served;
    const testing::TestSigningKey key = testing::TestSigningKey::make();
    std::size_t archiveBytes = 0;
    {
        const QByteArray archive = largeUpdateArchive();
        archiveBytes = static_cast<std::size_t>(archive.size());
        const Bytes signature = key.signature(archive);
        const std::string feed = R"({"version":"2.0","url":"https://updates.test/Hushtally.tar","length":)" +
                                 std::to_string(archive.size()) + R"(,"signature":")" + Base64::encoded(signature) +
                                 R"("})";
        served.route("updates.test/feed.json", testing::TestRoute{200, {}, QByteArray::fromStdString(feed)});
        served.route("updates.test/Hushtally.tar", testing::TestRoute{200, {}, archive});
    }
    for (auto _ : state) {
        QTemporaryDir root;
        QTemporaryDir downloads;
        auto defaults = UserDefaults::inMemory();
        AcceptingDriver driver;
        FeedUpdater updater(FeedUpdater::Services{
            .configuration = {QUrl("https://updates.test/feed.json"), key.publicKey},
            .defaults = *defaults,
            .driver = driver,
            .layout = UpdateInstallLayout{root.path()},
            .currentVersion = *UpdateVersion::parsed("1.0"),
            .downloadFolder = downloads.path() + "/Updates",
            .proxy = served.server().proxy(),
            .extraCACertificates = {served.server().certificates().authority},
        });
        updater.start();
        const Stall installed = measured([&] { updater.checkForUpdates(); },
                                         [&] { return updater.canCheckForUpdates(); });
        if (driver.ended != "installed") {
            state.SkipWithError(("the update was not installed: " + driver.ended).c_str());
            return;
        }
        report(state, "update_500m", installed);
        state.SetIterationTime(installed.wholeMs / 1000);
    }
    state.counters["update_archive_bytes"] = static_cast<double>(archiveBytes);
}

// A phone's snapshot of 950,000 records (about 63 MB, under the 64 MiB frame limit): short ids, times
// to the second and levels to a tenth of a decibel, as a long history from the phone looks.
std::string phoneSnapshotText() {
    constexpr int records = 950000;
    std::string text = R"({"version":1,"phoneID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","capturedAt":790000000,"records":[)";
    text.reserve(64 << 20);
    for (int i = 0; i < records; ++i) {
        const long start = 600000000L + i * 900L;
        if (i > 0) text += ',';
        text += R"({"id":"r)" + std::to_string(i) + R"(","start":)" + std::to_string(start) + R"(,"end":)" +
                std::to_string(start + 600) + R"(,"decibels":)" + std::to_string(60 + i % 30) + "." +
                std::to_string(i % 10) + "}";
    }
    return text + R"(],"wearEdits":[],"devices":{}})";
}

// The phone link's store receiving a phone's large snapshot over its TLS link and storing it: from
// the phone's connection until the phone has its reply and the store keeps the new snapshot. The
// phone runs on a thread of its own.
void phone(benchmark::State& state) {
    const std::string snapshot = phoneSnapshotText();
    testing::ListeningPhoneStore phones;
    MacPhoneHistoryStore& store = phones.store;
    if (!phones.listen()) {
        state.SkipWithError("the store did not listen");
        return;
    }
    for (auto _ : state) {
        std::atomic<bool> replied = false;
        std::atomic<bool> accepted = false;
        std::unique_ptr<QThread> sender;
        const Stall stored = measured(
            [&] {
                sender.reset(QThread::create([&, port = *store.listeningPort(), code = *store.pairingCode()] {
                    testing::PhoneClient phone(port, code);
                    if (phone.waitUntilSettled()) accepted = phone.exchange(snapshot).has_value();
                    replied = true;
                }));
                sender->start();
            },
            [&] {
                return replied && store.snapshot() && store.snapshot()->records.size() == 950000;
            });
        sender->wait();
        if (!accepted) {
            state.SkipWithError("the snapshot was not accepted");
            return;
        }
        report(state, "phone_950k", stored);
        state.counters["phone_snapshot_bytes"] = static_cast<double>(snapshot.size());
        state.SetIterationTime(stored.wholeMs / 1000);
    }
}

// The window over five years of phone history (500,000 records, 600 of them today), its preview
// prepared as the window prepares it, with one headphone for each device of the history.
class FiveYearSources final : public PreviewSources {
public:
    FiveYearSources() : preview_(fiveYearPreview()) {
        std::vector<PreviewHeadphone> headphones;
        std::set<std::string> keys;
        for (const ListeningRecord& record : preview_.healthRecords()) keys.insert(record.deviceKey());
        for (const std::string& key : keys) headphones.push_back(PreviewHeadphone{key, "Headphone " + key});
        preview_.setHeadphones(std::move(headphones));
    }

    const ListeningPreview& preview() const { return preview_; }

    Date clock() const override { return preview_.now(); }
    Calendar calendar() const override { return preview_.calendar(); }
    Date recorderNow() const override { return preview_.now(); }
    std::int64_t revisionSum() const override { return 1; }
    PreviewInputs inputs(Date reference) const override {
        PreviewInputs inputs;
        inputs.now = reference;
        return inputs;
    }
    std::int64_t presentationRevision() const override { return 0; }
    std::set<std::string> recordedDeviceIDs() const override { return {}; }
    ListeningPreview presentation(const ListeningPreview& prepared) const override { return prepared; }

private:
    ListeningPreview preview_;
};

using testing::findItem;
using testing::isStillLoading;

// The window as the application makes it, over the five years, opened on the settings page (which
// here has no content) so that no page is built before its visit.
class FirstVisitWindow {
public:
    FirstVisitWindow()
        : window_(
              [this] {
                  MainWindow::Parts parts;
                  parts.flow = std::make_unique<PreviewFlow>(&sources_, nullptr, &pool_,
                                                             [this](const PreviewInputs&, const CancellationPredicate&) {
                                                                 return sources_.preview();
                                                             });
                  parts.model = std::make_unique<MacWindowModel>(
                      MacWindowModel::Services{app_, *defaults_, nullptr, parts.flow.get(), false});
                  const TodayPageSources pages{*parts.model, *defaults_, events_};
                  auto today = makeTodayPage(pages);
                  auto stats = makeStatsPage(pages);
                  auto devices = makeDevicesPage(DevicesPageSources{*parts.model, *defaults_, events_});
                  today_ = today.get();
                  stats_ = stats.get();
                  devices_ = devices.get();
                  parts.todayPage = std::move(today);
                  parts.statsPage = std::move(stats);
                  parts.devicesPage = std::move(devices);
                  parts.flow->refresh();
                  return parts;
              },
              false) {
        app_.setSelection(MacSection::settings);
        window_.open(true);
        QObject::connect(window_.window(), &QQuickWindow::frameSwapped, window_.window(), [this] { ++frames_; },
                         Qt::QueuedConnection);
        while (!window_.model()->hasPreview() || frames_ < 2) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
    }

    MacWindowModel& model() { return *window_.model(); }

    // Everything the page shows is made and figured, and a frame showing it has been drawn.
    bool drawn(const QString& section) {
        if (!ready(section)) {
            readyAtFrame_.reset();
            return false;
        }
        if (!readyAtFrame_) readyAtFrame_ = frames_;
        return frames_ > *readyAtFrame_;
    }

private:
    bool ready(const QString& section) {
        QQuickItem* page = findItem(window_.window()->contentItem(), "page-" + section);
        if (!page || isStillLoading(page)) return false;
        if (section == "today") return today_->hasPreview() && findItem(page, QStringLiteral("today-footer"));
        if (section == "stats") {
            const auto* calendar = qobject_cast<const MacMonthlyListeningCalendar*>(stats_->calendar());
            return stats_->hasReport() && calendar && calendar->loadingState().isReady() &&
                   findItem(page, QStringLiteral("calendar-card"));
        }
        return devices_->historyReady() && devices_->heroState() == "report" &&
               findItem(page, QStringLiteral("device-sessions"));
    }

    std::unique_ptr<UserDefaults> defaults_ = UserDefaults::inMemory();
    AppState app_{AppLanguage::simplifiedChinese};
    EventHub events_;
    FiveYearSources sources_;
    QThreadPool pool_;
    TodayView* today_ = nullptr;
    StatsView* stats_ = nullptr;
    DevicesView* devices_ = nullptr;
    MainWindow window_;
    int frames_ = 0;
    std::optional<int> readyAtFrame_;
};

// The first visit of each page over five years of history, in the program's window drawn with
// OpenGL: from the click until the page shows all its figures in a drawn frame. The ratio is the
// longest stall of the main thread over that whole time (goal ≤ 0.05: the page is made in steps,
// none of which holds the window for long).
void firstVisits(benchmark::State& state) {
    for (auto _ : state) {
        FirstVisitWindow window;
        double whole = 0;
        for (const QString& section : {QStringLiteral("today"), QStringLiteral("stats"), QStringLiteral("devices")}) {
            const Stall visit =
                measured([&] { window.model().selectSidebar(section); }, [&] { return window.drawn(section); });
            report(state, "first_visit_" + section.toStdString(), visit);
            whole += visit.wholeMs;
        }
        state.SetIterationTime(whole / 1000);
    }
}

// Another program beside the one measured, the benchmark started once more:
//   read <store> <key>         reads the key and every key through a read-only store, each read a short
//                              transaction of its own, until killed; prints "reading" once it does
//   write <store> <mb> <n>     saves n values of <mb> MiB one after the other from a thread of its own,
//                              as the journal is saved, printing "stored <i>" after each
int runAsOtherProgram(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "read" && argc == 4) {
        auto defaults = UserDefaults::openReadOnly(QString::fromUtf8(argv[2]));
        if (!defaults) return 2;
        for (bool first = true;; first = false) {
            (void)(*defaults)->value(argv[3]);
            (void)(*defaults)->keys();
            if (first) std::printf("reading\n");
            std::fflush(stdout);
        }
    }
    if (command == "write" && argc == 5) {
        auto defaults = UserDefaults::open(QString::fromUtf8(argv[2]));
        if (!defaults) return 2;
        std::thread([&] {
            for (int round = 1; round <= std::atoi(argv[4]); ++round) {
                const std::string value(std::size_t(std::atoi(argv[3])) << 20, static_cast<char>(round));
                if (!(*defaults)->setData(MacHeadphoneStore::journalKey, value)) std::exit(1);
                std::printf("stored %d\n", round);
                std::fflush(stdout);
            }
        }).join();
        return 0;
    }
    return 64;
}

BENCHMARK(catalog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(journal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(presentation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(phone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(update)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(firstVisits)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(settingsDuringSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(photoSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(settingsDuringJournalSaves)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(settingsBesideAnOutsideReader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(logBesideReaders)
    ->Arg(static_cast<int>(OutsideReading::readOnlyStore))
    ->Arg(static_cast<int>(OutsideReading::plainSelects))
    ->Arg(static_cast<int>(OutsideReading::heldTransaction))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(quitBesideAHeldRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(openAfterAKill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace hushtally::bench

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--as-other-program") == 0) return hushtally::bench::runAsOtherProgram(argc - 1, argv + 1);
    const hushtally::bench::Display display;
    const QTemporaryDir emptyCaches;
    qputenv("XDG_CACHE_HOME", emptyCaches.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    hushtally::bench::TimedApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
