/*
 * Keeps typed values by key in an SQLite file, or in memory for a store that leaves no file. The
 * factories prepare a Connection and hand it to the private constructor, so an object exists only
 * once its connection is set up. Reads go through the connection's reading helper, while set,
 * setData and remove all end in write, which compares, changes and commits in one transaction
 * under the connection's mutex. The valueChanged signal follows only a committed change, after the
 * mutex is released.
 */
#include "platform/UserDefaults.h"

#include "platform/Files.h"
#include "platform/UserDefaultsCoding.h"
#include "platform/UserDefaultsConnection.h"
#include "platform/UserDefaultsRows.h"
#include "platform/UserDefaultsSchema.h"
#include "platform/UserDefaultsSql.h"

#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <mutex>
#include <optional>

namespace hushtally {

using namespace defaults;

// The folder has to exist before the file can be created, and the file before the connections open
// it.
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
        // An empty pointer without an error asks for another round; after three such rounds open
        // gives up with cannotOpen.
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
    // Encoding keeps a "?", "#" or "%" in the path from being read as URI syntax: "a?b" becomes
    // "a%3Fb". The slashes stay as they are.
    QByteArray uri = "file:" + QUrl::toPercentEncoding(info.absoluteFilePath(), "/") + "?mode=ro";
    if (!logged) uri += "&immutable=1";
    auto connection = std::make_unique<Connection>();
    if (sqlite3_open_v2(uri.constData(), &connection->main.database, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite normally hands out a handle even when opening fails, so the reason can be taken
        // from it while the connection still exists.
        return std::unexpected(failure(Kind::cannotOpen, connection->main.database, "cannot open " + path.toStdString()));
    }
    sqlite3_busy_timeout(connection->main.database, busyTimeoutMilliseconds);
    // Opening does not yet read the file's content, so a file that is no database may get this
    // far. Another version is refused, not converted.
    const auto version = readVersion(connection->main.database);
    if (!version || *version != storeVersion) {
        return std::unexpected(DefaultsError{Kind::unreadable, "not a defaults store of this version"});
    }
    // With this set, write answers writeFailed before it begins a transaction.
    connection->failsWrites = true;
    return std::unique_ptr<UserDefaults>(new UserDefaults(std::move(connection)));
}

// Each call gives a separate, empty database that vanishes with its connection.
std::unique_ptr<UserDefaults> UserDefaults::inMemory() {
    auto connection = std::make_unique<Connection>();
    sqlite3_open_v2(":memory:", &connection->main.database,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    (void)prepareSchema(connection->main.database, false);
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

// A value or data means store, neither means delete. The row only borrows the caller's value or
// bytes, so they must stay alive and unchanged until the call returns.
std::expected<void, DefaultsError> UserDefaults::write(std::string_view key, const DefaultsValue* value,
                                                      std::optional<std::string_view> data) {
    using Kind = DefaultsError::Kind;
    std::optional<RowToStore> row;
    if (value) {
        const Bytes* bytes = value->as<Bytes>();
        // A byte value also fills the data view, so set with bytes takes the same path as setData
        // and gets the same type tag.
        row = RowToStore{tagOf(value->storage), value,
                         bytes ? std::optional(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))
                               : std::nullopt};
    } else if (data) {
        row = RowToStore{tagOf(DefaultsValue::Storage(std::in_place_type<Bytes>)), nullptr, data};
    }
    const RowToStore* const toStore = row ? &*row : nullptr;
    bool changed = false;
    // Done before the mutex is taken, so that waiting here does not keep others from it.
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
        // IMMEDIATE takes SQLite's write lock at once, so no other writer can change the row
        // between the comparison and the change.
        if (!execute(database, "BEGIN IMMEDIATE")) return std::unexpected(failure(Kind::writeFailed, database, "cannot begin"));
        // Takes an error that is already built, because running ROLLBACK replaces the handle's
        // last error.
        const auto rollback = [database](DefaultsError error) {
            execute(database, "ROLLBACK");
            return std::unexpected(std::move(error));
        };

        // When the row already is as asked, the transaction commits empty: no hook, no word to the
        // checkpointer and no signal.
        auto stored = holds(database, key, toStore);
        if (!stored) return rollback(stored.error());
        changed = !*stored;
        if (changed) {
            const bool isData = toStore && toStore->data;
            // Data goes in as a blob of zeros of the right length, then is filled in place: for 3
            // bytes, ?3 is bound to 3. Both steps share the transaction, so other connections
            // never see the zeros.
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
            // This call gets no key, so it belongs directly after the insert.
            if (isData && !fillInsertedData(database, *toStore->data)) {
                return rollback(failure(Kind::writeFailed, database, "cannot write"));
            }
            // The hook runs with the mutex held and the transaction still open.
            if (connection_->beforeCommit) connection_->beforeCommit();
        }
        // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail;
        // hence the rollback here too.
        if (!execute(database, "COMMIT")) return rollback(failure(Kind::writeFailed, database, "cannot commit"));
        if (changed && connection_->checkpointer) connection_->checkpointer->written(connection_->logBytes());
    }
    // Emitted outside the lock, so a directly connected handler can read or write this store
    // again.
    if (changed) emit valueChanged(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
    return {};
}

}  // namespace hushtally
