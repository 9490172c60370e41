#pragma once

#include "base/Cancellation.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <expected>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

namespace hushtally {

// Why a background work ended without a result: it threw. The owner shows it (a page's error state)
// and logs it; the program goes on.
struct TaskFailure {
    enum class Kind {
        outOfMemory,  // std::bad_alloc: the input was too large for this machine
        failed,       // any other exception
    };
    Kind kind = Kind::failed;
    // The exception's own text, when it had one.
    std::string detail;

    std::string description() const {
        if (kind == Kind::outOfMemory) return "out of memory";
        return detail.empty() ? std::string("failed") : "failed: " + detail;
    }
    friend bool operator==(const TaskFailure&, const TaskFailure&) = default;
};

// Runs one background analysis at a time for an owner that lives on the main thread (a page, the
// window, the widget writer). The work gets value copies of its inputs and a stop token and runs on a
// worker pool; its result reaches `deliver` on the owner's thread, and only when the task was not
// stopped and its request key is still the current one. Starting a request for another key stops the
// running task; a stopped, superseded or cancelled task ends silently. Destroying the runner drops any
// result still on its way.
//
// No exception of the work reaches the event loop: a CancellationError ends the task as a stop does,
// any other exception reaches `deliver` as a TaskFailure. `deliver` itself runs inside the event loop
// and must not throw.
//
// Use it from one thread only, the one with the event loop that receives the results.
template <class Key, class Result>
class KeyedTask {
public:
    // Returns no result when it noticed the stop token.
    using Work = std::function<std::optional<Result>(std::stop_token)>;
    using Outcome = std::expected<Result, TaskFailure>;
    using Deliver = std::function<void(Outcome)>;

    explicit KeyedTask(QThreadPool* pool = QThreadPool::globalInstance()) : pool_(pool) {}
    KeyedTask(const KeyedTask&) = delete;
    KeyedTask& operator=(const KeyedTask&) = delete;
    ~KeyedTask() { cancel(); }

    // Starts `work` for `key`. A request for the key that is already running keeps that task.
    void run(Key key, Work work, Deliver deliver) {
        if (watcher_ && key_ == key) return;
        cancel();
        key_ = std::move(key);
        stop_ = std::stop_source();
        watcher_ = std::make_unique<Watcher>();
        auto* watcher = watcher_.get();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                         [this, watcher, key = *key_, stop = stop_.get_token(), deliver = std::move(deliver)] {
                             finish(watcher, key, stop, deliver);
                         });
        watcher->setFuture(QtConcurrent::run(pool_, [work = std::move(work), stop = stop_.get_token()] {
            return guarded(work, stop);
        }));
    }

    // Stops the running task, if any, and forgets its key: its result is never delivered.
    void cancel() {
        stop_.request_stop();
        key_.reset();
        release();
    }

    bool isRunning() const { return watcher_ != nullptr; }
    // The key of the running request.
    const std::optional<Key>& currentKey() const { return key_; }

private:
    // No result stands for a stopped or cancelled work.
    using Ending = std::expected<std::optional<Result>, TaskFailure>;
    using Watcher = QFutureWatcher<Ending>;

    // Runs on the worker. An exception leaving a QtConcurrent task would be rethrown by `result()`
    // inside the slot below, and from there through the event loop, which ends the program.
    static Ending guarded(const Work& work, std::stop_token stop) noexcept {
        try {
            return work(std::move(stop));
        } catch (const CancellationError&) {
            return std::optional<Result>();
        } catch (const std::bad_alloc&) {
            return std::unexpected(TaskFailure{TaskFailure::Kind::outOfMemory, {}});
        } catch (const std::exception& error) {
            return std::unexpected(failure(error.what()));
        } catch (...) {
            return std::unexpected(TaskFailure{});
        }
    }

    // Copying the text may itself run out of memory: the failure then goes without it.
    static TaskFailure failure(const char* detail) noexcept {
        try {
            return TaskFailure{TaskFailure::Kind::failed, detail};
        } catch (...) {
            return TaskFailure{};
        }
    }

    // Takes its arguments by value: releasing the watcher ends the connection that holds them.
    void finish(Watcher* watcher, Key key, std::stop_token stop, Deliver deliver) {
        if (watcher != watcher_.get()) return;
        Ending ending = watcher->future().takeResult();
        // The watcher goes before delivery: `deliver` may start the next request.
        release();
        if (stop.stop_requested() || key_ != key) return;
        key_.reset();
        if (!ending) {
            deliver(std::unexpected(std::move(ending.error())));
        } else if (*ending) {
            deliver(std::move(**ending));
        }
    }

    // A finished or abandoned watcher is disconnected at once, so no late result reaches this object,
    // and deleted by its event loop.
    void release() {
        if (!watcher_) return;
        watcher_->disconnect();
        watcher_.release()->deleteLater();
    }

    QThreadPool* pool_;
    std::optional<Key> key_;
    std::stop_source stop_;
    std::unique_ptr<Watcher> watcher_;
};

}  // namespace hushtally
