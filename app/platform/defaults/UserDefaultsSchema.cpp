#include "platform/defaults/UserDefaultsSchema.h"

#include "platform/defaults/UserDefaultsSql.h"

#include <string>
#include <string_view>

namespace hushtally::defaults {

std::optional<int> readVersion(sqlite3* database) {
    Statement version(database, "PRAGMA user_version");
    if (!version.isValid() || version.step() != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int(version.get(), 0);
}

namespace {

// The value is no part of any index: a lookup compares keys only, however large the values are.
std::string createTable(std::string_view name) {
    return "CREATE TABLE " + std::string(name) + " (key TEXT NOT NULL UNIQUE, type TEXT NOT NULL, value)";
}

// Version 1 kept the rows in a table without row ids, where every row is an index entry and a lookup
// that lands on a large value walks all of it. Copied row by row, so every kind stays as it was.
bool migrateFromVersion1(sqlite3* database) {
    const std::string copy = createTable("defaults_copy") +
                             ";"
                             "INSERT INTO defaults_copy (key, type, value) SELECT key, type, value FROM defaults;"
                             "DROP TABLE defaults;"
                             "ALTER TABLE defaults_copy RENAME TO defaults";
    return execute(database, copy.c_str());
}

// Brings the file to this version in one transaction, by whichever process gets there first: a new
// file gets the table, an older layout is copied. Anything else (a file of another program, a newer
// layout, rows that cannot be read) rolls back and leaves the file as it was.
std::expected<void, DefaultsError> upgradeSchema(sqlite3* database) {
    using Kind = DefaultsError::Kind;
    if (!execute(database, "BEGIN IMMEDIATE")) return std::unexpected(failure(Kind::unreadable, database, "cannot prepare the store"));
    const auto refuse = [database](DefaultsError error) {
        execute(database, "ROLLBACK");
        return std::unexpected(std::move(error));
    };
    const auto version = readVersion(database);
    if (!version) return refuse(failure(Kind::unreadable, database, "not a defaults store"));
    if (*version > storeVersion) return refuse(DefaultsError{Kind::unreadable, "written by a newer version"});
    const auto objects = schemaObjectCount(database);
    if (!objects) return refuse(failure(Kind::unreadable, database, "not a defaults store"));
    bool upgraded = *version == storeVersion;
    if (*objects == 0 && (*version == 0 || *version == storeVersion)) {
        // A new file, or one that an interrupted start left without its table: nothing in it to keep.
        upgraded = execute(database, createTable("defaults").c_str());
    } else if (*version == 0) {
        return refuse(failure(Kind::unreadable, database, "a database of another program"));
    } else if (*version == 1) {
        upgraded = migrateFromVersion1(database);
    }
    const std::string setVersion = "PRAGMA user_version=" + std::to_string(storeVersion);
    if (!upgraded || !execute(database, setVersion.c_str()) || !execute(database, "COMMIT")) {
        return refuse(failure(Kind::unreadable, database, "cannot prepare the store"));
    }
    return {};
}

}  // namespace

std::expected<void, DefaultsError> prepareSchema(sqlite3* database, bool onDisk) {
    using Kind = DefaultsError::Kind;
    sqlite3_busy_timeout(database, busyTimeoutMilliseconds);
    // The first statement reads the header: a file that is no database fails here, untouched.
    const auto version = readVersion(database);
    if (!version) return std::unexpected(failure(Kind::unreadable, database, "not a defaults store"));
    if (*version > storeVersion) return std::unexpected(DefaultsError{Kind::unreadable, "written by a newer version"});
    // Takes effect only while the file is empty. Large pages keep a large value (the headphone journal)
    // to a few log frames and writes.
    execute(database, "PRAGMA page_size=65536");
    if (*version != storeVersion || schemaObjectCount(database) == 0) {
        if (auto upgraded = upgradeSchema(database); !upgraded) return upgraded;
    }
    if (onDisk) {
        Statement journal(database, "PRAGMA journal_mode=WAL");
        if (!journal.isValid() || journal.step() != SQLITE_ROW || columnText(journal.get(), 0) != "wal") {
            return std::unexpected(failure(Kind::cannotOpen, database, "cannot switch to write-ahead logging"));
        }
    }
    // A commit reaches the log without waiting for the disk; the checkpoint syncs. A crash of the
    // program loses no commit (the system writes the log out), a power cut at worst the last ones,
    // never the file's consistency: as the defaults of a desktop program are expected to behave, and a
    // save stays off the disk's latency. What a crash loses is what was not committed: the write under
    // way, and the writes the window's thread queued that the writer had not reached.
    execute(database, "PRAGMA synchronous=NORMAL");
    // A write of a large value keeps its pages in memory until the commit instead of writing them to
    // the log twice; the cache shrinks back afterwards.
    execute(database, "PRAGMA cache_spill=OFF");
    return {};
}

}  // namespace hushtally::defaults
