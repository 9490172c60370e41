#include "platform/defaults/UserDefaultsConnection.h"

#include "platform/defaults/UserDefaultsLogOwner.h"
#include "platform/defaults/UserDefaultsSchema.h"
#include "platform/defaults/UserDefaultsSql.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <thread>

namespace hushtally {

using namespace defaults;

UserDefaults::Connection::~Connection() {
    checkpointer.reset();
    readers.reset();
    if (replaced()) sqlite3_wal_checkpoint_v2(main.database, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    closeWriter();
}

void UserDefaults::Connection::closeWriter() {
    // A store in memory or read-only has no log to copy.
    if (!owner) return;
    const LogOwnerKeeper::Copy copy = owner->beginCopy();
    if (copy != LogOwnerKeeper::Copy::allowed) sqlite3_db_config(main.database, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    main.selectValue.reset();
    // The last connection to close copies the log into the file: one copy of the round.
    const bool asLeft = copy != LogOwnerKeeper::Copy::allowed || owner->fileAsLeft();
    if (!asLeft) sqlite3_db_config(main.database, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(main.database);
    main.database = nullptr;
    if (copy != LogOwnerKeeper::Copy::allowed) return;
    owner->leftByThisStore();
    owner->endCopy();
}

std::expected<std::unique_ptr<UserDefaults::Connection>, DefaultsError> UserDefaults::Connection::openFile(const QByteArray& path) {
    auto connection = std::make_unique<Connection>();
    connection->path = path;
    connection->file = identityOf(path);
    sqlite3*& database = connection->main.database;
    if (sqlite3_open_v2(path.constData(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        return std::unexpected(failure(DefaultsError::Kind::cannotOpen, database, "cannot open " + path.toStdString()));
    }
    if (auto schema = prepareSchema(database, true); !schema) return std::unexpected(schema.error());
    sqlite3_busy_handler(database, &Connection::waitForLock, connection.get());
    execute(database, ("PRAGMA journal_size_limit=" + std::to_string(logLimitBytes)).c_str());
    Statement pageSize(database, "PRAGMA page_size");
    if (pageSize.isValid() && pageSize.step() == SQLITE_ROW) connection->pageBytes = sqlite3_column_int64(pageSize.get(), 0);
    // A read in write-ahead logging opens the log (a file just switched to it has none before): the one
    // beside the file while it was this one. Nothing of this store has been copied into the file yet.
    (void)schemaObjectCount(database);
    const auto found = stateOf(path);
    if (!connection->file || !found || found->identity != *connection->file) return nullptr;
    connection->owner = std::make_unique<LogOwnerKeeper>(path, *found, identityOf(path + "-wal"));
    connection->checkpointer = LogCheckpointer::start(path, connection->mutex, *connection->owner);
    // Every copy into the file is announced: none of SQLite's own after a commit.
    execute(database, "PRAGMA wal_autocheckpoint=0");
    sqlite3_wal_hook(database, &Connection::noteLog, connection.get());
    connection->readers = Readers::open(path);
    // A log left by a program that ended without closing the store (a crash, a kill) is copied back
    // soon rather than at the first write.
    if (connection->checkpointer) connection->checkpointer->emptySoon();
    if (identityOf(path) != connection->file) return nullptr;
    return connection;
}

std::optional<DefaultsError> UserDefaults::Connection::refusal() const {
    using Kind = DefaultsError::Kind;
    if (failsWrites) return DefaultsError{Kind::writeFailed, "writes are switched off"};
    // The next start reads the file now at the path, which would not have this write; nor is anything
    // written beside that file into the log this store shares with it by name.
    if (replaced()) {
        if (!replacementSeen.exchange(true) && checkpointer) checkpointer->emptySoon();
        return replacedError();
    }
    if (owner && owner->contentsChanged()) return owner->changedError();
    return std::nullopt;
}

std::expected<bool, DefaultsError> UserDefaults::Connection::store(std::string_view key, const RowToStore* row) {
    if (checkpointer) checkpointer->waitForRoom(logGrowthOf(row));
    const std::lock_guard lock(mutex);
    if (auto refused = refusal()) return std::unexpected(std::move(*refused));
    // A store in memory has no log.
    if (owner) {
        if (auto noted = owner->noteBeforeWrite(); !noted) return std::unexpected(std::move(noted.error()));
    }
    auto changed = writeRow(main.database, key, row, beforeCommit);
    if (changed && *changed && checkpointer) checkpointer->written(logBytes());
    if (owner && !checkpointer && loggedFrames >= framesCopiedByTheWriter) copyBackHere();
    return changed;
}

void UserDefaults::Connection::copyBackHere() {
    if (owner->beginCopy() != LogOwnerKeeper::Copy::allowed) return;
    int frames = 0;
    int copied = 0;
    if (owner->fileAsLeft()) {
        sqlite3_wal_checkpoint_v2(main.database, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
        // As the checkpointer's copies: one that copied no frame wrote nothing.
        if (copied > 0) owner->leftByThisStore();
    }
    owner->endCopy();
}

std::int64_t UserDefaults::Connection::logGrowthOf(const RowToStore* row) const {
    const std::int64_t page = std::max<std::int64_t>(pageBytes, 512);
    // A page of a long value keeps 4 bytes for the number of the next one.
    const std::int64_t pages = static_cast<std::int64_t>(row ? row->bytes() : 0) / (page - 4) + 8;
    return pages * (page + 24);
}

int UserDefaults::Connection::waitForLock(void* opaque, int tries) {
    using Clock = std::chrono::steady_clock;
    auto& connection = *static_cast<Connection*>(opaque);
    const auto now = Clock::now();
    if (tries == 0) connection.lockWaitBegan = now;
    constexpr std::chrono::milliseconds patience{busyTimeoutMilliseconds};
    auto givesUpAt = connection.lockWaitBegan + patience;
    // At the end every write that meets another program's lock waits within one patience, counted from
    // the first: a lock held for good costs the end the busy time once, however many writes are queued.
    if (connection.ending) {
        if (!connection.endLockWaitEnds) connection.endLockWaitEnds = now + patience;
        givesUpAt = std::min(givesUpAt, *connection.endLockWaitEnds);
    }
    if (now >= givesUpAt) return 0;
    // As SQLite's own busy timeout: short naps first, as most locks are let go within milliseconds.
    constexpr int naps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50};
    const auto nap = std::chrono::milliseconds(tries < int(std::size(naps)) ? naps[tries] : 100);
    std::this_thread::sleep_for(std::min<Clock::duration>(nap, givesUpAt - now));
    return 1;
}

int UserDefaults::Connection::noteLog(void* connection, sqlite3*, const char*, int frames) {
    static_cast<Connection*>(connection)->loggedFrames = frames;
    return SQLITE_OK;
}

}  // namespace hushtally
