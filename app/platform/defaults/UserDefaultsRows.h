#pragma once

// Writing one row: what is compared with the stored row before anything is written, and large data
// written into its row a slice at a time.
#include "platform/defaults/UserDefaults.h"

#include <sqlite3.h>

#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hushtally::defaults {

class Statement;

// A row about to be written: its kind's tag and its value, encoded before anything is written, so that
// a value that cannot be stored is known at once. It points into the value (or the caller's bytes),
// which must outlive it.
struct RowToStore {
    const char* tag = nullptr;
    // A value bound as it is (not data, an array or a dictionary).
    const DefaultsValue* scalar = nullptr;
    // The bytes of a data value.
    std::optional<std::string_view> data;
    // The JSON text of an array or a dictionary.
    std::optional<std::string> nested;

    [[nodiscard]] static std::expected<RowToStore, DefaultsError> of(const DefaultsValue& value);
    static RowToStore ofData(std::string_view bytes);

    // How many bytes the value takes in its row.
    std::size_t bytes() const;

    // Binds the value to parameter 3. The data outlives every step of the statement: SQLite need not
    // copy it.
    void bind(Statement& statement) const;
};

// Whether the store already holds exactly this row (or, for none, no row). Compared by SQLite on the
// stored bytes: a large value is neither copied out nor decoded to decide that nothing changes. Data of
// another length differs without being read at all (its length is in the row's header).
std::expected<bool, DefaultsError> holds(sqlite3* database, std::string_view key, const RowToStore* row);

// Stores the row (none: removes the key) in one transaction, unless the store already holds it;
// `beforeCommit` runs after the row is written. True when the stored value changed.
std::expected<bool, DefaultsError> writeRow(sqlite3* database, std::string_view key, const RowToStore* row,
                                            const std::function<void()>& beforeCommit);

}  // namespace hushtally::defaults
