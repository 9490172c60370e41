#pragma once

// The defaults store's writer held inside a write, for tests of what waits for it and what a write
// queued behind it meets.
#include "platform/defaults/UserDefaults.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace hushtally::testing {

// A write of `key` from a thread other than the store's (as the journal's), held inside its
// transaction (its row written, not yet committed) until released, so the store's writer is provably
// busy with it. Lets go by itself after a long time, noting that it had to, so that a test whose call
// waits for the writer fails instead of hanging.
class HeldWrite {
public:
    HeldWrite(UserDefaults& store, std::string key, std::string bytes) : store_(store) {
        store_.setBeforeCommitHook([this] { hold(); });
        thread_ = std::thread([this, key = std::move(key), bytes = std::move(bytes)] { stored_ = store_.setData(key, bytes).has_value(); });
    }
    HeldWrite(const HeldWrite&) = delete;
    HeldWrite& operator=(const HeldWrite&) = delete;
    ~HeldWrite() { finish(); }

    // False when the write did not reach its transaction.
    [[nodiscard]] bool waitUntilHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [this] { return holding_ || released_; }) && holding_;
    }
    // Still inside the transaction: nothing was let go yet.
    bool held() {
        const std::lock_guard lock(mutex_);
        return holding_ && !released_;
    }
    // Lets the write commit and waits for it; true when it was stored.
    bool finish() {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
            store_.setBeforeCommitHook({});
        }
        return stored_;
    }
    // Whether it let go by itself, its caller having waited too long.
    bool timedOut() {
        const std::lock_guard lock(mutex_);
        return timedOut_;
    }

private:
    void hold() {
        std::unique_lock lock(mutex_);
        if (holding_) return;  // later writes pass
        holding_ = true;
        changed_.notify_all();
        if (!changed_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; })) timedOut_ = released_ = true;
    }

    UserDefaults& store_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool released_ = false;
    bool timedOut_ = false;
    bool stored_ = false;
    std::thread thread_;
};

}  // namespace hushtally::testing
