#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace hushtally::LocalHistoryLink {

// Every TLS record begins with a header of 5 bytes: its content type, the protocol version and the
// length of what follows.
inline constexpr std::size_t recordHeaderSize = 5;

// The size, header included, of the first record a client sends, read from its header; none when it
// cannot hold a client hello: not a handshake record, empty, or longer than TLS allows (2^14 bytes).
// Only a whole first record is worth a handshake.
[[nodiscard]] std::optional<std::size_t> clientHelloRecordSize(std::span<const std::uint8_t, recordHeaderSize> header);

}  // namespace hushtally::LocalHistoryLink
