#include "platform/defaults/UserDefaults.h"

#include "platform/Files.h"
#include "platform/Logging.h"
#include "platform/defaults/UserDefaultsCoding.h"
#include "platform/defaults/UserDefaultsConnection.h"
#include "platform/defaults/UserDefaultsLogOwner.h"
#include "platform/defaults/UserDefaultsRows.h"
#include "platform/defaults/UserDefaultsSchema.h"
#include "platform/defaults/UserDefaultsSql.h"

#include "platform/defaults/UserDefaultsWriteQueue.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace hushtally {

using namespace defaults;

namespace {

// The row that stores `value`, else `data` as a data value; none removes the key.
std::expected<std::optional<RowToStore>, DefaultsError> rowFor(const DefaultsValue* value, std::optional<std::string_view> data) {
    if (value) {
        auto encoded = RowToStore::of(*value);
        if (!encoded) return std::unexpected(encoded.error());
        return std::optional(std::move(*encoded));
    }
    if (data) return std::optional(RowToStore::ofData(*data));
    return std::optional<RowToStore>();
}

// Every write of a setting that is not stored is a line in the program's log, whoever asked for it and
// however it is told to them; the file's path stays private.
void logNotStored(const QByteArray& path, std::string_view key, const DefaultsError& error) {
    qCWarning(logPlatform).noquote() << Log::message("A setting was not stored in %{private}s: %{public}s (%{public}s)",
                                                     {QString::fromUtf8(path), key, error.message});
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
    if (auto judged = setAsideLogNobodyVouchesFor(nativePath); !judged) return std::unexpected(judged.error());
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
    // With a log, the writer that keeps it also keeps that file, and a plain read-only open joins them;
    // unless the next start sets that log aside, whose pages are no part of the file's contents. The
    // record a running writer keeps vouches for its log at every moment, also in the middle of a copy.
    const QByteArray nativePath = QFile::encodeName(info.absoluteFilePath());
    const bool logged = judgeLog(nativePath).verdict == LogJudgement::Verdict::applied;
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
    (void)prepareSchema(connection->main.database, false);
    return std::unique_ptr<UserDefaults>(new UserDefaults(std::move(connection)));
}

UserDefaults::UserDefaults(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {
    // A store in memory has no file, a read-only one refuses every write.
    if (!connection_->file) return;
    Connection& writer = *connection_;
    queue_ = std::make_unique<WriteQueue>(
        [&writer](std::string_view key, const RowToStore* row) { return writer.store(key, row); },
        [&writer](std::string_view key, const RowToStore* row) {
            const auto held = writer.reading([&](ReadingConnection& reader) { return holds(reader.database, key, row); });
            return held && *held;
        },
        [this] {
            // At the end the window's thread turns its loop no more: no one would hear of it there.
            if (connection_->ending) {
                logFailures();
            } else {
                QMetaObject::invokeMethod(this, &UserDefaults::reportFailures, Qt::QueuedConnection);
            }
        });
}

UserDefaults::~UserDefaults() {
    beginEnd();
    // What is queued is written first, its failures logged, while the writer can still reach the queue.
    if (queue_) queue_->waitUntilWritten();
}

void UserDefaults::beginEnd() {
    if (connection_->ending.exchange(true)) return;
    if (connection_->checkpointer) connection_->checkpointer->endHasBegun();
    // A failure noted just before, whose report the window's thread may never take.
    if (queue_) logFailures();
}

void UserDefaults::logWritesNotStored() const {
    if (!queue_) return;
    for (const auto& [key, present] : queue_->pendingKeys()) {
        qCWarning(logPlatform).noquote() << Log::message("A setting was not stored in time as the program ended: %{public}s", {key});
    }
}

void UserDefaults::logFailures() {
    for (const FailedWrite& failed : queue_->takeFailures()) {
        qCWarning(logPlatform).noquote() << Log::message("A setting was not stored as the program ended: %{public}s (%{public}s)",
                                                         {failed.key, failed.error.message});
    }
}

std::optional<DefaultsValue> UserDefaults::value(std::string_view key) const {
    if (queue_) {
        if (auto pending = queue_->pending(key)) return *pending ? std::optional(**pending) : std::nullopt;
    }
    return connection_->reading([key](ReadingConnection& reader) { return reader.read(key); });
}

std::vector<std::string> UserDefaults::keys() const {
    // Taken before the committed keys, so that a value committed in between is among those.
    const auto pending = queue_ ? queue_->pendingKeys() : std::map<std::string, bool>{};
    auto keys = connection_->reading([](ReadingConnection& reader) { return reader.keys(); });
    if (pending.empty()) return keys;
    std::set<std::string> merged(std::make_move_iterator(keys.begin()), std::make_move_iterator(keys.end()));
    for (const auto& [key, present] : pending) {
        if (present) {
            merged.insert(key);
        } else {
            merged.erase(key);
        }
    }
    return {merged.begin(), merged.end()};
}

std::expected<void, DefaultsError> UserDefaults::set(std::string_view key, const DefaultsValue& value) {
    return write(key, &value, std::nullopt);
}

std::expected<void, DefaultsError> UserDefaults::setData(std::string_view key, std::string_view bytes) {
    return write(key, nullptr, bytes);
}

std::expected<void, DefaultsError> UserDefaults::remove(std::string_view key) { return write(key, nullptr, std::nullopt); }

void UserDefaults::setFailsWrites(bool fails) { connection_->failsWrites = fails; }

void UserDefaults::setBeforeCommitHook(std::function<void()> hook) {
    const std::lock_guard lock(connection_->mutex);
    connection_->beforeCommit = std::move(hook);
}

void UserDefaults::waitUntilWritten() {
    if (!queue_) return;
    queue_->waitUntilWritten();
    if (QThread::currentThread() == thread()) reportFailures();
}

void UserDefaults::whenWritten(QObject* context, std::function<void()> then) {
    auto post = [context, then = std::move(then)]() mutable {
        QMetaObject::invokeMethod(context, std::move(then), Qt::QueuedConnection);
    };
    if (queue_) {
        queue_->afterWritten(std::move(post));
    } else {
        post();
    }
}

bool UserDefaults::queuesWritesHere() const { return queue_ && QThread::currentThread() == thread(); }

bool UserDefaults::fileChangedElsewhere() const {
    return connection_->file && (connection_->replaced() || (connection_->owner && connection_->owner->contentsChanged()));
}

void UserDefaults::tellWhenFileChangedElsewhere() {
    if (fileChangeTold_ || !fileChangedElsewhere()) return;
    fileChangeTold_ = true;
    emit fileChangedElsewhereFound();
}

void UserDefaults::reportFailures() {
    for (const FailedWrite& failed : queue_->takeFailures()) {
        logNotStored(connection_->path, failed.key, failed.error);
        const QString key = QString::fromStdString(failed.key);
        if (failed.visibleValueChanged) emit valueChanged(key);
        emit writeFailed(key, failed.error);
    }
    tellWhenFileChangedElsewhere();
}

std::expected<void, DefaultsError> UserDefaults::write(std::string_view key, const DefaultsValue* value,
                                                      std::optional<std::string_view> data) {
    if (queuesWritesHere()) {
        auto queued = queueWrite(key, value, data);
        if (!queued) logNotStored(connection_->path, key, queued.error());
        return queued;
    }
    const auto row = rowFor(value, data);
    if (!row) {
        logNotStored(connection_->path, key, row.error());
        return std::unexpected(row.error());
    }
    const RowToStore* const toStore = *row ? &**row : nullptr;
    const auto changed = queue_ ? queue_->writeInTurn(key, toStore) : connection_->store(key, toStore);
    if (!changed) {
        logNotStored(connection_->path, key, changed.error());
        if (queue_) QMetaObject::invokeMethod(this, &UserDefaults::tellWhenFileChangedElsewhere, Qt::QueuedConnection);
        return std::unexpected(changed.error());
    }
    if (*changed) emit valueChanged(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
    return {};
}

std::expected<void, DefaultsError> UserDefaults::queueWrite(std::string_view key, const DefaultsValue* value,
                                                           std::optional<std::string_view> data) {
    // The caller's value and bytes are gone once the call returns: the queue keeps a copy.
    std::shared_ptr<const DefaultsValue> kept;
    if (value) {
        kept = std::make_shared<const DefaultsValue>(*value);
    } else if (data) {
        kept = std::make_shared<const DefaultsValue>(Bytes(data->begin(), data->end()));
    }
    auto row = rowFor(kept.get(), std::nullopt);
    if (!row) return std::unexpected(row.error());
    if (auto refused = connection_->refusal()) {
        tellWhenFileChangedElsewhere();
        return std::unexpected(std::move(*refused));
    }
    const bool changes = !readsAs(key, kept.get(), *row ? &**row : nullptr);
    queue_->enqueue(std::string(key), std::move(kept), std::move(*row));
    if (changes) emit valueChanged(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
    return {};
}

bool UserDefaults::readsAs(std::string_view key, const DefaultsValue* value, const RowToStore* row) const {
    if (auto pending = queue_->pending(key)) return *pending ? value && **pending == *value : value == nullptr;
    const auto held = connection_->reading([&](ReadingConnection& reader) { return holds(reader.database, key, row); });
    return held && *held;
}

}  // namespace hushtally
