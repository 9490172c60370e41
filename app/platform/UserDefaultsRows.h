#pragma once

// Writing one row: what is compared with the stored row before anything is written, and large data
// written into its row a slice at a time.
#include "platform/UserDefaults.h"

#include <sqlite3.h>

#include <expected>
#include <optional>
#include <string_view>

namespace hushtally::defaults {

class Statement;

// A row about to be written: its kind's tag and its value, or the bytes of a data value.
struct RowToStore {
    const char* tag;
    const DefaultsValue* value = nullptr;
    std::optional<std::string_view> data;

    // Binds the value (or the data) to parameter 3. The data outlives every step of the statement:
    // SQLite need not copy it.
    std::expected<void, DefaultsError> bind(Statement& statement) const;
};

// Writes data into the zeroed value of the row just inserted, a slice at a time: inserting the bytes
// as a bound value would first copy them whole into SQLite's record of the row.
bool fillInsertedData(sqlite3* database, std::string_view data);

// Whether the store already holds exactly this row (or, for none, no row). Compared by SQLite on the
// stored bytes: a large value is neither copied out nor decoded to decide that nothing changes. Data of
// another length differs without being read at all (its length is in the row's header).
std::expected<bool, DefaultsError> holds(sqlite3* database, std::string_view key, const RowToStore* row);

}  // namespace hushtally::defaults
