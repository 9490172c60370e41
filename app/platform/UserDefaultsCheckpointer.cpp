#include "platform/UserDefaultsCheckpointer.h"

#include "platform/UserDefaultsSql.h"

namespace hushtally::defaults {

std::unique_ptr<LogCheckpointer> LogCheckpointer::start(const QByteArray& path, std::mutex& storeMutex) {
    sqlite3* database = openedAgain(path);
    if (database == nullptr) return nullptr;
    return std::unique_ptr<LogCheckpointer>(new LogCheckpointer(database, storeMutex));
}

LogCheckpointer::LogCheckpointer(sqlite3* database, std::mutex& storeMutex)
    : database_(database), storeMutex_(storeMutex), thread_([this](std::stop_token stop) { run(stop); }) {}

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
        full_ = full_ || logBytes > logLimitBytes;
    }
    wake_.notify_one();
}

void LogCheckpointer::run(const std::stop_token& stop) {
    int triesLeft = 0;
    while (true) {
        bool full = false;
        {
            std::unique_lock lock(mutex_);
            const auto requested = [this] { return requested_; };
            // A log not yet emptied is tried again a little later, the reads in it ended by then.
            if (triesLeft > 0) {
                wake_.wait_for(lock, stop, retryDelay, requested);
            } else {
                wake_.wait(lock, stop, requested);
            }
            if (stop.stop_requested()) return;
            if (requested_) triesLeft = retries;
            requested_ = false;
            full = full_;
        }
        // Passive: copies what no reader still needs and never holds up readers or writers.
        sqlite3_wal_checkpoint_v2(database_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        triesLeft = emptyLog(full) ? 0 : triesLeft - 1;
        if (full) {
            {
                const std::lock_guard lock(mutex_);
                full_ = false;
            }
            roomMade_.notify_all();
        }
    }
}

// Copies what is left and cuts the log to nothing, once the reads still in it have ended. Under the
// store's lock, so no write of this process meets the log's lock and fails on it: when writers wait
// for room, whatever write is under way is waited for; otherwise a write under way is left alone and
// so are reads (the next try comes after `retryDelay`).
bool LogCheckpointer::emptyLog(bool full) {
    std::unique_lock store(storeMutex_, std::defer_lock);
    if (full) {
        store.lock();
    } else if (!store.try_lock()) {
        return false;
    }
    if (full) {
        sqlite3_busy_handler(database_, &LogCheckpointer::awaitReaders, nullptr);
    } else {
        sqlite3_busy_timeout(database_, 0);
    }
    return sqlite3_wal_checkpoint_v2(database_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
}

// While writers wait, the reads still in the log are looked after every millisecond (SQLite's own
// wait grows to a tenth of a second between looks), for as long as a write would wait.
int LogCheckpointer::awaitReaders(void*, int tries) {
    if (tries >= busyTimeoutMilliseconds) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

}  // namespace hushtally::defaults
