#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace hushtally::LocalHistoryLink {

// Every TLS record begins with a header of 5 bytes: its content type, the protocol version and the
// length of what follows.
inline constexpr std::size_t recordHeaderSize = 5;
// A handshake message begins with its type and the length of what follows, in 3 bytes.
inline constexpr std::size_t helloStartSize = recordHeaderSize + 4;

// The size, header included, of the first record a client sends, read from its header; none when it
// cannot hold a client hello: not a handshake record, empty, or longer than TLS allows (2^14 bytes).
// Only a whole first record is worth a handshake.
[[nodiscard]] std::optional<std::size_t> clientHelloRecordSize(std::span<const std::uint8_t, recordHeaderSize> header);

// Whether the first record, which begins with `start`, holds one whole client hello and nothing else.
// A TLS 1.2 client sends its hello alone, and the phone's fits in one record many times over; any
// other first record is not the phone's.
[[nodiscard]] bool holdsWholeClientHello(std::span<const std::uint8_t, helloStartSize> start);

// The least a client sends after the server's hello, for the link's one suite: its key exchange
// (a record of a message with an identity's length, 11 bytes with an empty identity), the change of
// cipher spec (a record of 1 byte) and its encrypted Finished (a record of an 8-byte nonce, the 16-byte
// message and a 16-byte tag). Until that much has come there is nothing for a handshake to do.
inline constexpr std::size_t leastSecondFlight = (recordHeaderSize + 4 + 2) + (recordHeaderSize + 1) +
                                                 (recordHeaderSize + 8 + 16 + 16);

}  // namespace hushtally::LocalHistoryLink
