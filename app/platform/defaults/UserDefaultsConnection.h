#pragma once

// What a store holds open: the connection it writes with, the readers and the log's copier, all on
// the one file the store opened.
#include "platform/defaults/UserDefaults.h"
#include "platform/defaults/UserDefaultsCheckpointer.h"
#include "platform/defaults/UserDefaultsFile.h"
#include "platform/defaults/UserDefaultsReaders.h"
#include "platform/defaults/UserDefaultsRows.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace hushtally {

struct UserDefaults::Connection {
    // Writes, and the reads of a store without `readers`, under `mutex`.
    defaults::ReadingConnection main;
    mutable std::mutex mutex;
    std::function<void()> beforeCommit;
    // Read without the mutex, which a write under way holds.
    std::atomic<bool> failsWrites = false;
    // The program's end has begun (see UserDefaults::beginEnd).
    std::atomic<bool> ending = false;
    // A file store's path and the file every connection opened there; none for the others.
    QByteArray path;
    std::optional<defaults::FileIdentity> file;
    // A file store's record of which file and contents its log belongs to.
    std::unique_ptr<defaults::LogOwnerKeeper> owner;
    // Whether a write has found the file replaced, and had the log emptied into it.
    mutable std::atomic<bool> replacementSeen = false;
    // The page size of the file, and the log's frames after the writer's last commit.
    std::int64_t pageBytes = 0;
    int loggedFrames = 0;
    std::unique_ptr<defaults::LogCheckpointer> checkpointer;
    // A file store's reads; none for a store in memory (a second connection would not see its
    // values) and a read-only one (no writer in this process to wait for).
    std::unique_ptr<defaults::Readers> readers;

    // The writing connection closes last, after the checkpointer and the readers: the last one to
    // close copies the log into the file, announced to `owner` as every copy is. SQLite does not when
    // another file has been put in this one's place, and leaves the log (which, by its name, now belongs
    // beside that file) as it is: it is cut to nothing first, so that the next start reads none of it
    // into the file put there. Nor is it copied into contents another program wrote over the file; nor
    // while another store of this program copies, which leaves the file as the record says.
    ~Connection();

    // Opens the writer, the checkpointer and the readers on the file at `path`; none when another file
    // was put there meanwhile, as they might then not all have the same file.
    static std::expected<std::unique_ptr<Connection>, DefaultsError> openFile(const QByteArray& path);

    // Whether the path names another file than the one this store opened, or none.
    bool replaced() const { return file && defaults::identityOf(path) != file; }
    // Why a write would fail before it begins, when it would: writes are switched off, the file was
    // replaced (its log is then copied back into it and emptied at once, so that no start reads it into
    // the file now at the path), or another program wrote over its contents. Never waits for a write
    // under way.
    std::optional<DefaultsError> refusal() const;

    // Stores the row (none: removes the key) with the writing connection; true when the stored value
    // changed. Waits for room in the log first. A file store's write is refused unless the record of
    // which file and contents its log belongs to is right and on the disk first.
    std::expected<bool, DefaultsError> store(std::string_view key, const defaults::RowToStore* row);

    std::int64_t logBytes() const { return 32 + std::int64_t{loggedFrames} * (pageBytes + 24); }
    // The most a write of the row (none: a removal) adds to the log: a frame for each of its pages and
    // for the few others it changes (the table's, the file's header, the list of free pages).
    std::int64_t logGrowthOf(const defaults::RowToStore* row) const;

    // Runs `read` on a reading connection of its own, else on the main one under the mutex.
    template <class Read>
    auto reading(Read read) {
        if (readers) {
            auto reader = readers->take();
            auto result = read(*reader);
            readers->giveBack(std::move(reader));
            return result;
        }
        const std::lock_guard lock(mutex);
        return read(main);
    }

private:
    // Without a checkpointer, the writer copies the log into the file itself once it holds this many
    // frames (as SQLite would on its own, but announced).
    static constexpr int framesCopiedByTheWriter = 1000;

    void copyBackHere();
    // Closes the writing connection, copying the log into the file when it is the last.
    void closeWriter();
    static int noteLog(void* connection, sqlite3*, const char*, int frames);
    // SQLite's busy handler of the writing connection: false once the write gives up on the lock.
    static int waitForLock(void* connection, int tries);

    // When the writer began to wait for the lock it meets now; and, once the end has begun, when the
    // end stops waiting for locks at all. Written and read by the writer only.
    std::chrono::steady_clock::time_point lockWaitBegan;
    std::optional<std::chrono::steady_clock::time_point> endLockWaitEnds;
};

}  // namespace hushtally
