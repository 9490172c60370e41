// A cold start with a five-year phone history (500,000 records) in the phone history file: from the
// start of the process until the first preview that holds the history is presented (and until the
// frame after it is drawn), against reading, decoding and preparing the same file in the same process
// afterwards. The goal is that the start takes at most 1.3 times that floor: the window is built while
// the history is read, not before. The program is started as a child process of this benchmark (the
// same executable, with "--start-child"), in a home of its own, on the offscreen platform; the figures
// are the fastest of the runs. The child also reports its resident memory once the preview is drawn.
// `coldStartReadingWhenServicesStart` is the same start with each history read only when its service
// starts, after the window is built, for comparison. `bench_startup --write-history PATH` writes the
// history file alone, for profiling the program.
#include "base/Cancellation.h"
#include "link/MacPhoneHistoryStore.h"
#include "link/PhoneHistorySnapshot.h"
#include "platform/AppPaths.h"
#include "preview/ListeningPreview.h"
#include "shell/MacWindowModel.h"
#include "shell/MainWindow.h"
#include "shell/ShellApplication.h"
#include "shell/StoredHistoryReads.h"
#include "support/BenchSupport.h"
#include "support/FiveYearPreview.h"
#include "support/PhoneHistoryFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

namespace hushtally::bench {
namespace {

constexpr const char* childFlag = "--start-child";
constexpr const char* lateChildFlag = "--start-child-reading-late";

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What one start reports, in seconds since the process was spawned, and its resident bytes.
struct StartFigures {
    double firstPreview = 0;
    double drawn = 0;
    double floor = 0;
    double residentMB = 0;
};

// The child: the program's start as `main` makes it (no single-instance claim, no signal pipe), until
// the preview with the history is presented and drawn; then the floor in the same process.
int runChild(int argc, char* argv[], double spawnedAt, bool readsEarly) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hushtally"));
    QApplication::setQuitOnLastWindowClosed(false);
    const AppPaths paths = AppPaths::fromEnvironment();
    std::optional<StoredHistoryReads> reads;
    if (readsEarly) reads = StoredHistoryReads::begin(paths);
    auto shell = ShellApplication::create({paths, false, std::move(reads)});
    if (!shell) return 1;
    StartFigures figures;
    bool presented = false;
    (*shell)->window().open(false);
    MacWindowModel* model = (*shell)->window().model();
    QQuickWindow* window = (*shell)->window().window();
    if (model == nullptr || window == nullptr) return 1;
    QObject::connect(model, &MacWindowModel::previewChanged, [&] {
        const ListeningPreview* preview = model->displayedPreview();
        if (presented || preview == nullptr || preview->healthRecords().empty()) return;
        presented = true;
        figures.firstPreview = monotonicSeconds() - spawnedAt;
    });
    QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
        if (!presented || figures.drawn > 0) return;
        figures.drawn = monotonicSeconds() - spawnedAt;
        QTimer::singleShot(0, &application, [] { QCoreApplication::quit(); });
    });
    (*shell)->launch();
    QTimer::singleShot(std::chrono::minutes(2), &application, [] { QCoreApplication::exit(2); });
    if (QApplication::exec() != 0) return 1;
    trimHeap();
    figures.residentMB = static_cast<double>(residentBytes()) / 1e6;

    const QString file = StoredHistoryReads::phoneHistoryFile(paths);
    figures.floor = secondsOf([&] {
        const auto read = MacPhoneHistoryStore::readStored(file).result();
        if (!read.snapshot) return;
        PreviewInputs inputs;
        inputs.now = read.snapshot->capturedAt;
        inputs.phoneRecords = SharedRecords(read.snapshot, &read.snapshot->records);
        const auto preview = ListeningPreview::prepare(inputs, Cancellation::never());
        benchmark::DoNotOptimize(preview.revision());
    });
    std::printf("%.6f %.6f %.6f %.3f\n", figures.firstPreview, figures.drawn, figures.floor, figures.residentMB);
    std::fflush(stdout);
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

// A home whose phone history file holds the five years; made once per benchmark process.
class StartHome {
public:
    StartHome() {
        QDir().mkpath(folder_.filePath("data/Hushtally"));
        historyBytes_ = writeFiveYearPhoneHistory(folder_.filePath("data/Hushtally/phone-history.json"));
    }

    std::size_t historyBytes() const { return historyBytes_; }

    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", folder_.path());
        environment.insert("XDG_DATA_HOME", folder_.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", folder_.filePath("config"));
        environment.insert("XDG_CACHE_HOME", folder_.filePath("cache"));
        environment.insert("XDG_RUNTIME_DIR", folder_.filePath("runtime"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // No session bus: the keyring and the tray find nothing at once, as in the program's own tests.
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder_.filePath("no-bus"));
        return environment;
    }

private:
    QTemporaryDir folder_;
    std::size_t historyBytes_ = 0;
};

std::optional<StartFigures> startOnce(const StartHome& home, bool readsEarly) {
    QProcess child;
    child.setProcessEnvironment(home.environment());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double spawnedAt = monotonicSeconds();
    child.start(QCoreApplication::applicationFilePath(),
                {readsEarly ? childFlag : lateChildFlag, QString::number(spawnedAt, 'f', 6)});
    if (!child.waitForFinished(180000) || child.exitCode() != 0) return std::nullopt;
    std::istringstream line(child.readAllStandardOutput().toStdString());
    StartFigures figures;
    if (!(line >> figures.firstPreview >> figures.drawn >> figures.floor >> figures.residentMB)) return std::nullopt;
    return figures;
}

void measureStart(benchmark::State& state, bool readsEarly) {
    static const StartHome home;
    double fastestPreview = std::numeric_limits<double>::infinity();
    double fastestDrawn = std::numeric_limits<double>::infinity();
    double fastestFloor = std::numeric_limits<double>::infinity();
    double resident = 0;
    for (auto _ : state) {
        const auto figures = startOnce(home, readsEarly);
        if (!figures) {
            state.SkipWithError("the program did not start and present the history");
            return;
        }
        fastestPreview = std::min(fastestPreview, figures->firstPreview);
        fastestDrawn = std::min(fastestDrawn, figures->drawn);
        fastestFloor = std::min(fastestFloor, figures->floor);
        resident = figures->residentMB;
        state.SetIterationTime(figures->firstPreview);
    }
    state.counters["history_MB"] = static_cast<double>(home.historyBytes()) / 1e6;
    state.counters["first_preview_s"] = fastestPreview;
    state.counters["drawn_s"] = fastestDrawn;
    state.counters["floor_s"] = fastestFloor;
    state.counters["resident_after_MB"] = resident;
    state.counters["ratio_to_floor"] = fastestPreview / fastestFloor;
    state.counters["drawn_ratio_to_floor"] = fastestDrawn / fastestFloor;
}

void coldStart(benchmark::State& state) { measureStart(state, true); }

// For comparison: the same start with each history read only when its service starts, after the
// window was built.
void coldStartReadingWhenServicesStart(benchmark::State& state) { measureStart(state, false); }

BENCHMARK(coldStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(coldStartReadingWhenServicesStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace hushtally::bench

int main(int argc, char* argv[]) {
    for (const bool early : {true, false}) {
        const char* flag = early ? hushtally::bench::childFlag : hushtally::bench::lateChildFlag;
        if (argc >= 3 && std::strcmp(argv[1], flag) == 0) return hushtally::bench::runChild(argc, argv, std::stod(argv[2]), early);
    }
    // The parent needs an application only for its own path.
    QCoreApplication application(argc, argv);
    // For profiling the program by hand: the same history file, written where asked.
    if (argc == 3 && std::strcmp(argv[1], "--write-history") == 0) {
        return hushtally::bench::writeFiveYearPhoneHistory(QString::fromLocal8Bit(argv[2])) > 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
