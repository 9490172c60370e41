#pragma once

#include "base/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace hushtally::Json {

// The coding of an enumeration stored as its raw text: a JSON string that must be exactly one of the
// raw values, with the platform coder's message for any other.
template <class Enum>
Value encodeRawValue(Enum value, std::string_view (*rawValue)(Enum), const CodingPath& path) {
    return Coder<std::string>::encode(std::string(rawValue(value)), path);
}

template <class Enum>
Enum decodeRawValue(const Reader& reader, std::optional<Enum> (*fromRawValue)(std::string_view),
                    std::string_view typeName) {
    const auto text = Coder<std::string>::decode(reader);
    const auto value = fromRawValue(text);
    if (!value) {
        reader.fail(JsonError::Kind::dataCorrupted,
                    "Cannot initialize " + std::string(typeName) + " from invalid String value " + text);
    }
    return *value;
}

}  // namespace hushtally::Json
