/*
 * Compares a row with the stored one and fills large data into a row already inserted. Both the
 * comparison and a write bind the value as parameter 3. The filling finds its row by the
 * connection's last insert, so no other insert may come between.
 */
#include "platform/UserDefaultsRows.h"

#include "platform/UserDefaultsCoding.h"
#include "platform/UserDefaultsSql.h"

#include <algorithm>

namespace hushtally::defaults {

std::expected<void, DefaultsError> RowToStore::bind(Statement& statement) const {
    // Without `data`, `value` must not be null.
    if (!data) return bindValue(statement, *value);
    // An empty view may point nowhere, which SQLite would bind as NULL rather than as empty data.
    sqlite3_bind_blob64(statement.get(), 3, data->empty() ? "" : data->data(), data->size(), SQLITE_STATIC);
    return {};
}

bool fillInsertedData(sqlite3* database, std::string_view data) {
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(database, "main", "defaults", "value", sqlite3_last_insert_rowid(database), 1, &blob) !=
        SQLITE_OK) {
        sqlite3_blob_close(blob);
        return false;
    }
    // 10 MiB goes in as slices of 4, 4 and 2 MiB. A blob handle cannot resize the value, so the
    // row must already have the data's full length.
    constexpr std::size_t slice = 4 << 20;
    bool written = true;
    for (std::size_t offset = 0; written && offset < data.size(); offset += slice) {
        const std::size_t length = std::min(slice, data.size() - offset);
        written = sqlite3_blob_write(blob, data.data() + offset, static_cast<int>(length), static_cast<int>(offset)) ==
                  SQLITE_OK;
    }
    // The close stands first in the test so that it also runs after a failed slice.
    return sqlite3_blob_close(blob) == SQLITE_OK && written;
}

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
    // With no row to store, a match means the key is absent: a key that is found gives false, as
    // removing it would change the store.
    return row ? found : !found;
}

}  // namespace hushtally::defaults
