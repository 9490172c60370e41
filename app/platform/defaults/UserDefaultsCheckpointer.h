#pragma once

// Copying the write-ahead log back into the file and emptying it, on a thread of its own.
#include "platform/defaults/UserDefaultsFile.h"

#include <QByteArray>

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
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
// writes go on. Readers never wait for the copy; emptying the log waits for the reads of this process
// that still look into it, each one statement long.
// Another process may keep to an older snapshot for as long as it likes (a backup, a `sqlite3` shell):
// no room can be made then, and writers do not wait for it; the log grows while that reader holds it,
// is looked at again every little while, and is emptied once the reader has let go.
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
    // past its limit, and then once the log is emptied, or found kept by another process's reader (or
    // emptying it failed otherwise, to be tried again).
    void waitForRoom();

    // After a commit that left `logBytes` in the log.
    void written(std::int64_t logBytes);
    // Copies the log back and empties it as soon as it can, without a write.
    void emptySoon();

private:
    enum class Outcome { emptied, keptByAnotherProcess, notYet };

    LogCheckpointer(sqlite3* database, std::optional<FileIdentity> index, std::mutex& storeMutex);

    void run(const std::stop_token& stop);
    Outcome emptyLog(bool full);
    bool anotherProcessReads() const;
    static int awaitReaders(void* checkpointer, int tries);

    // Reads of this process end within a statement: the log is tried again a little later, a few
    // times. One kept by another process is looked at again, less often, until it is emptied.
    static constexpr std::chrono::milliseconds retryDelay{50};
    static constexpr int retries = 20;
    static constexpr std::chrono::milliseconds keptRetryDelay{100};

    sqlite3* database_;
    // The log's shared-memory index, whose locks tell the readers of other processes.
    std::optional<FileIdentity> index_;
    std::mutex& storeMutex_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable roomMade_;
    bool requested_ = false;
    bool full_ = false;
    // Another process's reader keeps the log: writers do not wait for room until it is emptied.
    bool kept_ = false;
    std::jthread thread_;
};

}  // namespace hushtally::defaults
