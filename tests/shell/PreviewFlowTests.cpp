/*
 * Drives a PreviewFlow over fake services and counts what it does at its two stages: preparing a
 * preview on a pool thread, then presenting it and handing it to the widgets. A test changes
 * values in FakeSources, calls refresh() or emits changed(), and has settle() run the pool and the
 * event loop until no preparation is left. A Gate set before the refresh holds the preparation
 * back, so that the sources can change while it is under way. The counts then show which stage ran
 * again.
 */
#include "platform/defaults/UserDefaults.h"
#include "shell/AppState.h"
#include "shell/MacWindowModel.h"
#include "shell/PreviewFlow.h"
#include "shell/PreviewSources.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace hushtally {
namespace {

// 2026-03-10 12:00:00 UTC.
constexpr Date noon{794836800.0};

// The live services as numbers the test sets; each preparation's inputs are kept.
class FakeSources final : public PreviewSources {
public:
    Date clockNow = noon;
    Date recorder = noon;
    std::int64_t revision = 1;
    std::int64_t preferences = 0;
    std::set<std::string> allowed;
    bool loaded = true;
    SharedRecords phoneRecords;
    mutable std::vector<Date> references;
    mutable int presentations = 0;

    Date clock() const override { return clockNow; }
    Calendar calendar() const override { return Calendar::gregorianUTC(); }
    Date recorderNow() const override { return recorder; }
    std::int64_t revisionSum() const override { return revision; }
    bool hasLoadedStoredHistory() const override { return loaded; }
    // Keeps each reference asked for and leaves the revision out: the tests that expect a preview
    // of revision 1 or 2 rely on the flow to bring it in from revisionSum().
    PreviewInputs inputs(Date reference) const override {
        references.push_back(reference);
        PreviewInputs inputs;
        inputs.now = reference;
        inputs.phoneRecords = phoneRecords;
        return inputs;
    }
    std::int64_t presentationRevision() const override { return preferences; }
    std::set<std::string> recordedDeviceIDs() const override { return allowed; }
    ListeningPreview presentation(const ListeningPreview& prepared) const override {
        ++presentations;
        return prepared;
    }
};

// One entry for each write, so the list tells both how many there were and which revision each
// held.
class CountingWidgets final : public WidgetSnapshotSink {
public:
    std::vector<std::int64_t> revisions;
    void schedule(const ListeningPreview& preview) override { revisions.push_back(preview.revision()); }
};

// A preparation that waits until the test lets it go, so that the test can change things meanwhile.
class Gate {
public:
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        // The flag is the condition, so a wait that begins after open() returns at once; the gate
        // never closes again.
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

struct FlowFixture {
    FakeSources sources;
    CountingWidgets widgets;
    QThreadPool pool;
    std::atomic<int> preparations = 0;
    std::shared_ptr<Gate> gate;  // none: preparations run through
    // Declared last, so that it is built after the objects it points to and destroyed before them.
    // A preparation is counted before the gate and checks for cancellation after it, so one that
    // is replaced while it waits is counted but gives no preview.
    PreviewFlow flow{&sources, &widgets, &pool, [this](const PreviewInputs& inputs, const CancellationPredicate& cancelled) {
                         ++preparations;
                         if (auto g = gate) g->wait();
                         throwIfCancelled(cancelled);
                         return ListeningPreview::prepare(inputs, cancelled, Calendar::gregorianUTC());
                     }};

    // A finished preparation is taken up in the event loop, which may start the next one, so the
    // pool and the events take turns until nothing is being prepared. After 200 rounds it returns
    // all the same, and the caller's checks have to tell.
    void settle() {
        for (int i = 0; i < 200; ++i) {
            pool.waitForDone();
            QCoreApplication::processEvents();
            if (!flow.isPreparing()) return;
        }
    }
};

TEST(PreviewFlow, AnUnchangedRequestStartsNoPreparation) {
    FlowFixture f;
    f.flow.refresh();
    f.settle();
    ASSERT_TRUE(f.flow.presentedPreview());
    EXPECT_EQ(f.flow.presentedPreview()->revision(), 1);
    f.flow.refresh();
    f.flow.refresh();
    f.settle();
    EXPECT_EQ(f.preparations, 1);
    EXPECT_EQ(f.sources.presentations, 1);
    EXPECT_EQ(f.widgets.revisions, std::vector<std::int64_t>{1});
}

TEST(PreviewFlow, ACounterChangeWhilePreparingReplacesTheTask) {
    FlowFixture f;
    f.gate = std::make_shared<Gate>();
    f.flow.refresh();
    f.sources.revision = 2;
    f.flow.refresh();
    // The gate opens for both preparations. The first is for revision 1 and out of date by now,
    // and its result must not reach the widgets: they get 2 alone.
    f.gate->open();
    f.settle();
    ASSERT_TRUE(f.flow.preparedPreview());
    EXPECT_EQ(f.flow.preparedPreview()->revision(), 2);
    EXPECT_EQ(f.widgets.revisions, std::vector<std::int64_t>{2});
}

TEST(PreviewFlow, AResultForAnotherDayIsDroppedAndTheNewDayPrepared) {
    FlowFixture f;
    f.gate = std::make_shared<Gate>();
    f.flow.refresh();
    // The day turns without a notification reaching the flow: the result must not be kept.
    f.sources.recorder = noon.addingTimeInterval(86400);
    f.sources.clockNow = f.sources.recorder;
    f.gate->open();
    f.settle();
    ASSERT_TRUE(f.flow.preparedPreview());
    EXPECT_EQ(f.flow.preparedPreview()->now(), f.sources.recorder);
    // The first for the old day, the second for the new; only the second's result gets to the
    // widgets.
    EXPECT_EQ(f.preparations, 2);
    EXPECT_EQ(f.widgets.revisions.size(), 1u);
}

TEST(PreviewFlow, ANewDayAloneStartsAPreparation) {
    FlowFixture f;
    f.flow.refresh();
    f.settle();
    f.sources.recorder = noon.addingTimeInterval(86400);
    f.flow.refresh();
    f.settle();
    EXPECT_EQ(f.preparations, 2);
}

// The times are seconds after noon: with the clock at 0 and the recorder at 60, the inputs are
// asked for at noon plus 60.
TEST(PreviewFlow, TheReferenceTimeIsTheLaterOfClockAndRecorder) {
    const struct {
        double clock;
        double recorder;
        double reference;
    } cases[] = {{0, 60, 60}, {60, 0, 60}, {30, 30, 30}};
    for (const auto& c : cases) {
        FlowFixture f;
        f.sources.clockNow = noon.addingTimeInterval(c.clock);
        f.sources.recorder = noon.addingTimeInterval(c.recorder);
        f.flow.refresh();
        f.settle();
        ASSERT_EQ(f.sources.references.size(), 1u);
        EXPECT_EQ(f.sources.references[0], noon.addingTimeInterval(c.reference));
    }
}

TEST(PreviewFlow, PresentationRunsAgainOnlyForItsOwnRequest) {
    FlowFixture f;
    f.flow.refresh();
    f.settle();
    f.sources.preferences = 1;
    f.flow.refresh();
    f.sources.allowed = {"mac-output:a"};
    f.flow.refresh();
    f.flow.refresh();
    // No settle() since the first preview: presenting again happens within refresh(). The first
    // preview, the new preferences and the new device make three; the fourth refresh repeats the
    // last request and adds none.
    EXPECT_EQ(f.preparations, 1);
    EXPECT_EQ(f.sources.presentations, 3);
    EXPECT_EQ(f.widgets.revisions.size(), 3u);

    // Presented headphones carry localised model names: a new language presents again, and the
    // widgets get the new names, without preparing the records again.
    f.flow.languageChanged();
    f.flow.refresh();
    EXPECT_EQ(f.preparations, 1);
    EXPECT_EQ(f.sources.presentations, 4);
    EXPECT_EQ(f.widgets.revisions.size(), 4u);
}

// The stored history is still being read when the window opens: the window shows its loading state,
// never a day without it, until the first preview that holds it is presented; nothing is prepared or
// written for the widgets before.
TEST(PreviewFlow, TheLoadingStateLastsUntilThePreviewHoldsTheStoredHistory) {
    FlowFixture f;
    f.sources.loaded = false;
    auto defaults = UserDefaults::inMemory();
    AppState app{AppLanguage::simplifiedChinese};
    MacWindowModel window(MacWindowModel::Services{.app = app, .defaults = *defaults, .flow = &f.flow});
    f.flow.refresh();
    // The recorder starting and the store moving on while the history is read change nothing.
    f.sources.revision = 2;
    emit f.sources.changed();
    f.settle();
    EXPECT_EQ(f.preparations, 0);
    EXPECT_FALSE(f.flow.presentedPreview());
    EXPECT_TRUE(window.showsLoading());
    EXPECT_TRUE(f.widgets.revisions.empty());

    f.gate = std::make_shared<Gate>();
    // From 20 to 10 minutes before noon: the 600 seconds that today's duration must show.
    f.sources.phoneRecords = makeSharedRecords({ListeningRecord{.id = "r1", .start = noon - 1200, .end = noon - 600}});
    f.sources.loaded = true;
    // The signal is enough: no refresh() follows, yet the preparation starts.
    emit f.sources.changed();
    EXPECT_TRUE(window.showsLoading()) << "while the history is prepared";
    f.gate->open();
    f.settle();
    EXPECT_FALSE(window.showsLoading());
    ASSERT_TRUE(f.flow.presentedPreview());
    EXPECT_EQ(f.flow.presentedPreview()->today().combined.duration, 600);
    EXPECT_EQ(f.preparations, 1);
    EXPECT_EQ(f.widgets.revisions, std::vector<std::int64_t>{2});
}

// Without sources there is no request to compare, so refresh() returns with nothing prepared or
// written.
TEST(PreviewFlow, ADemoRunAsksNothing) {
    CountingWidgets widgets;
    PreviewFlow flow(nullptr, &widgets);
    flow.refresh();
    EXPECT_FALSE(flow.previewRequest());
    EXPECT_FALSE(flow.presentationRequest());
    EXPECT_TRUE(widgets.revisions.empty());
}

}  // namespace
}  // namespace hushtally
