#include "platform/UserDefaults.h"

#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QUrl>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hushtally {

namespace {

// Raised when the file holds a newer layout than this program knows: such a store is left alone.
constexpr int storeVersion = 2;
constexpr int busyTimeoutMilliseconds = 5000;

using Json = nlohmann::json;

DefaultsError failure(DefaultsError::Kind kind, sqlite3* database, std::string_view what) {
    std::string message(what);
    if (database != nullptr) {
        message += ": ";
        message += sqlite3_errmsg(database);
    }
    return DefaultsError{kind, std::move(message)};
}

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

bool execute(sqlite3* database, const char* sql) {
    return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Type tags, shared by the rows and the nested encoding of arrays and dictionaries.
constexpr const char* tagOf(const DefaultsValue::Storage& storage) {
    constexpr const char* tags[] = {"bool", "integer", "double", "string", "data", "date", "array", "dictionary"};
    return tags[storage.index()];
}

Json encodedDouble(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return value;
}

std::optional<double> decodedDouble(const Json& json) {
    if (json.is_number()) return json.get<double>();
    if (json == "nan") return std::nan("");
    if (json == "inf") return HUGE_VAL;
    if (json == "-inf") return -HUGE_VAL;
    return std::nullopt;
}

// Nested values are one-member objects {"<tag>": value}, so every kind survives JSON. Throws
// nlohmann's exceptions for texts that are not UTF-8 (reported as unencodable by the caller).
Json encodedNested(const DefaultsValue& value) {
    const auto payload = std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) {
                return encodedDouble(v);
            } else if constexpr (std::is_same_v<T, Date>) {
                return encodedDouble(v.timeIntervalSinceReferenceDate);
            } else if constexpr (std::is_same_v<T, Bytes>) {
                return Base64::encoded(v);
            } else if constexpr (std::is_same_v<T, DefaultsArray>) {
                Json array = Json::array();
                for (const auto& element : v) array.push_back(encodedNested(element));
                return array;
            } else if constexpr (std::is_same_v<T, DefaultsDictionary>) {
                Json object = Json::object();
                for (const auto& [key, element] : v) object[key] = encodedNested(element);
                return object;
            } else {
                return v;
            }
        },
        value.storage);
    return Json{{tagOf(value.storage), payload}};
}

std::optional<DefaultsValue> decodedNested(const Json& json);

std::optional<DefaultsValue> decodedPayload(std::string_view tag, const Json& payload) {
    if (tag == "bool" && payload.is_boolean()) return DefaultsValue(payload.get<bool>());
    if (tag == "integer" && payload.is_number_integer()) return DefaultsValue(payload.get<std::int64_t>());
    if (tag == "double") {
        if (auto number = decodedDouble(payload)) return DefaultsValue(*number);
    }
    if (tag == "date") {
        if (auto number = decodedDouble(payload)) return DefaultsValue(Date{*number});
    }
    if (tag == "string" && payload.is_string()) return DefaultsValue(payload.get<std::string>());
    if (tag == "data" && payload.is_string()) {
        if (auto bytes = Base64::decoded(payload.get<std::string>())) return DefaultsValue(std::move(*bytes));
    }
    if (tag == "array" && payload.is_array()) {
        DefaultsArray array;
        for (const auto& element : payload) {
            auto decoded = decodedNested(element);
            if (!decoded) return std::nullopt;
            array.push_back(std::move(*decoded));
        }
        return DefaultsValue(std::move(array));
    }
    if (tag == "dictionary" && payload.is_object()) {
        DefaultsDictionary dictionary;
        for (const auto& [key, element] : payload.items()) {
            auto decoded = decodedNested(element);
            if (!decoded) return std::nullopt;
            dictionary.emplace(key, std::move(*decoded));
        }
        return DefaultsValue(std::move(dictionary));
    }
    return std::nullopt;
}

std::optional<DefaultsValue> decodedNested(const Json& json) {
    if (!json.is_object() || json.size() != 1) return std::nullopt;
    const auto member = json.begin();
    return decodedPayload(member.key(), member.value());
}

std::optional<double> columnDouble(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL: return std::nan("");  // SQLite keeps NaN as NULL
    case SQLITE_FLOAT:
    case SQLITE_INTEGER: return sqlite3_column_double(statement, column);
    default: return std::nullopt;
    }
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// Reads the row's value from columns 0 (type) and 1 (value).
std::optional<DefaultsValue> rowValue(sqlite3_stmt* statement) {
    const std::string tag = columnText(statement, 0);
    const int type = sqlite3_column_type(statement, 1);
    if (tag == "bool" && type == SQLITE_INTEGER) return DefaultsValue(sqlite3_column_int64(statement, 1) != 0);
    if (tag == "integer" && type == SQLITE_INTEGER) return DefaultsValue(std::int64_t{sqlite3_column_int64(statement, 1)});
    if (tag == "double") {
        if (auto number = columnDouble(statement, 1)) return DefaultsValue(*number);
    }
    if (tag == "date") {
        if (auto number = columnDouble(statement, 1)) return DefaultsValue(Date{*number});
    }
    if (tag == "string" && type == SQLITE_TEXT) return DefaultsValue(columnText(statement, 1));
    if (tag == "data" && (type == SQLITE_BLOB || type == SQLITE_NULL)) {
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 1));
        return DefaultsValue(Bytes(bytes, bytes + sqlite3_column_bytes(statement, 1)));
    }
    if ((tag == "array" || tag == "dictionary") && type == SQLITE_TEXT) {
        const auto json = Json::parse(columnText(statement, 1), nullptr, false);
        if (json.is_discarded()) return std::nullopt;
        return decodedPayload(tag, json);
    }
    return std::nullopt;
}

// Binds the value's column (parameter 3); arrays and dictionaries as their nested JSON text.
std::expected<void, DefaultsError> bindValue(Statement& statement, const DefaultsValue& value) {
    sqlite3_stmt* raw = statement.get();
    const auto bindDouble = [raw](double number) {
        if (std::isnan(number)) return sqlite3_bind_null(raw, 3);
        return sqlite3_bind_double(raw, 3, number);
    };
    if (const auto* flag = value.as<bool>()) sqlite3_bind_int64(raw, 3, *flag ? 1 : 0);
    if (const auto* integer = value.as<std::int64_t>()) sqlite3_bind_int64(raw, 3, *integer);
    if (const auto* number = value.as<double>()) bindDouble(*number);
    if (const auto* date = value.as<Date>()) bindDouble(date->timeIntervalSinceReferenceDate);
    if (const auto* text = value.as<std::string>()) statement.bindText(3, *text);
    if (const auto* bytes = value.as<Bytes>()) {
        // The bytes outlive every step of the statement: SQLite need not copy them.
        sqlite3_bind_blob(raw, 3, bytes->data(), static_cast<int>(bytes->size()), SQLITE_STATIC);
    }
    if (value.as<DefaultsArray>() != nullptr || value.as<DefaultsDictionary>() != nullptr) {
        try {
            statement.bindText(3, encodedNested(value).front().dump());
        } catch (const Json::exception& error) {
            return std::unexpected(DefaultsError{DefaultsError::Kind::unencodable, error.what()});
        }
    }
    return {};
}

// A row about to be written: its kind's tag and its value, or the bytes of a data value.
struct RowToStore {
    const char* tag;
    const DefaultsValue* value = nullptr;
    std::optional<std::string_view> data;

    // Binds the value (or the data) to parameter 3. The data outlives every step of the statement:
    // SQLite need not copy it.
    std::expected<void, DefaultsError> bind(Statement& statement) const {
        if (!data) return bindValue(statement, *value);
        // An empty view may point nowhere, which SQLite would bind as NULL rather than as empty data.
        sqlite3_bind_blob64(statement.get(), 3, data->empty() ? "" : data->data(), data->size(), SQLITE_STATIC);
        return {};
    }
};

// Writes data into the zeroed value of the row just inserted, a slice at a time: inserting the bytes
// as a bound value would first copy them whole into SQLite's record of the row.
bool fillInsertedData(sqlite3* database, std::string_view data) {
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(database, "main", "defaults", "value", sqlite3_last_insert_rowid(database), 1, &blob) !=
        SQLITE_OK) {
        sqlite3_blob_close(blob);
        return false;
    }
    constexpr std::size_t slice = 4 << 20;
    bool written = true;
    for (std::size_t offset = 0; written && offset < data.size(); offset += slice) {
        const std::size_t length = std::min(slice, data.size() - offset);
        written = sqlite3_blob_write(blob, data.data() + offset, static_cast<int>(length), static_cast<int>(offset)) ==
                  SQLITE_OK;
    }
    return sqlite3_blob_close(blob) == SQLITE_OK && written;
}

// Whether the store already holds exactly this row (or, for none, no row). Compared by SQLite on the
// stored bytes: a large value is neither copied out nor decoded to decide that nothing changes. Data of
// another length differs without being read at all (its length is in the row's header).
std::expected<bool, DefaultsError> holds(sqlite3* database, std::string_view key, const RowToStore* row) {
    const char* sql = "SELECT 1 FROM defaults WHERE key = ?1";
    if (row) {
        sql = row->data ? "SELECT 1 FROM defaults WHERE key = ?1 AND type = ?2 "
                          "AND CASE WHEN length(value) IS length(?3) THEN value IS ?3 ELSE 0 END"
                        : "SELECT 1 FROM defaults WHERE key = ?1 AND type = ?2 AND value IS ?3";
    }
    Statement query(database, sql);
    if (!query.isValid()) return std::unexpected(failure(DefaultsError::Kind::writeFailed, database, "cannot prepare the comparison"));
    query.bindText(1, key);
    if (row) {
        query.bindText(2, row->tag);
        if (auto bound = row->bind(query); !bound) return std::unexpected(bound.error());
    }
    const bool found = query.step() == SQLITE_ROW;
    return row ? found : !found;
}

}  // namespace

namespace {

std::optional<int> schemaObjectCount(sqlite3* database) {
    Statement count(database, "SELECT count(*) FROM sqlite_schema");
    if (!count.isValid() || count.step() != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int(count.get(), 0);
}

std::expected<void, DefaultsError> prepareSchema(sqlite3* database, bool onDisk);

// Which file a path names: a file moved over it by rename, or a folder moved over its folder, is
// another file though the path stays the same.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

std::optional<FileIdentity> identityOf(const QByteArray& path) {
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

// Opens `path` a further time for reading or copying; none when it cannot. Its first read opens the log
// beside the file too, so the connection keeps the log the others opened, whatever the path names later.
sqlite3* openedAgain(const QByteArray& path) {
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(path.constData(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(database, busyTimeoutMilliseconds);
        if (schemaObjectCount(database)) return database;
    }
    sqlite3_close_v2(database);
    return nullptr;
}

// How large the log may grow before writers wait for it to be copied back and emptied; also the size
// SQLite cuts it back to when it starts it over.
constexpr std::int64_t logLimitBytes = 64 << 20;

// Copies the write-ahead log back into the file after each change, on a thread and a connection of its
// own, and then empties the log, so that it takes no room on the disk while the store is idle.
// Writers do not wait for that copy while the log stays under `logLimitBytes`. A write that takes it
// past the limit (a journal with photos; a burst of them) makes the next writers wait until the log is
// copied and emptied: the log never holds much more than the limit and one value, however long the
// writes go on. Readers never wait for the copy; emptying the log waits for the reads that still look
// into it, each one statement long.
class LogCheckpointer {
public:
    // None when the file cannot be opened a second time; the writers then copy the log themselves.
    // `storeMutex` is the lock the store's writes hold.
    static std::unique_ptr<LogCheckpointer> start(const QByteArray& path, std::mutex& storeMutex) {
        sqlite3* database = openedAgain(path);
        if (database == nullptr) return nullptr;
        return std::unique_ptr<LogCheckpointer>(new LogCheckpointer(database, storeMutex));
    }

    LogCheckpointer(const LogCheckpointer&) = delete;
    LogCheckpointer& operator=(const LogCheckpointer&) = delete;
    // What is still in the log is copied by the last connection to close.
    ~LogCheckpointer() {
        thread_.request_stop();
        thread_.join();
        sqlite3_close_v2(database_);
    }

    // Called by a writer before it takes the store's lock: returns at once unless a write took the log
    // past its limit, and then once the log is emptied (or emptying it failed, to be tried again).
    void waitForRoom() {
        std::unique_lock lock(mutex_);
        roomMade_.wait(lock, [this] { return !full_; });
    }

    // After a commit that left `logBytes` in the log.
    void written(std::int64_t logBytes) {
        {
            const std::lock_guard lock(mutex_);
            requested_ = true;
            full_ = full_ || logBytes > logLimitBytes;
        }
        wake_.notify_one();
    }

private:
    LogCheckpointer(sqlite3* database, std::mutex& storeMutex)
        : database_(database), storeMutex_(storeMutex), thread_([this](std::stop_token stop) { run(stop); }) {}

    void run(const std::stop_token& stop) {
        int triesLeft = 0;
        while (true) {
            bool full = false;
            {
                std::unique_lock lock(mutex_);
                const auto requested = [this] { return requested_; };
                // A log not yet emptied is tried again a little later, the reads in it ended by then.
                if (triesLeft > 0) {
                    wake_.wait_for(lock, stop, retryDelay, requested);
                } else {
                    wake_.wait(lock, stop, requested);
                }
                if (stop.stop_requested()) return;
                if (requested_) triesLeft = retries;
                requested_ = false;
                full = full_;
            }
            // Passive: copies what no reader still needs and never holds up readers or writers.
            sqlite3_wal_checkpoint_v2(database_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            triesLeft = emptyLog(full) ? 0 : triesLeft - 1;
            if (full) {
                {
                    const std::lock_guard lock(mutex_);
                    full_ = false;
                }
                roomMade_.notify_all();
            }
        }
    }

    // Copies what is left and cuts the log to nothing, once the reads still in it have ended. Under the
    // store's lock, so no write of this process meets the log's lock and fails on it: when writers wait
    // for room, whatever write is under way is waited for; otherwise a write under way is left alone and
    // so are reads (the next try comes after `retryDelay`).
    bool emptyLog(bool full) {
        std::unique_lock store(storeMutex_, std::defer_lock);
        if (full) {
            store.lock();
        } else if (!store.try_lock()) {
            return false;
        }
        if (full) {
            sqlite3_busy_handler(database_, &LogCheckpointer::awaitReaders, nullptr);
        } else {
            sqlite3_busy_timeout(database_, 0);
        }
        return sqlite3_wal_checkpoint_v2(database_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
    }

    // While writers wait, the reads still in the log are looked after every millisecond (SQLite's own
    // wait grows to a tenth of a second between looks), for as long as a write would wait.
    static int awaitReaders(void*, int tries) {
        if (tries >= busyTimeoutMilliseconds) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
    }

    // A reader of another process may keep to its snapshot longer: the log is then emptied after the
    // next write.
    static constexpr std::chrono::milliseconds retryDelay{50};
    static constexpr int retries = 20;

    sqlite3* database_;
    std::mutex& storeMutex_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable roomMade_;
    bool requested_ = false;
    bool full_ = false;
    std::jthread thread_;
};

// A connection and its prepared lookup, used by one thread at a time.
struct ReadingConnection {
    sqlite3* database = nullptr;
    // Reads are frequent (every localised text reads the language setting): prepared once.
    std::unique_ptr<Statement> selectValue;

    ReadingConnection() = default;
    explicit ReadingConnection(sqlite3* opened) : database(opened) {}
    ReadingConnection(const ReadingConnection&) = delete;
    ReadingConnection& operator=(const ReadingConnection&) = delete;
    ~ReadingConnection() {
        selectValue.reset();
        sqlite3_close_v2(database);
    }

    // Each statement is reset when it is done: between reads the connection holds no snapshot that
    // would keep the log from being copied back and emptied.
    std::optional<DefaultsValue> read(std::string_view key) {
        if (!selectValue) selectValue = std::make_unique<Statement>(database, "SELECT type, value FROM defaults WHERE key = ?1");
        if (!selectValue->isValid()) return std::nullopt;
        selectValue->bindText(1, key);
        std::optional<DefaultsValue> value;
        if (selectValue->step() == SQLITE_ROW) value = rowValue(selectValue->get());
        selectValue->reset();
        return value;
    }

    std::vector<std::string> keys() {
        Statement select(database, "SELECT key FROM defaults ORDER BY key");
        std::vector<std::string> keys;
        while (select.isValid() && select.step() == SQLITE_ROW) keys.push_back(columnText(select.get(), 0));
        return keys;
    }
};

// The connections a file store reads with, apart from the one it writes with: a fixed few, opened with
// the writer on the same file and kept until the store closes. With write-ahead logging a connection
// reads the last committed state while another one writes, so a read (the language behind every
// translated text) never waits for a write in this process, however large the value being written.
// A thread that finds all of them in use waits for one: each is held for one statement and never
// while waiting for anything else, so that wait is a few reads long at most.
class Readers {
public:
    // None when not one connection opens.
    static std::unique_ptr<Readers> open(const QByteArray& path) {
        auto readers = std::unique_ptr<Readers>(new Readers);
        for (std::size_t index = 0; index < count; ++index) {
            sqlite3* database = openedAgain(path);
            if (database == nullptr) break;
            execute(database, "PRAGMA query_only=1");
            // Reads map the file. The writer does not: comparing a large value with the stored one would
            // leave all of it mapped and resident in the process, for no gain.
            execute(database, "PRAGMA mmap_size=268435456");
            readers->idle_.push_back(std::make_unique<ReadingConnection>(database));
        }
        return readers->idle_.empty() ? nullptr : std::move(readers);
    }

    // A connection no other thread uses until it is given back.
    std::unique_ptr<ReadingConnection> take() {
        std::unique_lock lock(mutex_);
        givenBack_.wait(lock, [this] { return !idle_.empty(); });
        auto reader = std::move(idle_.back());
        idle_.pop_back();
        return reader;
    }

    void giveBack(std::unique_ptr<ReadingConnection> reader) {
        {
            const std::lock_guard lock(mutex_);
            idle_.push_back(std::move(reader));
        }
        givenBack_.notify_one();
    }

private:
    // More threads than this seldom read at once.
    static constexpr std::size_t count = 4;

    Readers() = default;

    std::mutex mutex_;
    std::condition_variable givenBack_;
    std::vector<std::unique_ptr<ReadingConnection>> idle_;
};

}  // namespace

struct UserDefaults::Connection {
    // Writes, and the reads of a store without `readers`, under `mutex`.
    ReadingConnection main;
    mutable std::mutex mutex;
    std::function<void()> beforeCommit;
    bool failsWrites = false;
    // A file store's path and the file every connection opened there; none for the others.
    QByteArray path;
    std::optional<FileIdentity> file;
    // The page size of the file, and the log's frames after the writer's last commit.
    std::int64_t pageBytes = 0;
    int loggedFrames = 0;
    std::unique_ptr<LogCheckpointer> checkpointer;
    // A file store's reads; none for a store in memory (a second connection would not see its
    // values) and a read-only one (no writer in this process to wait for).
    std::unique_ptr<Readers> readers;

    // The writing connection closes last, after the checkpointer and the readers: the last one to
    // close copies the log into the file. SQLite does not when another file has been put in this one's
    // place, and leaves the log (which, by its name, now belongs beside that file) as it is: it is cut
    // to nothing first, so that the next start reads none of it into the file put there.
    ~Connection() {
        checkpointer.reset();
        readers.reset();
        if (replaced()) sqlite3_wal_checkpoint_v2(main.database, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }

    // Opens the writer, the checkpointer and the readers on the file at `path`; none when another file
    // was put there meanwhile, as they might then not all have the same file.
    static std::expected<std::unique_ptr<Connection>, DefaultsError> openFile(const QByteArray& path) {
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
        if (!connection->file || identityOf(path) != connection->file) return nullptr;
        return connection;
    }

    static int noteLog(void* connection, sqlite3*, const char*, int frames) {
        static_cast<Connection*>(connection)->loggedFrames = frames;
        return SQLITE_OK;
    }

    // Whether the path names another file than the one this store opened, or none.
    bool replaced() const { return file && identityOf(path) != file; }

    std::int64_t logBytes() const { return 32 + std::int64_t{loggedFrames} * (pageBytes + 24); }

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
};

namespace {

std::optional<int> readVersion(sqlite3* database) {
    Statement version(database, "PRAGMA user_version");
    if (!version.isValid() || version.step() != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int(version.get(), 0);
}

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
    // program loses nothing, a power cut at worst the last writes, never the file's consistency: as
    // the defaults of a desktop program are expected to behave, and a save stays off the disk's latency.
    execute(database, "PRAGMA synchronous=NORMAL");
    // A write of a large value keeps its pages in memory until the commit instead of writing them to
    // the log twice; the cache shrinks back afterwards.
    execute(database, "PRAGMA cache_spill=OFF");
    return {};
}

void removeDatabaseFiles(const QByteArray& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).constData());
}

// Gives the finished file its name unless a file of that name exists, which is then kept (and counts
// as placed). A hard link does that in one step; folders that have none get a rename that refuses to
// replace.
bool placeWithoutReplacing(const QByteArray& draft, const QByteArray& path) {
    if (::link(draft.constData(), path.constData()) == 0 || errno == EEXIST) return true;
    return ::renameat2(AT_FDCWD, draft.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE) == 0 || errno == EEXIST;
}

// A missing store is made complete (table, version, write-ahead logging) under a name of its own and
// only then moved to its place, so a start that ends half-way never leaves a half-made store there.
// When another process made the file meanwhile, its file stays and ours goes.
std::expected<void, DefaultsError> createStoreFile(const QString& path) {
    using Kind = DefaultsError::Kind;
    if (QFileInfo::exists(path)) return {};
    const QString draft = path + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::Id128);
    const QByteArray draftPath = QFile::encodeName(draft);
    if (auto file = Files::ensureFile(draft); !file) {
        return std::unexpected(DefaultsError{Kind::cannotOpen, file.error().message});
    }
    sqlite3* database = nullptr;
    const bool opened =
        sqlite3_open_v2(draftPath.constData(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) == SQLITE_OK;
    std::expected<void, DefaultsError> prepared =
        opened ? prepareSchema(database, true)
               : std::unexpected(failure(Kind::cannotOpen, database, "cannot create " + draftPath.toStdString()));
    // Closing the last connection copies the log into the file and syncs it.
    if (sqlite3_close(database) != SQLITE_OK && prepared) {
        prepared = std::unexpected(DefaultsError{Kind::cannotOpen, "cannot finish " + draftPath.toStdString()});
    }
    if (prepared && !placeWithoutReplacing(draftPath, QFile::encodeName(path))) {
        prepared = std::unexpected(DefaultsError{Kind::cannotOpen, "cannot create " + path.toStdString()});
    }
    removeDatabaseFiles(draftPath);
    return prepared;
}

}  // namespace

std::expected<std::unique_ptr<UserDefaults>, DefaultsError> UserDefaults::open(const QString& path) {
    using Kind = DefaultsError::Kind;
    if (auto folder = Files::ensureFolder(QFileInfo(path).absolutePath()); !folder) {
        return std::unexpected(DefaultsError{Kind::cannotOpen, folder.error().message});
    }
    if (auto created = createStoreFile(path); !created) return std::unexpected(created.error());
    // Absolute, so that it names the same file for as long as the store is open.
    const QByteArray nativePath = QFileInfo(path).absoluteFilePath().toUtf8();
    // A file moved into place while the connections opened is opened again, all of them on it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto connection = Connection::openFile(nativePath);
        if (!connection) return std::unexpected(connection.error());
        if (*connection) return std::unique_ptr<UserDefaults>(new UserDefaults(std::move(*connection)));
    }
    return std::unexpected(DefaultsError{Kind::cannotOpen, "the file was replaced while it was opened: " + nativePath.toStdString()});
}

std::expected<std::unique_ptr<UserDefaults>, DefaultsError> UserDefaults::openReadOnly(const QString& path) {
    using Kind = DefaultsError::Kind;
    const QFileInfo info(path);
    if (!info.isFile()) return std::unexpected(DefaultsError{Kind::cannotOpen, "no store at " + path.toStdString()});
    // Without a write-ahead log beside it the file holds every committed value, and opening it as
    // immutable reads it without creating the shared-memory file a reader of a logged store needs.
    // With a log, the writer that keeps it also keeps that file, and a plain read-only open joins them.
    const bool logged = QFileInfo::exists(path + QStringLiteral("-wal"));
    QByteArray uri = "file:" + QUrl::toPercentEncoding(info.absoluteFilePath(), "/") + "?mode=ro";
    if (!logged) uri += "&immutable=1";
    auto connection = std::make_unique<Connection>();
    if (sqlite3_open_v2(uri.constData(), &connection->main.database, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        return std::unexpected(failure(Kind::cannotOpen, connection->main.database, "cannot open " + path.toStdString()));
    }
    sqlite3_busy_timeout(connection->main.database, busyTimeoutMilliseconds);
    const auto version = readVersion(connection->main.database);
    if (!version || *version != storeVersion) {
        return std::unexpected(DefaultsError{Kind::unreadable, "not a defaults store of this version"});
    }
    connection->failsWrites = true;
    return std::unique_ptr<UserDefaults>(new UserDefaults(std::move(connection)));
}

std::unique_ptr<UserDefaults> UserDefaults::inMemory() {
    auto connection = std::make_unique<Connection>();
    sqlite3_open_v2(":memory:", &connection->main.database,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    prepareSchema(connection->main.database, false);
    return std::unique_ptr<UserDefaults>(new UserDefaults(std::move(connection)));
}

UserDefaults::UserDefaults(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

UserDefaults::~UserDefaults() = default;

std::optional<DefaultsValue> UserDefaults::value(std::string_view key) const {
    return connection_->reading([key](ReadingConnection& reader) { return reader.read(key); });
}

std::vector<std::string> UserDefaults::keys() const {
    return connection_->reading([](ReadingConnection& reader) { return reader.keys(); });
}

std::expected<void, DefaultsError> UserDefaults::set(std::string_view key, const DefaultsValue& value) {
    return write(key, &value, std::nullopt);
}

std::expected<void, DefaultsError> UserDefaults::setData(std::string_view key, std::string_view bytes) {
    return write(key, nullptr, bytes);
}

std::expected<void, DefaultsError> UserDefaults::remove(std::string_view key) { return write(key, nullptr, std::nullopt); }

void UserDefaults::setFailsWrites(bool fails) {
    const std::lock_guard lock(connection_->mutex);
    connection_->failsWrites = fails;
}

void UserDefaults::setBeforeCommitHook(std::function<void()> hook) {
    const std::lock_guard lock(connection_->mutex);
    connection_->beforeCommit = std::move(hook);
}

std::expected<void, DefaultsError> UserDefaults::write(std::string_view key, const DefaultsValue* value,
                                                      std::optional<std::string_view> data) {
    using Kind = DefaultsError::Kind;
    std::optional<RowToStore> row;
    if (value) {
        const Bytes* bytes = value->as<Bytes>();
        row = RowToStore{tagOf(value->storage), value,
                         bytes ? std::optional(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))
                               : std::nullopt};
    } else if (data) {
        row = RowToStore{tagOf(DefaultsValue::Storage(std::in_place_type<Bytes>)), nullptr, data};
    }
    const RowToStore* const toStore = row ? &*row : nullptr;
    bool changed = false;
    if (connection_->checkpointer) connection_->checkpointer->waitForRoom();
    {
        const std::lock_guard lock(connection_->mutex);
        sqlite3* database = connection_->main.database;
        if (connection_->failsWrites) return std::unexpected(DefaultsError{Kind::writeFailed, "writes are switched off"});
        // The next start reads the file now at the path, which would not have this write; nor is
        // anything written beside that file into the log this store shares with it by name.
        if (connection_->replaced()) {
            return std::unexpected(DefaultsError{
                Kind::writeFailed, "the file was replaced or removed while the store was open: " + connection_->path.toStdString()});
        }
        if (!execute(database, "BEGIN IMMEDIATE")) return std::unexpected(failure(Kind::writeFailed, database, "cannot begin"));
        const auto rollback = [database](DefaultsError error) {
            execute(database, "ROLLBACK");
            return std::unexpected(std::move(error));
        };

        auto stored = holds(database, key, toStore);
        if (!stored) return rollback(stored.error());
        changed = !*stored;
        if (changed) {
            const bool isData = toStore && toStore->data;
            Statement change(database, !toStore ? "DELETE FROM defaults WHERE key = ?1"
                                       : isData ? "INSERT OR REPLACE INTO defaults (key, type, value) VALUES (?1, ?2, zeroblob(?3))"
                                                : "INSERT OR REPLACE INTO defaults (key, type, value) VALUES (?1, ?2, ?3)");
            if (!change.isValid()) return rollback(failure(Kind::writeFailed, database, "cannot prepare the write"));
            change.bindText(1, key);
            if (toStore) {
                change.bindText(2, toStore->tag);
                if (isData) {
                    sqlite3_bind_int64(change.get(), 3, static_cast<sqlite3_int64>(toStore->data->size()));
                } else if (auto bound = toStore->bind(change); !bound) {
                    return rollback(bound.error());
                }
            }
            if (change.step() != SQLITE_DONE) return rollback(failure(Kind::writeFailed, database, "cannot write"));
            if (isData && !fillInsertedData(database, *toStore->data)) {
                return rollback(failure(Kind::writeFailed, database, "cannot write"));
            }
            if (connection_->beforeCommit) connection_->beforeCommit();
        }
        if (!execute(database, "COMMIT")) return rollback(failure(Kind::writeFailed, database, "cannot commit"));
        if (changed && connection_->checkpointer) connection_->checkpointer->written(connection_->logBytes());
    }
    if (changed) emit valueChanged(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
    return {};
}

}  // namespace hushtally
