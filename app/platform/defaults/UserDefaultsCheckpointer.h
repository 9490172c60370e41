#pragma once

// Copying the write-ahead log back into the file and emptying it, on a thread of its own.
#include "platform/defaults/UserDefaultsLogOwnerKeeper.h"

#include <QByteArray>

#include <sqlite3.h>

#include <atomic>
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
// How large the log may grow while a reader keeps to an old snapshot of the file. A start after a
// crash reads all of the log before the first value (on the window's thread): this much takes it a
// small part of a second from a cold disk.
constexpr std::int64_t keptLogLimitBytes = 128 << 20;

// Copies the write-ahead log back into the file after each change, on a thread and a connection of its
// own, and then empties the log, so that it takes no room on the disk while the store is idle.
// Writers do not wait for that copy while the log stays under `logLimitBytes`. A write that takes it
// past the limit (a journal with photos; a burst of them) makes the next writers wait until the log is
// copied and emptied: meanwhile no new write comes in, so the readers of older states (of this process
// or another, each as long as its transaction) finish and the next ones read the file alone, and the
// log is started over however many readers come and go. It never holds much more than the limit and
// one value, however long the writes go on.
// A reader may also keep to an older snapshot for as long as it likes (a backup, a `sqlite3` shell):
// the log cannot be emptied then. Told by readers that do not finish while writers wait, it lets
// writers go on until the log would pass `keptLogLimitBytes`, and then makes them wait until that
// reader has let go; the log is looked at every little while and emptied once it has.
// Every try is announced to `owner` first, and none is made into contents that are not the ones the
// log was written against.
class LogCheckpointer {
public:
    // None when the file cannot be opened a second time; the writers then copy the log themselves.
    // `storeMutex` is the lock the store's writes hold; `owner` outlives the checkpointer.
    static std::unique_ptr<LogCheckpointer> start(const QByteArray& path, std::mutex& storeMutex, LogOwnerKeeper& owner);

    LogCheckpointer(const LogCheckpointer&) = delete;
    LogCheckpointer& operator=(const LogCheckpointer&) = delete;
    // What is still in the log is copied by the last connection to close.
    ~LogCheckpointer();

    // Called by a writer before it takes the store's lock, with how much its write may add to the log:
    // returns at once unless a write took the log past its limit, or a reader keeps the log and this
    // write would take it past the larger one; and then once the log is emptied (or, for the first,
    // found kept by a reader).
    void waitForRoom(std::int64_t addedBytes);
    // The program's end has begun (a quit, a signal, the session ending, the display gone): from now
    // on no writer waits for room, those waiting go on at once and an emptying under way gives up, so
    // that the end takes only as long as writing what is queued. A reader that keeps the log may never
    // let go, and the end must not wait for another program; the log passes its bounds by what is
    // still to be written. While the program runs the bounds hold, whoever waits for the writes.
    void endHasBegun();

    // After a commit that left `logBytes` in the log.
    void written(std::int64_t logBytes);
    // Copies the log back and empties it as soon as it can, without a write.
    void emptySoon();

private:
    enum class Outcome { emptied, kept, notYet };
    // The log's frames and how many of them are in the file.
    struct Look {
        int frames = 0;
        int copied = 0;
    };

    LogCheckpointer(sqlite3* database, std::mutex& storeMutex, LogOwnerKeeper& owner);

    void run(const std::stop_token& stop);
    // Waits for a write, a request or the next look; false once the checkpointer stops.
    bool waitForWork(const std::stop_token& stop, int& triesLeft);
    bool writersMustWait(std::int64_t addedBytes) const;
    Look copyWhatNoReaderNeeds();
    // One of SQLite's copies of the log into the file, in `mode`, with a look at the file before and
    // after it: none when the file was written by someone else since this store's last copy (older
    // contents put back), which is then refused from here on. So only what a copy itself may do to
    // the file is taken for this store's own.
    std::optional<int> checkpoint(int mode, int& frames, int& copied);
    // Whether to empty the log awaiting the readers (writers wait); none while a reader still keeps it.
    std::optional<bool> howToTry(const Look& look);
    Outcome emptyLog(bool awaitReaders);
    // Takes in what came of a try.
    void settle(Outcome outcome, bool awaitedReaders, int& triesLeft);
    // When the log may not be copied: writers waiting for room go on (the next write tries again, or is
    // refused when the file's contents are not the log's), and the log stays as it is.
    void stopCopying(int& triesLeft);

    // Reads of this process end within a statement, and so do those that come and go: emptying is
    // tried again a little later, a few times. A reader that keeps the log is looked for again, less
    // often, until it has let go. Writers that wait let the readers finish, for `readerPatience` after
    // the last of them moved on; a reader still there after that keeps to its snapshot. Readers that
    // take more than that for one transaction on a busy machine are taken for one that keeps the log
    // only until the next look finds them gone.
    static constexpr std::chrono::milliseconds retryDelay{50};
    static constexpr int retries = 20;
    static constexpr std::chrono::milliseconds keptRetryDelay{100};
    static constexpr std::chrono::milliseconds readerPatience{500};

    sqlite3* database_;
    std::mutex& storeMutex_;
    LogOwnerKeeper& owner_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable roomMade_;
    bool requested_ = false;
    // A write took the log past `logLimitBytes`: writers wait for the next emptying.
    bool full_ = false;
    // Frames in the file when a reader was found keeping to an older snapshot: the log stays until
    // more of it can be copied. None while no reader keeps it.
    std::optional<int> keptAt_;
    std::int64_t logBytes_ = 0;
    int waitingWriters_ = 0;
    // Read without the lock by an emptying that awaits the readers.
    std::atomic<bool> ending_ = false;
    std::jthread thread_;
};

}  // namespace hushtally::defaults
