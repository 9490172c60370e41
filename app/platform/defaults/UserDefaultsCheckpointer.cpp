#include "platform/defaults/UserDefaultsCheckpointer.h"

#include "platform/defaults/UserDefaultsOutsideReaders.h"
#include "platform/defaults/UserDefaultsSql.h"

namespace hushtally::defaults {

std::unique_ptr<LogCheckpointer> LogCheckpointer::start(const QByteArray& path, std::mutex& storeMutex) {
    sqlite3* database = openedAgain(path);
    if (database == nullptr) return nullptr;
    // The index this connection just joined, whatever the path names later.
    return std::unique_ptr<LogCheckpointer>(new LogCheckpointer(database, identityOf(path + "-shm"), storeMutex));
}

LogCheckpointer::LogCheckpointer(sqlite3* database, std::optional<FileIdentity> index, std::mutex& storeMutex)
    : database_(database), index_(index), storeMutex_(storeMutex), thread_([this](std::stop_token stop) { run(stop); }) {}

LogCheckpointer::~LogCheckpointer() {
    thread_.request_stop();
    thread_.join();
    sqlite3_close_v2(database_);
}

void LogCheckpointer::waitForRoom() {
    std::unique_lock lock(mutex_);
    roomMade_.wait(lock, [this] { return !full_; });
}

void LogCheckpointer::written(std::int64_t logBytes) {
    {
        const std::lock_guard lock(mutex_);
        requested_ = true;
        full_ = full_ || (logBytes > logLimitBytes && !kept_);
    }
    wake_.notify_one();
}

void LogCheckpointer::emptySoon() { written(0); }

void LogCheckpointer::run(const std::stop_token& stop) {
    int triesLeft = 0;
    Outcome last = Outcome::emptied;
    while (true) {
        bool full = false;
        {
            std::unique_lock lock(mutex_);
            const auto requested = [this] { return requested_; };
            if (last == Outcome::keptByAnotherProcess) {
                wake_.wait_for(lock, stop, keptRetryDelay, requested);
            } else if (triesLeft > 0) {
                wake_.wait_for(lock, stop, retryDelay, requested);
            } else {
                wake_.wait(lock, stop, requested);
            }
            if (stop.stop_requested()) return;
            if (requested_) triesLeft = retries;
            requested_ = false;
            full = full_;
        }
        last = emptyLog(full);
        triesLeft = last == Outcome::emptied ? 0 : triesLeft - 1;
        {
            const std::lock_guard lock(mutex_);
            kept_ = last == Outcome::keptByAnotherProcess;
            if (full) full_ = false;
        }
        if (full) roomMade_.notify_all();
    }
}

// Copies what is left and cuts the log to nothing, once the reads still in it have ended. Under the
// store's lock, so no write of this process meets the log's lock and fails on it: when writers wait
// for room, whatever write is under way is waited for; otherwise a write under way is left alone and
// so are reads (the next try comes after `retryDelay`).
LogCheckpointer::Outcome LogCheckpointer::emptyLog(bool full) {
    // A log that another process's reader keeps is not touched until it lets go: looking costs a read of
    // the lock table, trying would cost a pass over the whole log.
    if (anotherProcessReads()) return Outcome::keptByAnotherProcess;
    // Passive: copies what no reader still needs and never holds up readers or writers.
    sqlite3_wal_checkpoint_v2(database_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    std::unique_lock store(storeMutex_, std::defer_lock);
    if (full) {
        store.lock();
    } else if (!store.try_lock()) {
        return Outcome::notYet;
    }
    if (full) {
        sqlite3_busy_handler(database_, &LogCheckpointer::awaitReaders, this);
    } else {
        sqlite3_busy_timeout(database_, 0);
    }
    if (sqlite3_wal_checkpoint_v2(database_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK) {
        return Outcome::emptied;
    }
    return anotherProcessReads() ? Outcome::keptByAnotherProcess : Outcome::notYet;
}

bool LogCheckpointer::anotherProcessReads() const { return index_ && defaults::anotherProcessReads(*index_); }

// While writers wait, the reads still in the log are looked after every millisecond (SQLite's own
// wait grows to a tenth of a second between looks), for as long as a write would wait; not at all once
// another process's reader turns out to keep the log, since that reader may never let go.
int LogCheckpointer::awaitReaders(void* checkpointer, int tries) {
    if (tries >= busyTimeoutMilliseconds) return 0;
    if (tries % 16 == 0 && static_cast<LogCheckpointer*>(checkpointer)->anotherProcessReads()) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

}  // namespace hushtally::defaults
