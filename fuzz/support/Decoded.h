#pragma once

#include "base/Json.h"
#include "support/FuzzTarget.h"

#include <optional>
#include <string>
#include <string_view>

namespace hushtally::fuzz {

enum class RoundTrip {
    encodable,  // a decoded value must encode again
    exact,      // and the text decode to the same value
};

// The value the input decodes to through the public entry point, when it does.
template <class T, RoundTrip roundTrip = RoundTrip::encodable>
std::optional<T> decoded(std::string_view input) {
    auto value = Json::decode<T>(input);
    if (!value) return std::nullopt;
    const auto text = Json::encode(*value);
    require(text.has_value(), "a decoded value cannot be encoded again");
    if constexpr (roundTrip == RoundTrip::exact) {
        const auto again = Json::decode<T>(*text);
        require(again.has_value() && *again == *value, "a value changes on its way through its encoder");
    }
    return std::move(*value);
}

}  // namespace hushtally::fuzz
