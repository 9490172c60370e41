/*
 * Turns SQLite's result codes into messages, booleans and optionals for the defaults store, and
 * hands out a further connection only after its first read has succeeded.
 */
#include "platform/defaults/UserDefaultsSql.h"

namespace hushtally::defaults {

DefaultsError failure(DefaultsError::Kind kind, sqlite3* database, std::string_view what) {
    std::string message(what);
    if (database != nullptr) {
        message += ": ";
        message += sqlite3_errmsg(database);
    }
    return DefaultsError{kind, std::move(message)};
}

bool execute(sqlite3* database, const char* sql) {
    return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // The text is fetched before its length, so that sqlite3_column_bytes counts the UTF-8 bytes
    // just produced; zero bytes inside the text are kept.
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::optional<int> schemaObjectCount(sqlite3* database) {
    Statement count(database, "SELECT count(*) FROM sqlite_schema");
    if (!count.isValid() || count.step() != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int(count.get(), 0);
}

sqlite3* openedAgain(const QByteArray& path) {
    sqlite3* database = nullptr;
    // Without the create flag a missing file fails here instead of becoming an empty one.
    if (sqlite3_open_v2(path.constData(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(database, busyTimeoutMilliseconds);
        if (schemaObjectCount(database)) return database;
    }
    // A failed open usually still hands back a handle that has to be closed; closing null does
    // nothing.
    sqlite3_close_v2(database);
    return nullptr;
}

}  // namespace hushtally::defaults
