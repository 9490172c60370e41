#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally {

using Bytes = std::vector<std::uint8_t>;

namespace Base64 {

// Standard alphabet with padding.
std::string encoded(const Bytes& bytes);

// Strict reading: standard alphabet only, length a multiple of four, padding required and only at
// the end. Anything else (white space, URL-safe letters, missing padding) gives no bytes.
[[nodiscard]] std::optional<Bytes> decoded(std::string_view text);

}  // namespace Base64
}  // namespace hushtally
