#include "platform/defaults/UserDefaultsCheckpointer.h"

#include "platform/defaults/UserDefaultsSql.h"

#include <algorithm>

namespace hushtally::defaults {

std::unique_ptr<LogCheckpointer> LogCheckpointer::start(const QByteArray& path, std::mutex& storeMutex, LogOwnerKeeper& owner) {
    sqlite3* database = openedAgain(path);
    if (database == nullptr) return nullptr;
    // Every try gives up at once on a lock it meets (see emptyLog).
    sqlite3_busy_timeout(database, 0);
    return std::unique_ptr<LogCheckpointer>(new LogCheckpointer(database, storeMutex, owner));
}

LogCheckpointer::LogCheckpointer(sqlite3* database, std::mutex& storeMutex, LogOwnerKeeper& owner)
    : database_(database), storeMutex_(storeMutex), owner_(owner), thread_([this](std::stop_token stop) { run(stop); }) {}

LogCheckpointer::~LogCheckpointer() {
    thread_.request_stop();
    thread_.join();
    sqlite3_close_v2(database_);
}

bool LogCheckpointer::writersMustWait(std::int64_t addedBytes) const {
    if (ending_) return false;
    if (keptAt_) return logBytes_ > 0 && logBytes_ + addedBytes > keptLogLimitBytes;
    return full_;
}

void LogCheckpointer::waitForRoom(std::int64_t addedBytes) {
    std::unique_lock lock(mutex_);
    if (!writersMustWait(addedBytes)) return;
    ++waitingWriters_;
    requested_ = true;
    wake_.notify_one();
    roomMade_.wait(lock, [&] { return !writersMustWait(addedBytes); });
    --waitingWriters_;
}

void LogCheckpointer::endHasBegun() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    roomMade_.notify_all();
}

void LogCheckpointer::written(std::int64_t logBytes) {
    {
        const std::lock_guard lock(mutex_);
        requested_ = true;
        logBytes_ = logBytes;
        full_ = full_ || (logBytes > logLimitBytes && !keptAt_);
    }
    wake_.notify_one();
}

void LogCheckpointer::emptySoon() {
    {
        const std::lock_guard lock(mutex_);
        requested_ = true;
    }
    wake_.notify_one();
}

void LogCheckpointer::run(const std::stop_token& stop) {
    int triesLeft = 0;
    while (waitForWork(stop, triesLeft)) {
        const LogOwnerKeeper::Copy copy = owner_.beginCopy();
        if (copy == LogOwnerKeeper::Copy::later) {
            // Another store of this program copies the log: its turn ends soon.
            triesLeft = std::max(triesLeft, 1);
            continue;
        }
        if (copy == LogOwnerKeeper::Copy::unannounced || copy == LogOwnerKeeper::Copy::never) {
            stopCopying(triesLeft);
            continue;
        }
        const std::optional<bool> awaitReaders = howToTry(copyWhatNoReaderNeeds());
        if (awaitReaders) settle(emptyLog(*awaitReaders), *awaitReaders, triesLeft);
        owner_.endCopy();
        if (awaitReaders) roomMade_.notify_all();
    }
}

void LogCheckpointer::stopCopying(int& triesLeft) {
    {
        const std::lock_guard lock(mutex_);
        full_ = false;
        keptAt_.reset();
    }
    triesLeft = 0;
    roomMade_.notify_all();
}

bool LogCheckpointer::waitForWork(const std::stop_token& stop, int& triesLeft) {
    std::unique_lock lock(mutex_);
    const auto requested = [this] { return requested_; };
    if (keptAt_) {
        wake_.wait_for(lock, stop, keptRetryDelay, requested);
    } else if (triesLeft > 0) {
        wake_.wait_for(lock, stop, retryDelay, requested);
    } else {
        wake_.wait(lock, stop, requested);
    }
    if (stop.stop_requested()) return false;
    if (requested_) triesLeft = retries;
    requested_ = false;
    return true;
}

std::optional<bool> LogCheckpointer::howToTry(const Look& look) {
    const std::lock_guard lock(mutex_);
    // Still kept: not one frame more could be copied since that reader was found.
    if (keptAt_ && look.copied <= *keptAt_ && look.copied < look.frames) return std::nullopt;
    // It has let go: a log past its limit is emptied as after any write past it.
    if (keptAt_ && look.copied > *keptAt_) {
        keptAt_.reset();
        full_ = logBytes_ > logLimitBytes;
    }
    return full_;
}

void LogCheckpointer::settle(Outcome outcome, bool awaitedReaders, int& triesLeft) {
    const int copied = outcome == Outcome::emptied ? 0 : copyWhatNoReaderNeeds().copied;
    const std::lock_guard lock(mutex_);
    if (outcome == Outcome::emptied) {
        keptAt_.reset();
        logBytes_ = 0;
        triesLeft = 0;
    } else if (outcome == Outcome::kept || --triesLeft <= 0) {
        // A reader still there after every try keeps to its snapshot: the log is looked at again until
        // it lets go.
        keptAt_ = copied;
    }
    // Writers that waited go on: the log is empty, kept by a reader (they wait again at the larger
    // limit), or could not be emptied for another reason (the next write past the limit tries again).
    if (awaitedReaders) full_ = false;
}

std::optional<int> LogCheckpointer::checkpoint(int mode, int& frames, int& copied) {
    if (!owner_.fileAsLeft()) return std::nullopt;
    const int result = sqlite3_wal_checkpoint_v2(database_, nullptr, mode, &frames, &copied);
    // A copy that copied no frame wrote nothing into the file: should it have changed meanwhile, that
    // was someone else. One that emptied the log may have copied its last frames.
    if (copied > 0 || (mode == SQLITE_CHECKPOINT_TRUNCATE && result == SQLITE_OK)) owner_.leftByThisStore();
    return result;
}

// Passive: copies what no reader still needs and never holds up readers or writers.
LogCheckpointer::Look LogCheckpointer::copyWhatNoReaderNeeds() {
    Look look;
    if (checkpoint(SQLITE_CHECKPOINT_PASSIVE, look.frames, look.copied) != SQLITE_OK) return Look{1, 0};
    return look;
}

// Copies what is left and cuts the log to nothing, once the reads still in it have ended. Under the
// store's lock, so no write of this process meets the log's lock and fails on it. When writers wait,
// whatever write is under way is waited for, and so are the readers, for as long as they move on and up
// to `readerPatience` after they last did: no new write comes in meanwhile, so every reader that comes and goes moves to the last state and then to
// the file alone. Each try looks at the readers afresh, as one reading short transactions back to back
// may keep its place in the index for good though it has moved to the last state: waiting for that
// place to be free, as a single try does, would count it as a reader keeping the log. Otherwise a write
// or a read under way is left alone (the next try comes after `retryDelay`).
LogCheckpointer::Outcome LogCheckpointer::emptyLog(bool awaitReaders) {
    std::unique_lock store(storeMutex_, std::defer_lock);
    if (awaitReaders) {
        store.lock();
    } else if (!store.try_lock()) {
        return Outcome::notYet;
    }
    auto patienceEnds = std::chrono::steady_clock::now();
    for (int lastCopied = -1;;) {
        int frames = 0;
        int copied = 0;
        const std::optional<int> result = checkpoint(SQLITE_CHECKPOINT_TRUNCATE, frames, copied);
        if (result == SQLITE_OK) return Outcome::emptied;
        if (result != SQLITE_BUSY || !awaitReaders) return Outcome::notYet;
        // Each frame copied shows the readers moving on: the patience counts from the last one (copying
        // and syncing may take long on a busy disk).
        if (copied > lastCopied) {
            lastCopied = copied;
            patienceEnds = std::chrono::steady_clock::now() + readerPatience;
        }
        // The writers this waits for no longer wait, and the end must not wait for the readers.
        if (ending_) return Outcome::notYet;
        if (std::chrono::steady_clock::now() >= patienceEnds) return Outcome::kept;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace hushtally::defaults
