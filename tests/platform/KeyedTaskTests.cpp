/*
 * Checks a task that runs work on a thread pool under a key and hands the outcome to a callback
 * through the event loop. The fixture builds work that blocks on a semaphore, so a test decides in
 * which order requests finish, and a recorder that sorts outcomes into values and failures. A test
 * that expects nothing to arrive opens the gates, waits for the pool and then processes events
 * once, so that a wrongly queued outcome would show up before the check.
 */
#include "platform/KeyedTask.h"
#include "support/PlatformTestSupport.h"

#include <QThread>

#include <gtest/gtest.h>

#include <semaphore>
#include <stdexcept>

namespace hushtally {
namespace {

using testing::processEventsUntil;

// The key type. Equality compares `period`, so two separate `Scope{1}` objects count as the same
// request.
struct Scope {
    int period = 0;
    friend bool operator==(const Scope&, const Scope&) = default;
};

class KeyedTaskTest : public ::testing::Test {
protected:
    // Work that waits until the test releases it, then answers `value` (none when it was stopped).
    KeyedTask<Scope, int>::Work gatedWork(int value) {
        // Starts at 0, so the work blocks until `release`. Fixture and work share ownership, and
        // the position in `gates_` follows the order of the `gatedWork` calls: the first call's
        // gate is `release(0)`.
        auto gate = std::make_shared<std::binary_semaphore>(0);
        gates_.push_back(gate);
        return [gate, value](std::stop_token stop) -> std::optional<int> {
            // The stop is looked at only once the gate opens. Cancelling alone therefore does not
            // free the worker, and waiting for the pool with a closed gate would hang.
            gate->acquire();
            if (stop.stop_requested()) return std::nullopt;
            return value;
        };
    }
    void release(std::size_t gate) { gates_.at(gate)->release(); }

    // Appends to the fixture's vectors without a lock, which relies on outcomes being delivered on
    // the main thread.
    KeyedTask<Scope, int>::Deliver recorder() {
        return [this](KeyedTask<Scope, int>::Outcome outcome) {
            if (!outcome) {
                failures_.push_back(outcome.error());
                return;
            }
            delivered_.push_back(*outcome);
            // One delivery on another thread turns this false for good. Failures return earlier
            // and do not touch it.
            deliveredOnMainThread_ = deliveredOnMainThread_ && QThread::currentThread() == qApp->thread();
        };
    }

    // Declared first, so destroyed last. Its destructor waits for work still running.
    QThreadPool pool_;
    std::vector<std::shared_ptr<std::binary_semaphore>> gates_;
    std::vector<int> delivered_;
    std::vector<TaskFailure> failures_;
    bool deliveredOnMainThread_ = true;
};

TEST_F(KeyedTaskTest, DeliversOnTheMainThread) {
    KeyedTask<Scope, int> task(&pool_);
    task.run(Scope{1}, [](std::stop_token) -> std::optional<int> { return 42; }, recorder());
    ASSERT_TRUE(processEventsUntil([&] { return !delivered_.empty(); }));
    EXPECT_EQ(delivered_, std::vector<int>{42});
    EXPECT_TRUE(deliveredOnMainThread_);
    EXPECT_FALSE(task.isRunning());
}

TEST_F(KeyedTaskTest, DropsTheResultOfASupersededRequest) {
    KeyedTask<Scope, int> task(&pool_);
    // Atomic because the worker writes it while the test owns it on the main thread.
    std::atomic<bool> firstSawStop = false;
    auto first = gatedWork(1);
    task.run(Scope{1}, [&, first](std::stop_token stop) {
        first(stop);
        firstSawStop = stop.stop_requested();
        // A stale task that ignores its token still must not be delivered.
        return std::optional<int>(1);
    }, recorder());
    task.run(Scope{2}, gatedWork(2), recorder());
    EXPECT_EQ(task.currentKey(), Scope{2});
    // Opens the second request's gate first. The first work still occupies its thread, so the pool
    // needs another one for this to finish.
    release(1);
    ASSERT_TRUE(processEventsUntil([&] { return !delivered_.empty(); }));
    release(0);
    pool_.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered_, std::vector<int>{2});
    EXPECT_TRUE(firstSawStop);
}

TEST_F(KeyedTaskTest, ARequestForTheRunningKeyKeepsThatTask) {
    KeyedTask<Scope, int> task(&pool_);
    task.run(Scope{1}, gatedWork(1), recorder());
    // Were this work run, 99 would show up among the results. The expected single 1 also shows
    // that the outcome is delivered once, not to both callbacks.
    task.run(Scope{1}, [](std::stop_token) -> std::optional<int> { return 99; }, recorder());
    release(0);
    ASSERT_TRUE(processEventsUntil([&] { return !delivered_.empty(); }));
    pool_.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered_, std::vector<int>{1});
}

TEST_F(KeyedTaskTest, ACancelledOrDestroyedTaskEndsSilently) {
    {
        KeyedTask<Scope, int> task(&pool_);
        task.run(Scope{1}, gatedWork(1), recorder());
        task.cancel();
        // The task counts as idle right after `cancel`, although its work is still blocked on the
        // gate.
        EXPECT_FALSE(task.isRunning());
        EXPECT_EQ(task.currentKey(), std::nullopt);
        release(0);
        pool_.waitForDone();
        QCoreApplication::processEvents();
    }
    {
        auto task = std::make_unique<KeyedTask<Scope, int>>(&pool_);
        task->run(Scope{2}, [](std::stop_token) -> std::optional<int> { return 2; }, recorder());
        pool_.waitForDone();
        task.reset();  // the finished result is still queued
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(delivered_.empty());
}

TEST_F(KeyedTaskTest, DeliveryMayStartTheNextRequest) {
    KeyedTask<Scope, int> task(&pool_);
    task.run(Scope{1}, [](std::stop_token) -> std::optional<int> { return 1; }, [&](KeyedTask<Scope, int>::Outcome value) {
        delivered_.push_back(value.value());
        // Called from inside the first delivery: the task must not clear this new request when the
        // callback returns.
        task.run(Scope{2}, [](std::stop_token) -> std::optional<int> { return 2; }, recorder());
    });
    ASSERT_TRUE(processEventsUntil([&] { return delivered_.size() == 2; }));
    EXPECT_EQ(delivered_, (std::vector<int>{1, 2}));
}

TEST_F(KeyedTaskTest, AThrowingWorkIsReportedAndTheProgramGoesOn) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::optional<TaskFailure> expected;  // none: ends silently, as a stop does
    };
    const std::vector<Case> cases{
        {"cancelled", [] { throw CancellationError(); }, std::nullopt},
        {"out of memory", [] { throw std::bad_alloc(); }, TaskFailure{TaskFailure::Kind::outOfMemory, {}}},
        {"standard exception", [] { throw std::runtime_error("corrupt history"); },
         TaskFailure{TaskFailure::Kind::failed, "corrupt history"}},
        {"anything else", [] { throw 42; }, TaskFailure{TaskFailure::Kind::failed, {}}},
    };
    for (const auto& c : cases) {
        failures_.clear();
        delivered_.clear();
        KeyedTask<Scope, int> task(&pool_);
        task.run(Scope{1}, [&c](std::stop_token) -> std::optional<int> {
            c.raise();
            return 1;
        }, recorder());
        // Waits for the task to end rather than for an outcome, since the cancelled case delivers
        // none.
        ASSERT_TRUE(processEventsUntil([&] { return !task.isRunning(); })) << c.name;
        EXPECT_TRUE(delivered_.empty()) << c.name;
        EXPECT_EQ(task.currentKey(), std::nullopt) << c.name;
        if (c.expected) {
            EXPECT_EQ(failures_, std::vector<TaskFailure>{*c.expected}) << c.name;
        } else {
            EXPECT_TRUE(failures_.empty()) << c.name;
        }
        // The same key runs again afterwards.
        task.run(Scope{1}, [](std::stop_token) -> std::optional<int> { return 7; }, recorder());
        ASSERT_TRUE(processEventsUntil([&] { return !delivered_.empty(); })) << c.name;
        EXPECT_EQ(delivered_, std::vector<int>{7}) << c.name;
    }
    EXPECT_EQ((TaskFailure{TaskFailure::Kind::failed, "corrupt history"}.description()), "failed: corrupt history");
    EXPECT_EQ((TaskFailure{TaskFailure::Kind::outOfMemory, {}}.description()), "out of memory");
}

TEST_F(KeyedTaskTest, AFailureOfAStoppedTaskIsDropped) {
    KeyedTask<Scope, int> task(&pool_);
    auto gate = gatedWork(0);
    task.run(Scope{1}, [gate](std::stop_token stop) -> std::optional<int> {
        gate(stop);
        throw std::runtime_error("late");
    }, recorder());
    // Cancelled before the gate opens, so the exception is certain to be thrown after the stop.
    task.cancel();
    release(0);
    pool_.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(failures_.empty());
    EXPECT_TRUE(delivered_.empty());
}

}  // namespace
}  // namespace hushtally
