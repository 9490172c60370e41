#pragma once

// The thread a file store writes on, and the values accepted but not yet stored.
#include "platform/defaults/UserDefaults.h"
#include "platform/defaults/UserDefaultsRows.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace hushtally::defaults {

// A queued write that was not stored.
struct FailedWrite {
    std::string key;
    DefaultsError error;
    // The key reads back another value than the one that failed (the stored one, or none).
    bool visibleValueChanged = false;
};

// Writes a store's rows one after the other on a thread of its own, in the order they were handed in.
// A write may be queued, and the caller goes on at once: until it is stored, `pending` gives its value,
// and it is dropped from there only once the row is committed, where every reader finds it. Until
// then it is in memory only: a process that is killed, or ends without destroying the queue, loses it.
// A write may also be made in turn, the caller waiting for its result, after everything queued before
// it.
class WriteQueue {
public:
    // Stores a row (none: removes the key); true when the stored value changed.
    using Store = std::function<std::expected<bool, DefaultsError>(std::string_view key, const RowToStore* row)>;
    // Whether the committed row of the key is exactly this one (none: no row).
    using Holds = std::function<bool(std::string_view key, const RowToStore* row)>;

    // `failed` runs on the writer's thread after a queued write failed, before the write counts as
    // finished; its note waits in `takeFailures`.
    WriteQueue(Store store, Holds holds, std::function<void()> failed);
    // Writes everything queued first.
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Queues the value (none: removes the key); `row` points into it.
    void enqueue(std::string key, std::shared_ptr<const DefaultsValue> value, std::optional<RowToStore> row);
    // Writes the row after everything queued before it and returns the store's result.
    std::expected<bool, DefaultsError> writeInTurn(std::string_view key, const RowToStore* row);

    // The newest value queued for the key and not yet stored: none when nothing is queued for it;
    // within, null when the key is to be removed.
    std::optional<std::shared_ptr<const DefaultsValue>> pending(std::string_view key) const;
    // Every key with a queued value, and whether it is to be set (true) or removed.
    std::map<std::string, bool> pendingKeys() const;

    // Returns once every write handed in before the call is stored or failed.
    void waitUntilWritten();
    // Runs `then` on the writer's thread once every write handed in before the call is stored or failed.
    void afterWritten(std::function<void()> then);
    std::vector<FailedWrite> takeFailures();

private:
    struct Job {
        std::uint64_t sequence = 0;
        std::string key;
        std::shared_ptr<const DefaultsValue> value;
        std::optional<RowToStore> row;
        // Where a caller that waits for the write finds its result.
        std::optional<std::expected<bool, DefaultsError>>* result = nullptr;
        // Set instead of a row: what to run once the writes before it are done.
        std::function<void()> then;
    };
    struct Pending {
        std::shared_ptr<const DefaultsValue> value;
        std::uint64_t sequence = 0;
    };

    void run(const std::stop_token& stop);
    void finish(const Job& job, std::expected<bool, DefaultsError> result);
    void markFinished(std::uint64_t sequence);
    std::uint64_t push(Job job);

    Store store_;
    Holds holds_;
    std::function<void()> failed_;
    mutable std::mutex mutex_;
    std::condition_variable_any handedIn_;
    std::condition_variable finished_;
    std::deque<Job> jobs_;
    std::map<std::string, Pending, std::less<>> pending_;
    std::vector<FailedWrite> failures_;
    std::uint64_t lastSequence_ = 0;
    std::uint64_t finishedSequence_ = 0;
    std::jthread thread_;
};

}  // namespace hushtally::defaults
