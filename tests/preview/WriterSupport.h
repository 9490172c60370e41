/*
 * Gives tests control over time, builds and reloads. Delayed calls wait in FakeWriterClock until
 * advance() reaches them, and builds wait in HeldBuildExecutor until releaseOldest(), so both run
 * on the test's thread at a chosen point. The rest supplies a reload counter, a language state and
 * a small preview.
 */
#pragma once

#include "PreviewSupport.h"
#include "platform/EventHub.h"
#include "platform/LanguagePreferences.h"
#include "platform/defaults/UserDefaults.h"
#include "preview/ListeningPreview.h"
#include "preview/SnapshotBuildExecutor.h"
#include "preview/WriterClock.h"
#include "widgetstorage/WidgetReloader.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace hushtally::testing {

// Virtual time: nothing happens until the test advances the clock, and then every call due runs in
// order of its time.
class FakeWriterClock : public WriterClock {
public:
    std::chrono::milliseconds monotonicNow() const override { return now_; }

    // The caller has to keep the returned handle: destroying it cancels the call.
    std::unique_ptr<ScheduledCall> after(std::chrono::milliseconds delay, std::function<void()> call) override {
        const int id = nextId_++;
        waiting_.push_back(Waiting{id, now_ + delay, std::move(call)});
        return std::make_unique<Handle>(this, id);
    }

    // Calls scheduled by a running call also run in this advance if they are due by the target. On
    // equal times the one scheduled first goes first.
    void advance(std::chrono::milliseconds by) {
        const auto target = now_ + by;
        for (;;) {
            const auto due = std::ranges::min_element(waiting_, {}, &Waiting::due);
            if (due == waiting_.end() || due->due > target) break;
            // The clock stands at the call's own time while it runs, so a delay it asks for counts
            // from there.
            now_ = due->due;
            // Taken out before it runs, because the call may schedule another or drop a handle,
            // and both change waiting_.
            auto call = std::move(due->call);
            waiting_.erase(due);
            call();
        }
        now_ = target;
    }

    std::size_t waitingCount() const { return waiting_.size(); }

private:
    struct Waiting {
        int id;
        std::chrono::milliseconds due;
        std::function<void()> call;
    };
    class Handle : public ScheduledCall {
    public:
        Handle(FakeWriterClock* clock, int id) : clock_(clock), id_(id) {}
        // After the call has run there is nothing left to erase, and ids are not reused. The clock
        // must outlive its handles.
        ~Handle() override { std::erase_if(clock_->waiting_, [&](const Waiting& w) { return w.id == id_; }); }

    private:
        FakeWriterClock* clock_;
        int id_;
    };

    std::chrono::milliseconds now_{5'000'000};
    std::vector<Waiting> waiting_;
    int nextId_ = 0;
};

// Holds every build until the test releases it, then runs it on the test's thread.
class HeldBuildExecutor : public SnapshotBuildExecutor {
public:
    void start(Build build, std::stop_token stop, Finished finished) override {
        held_.push_back(Job{std::move(build), std::move(stop), std::move(finished)});
    }

    std::size_t heldCount() const { return held_.size(); }

    // Needs at least one held build. The job leaves the queue first, so finished may start
    // another. A stop requested while it was held is visible to the build.
    void releaseOldest() {
        auto job = std::move(held_.front());
        held_.pop_front();
        job.finished(job.build(job.stop));
    }

private:
    struct Job {
        Build build;
        std::stop_token stop;
        Finished finished;
    };
    std::deque<Job> held_;
};

class CountingReloader : public WidgetReloader {
public:
    void reloadAllTimelines() override { ++count; }
    int count = 0;
};

// The application's language state over in-memory defaults.
struct TestLanguage {
    // The order matters: preferences is initialised from standard and hub, so both must be
    // declared before it.
    std::unique_ptr<UserDefaults> standard = UserDefaults::inMemory();
    EventHub hub;
    LanguagePreferences preferences{*standard, nullptr, hub, SystemLocale{{QStringLiteral("en-US")}, QStringLiteral("US")}};
};

// A preview of the given records (as health records) and headphones, at `now`, in UTC.
inline ListeningPreview previewAt(Date now, std::vector<ListeningRecord> records = {},
                                  std::vector<PreviewHeadphone> headphones = {}) {
    return ListeningPreview(Calendar::gregorianUTC(), now, std::move(headphones), makeSharedRecords(std::move(records)),
                            makeSharedRecords({}), nullptr, makeSharedRecords({}), nullptr, {}, 1, false);
}

}  // namespace hushtally::testing
