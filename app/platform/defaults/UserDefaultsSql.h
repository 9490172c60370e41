#pragma once

// The SQLite calls every part of the defaults store shares: statements, errors with SQLite's own
// message, and opening the file once more for another role (reading, copying the log back).
#include "platform/defaults/UserDefaults.h"

#include <QByteArray>

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

namespace hushtally::defaults {

// How long a connection waits for another one's lock before it gives up.
constexpr int busyTimeoutMilliseconds = 5000;

[[nodiscard]] DefaultsError failure(DefaultsError::Kind kind, sqlite3* database, std::string_view what);

class Statement {
public:
    Statement(sqlite3* database, const char* sql) { sqlite3_prepare_v2(database, sql, -1, &statement_, nullptr); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(statement_); }

    bool isValid() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }
    void bindText(int index, std::string_view text) {
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    int step() { return sqlite3_step(statement_); }
    // Ready for the next use with new bindings.
    void reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

bool execute(sqlite3* database, const char* sql);

std::string columnText(sqlite3_stmt* statement, int column);

// The number of tables and indexes: the first read of a connection, which fails on a file that is no
// database.
std::optional<int> schemaObjectCount(sqlite3* database);

// Opens `path` a further time for reading or copying; none when it cannot. Its first read opens the log
// beside the file too, so the connection keeps the log the others opened, whatever the path names later.
sqlite3* openedAgain(const QByteArray& path);

}  // namespace hushtally::defaults
