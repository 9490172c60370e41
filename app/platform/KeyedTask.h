#pragma once

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

namespace hushtally {

// Runs one background analysis at a time for an owner that lives on the main thread (a page, the
// window, the widget writer). The work gets value copies of its inputs and a stop token and runs on a
// worker pool; its result reaches `deliver` on the owner's thread, and only when the task was not
// stopped and its request key is still the current one. Starting a request for another key stops the
// running task; a stopped, superseded or cancelled task ends silently. Destroying the runner drops any
// result still on its way.
//
// Use it from one thread only, the one with the event loop that receives the results.
template <class Key, class Result>
class KeyedTask {
public:
    // Returns no result when it noticed the stop token.
    using Work = std::function<std::optional<Result>(std::stop_token)>;
    using Deliver = std::function<void(Result)>;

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
        watcher_ = std::make_unique<QFutureWatcher<std::optional<Result>>>();
        auto* watcher = watcher_.get();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                         [this, watcher, key = *key_, stop = stop_.get_token(), deliver = std::move(deliver)] {
                             finish(watcher, key, stop, deliver);
                         });
        watcher->setFuture(QtConcurrent::run(pool_, [work = std::move(work), stop = stop_.get_token()] {
            return work(stop);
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
    // Takes its arguments by value: releasing the watcher ends the connection that holds them.
    void finish(QFutureWatcher<std::optional<Result>>* watcher, Key key, std::stop_token stop, Deliver deliver) {
        if (watcher != watcher_.get()) return;
        auto result = watcher->future().result();
        // The watcher goes before delivery: `deliver` may start the next request.
        release();
        if (stop.stop_requested() || key_ != key || !result) return;
        key_.reset();
        deliver(std::move(*result));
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
    std::unique_ptr<QFutureWatcher<std::optional<Result>>> watcher_;
};

}  // namespace hushtally
