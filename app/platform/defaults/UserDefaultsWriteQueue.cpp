/*
 * Runs jobs on one thread in the order of their sequence numbers, so that finishedSequence_ alone
 * tells how far the work has come. push numbers and queues a job, run stores its row or calls its
 * function, and finish records a write's outcome before markFinished wakes the waiters. mutex_
 * guards the queue, the pending values, the failures and both counters, but is not held while a
 * row is stored or a callback runs.
 */
#include "platform/defaults/UserDefaultsWriteQueue.h"

namespace hushtally::defaults {

// The thread is the last member, so it starts only when everything run uses has been constructed.
WriteQueue::WriteQueue(Store store, Holds holds, std::function<void()> failed)
    : store_(std::move(store)),
      holds_(std::move(holds)),
      failed_(std::move(failed)),
      thread_([this](std::stop_token stop) { run(stop); }) {}

WriteQueue::~WriteQueue() {
    waitUntilWritten();
    thread_.request_stop();
    thread_.join();
}

void WriteQueue::enqueue(std::string key, std::shared_ptr<const DefaultsValue> value, std::optional<RowToStore> row) {
    push(Job{.key = std::move(key), .value = std::move(value), .row = std::move(row)});
}

std::expected<bool, DefaultsError> WriteQueue::writeInTurn(std::string_view key, const RowToStore* row) {
    std::optional<std::expected<bool, DefaultsError>> result;
    // The job points into this stack frame, so the wait must not end before the writer has filled
    // the result. Such a write gets no pending entry.
    push(Job{.key = std::string(key), .row = row ? std::optional(*row) : std::nullopt, .result = &result});
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&result] { return result.has_value(); });
    return std::move(*result);
}

std::optional<std::shared_ptr<const DefaultsValue>> WriteQueue::pending(std::string_view key) const {
    const std::lock_guard lock(mutex_);
    const auto found = pending_.find(key);
    if (found == pending_.end()) return std::nullopt;
    return found->second.value;
}

std::map<std::string, bool> WriteQueue::pendingKeys() const {
    const std::lock_guard lock(mutex_);
    std::map<std::string, bool> keys;
    for (const auto& [key, pending] : pending_) keys.emplace(key, pending.value != nullptr);
    return keys;
}

void WriteQueue::waitUntilWritten() {
    std::unique_lock lock(mutex_);
    const std::uint64_t handedIn = lastSequence_;
    // Jobs handed in meanwhile do not prolong the wait: with lastSequence_ at 7 on entry, it ends
    // once job 7 is finished, even if job 8 is queued.
    finished_.wait(lock, [this, handedIn] { return finishedSequence_ >= handedIn; });
}

// `then` must not wait for this queue: its own job counts as finished only after it returns.
void WriteQueue::afterWritten(std::function<void()> then) { push(Job{.then = std::move(then)}); }

std::vector<FailedWrite> WriteQueue::takeFailures() {
    const std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
}

std::uint64_t WriteQueue::push(Job job) {
    std::uint64_t sequence = 0;
    {
        const std::lock_guard lock(mutex_);
        sequence = job.sequence = ++lastSequence_;
        // A later value replaces the earlier one at once: after A as job 1 and B as job 2, the
        // key's entry is B with sequence 2, and finish leaves it there when job 1 is done.
        if (job.result == nullptr && !job.then) pending_.insert_or_assign(job.key, Pending{job.value, sequence});
        jobs_.push_back(std::move(job));
    }
    handedIn_.notify_one();
    return sequence;
}

void WriteQueue::run(const std::stop_token& stop) {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            handedIn_.wait(lock, stop, [this] { return !jobs_.empty(); });
            // Stopped only once nothing is left to write.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        if (job.then) {
            job.then();
            markFinished(job.sequence);
        } else {
            finish(job, store_(job.key, job.row ? &*job.row : nullptr));
        }
    }
}

void WriteQueue::markFinished(std::uint64_t sequence) {
    {
        const std::lock_guard lock(mutex_);
        finishedSequence_ = sequence;
    }
    finished_.notify_all();
}

void WriteQueue::finish(const Job& job, std::expected<bool, DefaultsError> result) {
    const bool queued = job.result == nullptr;
    const bool failed = queued && !result;
    // Looked up while the queued value is still what the key reads, so that a reader sees either.
    const bool storedDiffers = failed && !holds_(job.key, job.row ? &*job.row : nullptr);
    {
        const std::lock_guard lock(mutex_);
        if (queued) {
            const auto found = pending_.find(job.key);
            const bool newest = found != pending_.end() && found->second.sequence == job.sequence;
            if (failed) failures_.push_back(FailedWrite{job.key, result.error(), newest && storedDiffers});
            // A later value of the key stays until it is stored in turn.
            if (newest) pending_.erase(found);
        } else {
            *job.result = std::move(result);
        }
    }
    // Before the write counts as finished: whoever waited for it finds its failure taken care of.
    if (failed && failed_) failed_();
    markFinished(job.sequence);
}

}  // namespace hushtally::defaults
