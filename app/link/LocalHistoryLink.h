#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the computer and the phone must agree on to exchange the phone's history: the pairing code
// and the key it carries, the identity derived from the key, the announced service, the frame limits
// and the reply bytes. One connection carries one exchange: the phone sends one snapshot frame, the
// computer answers with one reply and closes.
namespace hushtally::LocalHistoryLink {

inline constexpr std::string_view serviceType = "_hushtally._tcp";
// The largest body the sending side sends, and the computer's limit for a received snapshot frame.
inline constexpr std::uint32_t maximumSnapshotSize = 0x4000000;
// Reply: the snapshot was stored and nothing follows.
inline constexpr std::uint8_t acknowledgement = 0x01;
// Reply: the snapshot was stored and one frame with the computer's peer record follows.
inline constexpr std::uint8_t peerFollows = 0x02;
// The sending side's limit for the frame after `peerFollows`.
inline constexpr std::uint32_t maximumReplyFrameSize = 4096;
// The most that one read of a frame body asks for.
inline constexpr std::size_t readChunkSize = 65536;

enum class LinkError {
    incompleteFrame,  // the other side closed before the expected bytes arrived
    invalidFrame,     // an empty or oversized body, a length out of range, an unknown reply byte
    invalidSnapshot,  // a decoded snapshot failed its checks
    unpairedPhone,    // the snapshot comes from another phone than the one stored last
};

constexpr std::string_view description(LinkError error) {
    switch (error) {
        case LinkError::incompleteFrame: return "the connection ended before the frame was complete";
        case LinkError::invalidFrame: return "invalid frame";
        case LinkError::invalidSnapshot: return "the snapshot failed its checks";
        case LinkError::unpairedPhone: return "the snapshot comes from another phone";
    }
    return "link error";
}

inline constexpr std::size_t pairingKeySize = 32;
using PairingKey = std::array<std::uint8_t, pairingKeySize>;

// A new code for freshly generated key material: 32 random bytes in standard Base64 (44 characters).
std::string makePairingCode();
// The key a code carries: white space and newlines at both ends are dropped, the rest must be strict
// standard Base64 of exactly 32 bytes. Anything else gives no key.
std::optional<PairingKey> pairingKey(std::string_view code);
// "Hushtally-" and the first 8 bytes of the key's SHA-256 digest in lowercase hexadecimal: the TLS
// pre-shared-key identity and the announced service name.
std::string identity(const PairingKey& key);

// A peer name as shown and sent: trimmed, the fallback when nothing is left, at most 128
// user-perceived characters (a longer name is cut, never refused).
std::string cleanedName(const std::optional<std::string>& name, std::string_view fallback);
inline constexpr std::size_t maximumNameLength = 128;

}  // namespace hushtally::LocalHistoryLink
