#pragma once

// How a value is kept in a row: a type tag and one column, arrays and dictionaries as nested JSON in
// which every kind survives.
#include "platform/UserDefaults.h"

#include <sqlite3.h>

#include <expected>
#include <optional>

namespace hushtally::defaults {

class Statement;

// The type tag of a value's kind, shared by the rows and the nested encoding.
const char* tagOf(const DefaultsValue::Storage& storage);

// Reads the row's value from columns 0 (type) and 1 (value).
std::optional<DefaultsValue> rowValue(sqlite3_stmt* statement);

// Binds the value's column (parameter 3); arrays and dictionaries as their nested JSON text. Text that
// is not UTF-8 inside a nested value is `unencodable`.
std::expected<void, DefaultsError> bindValue(Statement& statement, const DefaultsValue& value);

}  // namespace hushtally::defaults
