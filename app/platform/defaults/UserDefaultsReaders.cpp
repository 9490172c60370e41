/*
 * Looks up values and lists keys through a small pool of SQLite connections. A thread takes a
 * connection out of the idle list under the mutex, runs its statement without holding the mutex,
 * and gives the connection back, which wakes one waiting thread. Each connection prepares its
 * lookup on the first read and keeps it.
 */
#include "platform/defaults/UserDefaultsReaders.h"

#include "platform/defaults/UserDefaultsCoding.h"
#include "platform/defaults/UserDefaultsSql.h"

namespace hushtally::defaults {

ReadingConnection::ReadingConnection() = default;

ReadingConnection::ReadingConnection(sqlite3* opened) : database(opened) {}

ReadingConnection::~ReadingConnection() {
    // Let go by hand because members are destroyed only after this body: sqlite3_close_v2 would
    // keep the connection alive until its last statement is finalized.
    selectValue.reset();
    sqlite3_close_v2(database);
}

std::optional<DefaultsValue> ReadingConnection::read(std::string_view key) {
    if (!selectValue) selectValue = std::make_unique<Statement>(database, "SELECT type, value FROM defaults WHERE key = ?1");
    if (!selectValue->isValid()) return std::nullopt;
    selectValue->bindText(1, key);
    std::optional<DefaultsValue> value;
    // Decoded before the reset, which ends the life of the column's memory.
    if (selectValue->step() == SQLITE_ROW) value = rowValue(selectValue->get());
    selectValue->reset();
    return value;
}

std::vector<std::string> ReadingConnection::keys() {
    Statement select(database, "SELECT key FROM defaults ORDER BY key");
    std::vector<std::string> keys;
    while (select.isValid() && select.step() == SQLITE_ROW) keys.push_back(columnText(select.get(), 0));
    return keys;
}

std::unique_ptr<Readers> Readers::open(const QByteArray& path) {
    auto readers = std::unique_ptr<Readers>(new Readers);
    for (std::size_t index = 0; index < count; ++index) {
        sqlite3* database = openedAgain(path);
        // A partial pool will do: if the third connection fails to open, two serve.
        if (database == nullptr) break;
        execute(database, "PRAGMA query_only=1");
        // Reads map the file. The writer does not: comparing a large value with the stored one would
        // leave all of it mapped and resident in the process, for no gain.
        execute(database, "PRAGMA mmap_size=268435456");
        readers->idle_.push_back(std::make_unique<ReadingConnection>(database));
    }
    // An empty pool is refused, as take would wait on it forever.
    return readers->idle_.empty() ? nullptr : std::move(readers);
}

std::unique_ptr<ReadingConnection> Readers::take() {
    std::unique_lock lock(mutex_);
    givenBack_.wait(lock, [this] { return !idle_.empty(); });
    auto reader = std::move(idle_.back());
    idle_.pop_back();
    return reader;
}

void Readers::giveBack(std::unique_ptr<ReadingConnection> reader) {
    {
        const std::lock_guard lock(mutex_);
        idle_.push_back(std::move(reader));
    }
    givenBack_.notify_one();
}

}  // namespace hushtally::defaults
