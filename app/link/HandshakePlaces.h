#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace hushtally::LocalHistoryLink {

// A connection that has not proved the key yet: nobody knows whether it is the phone.
struct Unproven {
    bool spoke = false;                  // its peer has sent at least one byte
    std::chrono::milliseconds heardAt{};  // when its peer last sent a byte, or when it was accepted if never
    std::uint64_t opened = 0;            // the order of acceptance, smaller is older
    // The server owes its peer the next step (bytes the peer sent are not read yet, the server's
    // reply is not written out yet, its whole hello waits for a handshake): the peer is not silent.
    bool owed = false;
    friend bool operator==(const Unproven&, const Unproven&) = default;
};

// How many unproven connections are kept, in two stages. A connection waits, costing a descriptor
// and a few counters, until its first TLS record (the client hello) has arrived whole; only then
// does it start a handshake, which costs a TLS session. A waiting connection never takes the place
// of a handshake: a peer that sends nothing or trickles its hello never reaches one.
struct HandshakePlaces {
    std::size_t waiting = 240;
    std::size_t handshakes = 16;
    friend bool operator==(const HandshakePlaces&, const HandshakePlaces&) = default;
};

// The places for a process allowed `descriptors` open files: together they stay within a quarter
// (but one of each at least), so that a flood never leaves the rest of the program without
// descriptors.
[[nodiscard]] HandshakePlaces placesWithin(std::uint64_t descriptors);

// Which of the connections `held` in one stage to close so that one more fits in its `places`:
// none while a place is free; else one whose peer never spoke, the oldest first; else the one whose
// peer has been silent longest (between equal silences, the oldest); one the server owes the next
// step only when every one is owed. A handshake that is moving is thus never closed while one that
// stalled is held.
[[nodiscard]] std::optional<std::size_t> connectionToClose(std::span<const Unproven> held, std::size_t places);

// As connectionToClose, for the handshakes under way, but only one whose peer has been silent since
// `quietSince` or longer and that the server owes nothing: none otherwise, and the newcomer waits for
// a place. Under a flood the server falls behind, and neither its own delay nor the round trip the
// phone's answer takes may cost the phone the place it is being answered in.
[[nodiscard]] std::optional<std::size_t> handshakeToClose(std::span<const Unproven> held, std::size_t places,
                                                          std::chrono::milliseconds quietSince);

}  // namespace hushtally::LocalHistoryLink
