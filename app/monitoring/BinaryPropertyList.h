#pragma once

#include "base/Base64.h"
#include "base/Date.h"

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The binary property-list format ("bplist00"): a writer, and a reader that checks every size, offset,
// reference and count against the bytes it was given, so damaged or hostile data gives a typed error
// in bounded time and memory.
namespace hushtally::BinaryPropertyList {

struct Value;
using Array = std::vector<Value>;
// Keys in the order they were written or read.
using Dictionary = std::vector<std::pair<std::string, Value>>;

struct Value {
    std::variant<bool, std::int64_t, double, Date, std::string, Bytes, Array, Dictionary> storage;

    Value(bool value) : storage(value) {}
    Value(int value) : storage(std::int64_t{value}) {}
    Value(std::int64_t value) : storage(value) {}
    Value(double value) : storage(value) {}
    Value(Date value) : storage(value) {}
    Value(std::string value) : storage(std::move(value)) {}
    Value(const char* value) : storage(std::string(value)) {}
    Value(Bytes value) : storage(std::move(value)) {}
    Value(Array value) : storage(std::move(value)) {}
    Value(Dictionary value) : storage(std::move(value)) {}

    template <class T>
    const T* as() const {
        return std::get_if<T>(&storage);
    }
    // The member under `key` of a dictionary; null for other values and missing keys.
    const Value* member(std::string_view key) const;

    friend bool operator==(const Value&, const Value&) = default;
};

struct Error {
    enum class Kind {
        notBinaryPropertyList,  // no "bplist00" header or too short for a trailer
        invalidTrailer,         // sizes outside 1 to 8, counts or the offset table beyond the data
        offsetOutOfRange,       // an object offset outside the object area
        referenceOutOfRange,    // an object reference beyond the object count
        countTooLarge,          // a length that the bytes after it cannot hold
        tooDeep,                // nesting beyond the limit, reference cycles included
        tooManyObjects,         // more decoded objects than the data can honestly describe
        unsupportedObject,      // an object kind this reader does not take (null, UID, sets, …)
        invalidText,            // a text that is not well-formed UTF-8 / UTF-16, or a non-text key
    };
    Kind kind = Kind::notBinaryPropertyList;
    std::string message;

    friend bool operator==(const Error&, const Error&) = default;
};

inline constexpr std::size_t depthLimit = 64;

[[nodiscard]] std::expected<Bytes, Error> encode(const Value& root);
[[nodiscard]] std::expected<Value, Error> decode(std::span<const std::uint8_t> bytes);

}  // namespace hushtally::BinaryPropertyList
