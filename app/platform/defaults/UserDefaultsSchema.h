#pragma once

// The store's layout in its file: its version, the table, the upgrade of older layouts, and the
// settings every connection that writes uses.
#include "platform/defaults/UserDefaults.h"

#include <sqlite3.h>

#include <expected>
#include <optional>

namespace hushtally::defaults {

// Raised when the file holds a newer layout than this program knows: such a store is left alone.
constexpr int storeVersion = 2;

std::optional<int> readVersion(sqlite3* database);

// Brings a file opened for writing to this version (a new file gets the table, an older layout is
// copied) and sets the connection up; `onDisk` switches a file to write-ahead logging. A file that is
// no store of a version this program knows is `unreadable` and stays as it was.
[[nodiscard]] std::expected<void, DefaultsError> prepareSchema(sqlite3* database, bool onDisk);

}  // namespace hushtally::defaults
