/*
 * Turns a value into what a row keeps, and back. On the way in, plain values are bound straight to
 * the statement, while arrays and dictionaries become JSON built recursively, each value inside
 * wrapped with its tag. The outermost tag is left out of that text, because reading takes it from
 * the row's type column. On the way out the tag picks the branch, and the two decoders call each
 * other down through the nesting. A payload that does not fit its tag yields no value at all.
 */
#include "platform/defaults/UserDefaultsCoding.h"

#include "platform/defaults/UserDefaultsSql.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace hushtally::defaults {

namespace {

using Json = nlohmann::json;

// JSON has no NaN or infinity, and nlohmann would write them as null, which decodedDouble refuses.
// They travel as strings instead.
Json encodedDouble(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return value;
}

// Whole numbers are taken too, so 3 reads as 3.0. Null or another string gives none.
std::optional<double> decodedDouble(const Json& json) {
    if (json.is_number()) return json.get<double>();
    if (json == "nan") return std::nan("");
    if (json == "inf") return HUGE_VAL;
    if (json == "-inf") return -HUGE_VAL;
    return std::nullopt;
}

// Nested values are one-member objects {"<tag>": value}, so every kind survives JSON. Throws
// nlohmann's exceptions for texts that are not UTF-8 (reported as unencodable by the caller).
Json encodedNested(const DefaultsValue& value) {
    // Dates and doubles share one encoding and differ only by tag: {"date":5.0} against
    // {"double":5.0}.
    const auto payload = std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) {
                return encodedDouble(v);
            } else if constexpr (std::is_same_v<T, Date>) {
                return encodedDouble(v.timeIntervalSinceReferenceDate);
            } else if constexpr (std::is_same_v<T, Bytes>) {
                return Base64::encoded(v);
            } else if constexpr (std::is_same_v<T, DefaultsArray>) {
                // Starting from an explicit array keeps an empty one as [] and not null, which
                // decodedPayload would refuse. The same goes for the object below.
                Json array = Json::array();
                for (const auto& element : v) array.push_back(encodedNested(element));
                return array;
            } else if constexpr (std::is_same_v<T, DefaultsDictionary>) {
                Json object = Json::object();
                for (const auto& [key, element] : v) object[key] = encodedNested(element);
                return object;
            } else {
                return v;
            }
        },
        value.storage);
    return Json{{tagOf(value.storage), payload}};
}

std::optional<DefaultsValue> decodedNested(const Json& json);

// A tag whose payload does not fit falls through to the final return, as an unknown tag does.
std::optional<DefaultsValue> decodedPayload(std::string_view tag, const Json& payload) {
    if (tag == "bool" && payload.is_boolean()) return DefaultsValue(payload.get<bool>());
    if (tag == "integer" && payload.is_number_integer()) return DefaultsValue(payload.get<std::int64_t>());
    if (tag == "double") {
        if (auto number = decodedDouble(payload)) return DefaultsValue(*number);
    }
    if (tag == "date") {
        if (auto number = decodedDouble(payload)) return DefaultsValue(Date{*number});
    }
    if (tag == "string" && payload.is_string()) return DefaultsValue(payload.get<std::string>());
    if (tag == "data" && payload.is_string()) {
        if (auto bytes = Base64::decoded(payload.get<std::string>())) return DefaultsValue(std::move(*bytes));
    }
    if (tag == "array" && payload.is_array()) {
        DefaultsArray array;
        for (const auto& element : payload) {
            auto decoded = decodedNested(element);
            // One unreadable element refuses the whole array, so a caller never gets a shortened
            // one.
            if (!decoded) return std::nullopt;
            array.push_back(std::move(*decoded));
        }
        return DefaultsValue(std::move(array));
    }
    if (tag == "dictionary" && payload.is_object()) {
        DefaultsDictionary dictionary;
        for (const auto& [key, element] : payload.items()) {
            auto decoded = decodedNested(element);
            if (!decoded) return std::nullopt;
            dictionary.emplace(key, std::move(*decoded));
        }
        return DefaultsValue(std::move(dictionary));
    }
    return std::nullopt;
}

std::optional<DefaultsValue> decodedNested(const Json& json) {
    // Exactly one member is required, since with two it would be unclear which tag counts.
    if (!json.is_object() || json.size() != 1) return std::nullopt;
    const auto member = json.begin();
    return decodedPayload(member.key(), member.value());
}

std::optional<double> columnDouble(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL: return std::nan("");  // SQLite keeps NaN as NULL
    case SQLITE_FLOAT:
    case SQLITE_INTEGER: return sqlite3_column_double(statement, column);
    default: return std::nullopt;
    }
}

}  // namespace

// The index picks the tag, so this list must keep the order of the alternatives in Storage. The
// decoders compare against the same words, and rows already stored carry them.
const char* tagOf(const DefaultsValue::Storage& storage) {
    constexpr const char* tags[] = {"bool", "integer", "double", "string", "data", "date", "array", "dictionary"};
    return tags[storage.index()];
}

std::optional<DefaultsValue> rowValue(sqlite3_stmt* statement) {
    const std::string tag = columnText(statement, 0);
    // Read before any column getter, because SQLite leaves the type undefined once a getter has
    // converted the value.
    const int type = sqlite3_column_type(statement, 1);
    if (tag == "bool" && type == SQLITE_INTEGER) return DefaultsValue(sqlite3_column_int64(statement, 1) != 0);
    if (tag == "integer" && type == SQLITE_INTEGER) return DefaultsValue(std::int64_t{sqlite3_column_int64(statement, 1)});
    if (tag == "double") {
        if (auto number = columnDouble(statement, 1)) return DefaultsValue(*number);
    }
    if (tag == "date") {
        if (auto number = columnDouble(statement, 1)) return DefaultsValue(Date{*number});
    }
    if (tag == "string" && type == SQLITE_TEXT) return DefaultsValue(columnText(statement, 1));
    if (tag == "data" && (type == SQLITE_BLOB || type == SQLITE_NULL)) {
        // For an empty blob SQLite returns a null pointer and a length of 0, which makes empty
        // Bytes.
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 1));
        return DefaultsValue(Bytes(bytes, bytes + sqlite3_column_bytes(statement, 1)));
    }
    if ((tag == "array" || tag == "dictionary") && type == SQLITE_TEXT) {
        // With exceptions turned off, malformed text comes back as a discarded value.
        const auto json = Json::parse(columnText(statement, 1), nullptr, false);
        if (json.is_discarded()) return std::nullopt;
        return decodedPayload(tag, json);
    }
    return std::nullopt;
}

// At most one branch matches, as a value holds one kind. Any other kind leaves parameter 3
// untouched.
void bindScalar(Statement& statement, const DefaultsValue& value) {
    sqlite3_stmt* raw = statement.get();
    const auto bindDouble = [raw](double number) {
        if (std::isnan(number)) return sqlite3_bind_null(raw, 3);
        return sqlite3_bind_double(raw, 3, number);
    };
    if (const auto* flag = value.as<bool>()) sqlite3_bind_int64(raw, 3, *flag ? 1 : 0);
    if (const auto* integer = value.as<std::int64_t>()) sqlite3_bind_int64(raw, 3, *integer);
    if (const auto* number = value.as<double>()) bindDouble(*number);
    if (const auto* date = value.as<Date>()) bindDouble(date->timeIntervalSinceReferenceDate);
    if (const auto* text = value.as<std::string>()) statement.bindText(3, *text);
}

std::expected<std::string, DefaultsError> nestedText(const DefaultsValue& value) {
    try {
        // front() takes the payload out of the one-member object: an array holding true is encoded
        // as {"array":[{"bool":true}]} and stored as [{"bool":true}]. dump() belongs inside the
        // try, as it throws on text that is not UTF-8.
        return encodedNested(value).front().dump();
    } catch (const Json::exception& error) {
        return std::unexpected(DefaultsError{DefaultsError::Kind::unencodable, error.what()});
    }
}

}  // namespace hushtally::defaults
