#pragma once

// What the defaults store's tests share: a database opened past the store, the store's log, a file
// moved over the store (and, from support/, the store's writer held inside a write).
#include "platform/defaults/UserDefaults.h"
#include "UserDefaultsOutsideReader.h"
#include "support/HeldDefaultsWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace hushtally::testing {

// A database made or read the way another program (or an earlier version) does, past the store.
class RawDatabase {
public:
    explicit RawDatabase(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &database_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;
    ~RawDatabase() { close(); }

    void close() {
        sqlite3_close_v2(database_);
        database_ = nullptr;
    }

    void execute(const char* sql) { ASSERT_EQ(sqlite3_exec(database_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

    // Inserts one row of the version-1 table; `bind` binds the value (parameter 3).
    void insertRow(const std::string& key, const std::string& type, const std::function<void(sqlite3_stmt*)>& bind) {
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(database_, "INSERT INTO defaults (key, type, value) VALUES (?1, ?2, ?3)", -1,
                                     &statement, nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, type.data(), static_cast<int>(type.size()), SQLITE_TRANSIENT);
        bind(statement);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << key;
        sqlite3_finalize(statement);
    }

    // The first column of the first row, as text.
    std::string text(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(database_, sql, -1, &statement, nullptr);
        std::string result;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            if (text != nullptr) result = text;
        }
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3* database_ = nullptr;
};

// The store at `path`, opened; none (and the test failed) when it does not open.
inline std::unique_ptr<UserDefaults> openedStore(const QString& path) {
    auto store = UserDefaults::open(path);
    EXPECT_TRUE(store.has_value()) << (store ? "" : store.error().message);
    return store ? std::move(*store) : nullptr;
}

// A new store at `path`, in place of the files of an earlier one, with `key` stored as `text`.
inline std::unique_ptr<UserDefaults> newStoreHolding(const QString& path, std::string_view key, const std::string& text) {
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + suffix);
    auto store = openedStore(path);
    if (!store) return nullptr;
    EXPECT_TRUE(store->set(key, text));
    store->waitUntilWritten();
    return store;
}

inline qint64 logBytes(const QString& storePath) { return QFileInfo(storePath + QStringLiteral("-wal")).size(); }

// Moves `from` (and, when `withLog`, its log and shared memory) over `to`, as a restore or a sync tool
// does: by rename.
inline void moveStoreOver(const QString& from, const QString& to, bool withLog) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (!withLog && *suffix != '\0') break;
        ASSERT_EQ(std::rename(QFile::encodeName(from + suffix).constData(), QFile::encodeName(to + suffix).constData()), 0)
            << suffix;
    }
}

// How a restored store comes to be moved over another one.
enum class Restore {
    backupOfTheFile,      // a store written and closed: the file alone
    copyOfARunningStore,  // copied while it ran: its values only in its log, moved with it and its index
};

// A store at `staged` holding count = 2 and restored = true, ready to be moved over another one by
// `moveStoreOver(staged, path, kind == Restore::copyOfARunningStore)`. `running` is a scratch path.
inline void stageRestoredStore(const QString& staged, Restore kind, const QString& running) {
    if (kind == Restore::backupOfTheFile) {
        auto backup = UserDefaults::open(staged);
        ASSERT_TRUE(backup.has_value()) << backup.error().message;
        ASSERT_TRUE((*backup)->set("count", 2));
        ASSERT_TRUE((*backup)->set("restored", true));
        return;
    }
    RawDatabase database(running);
    database.execute("PRAGMA page_size=65536; PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                     "CREATE TABLE defaults (key TEXT NOT NULL UNIQUE, type TEXT NOT NULL, value);"
                     "INSERT INTO defaults VALUES ('count', 'integer', 2), ('restored', 'bool', 1);"
                     "PRAGMA user_version=2");
    for (const char* suffix : {"", "-wal", "-shm"}) ASSERT_TRUE(QFile::copy(running + suffix, staged + suffix)) << suffix;
}


}  // namespace hushtally::testing
