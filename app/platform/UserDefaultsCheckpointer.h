#pragma once

// Copying the write-ahead log back into the file and emptying it, on a thread of its own.
#include <QByteArray>

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace hushtally::defaults {

// How large the log may grow before writers wait for it to be copied back and emptied; also the size
// SQLite cuts it back to when it starts it over.
constexpr std::int64_t logLimitBytes = 64 << 20;

// Copies the write-ahead log back into the file after each change, on a thread and a connection of its
// own, and then empties the log, so that it takes no room on the disk while the store is idle.
// Writers do not wait for that copy while the log stays under `logLimitBytes`. A write that takes it
// past the limit (a journal with photos; a burst of them) makes the next writers wait until the log is
// copied and emptied: the log never holds much more than the limit and one value, however long the
// writes go on. Readers never wait for the copy; emptying the log waits for the reads that still look
// into it, each one statement long.
class LogCheckpointer {
public:
    // None when the file cannot be opened a second time; the writers then copy the log themselves.
    // `storeMutex` is the lock the store's writes hold.
    static std::unique_ptr<LogCheckpointer> start(const QByteArray& path, std::mutex& storeMutex);

    LogCheckpointer(const LogCheckpointer&) = delete;
    LogCheckpointer& operator=(const LogCheckpointer&) = delete;
    // What is still in the log is copied by the last connection to close.
    ~LogCheckpointer();

    // Called by a writer before it takes the store's lock: returns at once unless a write took the log
    // past its limit, and then once the log is emptied (or emptying it failed, to be tried again).
    void waitForRoom();

    // After a commit that left `logBytes` in the log.
    void written(std::int64_t logBytes);

private:
    LogCheckpointer(sqlite3* database, std::mutex& storeMutex);

    void run(const std::stop_token& stop);
    bool emptyLog(bool full);
    static int awaitReaders(void*, int tries);

    // A reader of another process may keep to its snapshot longer: the log is then emptied after the
    // next write.
    static constexpr std::chrono::milliseconds retryDelay{50};
    static constexpr int retries = 20;

    sqlite3* database_;
    std::mutex& storeMutex_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable roomMade_;
    bool requested_ = false;
    bool full_ = false;
    std::jthread thread_;
};

}  // namespace hushtally::defaults
