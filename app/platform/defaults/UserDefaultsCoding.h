#pragma once

// How a value is kept in a row: a type tag and one column, arrays and dictionaries as nested JSON in
// which every kind survives.
#include "platform/defaults/UserDefaults.h"

#include <sqlite3.h>

#include <expected>
#include <optional>
#include <string>

namespace hushtally::defaults {

class Statement;

// The type tag of a value's kind, shared by the rows and the nested encoding.
const char* tagOf(const DefaultsValue::Storage& storage);

// Reads the row's value from columns 0 (type) and 1 (value).
std::optional<DefaultsValue> rowValue(sqlite3_stmt* statement);

// Binds the column (parameter 3) of a value that is neither data, an array nor a dictionary.
void bindScalar(Statement& statement, const DefaultsValue& value);

// The JSON text an array or a dictionary is stored as. Text that is not UTF-8 inside it is
// `unencodable`.
[[nodiscard]] std::expected<std::string, DefaultsError> nestedText(const DefaultsValue& value);

}  // namespace hushtally::defaults
