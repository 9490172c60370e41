// The program's start as a user sees it, on a real X display drawn by OpenGL in software (an Xvfb of
// the benchmark's own, GLX on Mesa's llvmpipe: what a virtual machine or a remote desktop gives; without
// Xvfb the benchmark fails). Each start is a child process of this benchmark, in a home of its own; the
// figures are seconds since the child was spawned.
//
// `start` runs, in turn, a minimal Qt Quick window (`minimal_quick_window`, a program of its own beside
// this one: twenty lines of CJK text and one gradient rectangle, 1120×800: the baseline), the program in
// demo mode and the program with a five-year phone history (500,000 records) in its phone history file
// (these two are this executable with a child flag). Goals: the program's first frame within 2 × the
// minimal window's (`first_frame_ratio`, with the history); the whole Today page with the history within
// 1.3 × the demo's (`whole_page_ratio`); no stall of the window's thread over 100 ms from the first turn
// of its event loop until the first frame (`longest_stall_ms`, the longest of all starts); the first
// preview that holds the history within 1.3 × reading, decoding and preparing the same file in the same
// process afterwards (`ratio_to_floor`). Once its page is whole, the demo's window is made active and
// left alone for three seconds: `idle_active_core_percent` is the share of a core the process uses
// meanwhile (goal under 5 % where the scene is rasterized in software, as here).
// Every ratio is taken within one round (one start of each kind) and the median over the rounds is
// reported, so that a machine busy with other work weighs on both sides alike. A first round, not
// counted, fills the shader caches in the home as any earlier start of the program does; its first
// frames and stalls are reported apart (`cold_…`).
//
// Each start also reports where its first frame's time went: until the application object exists
// (loading, Qt's set-up), until the window's QML is made, until the render thread synchronises the
// first frame (showing the window, the expose, the OpenGL context), until that frame is rendered
// (materials and their shaders, glyphs) and until it is swapped (the rasterizer's work).
//
// `coldStartReadingWhenServicesStart` is the start with each history read only when its service
// starts, after the window is built, for comparison. `bench_startup --write-history PATH` writes the
// history file alone, for profiling the program.
#include "base/Cancellation.h"
#include "link/MacPhoneHistoryStore.h"
#include "link/PhoneHistorySnapshot.h"
#include "platform/AppPaths.h"
#include "preview/ListeningPreview.h"
#include "shell/MacWindowModel.h"
#include "shell/MainWindow.h"
#include "shell/SceneGraphDefaults.h"
#include "shell/ShellApplication.h"
#include "shell/StoredHistoryReads.h"
#include "support/BenchDisplay.h"
#include "support/BenchSupport.h"
#include "support/FirstFrame.h"
#include "support/FiveYearPreview.h"
#include "support/PhoneHistoryFixture.h"
#include "support/QuickItems.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace hushtally::bench {
namespace {

enum class StartKind { minimal, demo, history, historyReadLate };

// The minimal window is a program of its own, beside this one; the program's starts are this one
// with a child flag.
constexpr const char* minimalProgram = "minimal_quick_window";
constexpr std::pair<StartKind, const char*> childFlags[] = {
    {StartKind::demo, "--demo-child"},
    {StartKind::history, "--start-child"},
    {StartKind::historyReadLate, "--start-child-reading-late"},
};

const char* labelOf(StartKind kind) {
    switch (kind) {
    case StartKind::minimal: return "minimal";
    case StartKind::demo: return "demo";
    case StartKind::history: return "history";
    case StartKind::historyReadLate: return "history_read_late";
    }
    return "";
}

const char* nameOf(StartKind kind) {
    if (kind == StartKind::minimal) return minimalProgram;
    return std::find_if(std::begin(childFlags), std::end(childFlags), [kind](const auto& entry) {
        return entry.first == kind;
    })->second;
}

// Whether the Today page shows everything it has: made whole (every loader and stage done, nothing
// left to make between frames) over the preview the start waits for.
bool todayPageWhole(QQuickWindow& window, bool previewReady) {
    QQuickItem* page = testing::findItem(window.contentItem(), QStringLiteral("page-today"));
    const QQmlIncubationController* incubation = qmlEngine(window.contentItem())->incubationController();
    return previewReady && page && !testing::isStillLoading(page) && testing::allStagesOpen(page) &&
           testing::findItem(page, QStringLiteral("today-footer")) &&
           (!incubation || incubation->incubatingObjectCount() == 0);
}

void wait(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window active and left alone once its page is whole: the share of a core the process uses over
// three seconds and the frames it draws meanwhile (the aura's steps, where it moves).
void measureIdle(QQuickWindow& window, Figures& figures) {
    window.requestActivate();
    for (int tries = 0; tries < 60 && !window.isActive(); ++tries) wait(std::chrono::milliseconds(50));
    wait(std::chrono::seconds(1));
    std::atomic<int> frames = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&frames] { ++frames; }, Qt::DirectConnection);
    const double processorBefore = processorSeconds();
    const double before = monotonicSeconds();
    wait(std::chrono::seconds(3));
    const double seconds = monotonicSeconds() - before;
    QObject::disconnect(counting);
    figures["idle_window_active"] = window.isActive() ? 1 : 0;
    figures["idle_core_percent"] = 100 * (processorSeconds() - processorBefore) / seconds;
    figures["idle_frames_per_s"] = frames / seconds;
}

// The program's start as `main` makes it (no single-instance claim, no signal pipe): until the Today
// page is whole and drawn over the first preview (with the history, where there is one); then, with
// the history, the floor in the same process.
int runProgram(int argc, char* argv[], double spawnedAt, StartKind kind) {
    applySceneGraphDefaults();
    QApplication application(argc, argv);
    Figures figures{{"application", monotonicSeconds() - spawnedAt}};
    QApplication::setApplicationName(QStringLiteral("Hushtally"));
    QApplication::setQuitOnLastWindowClosed(false);
    const bool isDemo = kind == StartKind::demo;
    const AppPaths paths = AppPaths::fromEnvironment();
    std::optional<StoredHistoryReads> reads;
    if (kind == StartKind::history) reads = StoredHistoryReads::begin(paths);
    auto shell = ShellApplication::create({paths, isDemo, std::move(reads)});
    if (!shell) return 1;
    std::optional<FirstFrame> first;
    QObject::connect(&(*shell)->window(), &MainWindow::windowCreated, &application, [&] {
        figures["window_made"] = monotonicSeconds() - spawnedAt;
        first.emplace(*(*shell)->window().window(), spawnedAt);
    });
    (*shell)->window().open(false);
    MacWindowModel* model = (*shell)->window().model();
    QQuickWindow* window = (*shell)->window().window();
    if (model == nullptr || window == nullptr) return 1;
    // The preview the page waits for: the demo's, or the first that holds the history.
    const auto previewReady = [&] {
        const ListeningPreview* preview = model->displayedPreview();
        return preview != nullptr && (isDemo || !preview->healthRecords().empty());
    };
    QObject::connect(model, &MacWindowModel::previewChanged, [&] {
        if (!figures.contains("first_preview") && previewReady()) figures["first_preview"] = monotonicSeconds() - spawnedAt;
    });
    // Checked on the window's thread after each frame. The page is drawn whole by the next frame; when
    // none comes, nothing was left to draw and the last one showed it.
    std::optional<double> wholeAt;
    QTimer nothingLeft;
    nothingLeft.setSingleShot(true);
    nothingLeft.setInterval(250);
    QMetaObject::Connection frames;
    const auto whole = [&](double at) {
        if (figures.contains("whole_page")) return;
        figures["whole_page"] = at;
        figures["whole_page_processor_ms"] = processorSeconds() * 1000;
        QObject::disconnect(frames);
        nothingLeft.stop();
        QCoreApplication::quit();
    };
    QObject::connect(&nothingLeft, &QTimer::timeout, &application, [&] { whole(*wholeAt); });
    frames = QObject::connect(window, &QQuickWindow::frameSwapped, &application, [&] {
        if (wholeAt) {
            whole(monotonicSeconds() - spawnedAt);
        } else if (todayPageWhole(*window, previewReady())) {
            wholeAt = monotonicSeconds() - spawnedAt;
            nothingLeft.start();
            window->update();
        }
    }, Qt::QueuedConnection);
    (*shell)->launch();
    QTimer::singleShot(std::chrono::minutes(2), &application, [] { QCoreApplication::exit(2); });
    if (QApplication::exec() != 0 || !first) return 1;
    first->report(figures);
    if (isDemo) measureIdle(*window, figures);
    trimHeap();
    figures["resident_MB"] = static_cast<double>(residentBytes()) / 1e6;

    if (kind != StartKind::demo) {
        const QString file = StoredHistoryReads::phoneHistoryFile(paths);
        figures["floor"] = secondsOf([&] {
            const auto read = MacPhoneHistoryStore::readStored(file).result();
            if (!read.snapshot) return;
            PreviewInputs inputs;
            inputs.now = read.snapshot->capturedAt;
            inputs.phoneRecords = SharedRecords(read.snapshot, &read.snapshot->records);
            const auto preview = ListeningPreview::prepare(inputs, Cancellation::never());
            benchmark::DoNotOptimize(preview.revision());
        });
    }
    print(figures);
    shell->reset();
    return 0;
}

// Writes the five years as the phone's snapshot file; its size in bytes.
std::size_t writeFiveYearPhoneHistory(const QString& path) {
    FiveYearHistory history = fiveYearHistory();
    phoneShaped(history.records);
    PhoneHistorySnapshot snapshot;
    snapshot.phoneID = *UUID::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    snapshot.capturedAt = history.now;
    snapshot.records = std::move(history.records);
    const std::string json = encoded(snapshot).value();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(json.data(), static_cast<qint64>(json.size())) < 0) return 0;
    return json.size();
}

// Homes for the starts, made once per benchmark process: one with the five years in its phone history
// file, one empty for the demo and the minimal window. Each keeps its caches between starts.
class StartHomes {
public:
    StartHomes() {
        QDir().mkpath(history_.filePath("data/Hushtally"));
        historyBytes_ = writeFiveYearPhoneHistory(history_.filePath("data/Hushtally/phone-history.json"));
    }

    std::size_t historyBytes() const { return historyBytes_; }

    QProcessEnvironment environment(StartKind kind) const {
        const QTemporaryDir& home = kind == StartKind::history || kind == StartKind::historyReadLate ? history_ : plain_;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
        environment.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        // The display's own OpenGL, in software whatever the machine has.
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("LIBGL_ALWAYS_SOFTWARE", "1");
        // No session bus: the keyring and the tray find nothing at once, as in the program's own tests.
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus"));
        return environment;
    }

private:
    QTemporaryDir history_;
    QTemporaryDir plain_;
    std::size_t historyBytes_ = 0;
};

std::optional<Figures> startOnce(const StartHomes& homes, StartKind kind) {
    QProcess child;
    child.setProcessEnvironment(homes.environment(kind));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const bool minimal = kind == StartKind::minimal;
    const QString program = minimal ? QCoreApplication::applicationDirPath() + '/' + minimalProgram
                                    : QCoreApplication::applicationFilePath();
    const double spawnedAt = monotonicSeconds();
    QStringList arguments{QString::number(spawnedAt, 'f', 6)};
    if (!minimal) arguments.prepend(nameOf(kind));
    if (kind == StartKind::demo) arguments << QStringLiteral("--demo");
    child.start(program, arguments);
    if (!child.waitForFinished(180000) || child.exitCode() != 0) return std::nullopt;
    std::istringstream lines(child.readAllStandardOutput().toStdString());
    Figures figures;
    std::string name;
    double value = 0;
    while (lines >> name >> value) figures[name] = value;
    if (!figures.contains("first_frame")) return std::nullopt;
    return figures;
}

const StartHomes& homes() {
    static const StartHomes made;
    return made;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Figures gathered over the rounds, each name's median reported; the longest stall of all is
// reported as it is.
class Rounds {
public:
    void add(const std::string& name, double value) { values_[name].push_back(value); }
    void addStall(double stallMs) { longestStallMs_ = std::max(longestStallMs_, stallMs); }
    void report(benchmark::State& state) const {
        for (const auto& [name, values] : values_) state.counters[name] = median(values);
        state.counters["longest_stall_ms"] = longestStallMs_;
    }

private:
    std::map<std::string, std::vector<double>> values_;
    double longestStallMs_ = 0;
};

// The start's breakdown, in milliseconds: what each stretch up to the first frame took.
void addBreakdown(Rounds& rounds, const std::string& kind, const Figures& figures) {
    const std::pair<const char*, const char*> stretches[] = {
        {"application", nullptr},        {"window_made", "application"}, {"first_sync", "window_made"},
        {"first_rendered", "first_sync"}, {"first_frame", "first_rendered"},
    };
    for (const auto& [end, start] : stretches) {
        const double from = start ? figures.at(start) : 0;
        rounds.add(kind + "_until_" + end + "_ms", (figures.at(end) - from) * 1000);
    }
}

void start(benchmark::State& state) {
    const StartHomes& homes = bench::homes();
    const auto run = [&](StartKind kind) {
        auto figures = startOnce(homes, kind);
        if (!figures) state.SkipWithError((std::string("no start of ") + nameOf(kind)).c_str());
        return figures;
    };
    Rounds rounds;
    // The first starts fill the caches: reported apart, not in the medians.
    for (const StartKind kind : {StartKind::minimal, StartKind::demo, StartKind::history}) {
        const auto figures = run(kind);
        if (!figures) return;
        rounds.add(std::string("cold_first_frame_") + labelOf(kind), figures->at("first_frame"));
        rounds.add(std::string("cold_stall_ms_") + labelOf(kind), figures->at("stall_ms"));
    }
    for (auto _ : state) {
        const auto minimal = run(StartKind::minimal);
        const auto demo = run(StartKind::demo);
        const auto history = run(StartKind::history);
        if (!minimal || !demo || !history) return;
        for (const auto& [kind, figures] : {std::pair{"minimal", &*minimal}, {"demo", &*demo}, {"history", &*history}}) {
            rounds.add(std::string(kind) + "_first_frame_s", figures->at("first_frame"));
            rounds.add(std::string(kind) + "_stall_ms", figures->at("stall_ms"));
            addBreakdown(rounds, kind, *figures);
        }
        rounds.addStall(std::max(demo->at("stall_ms"), history->at("stall_ms")));
        rounds.add("first_frame_ratio", history->at("first_frame") / minimal->at("first_frame"));
        rounds.add("demo_first_frame_ratio", demo->at("first_frame") / minimal->at("first_frame"));
        rounds.add("demo_whole_page_s", demo->at("whole_page"));
        rounds.add("idle_active_core_percent", demo->at("idle_core_percent"));
        rounds.add("idle_active_frames_per_s", demo->at("idle_frames_per_s"));
        rounds.add("idle_window_active", demo->at("idle_window_active"));
        rounds.add("history_whole_page_s", history->at("whole_page"));
        rounds.add("whole_page_ratio", history->at("whole_page") / demo->at("whole_page"));
        rounds.add("demo_whole_page_processor_ms", demo->at("whole_page_processor_ms"));
        rounds.add("history_whole_page_processor_ms", history->at("whole_page_processor_ms"));
        rounds.add("first_preview_s", history->at("first_preview"));
        rounds.add("floor_s", history->at("floor"));
        rounds.add("ratio_to_floor", history->at("first_preview") / history->at("floor"));
        rounds.add("history_resident_MB", history->at("resident_MB"));
        state.SetIterationTime(history->at("whole_page"));
    }
    rounds.report(state);
    state.counters["history_MB"] = static_cast<double>(homes.historyBytes()) / 1e6;
}

// For comparison: the start with each history read only when its service starts, after the window
// was built.
void coldStartReadingWhenServicesStart(benchmark::State& state) {
    Rounds rounds;
    for (auto _ : state) {
        const auto figures = startOnce(homes(), StartKind::historyReadLate);
        if (!figures) {
            state.SkipWithError("the program did not start and present the history");
            return;
        }
        rounds.add("first_preview_s", figures->at("first_preview"));
        rounds.add("ratio_to_floor", figures->at("first_preview") / figures->at("floor"));
        state.SetIterationTime(figures->at("first_preview"));
    }
    rounds.report(state);
}

BENCHMARK(start)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(coldStartReadingWhenServicesStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace hushtally::bench

int main(int argc, char* argv[]) {
    namespace bench = hushtally::bench;
    for (const auto& [kind, flag] : bench::childFlags) {
        if (argc < 3 || std::strcmp(argv[1], flag) != 0) continue;
        const double spawnedAt = std::stod(argv[2]);
        return bench::runProgram(argc, argv, spawnedAt, kind);
    }
    // The parent needs an application only for its own path.
    QCoreApplication application(argc, argv);
    // For profiling the program by hand: the same history file, written where asked.
    if (argc == 3 && std::strcmp(argv[1], "--write-history") == 0) {
        return bench::writeFiveYearPhoneHistory(QString::fromLocal8Bit(argv[2])) > 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The children draw on the benchmark's own display; without Xvfb the benchmark fails.
    const bench::Display display;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
