#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace hushtally::LocalHistoryLink {

// A handshake under way, by the server's account.
struct Handshaking {
    std::chrono::milliseconds answeredAt{};  // when the server last sent its peer bytes of its own
    std::uint64_t opened = 0;
    // The server owes its peer the next step: a whole flight is in and not read yet, or the server's
    // own reply is not written out yet.
    bool owed = false;
    bool suspect = false;
    friend bool operator==(const Handshaking&, const Handshaking&) = default;
};

// How many unproven connections are kept, in two stages. A connection waits, costing a descriptor
// and a few counters, until its client hello has arrived whole; only then does it start a handshake,
// which costs a TLS session (about 80 KB and a millisecond of the thread). A waiting connection never
// takes the place of a handshake: a peer that sends nothing or trickles its hello never reaches one.
// The paired phone's address has a few places of its own in each stage, beyond the shared ones (see
// WaitingPlaces): the phone makes one connection a try.
struct HandshakePlaces {
    std::size_t waiting = 3840;
    std::size_t handshakes = 256;
    std::size_t phoneWaiting = 4;
    std::size_t phoneHandshakes = 4;
    friend bool operator==(const HandshakePlaces&, const HandshakePlaces&) = default;
};

// The places for a process allowed `descriptors` open files: together they stay within a quarter
// (but one of each at least), so that a flood never leaves the rest of the program without
// descriptors; an eighth of them are handshakes, at most as many as keep their memory within 40 MB
// (a handshake holds up to 130 KB, with a client hello of 16 KiB read into three buffers).
[[nodiscard]] HandshakePlaces placesWithin(std::uint64_t descriptors);

// Which of the handshakes `held` to close so that one more fits in its `places`: none while a place
// is free; else one answered at `answeredBefore` or earlier that the server owes nothing, whatever its
// peer trickled since (the phone answers each of the server's messages at once, in a round trip):
// one whose address failed lately first, then the one answered earliest, then the oldest. None when
// no handshake has had that long, and the newcomer waits.
[[nodiscard]] std::optional<std::size_t> handshakeToClose(std::span<const Handshaking> held, std::size_t places,
                                                          std::chrono::milliseconds answeredBefore);

}  // namespace hushtally::LocalHistoryLink
