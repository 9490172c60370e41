#include "sync/SQLiteCloudStorage.h"

#include "platform/Files.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace hushtally {

namespace {

constexpr int layoutVersion = 1;

// Records keep rowids on purpose: a write replaces the row, which takes the next rowid, so rows in
// change order lie in rowid order and a zone read walks the table forwards instead of jumping.
constexpr const char* createLayout = R"sql(
CREATE TABLE cloud_zones (
    zone_key INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    next_change INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE cloud_records (
    zone_key INTEGER NOT NULL REFERENCES cloud_zones (zone_key) ON DELETE CASCADE,
    record_name TEXT NOT NULL,
    record_type TEXT NOT NULL,
    change_tag TEXT NOT NULL,
    change_number INTEGER NOT NULL,
    deleted INTEGER NOT NULL,
    fields BLOB NOT NULL,
    PRIMARY KEY (zone_key, record_name)
);
CREATE INDEX cloud_records_by_change ON cloud_records (zone_key, change_number);
CREATE TABLE cloud_account (
    only_row INTEGER PRIMARY KEY CHECK (only_row = 1),
    user_record_name TEXT NOT NULL
);
PRAGMA user_version = 1;
)sql";

CloudErrorCode codeFor(int result) {
    switch (result & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return CloudErrorCode::zoneBusy;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN: return CloudErrorCode::permissionFailure;
    default: return CloudErrorCode::serverRejectedRequest;  // full disk, damaged file, I/O errors, …
    }
}

CloudError sqliteError(sqlite3* database, int result, std::string_view what) {
    const std::string message = database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(result);
    return CloudErrors::make(codeFor(result), std::string(what) + ": " + message,
                             CloudUnderlyingError{"SQLite", result, message});
}

class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(statement_); }

    int prepare(sqlite3* database, const char* sql) {
        return sqlite3_prepare_v3(database, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
    }
    sqlite3_stmt* get() const { return statement_; }

    void bind(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }
    void bind(int index, std::string_view text) {
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    void bind(int index, const Bytes& bytes) {
        // A zero-length blob still binds as a blob, never as NULL.
        sqlite3_bind_blob64(statement_, index, bytes.empty() ? "" : static_cast<const void*>(bytes.data()),
                            bytes.size(), SQLITE_STATIC);
    }
    void reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) const { return std::string(textView(column)); }
    // Views valid until the statement steps or resets.
    std::string_view textView(int column) const {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return data == nullptr ? std::string_view() : std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
    }
    std::span<const std::uint8_t> blobView(int column) const {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
        if (data == nullptr) return {};
        return {data, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// Resets the statement when the step's work is done, whatever the outcome.
struct ResetAfter {
    Statement& statement;
    ~ResetAfter() { statement.reset(); }
};

class Storage final : public CloudStorage {
public:
    explicit Storage(sqlite3* database) : database_(database) {}
    ~Storage() override {
        statements_.reset();
        sqlite3_close_v2(database_);
    }

    CloudResult<void> prepare() {
        statements_ = std::make_unique<Statements>();
        const std::pair<Statement*, const char*> list[] = {
            {&statements_->zoneKey, "SELECT zone_key FROM cloud_zones WHERE name = ?1"},
            {&statements_->createZone, "INSERT INTO cloud_zones (name) VALUES (?1) ON CONFLICT (name) DO NOTHING"},
            {&statements_->deleteZone, "DELETE FROM cloud_zones WHERE name = ?1"},
            {&statements_->takeChange,
             "UPDATE cloud_zones SET next_change = next_change + 1 WHERE name = ?1 RETURNING zone_key, next_change"},
            {&statements_->record,
             "SELECT record_name, record_type, change_tag, change_number, deleted, fields FROM cloud_records "
             "WHERE zone_key = ?1 AND record_name = ?2"},
            {&statements_->writeRecord,
             "INSERT OR REPLACE INTO cloud_records (zone_key, record_name, record_type, change_tag, change_number, "
             "deleted, fields) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"},
            {&statements_->changesAfter,
             "SELECT record_name, record_type, change_tag, change_number, deleted, fields FROM cloud_records "
             "WHERE zone_key = ?1 AND change_number > ?2 ORDER BY change_number LIMIT ?3"},
            {&statements_->readAccount, "SELECT user_record_name FROM cloud_account"},
            {&statements_->writeAccount,
             "INSERT INTO cloud_account (only_row, user_record_name) VALUES (1, ?1) ON CONFLICT DO NOTHING"},
        };
        for (const auto& [statement, sql] : list) {
            if (const int result = statement->prepare(database_, sql); result != SQLITE_OK) {
                return std::unexpected(sqliteError(database_, result, "Cannot prepare the cloud database"));
            }
        }
        return {};
    }

    CloudResult<CloudAccountStatus> accountStatus() override { return CloudAccountStatus::available; }

    CloudResult<std::string> userRecordName(const std::string& candidate) override {
        if (auto begun = beginWrite(); !begun) return std::unexpected(begun.error());
        auto name = readOrMakeAccount(candidate);
        if (!name) {
            rollback();
            return name;
        }
        if (auto committed = commit(); !committed) return std::unexpected(committed.error());
        return name;
    }

    CloudResult<void> beginWrite() override { return execute("BEGIN IMMEDIATE", "Cannot start writing"); }
    CloudResult<void> beginRead() override { return execute("BEGIN", "Cannot start reading"); }
    CloudResult<void> commit() override { return execute("COMMIT", "Cannot commit"); }
    void rollback() override {
        if (sqlite3_get_autocommit(database_) == 0) sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    CloudResult<std::optional<std::int64_t>> zoneKey(std::string_view zoneName) override {
        Statement& statement = statements_->zoneKey;
        ResetAfter reset{statement};
        statement.bind(1, zoneName);
        return stepOptional<std::int64_t>(statement, "Cannot read the zone",
                                          [](const Statement& row) { return row.integer(0); });
    }

    CloudResult<void> createZone(std::string_view zoneName) override {
        Statement& statement = statements_->createZone;
        ResetAfter reset{statement};
        statement.bind(1, zoneName);
        return stepDone(statement, "Cannot create the zone");
    }

    CloudResult<bool> deleteZone(std::string_view zoneName) override {
        Statement& statement = statements_->deleteZone;
        ResetAfter reset{statement};
        statement.bind(1, zoneName);
        if (auto done = stepDone(statement, "Cannot delete the zone"); !done) return std::unexpected(done.error());
        return sqlite3_changes(database_) > 0;
    }

    CloudResult<std::optional<ZoneChange>> takeChangeNumber(std::string_view zoneName) override {
        Statement& statement = statements_->takeChange;
        ResetAfter reset{statement};
        statement.bind(1, zoneName);
        return stepOptional<ZoneChange>(statement, "Cannot number the change", [](const Statement& row) {
            return ZoneChange{row.integer(0), row.integer(1)};
        });
    }

    CloudResult<std::optional<StoredRecord>> record(std::int64_t zoneKey, std::string_view recordName) override {
        Statement& statement = statements_->record;
        ResetAfter reset{statement};
        statement.bind(1, zoneKey);
        statement.bind(2, recordName);
        return stepOptional<StoredRecord>(statement, "Cannot read the record", storedRecord);
    }

    CloudResult<void> writeRecord(std::int64_t zoneKey, const StoredRecord& record) override {
        Statement& statement = statements_->writeRecord;
        ResetAfter reset{statement};
        statement.bind(1, zoneKey);
        statement.bind(2, record.recordName);
        statement.bind(3, record.recordType);
        statement.bind(4, record.changeTag);
        statement.bind(5, record.changeNumber);
        statement.bind(6, std::int64_t{record.deleted ? 1 : 0});
        statement.bind(7, record.fields);
        return stepDone(statement, "Cannot write the record");
    }

    CloudResult<void> changesAfter(std::int64_t zoneKey, std::int64_t changeNumber, int limit,
                                   const StoredRowVisitor& visit) override {
        Statement& statement = statements_->changesAfter;
        ResetAfter reset{statement};
        statement.bind(1, zoneKey);
        statement.bind(2, changeNumber);
        statement.bind(3, std::int64_t{limit});
        for (;;) {
            const int result = sqlite3_step(statement.get());
            if (result == SQLITE_DONE) return {};
            if (result != SQLITE_ROW) return std::unexpected(sqliteError(database_, result, "Cannot read the changes"));
            visit(storedRecordView(statement));
        }
    }

private:
    struct Statements {
        Statement zoneKey, createZone, deleteZone, takeChange, record, writeRecord, changesAfter, readAccount,
            writeAccount;
    };

    // Valid until the statement steps or resets.
    static StoredRecordView storedRecordView(const Statement& row) {
        return StoredRecordView{row.textView(0), row.textView(1), row.textView(2), row.integer(3),
                                row.integer(4) != 0, row.blobView(5)};
    }
    static StoredRecord storedRecord(const Statement& row) { return storedRecordView(row).owned(); }

    CloudResult<void> execute(const char* sql, std::string_view what) {
        if (const int result = sqlite3_exec(database_, sql, nullptr, nullptr, nullptr); result != SQLITE_OK) {
            return std::unexpected(sqliteError(database_, result, what));
        }
        return {};
    }

    CloudResult<void> stepDone(Statement& statement, std::string_view what) {
        const int result = sqlite3_step(statement.get());
        if (result != SQLITE_DONE && result != SQLITE_ROW) return std::unexpected(sqliteError(database_, result, what));
        return {};
    }

    template <class T, class Read>
    CloudResult<std::optional<T>> stepOptional(Statement& statement, std::string_view what, Read read) {
        const int result = sqlite3_step(statement.get());
        if (result == SQLITE_DONE) return std::optional<T>();
        if (result != SQLITE_ROW) return std::unexpected(sqliteError(database_, result, what));
        std::optional<T> value = read(statement);
        // Finishes an UPDATE … RETURNING, whose change is made by stepping to its end.
        if (const int end = sqlite3_step(statement.get()); end != SQLITE_DONE && end != SQLITE_ROW) {
            return std::unexpected(sqliteError(database_, end, what));
        }
        return value;
    }

    CloudResult<std::string> readOrMakeAccount(const std::string& candidate) {
        {
            Statement& statement = statements_->writeAccount;
            ResetAfter reset{statement};
            statement.bind(1, candidate);
            if (auto done = stepDone(statement, "Cannot store the account"); !done) return std::unexpected(done.error());
        }
        Statement& statement = statements_->readAccount;
        ResetAfter reset{statement};
        auto name = stepOptional<std::string>(statement, "Cannot read the account",
                                              [](const Statement& row) { return row.text(0); });
        if (!name) return std::unexpected(name.error());
        return name->value_or(candidate);
    }

    sqlite3* database_;
    std::unique_ptr<Statements> statements_;
};

CloudResult<int> storedLayoutVersion(sqlite3* database) {
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(database, "PRAGMA user_version", -1, &statement, nullptr);
    if (result == SQLITE_OK) result = sqlite3_step(statement);
    const int version = result == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    if (result != SQLITE_ROW) return std::unexpected(sqliteError(database, result, "Cannot read the cloud database"));
    return version;
}

CloudResult<void> prepareLayout(sqlite3* database) {
    auto version = storedLayoutVersion(database);
    if (!version) return std::unexpected(version.error());
    if (*version > layoutVersion) {
        return std::unexpected(CloudErrors::make(
            CloudErrorCode::serverRejectedRequest, "The cloud database was written by a newer version of Hushtally",
            CloudUnderlyingError{"CloudRecordStore", *version, "layout version " + std::to_string(*version)}));
    }
    char* message = nullptr;
    const auto run = [&](const char* sql) {
        const int result = sqlite3_exec(database, sql, nullptr, nullptr, &message);
        sqlite3_free(message);
        return result;
    };
    // Reads map the file instead of copying each page through a system call.
    if (const int result = run("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA mmap_size = 268435456");
        result != SQLITE_OK) {
        return std::unexpected(sqliteError(database, result, "Cannot open the cloud database"));
    }
    if (*version == layoutVersion) return {};
    if (const int result = run("BEGIN IMMEDIATE"); result != SQLITE_OK) {
        return std::unexpected(sqliteError(database, result, "Cannot set up the cloud database"));
    }
    // Another process may have set it up while this one waited for the lock.
    auto again = storedLayoutVersion(database);
    int result = again ? SQLITE_OK : SQLITE_ERROR;
    if (again && *again == 0) result = run(createLayout);
    if (result == SQLITE_OK) result = run("COMMIT");
    if (result != SQLITE_OK) {
        CloudError error = again ? sqliteError(database, result, "Cannot set up the cloud database") : again.error();
        run("ROLLBACK");
        return std::unexpected(std::move(error));
    }
    return {};
}

}  // namespace

CloudResult<std::unique_ptr<CloudStorage>> SQLiteCloudStorage::open(const QString& path,
                                                                    std::chrono::milliseconds busyTimeout) {
    const auto fileFailure = [](const FileError& error) {
        return CloudErrors::make(CloudErrorCode::permissionFailure, "Cannot create the cloud database file",
                                 CloudUnderlyingError{"Files", static_cast<int>(error.kind), error.message});
    };
    if (auto folder = Files::ensureFolder(QFileInfo(path).absolutePath()); !folder) {
        return std::unexpected(fileFailure(folder.error()));
    }
    if (auto file = Files::ensureFile(path); !file) return std::unexpected(fileFailure(file.error()));

    sqlite3* database = nullptr;
    // The requests use the connection one at a time (ThreadedCloudDatabase): SQLite's own lock per
    // call would only cost time on every column read.
    const int result =
        sqlite3_open_v2(path.toUtf8().constData(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto storage = std::make_unique<Storage>(database);
    if (result != SQLITE_OK) return std::unexpected(sqliteError(database, result, "Cannot open the cloud database"));
    sqlite3_busy_timeout(database, static_cast<int>(busyTimeout.count()));
    if (auto layout = prepareLayout(database); !layout) return std::unexpected(layout.error());
    if (auto prepared = storage->prepare(); !prepared) return std::unexpected(prepared.error());
    return std::unique_ptr<CloudStorage>(std::move(storage));
}

}  // namespace hushtally
