#pragma once

#include <cstddef>
#include <string>
#include <string_view>


namespace hushtally::testing {

// The bytes of a TLS 1.2 client without the pairing key, made by hand so that thousands of them cost
// the flood nothing: a whole client hello offering the link's one suite, and a second flight that
// names an identity and ends in a Finished message no key decrypts. The listener does all of a real
// handshake's work for them: it answers the hello, and derives the keys and fails to decrypt.
namespace KeylessHandshake {

inline std::string record(char type, std::string_view version, std::string_view body) {
    std::string bytes{type};
    bytes += version;
    bytes += static_cast<char>(body.size() >> 8);
    bytes += static_cast<char>(body.size() & 0xff);
    bytes += body;
    return bytes;
}

inline std::string handshakeMessage(char type, std::string_view body) {
    std::string bytes{type, '\0', static_cast<char>(body.size() >> 8), static_cast<char>(body.size() & 0xff)};
    bytes += body;
    return bytes;
}

// TLS 1.2, a random of its own, no session, PSK-AES128-GCM-SHA256 only, no compression; padded with
// zeros (in the padding extension) to `padding` bytes more, none: no extensions.
inline std::string clientHello(std::size_t padding = 0) {
    using namespace std::string_literals;
    using namespace std::string_view_literals;
    std::string body = "\x03\x03"s;
    body += std::string(32, '\x5a');
    body += "\x00"sv "\x00\x02\x00\xa8"sv "\x01\x00"sv;
    if (padding > 0) {
        const std::size_t extensions = 4 + padding;
        body += {static_cast<char>(extensions >> 8), static_cast<char>(extensions & 0xff), '\x00', '\x15',
                 static_cast<char>(padding >> 8), static_cast<char>(padding & 0xff)};
        body += std::string(padding, '\0');
    }
    return record('\x16', "\x03\x01"sv, handshakeMessage('\x01', body));
}

// The largest client hello one record holds: 16 KiB of content.
inline std::string largestClientHello() {
    constexpr std::size_t largestContent = 1 << 14;
    constexpr std::size_t unpadded = 4 + 41;  // the message's header and the hello without extensions
    return clientHello(largestContent - unpadded - 2 - 4);
}

// A whole first record holding a whole client hello of no content at all: 9 bytes, which no server
// can answer but only read.
inline constexpr std::string_view emptyClientHello{"\x16\x03\x01\x00\x04\x01\x00\x00\x00", 9};

// What follows the server's hello: the client key exchange naming `identity`, the change of cipher
// spec, and a Finished record of the suite's size that no key decrypts.
inline std::string secondFlight(std::string_view identity) {
    using namespace std::string_view_literals;
    std::string exchange{static_cast<char>(identity.size() >> 8), static_cast<char>(identity.size() & 0xff)};
    exchange += identity;
    constexpr std::size_t finishedRecord = 8 + 16 + 16;  // explicit nonce, the message, the tag
    return record('\x16', "\x03\x03"sv, handshakeMessage('\x10', exchange)) + record('\x14', "\x03\x03"sv, "\x01"sv) +
           record('\x16', "\x03\x03"sv, std::string(finishedRecord, '\x42'));
}

// A flight of the size of a second one whose record holds no message a server expects there.
inline std::string wrongSecondFlight() {
    using namespace std::string_view_literals;
    return record('\x16', "\x03\x03"sv, std::string(57, '\x42'));
}

// The header of a handshake record of the largest size TLS allows: trickled, it is never whole.
inline constexpr std::string_view endlessRecord{"\x16\x03\x03\x40\x00", 5};

}  // namespace KeylessHandshake
}  // namespace hushtally::testing
