/*
 * Encodes a value for its row, lets SQLite compare it with the stored one, and replaces or deletes
 * the row only where they differ. Comparison and change share one immediate transaction, so no
 * other writer gets between them. Data goes in as zeros of its full length, which are then
 * overwritten through a blob handle; other values are bound directly. A failure once the
 * transaction has begun rolls it back.
 */
#include "platform/defaults/UserDefaultsRows.h"

#include "platform/defaults/UserDefaultsCoding.h"
#include "platform/defaults/UserDefaultsSql.h"

#include <algorithm>

namespace hushtally::defaults {

namespace {

// Writes data into the zeroed value of the row just inserted, a slice at a time: inserting the bytes
// as a bound value would first copy them whole into SQLite's record of the row.
bool fillInsertedData(sqlite3* database, std::string_view data) {
    sqlite3_blob* blob = nullptr;
    // The handle is found by row id, so this must directly follow the insert on the same
    // connection.
    if (sqlite3_blob_open(database, "main", "defaults", "value", sqlite3_last_insert_rowid(database), 1, &blob) !=
        SQLITE_OK) {
        sqlite3_blob_close(blob);
        return false;
    }
    constexpr std::size_t slice = 4 << 20;
    bool written = true;
    for (std::size_t offset = 0; written && offset < data.size(); offset += slice) {
        // Ten MiB go out as 4, 4 and 2 MiB; empty data skips the loop. The casts to int hold
        // because SQLite stores no value above 2147483647 bytes, so a longer insert has already
        // failed.
        const std::size_t length = std::min(slice, data.size() - offset);
        written = sqlite3_blob_write(blob, data.data() + offset, static_cast<int>(length), static_cast<int>(offset)) ==
                  SQLITE_OK;
    }
    // Closing comes first in the condition so that the handle is released even after a failed
    // write; it can also report an error of its own.
    return sqlite3_blob_close(blob) == SQLITE_OK && written;
}

}  // namespace

// Sets exactly one of data, nested and scalar: bytes and bind test the first two and then use
// scalar unchecked.
std::expected<RowToStore, DefaultsError> RowToStore::of(const DefaultsValue& value) {
    RowToStore row{.tag = tagOf(value.storage)};
    if (const Bytes* bytes = value.as<Bytes>()) {
        row.data = std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    } else if (value.as<DefaultsArray>() != nullptr || value.as<DefaultsDictionary>() != nullptr) {
        auto text = nestedText(value);
        if (!text) return std::unexpected(text.error());
        row.nested = std::move(*text);
    } else {
        row.scalar = &value;
    }
    return row;
}

RowToStore RowToStore::ofData(std::string_view bytes) {
    // The empty Bytes serves only to get the tag, so the caller's bytes are not copied.
    return RowToStore{.tag = tagOf(DefaultsValue::Storage(std::in_place_type<Bytes>)), .data = bytes};
}

std::size_t RowToStore::bytes() const {
    if (data) return data->size();
    if (nested) return nested->size();
    const auto* text = scalar->as<std::string>();
    return text ? text->size() : sizeof(double);
}

void RowToStore::bind(Statement& statement) const {
    if (data) {
        // An empty view may point nowhere, which SQLite would bind as NULL rather than as empty data.
        sqlite3_bind_blob64(statement.get(), 3, data->empty() ? "" : data->data(), data->size(), SQLITE_STATIC);
    } else if (nested) {
        statement.bindText(3, *nested);
    } else {
        bindScalar(statement, *scalar);
    }
}

std::expected<bool, DefaultsError> holds(sqlite3* database, std::string_view key, const RowToStore* row) {
    const char* sql = "SELECT 1 FROM defaults WHERE key = ?1";
    if (row) {
        // CASE fixes the order of evaluation, which AND alone does not promise: five stored bytes
        // against seven yield 0 before any contents are compared.
        sql = row->data ? "SELECT 1 FROM defaults WHERE key = ?1 AND type = ?2 "
                          "AND CASE WHEN length(value) IS length(?3) THEN value IS ?3 ELSE 0 END"
                        : "SELECT 1 FROM defaults WHERE key = ?1 AND type = ?2 AND value IS ?3";
    }
    Statement query(database, sql);
    if (!query.isValid()) return std::unexpected(failure(DefaultsError::Kind::writeFailed, database, "cannot prepare the comparison"));
    query.bindText(1, key);
    if (row) {
        query.bindText(2, row->tag);
        row->bind(query);
    }
    const bool found = query.step() == SQLITE_ROW;
    // Without a row the answer is turned round: a key still present means the removal has work to
    // do.
    return row ? found : !found;
}

std::expected<bool, DefaultsError> writeRow(sqlite3* database, std::string_view key, const RowToStore* row,
                                            const std::function<void()>& beforeCommit) {
    using Kind = DefaultsError::Kind;
    // IMMEDIATE takes the write lock before the comparison. A transaction begun as a reader could
    // be refused the lock later, if another connection had committed since.
    if (!execute(database, "BEGIN IMMEDIATE")) return std::unexpected(failure(Kind::writeFailed, database, "cannot begin"));
    // The error is built before this runs, so what it takes from the connection predates the
    // ROLLBACK.
    const auto rollback = [database](DefaultsError error) {
        execute(database, "ROLLBACK");
        return std::unexpected(std::move(error));
    };
    auto stored = holds(database, key, row);
    if (!stored) return rollback(stored.error());
    const bool changed = !*stored;
    if (changed) {
        const bool isData = row && row->data;
        // Keys are unique, so OR REPLACE deletes the old row and inserts a new one, whose row id
        // fillInsertedData then asks for.
        Statement change(database, !row    ? "DELETE FROM defaults WHERE key = ?1"
                                   : isData ? "INSERT OR REPLACE INTO defaults (key, type, value) VALUES (?1, ?2, zeroblob(?3))"
                                            : "INSERT OR REPLACE INTO defaults (key, type, value) VALUES (?1, ?2, ?3)");
        if (!change.isValid()) return rollback(failure(Kind::writeFailed, database, "cannot prepare the write"));
        change.bindText(1, key);
        if (row) {
            change.bindText(2, row->tag);
            if (isData) {
                sqlite3_bind_int64(change.get(), 3, static_cast<sqlite3_int64>(row->data->size()));
            } else {
                row->bind(change);
            }
        }
        if (change.step() != SQLITE_DONE) return rollback(failure(Kind::writeFailed, database, "cannot write"));
        if (isData && !fillInsertedData(database, *row->data)) return rollback(failure(Kind::writeFailed, database, "cannot write"));
        if (beforeCommit) beforeCommit();
    }
    // An unchanged value also ends here: nothing is written, but the lock must be released. A
    // COMMIT that fails can leave the transaction open, hence the rollback.
    if (!execute(database, "COMMIT")) return rollback(failure(Kind::writeFailed, database, "cannot commit"));
    return changed;
}

}  // namespace hushtally::defaults
