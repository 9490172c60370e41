/*
 * Opens a store file for writing and sets up the log's checkpointer and the reading connections
 * beside it. The file's identity is taken before the first open and compared after the last, so a
 * swap in between is noticed. With a checkpointer running, commits leave the log's length in
 * `loggedFrames`.
 */
#include "platform/UserDefaultsConnection.h"

#include "platform/UserDefaultsSchema.h"
#include "platform/UserDefaultsSql.h"

#include <string>

namespace hushtally {

using namespace defaults;

UserDefaults::Connection::~Connection() {
    // Joined first, as its thread uses this object's mutex; with the readers closed too, none of
    // them keeps the truncation below from emptying the log.
    checkpointer.reset();
    readers.reset();
    if (replaced()) sqlite3_wal_checkpoint_v2(main.database, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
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
    execute(database, ("PRAGMA journal_size_limit=" + std::to_string(logLimitBytes)).c_str());
    Statement pageSize(database, "PRAGMA page_size");
    if (pageSize.isValid() && pageSize.step() == SQLITE_ROW) connection->pageBytes = sqlite3_column_int64(pageSize.get(), 0);
    connection->checkpointer = LogCheckpointer::start(path, connection->mutex);
    if (connection->checkpointer) {
        execute(database, "PRAGMA wal_autocheckpoint=0");
        sqlite3_wal_hook(database, &Connection::noteLog, connection.get());
    }
    connection->readers = Readers::open(path);
    // Null without an error: the path's file was missing or swapped meanwhile, and the caller
    // tries again.
    if (!connection->file || identityOf(path) != connection->file) return nullptr;
    return connection;
}

int UserDefaults::Connection::noteLog(void* connection, sqlite3*, const char*, int frames) {
    static_cast<Connection*>(connection)->loggedFrames = frames;
    return SQLITE_OK;
}

}  // namespace hushtally
