#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace hushtally::LocalHistoryLink {

// A connection waiting for its first record (the client hello) to arrive whole: nobody knows whether
// it is the phone.
struct Unproven {
    bool spoke = false;                  // its peer has sent at least one byte
    std::chrono::milliseconds heardAt{};  // when its peer last sent a byte, or when it was accepted if never
    std::uint64_t opened = 0;            // the order of acceptance, smaller is older
    bool whole = false;                  // its whole client hello is in and waits for a handshake
    bool refused = false;                // it cannot be the phone: its first record is no client hello,
                                         // or more came after it while nothing was answered
    bool suspect = false;                // a connection from its address failed lately
    friend bool operator==(const Unproven&, const Unproven&) = default;
};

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
struct HandshakePlaces {
    std::size_t waiting = 3584;
    std::size_t handshakes = 512;
    friend bool operator==(const HandshakePlaces&, const HandshakePlaces&) = default;
};

// The places for a process allowed `descriptors` open files: together they stay within a quarter
// (but one of each at least), so that a flood never leaves the rest of the program without
// descriptors; an eighth of them are handshakes, at most as many as keep their sessions within 40 MB.
[[nodiscard]] HandshakePlaces placesWithin(std::uint64_t descriptors);

// Which of the connections `held` in the waiting stage to close so that one more fits in its
// `places`: none while a place is free; else one that cannot be the phone, the oldest first; else one
// whose peer never spoke, the oldest first; else the one whose peer has been silent longest (between
// equal silences, the oldest). Never one whose whole hello waits for a handshake: when only those are
// held, none, and the newcomer is the one that goes.
[[nodiscard]] std::optional<std::size_t> connectionToClose(std::span<const Unproven> held, std::size_t places);

// Which whole hello starts a handshake next: the one that arrived last (then the last accepted) of
// those whose address has not failed lately; else, when `suspectDue`, the same of the others; none
// otherwise. The phone opens a connection for each try and sends its hello at once, while a flood's
// hellos are older (they arrived together when it began, or were held since, in the system's queue
// or here); the newest first lets the phone in ahead of a burst of handshakes with addresses not yet
// known to fail, each of which costs the thread a millisecond. Older hellos left waiting end at their
// deadline.
[[nodiscard]] std::optional<std::size_t> helloToAdmit(std::span<const Unproven> waiting, bool suspectDue);

// Which of the handshakes `held` to close so that one more fits in its `places`: none while a place
// is free; else one answered at `answeredBefore` or earlier that the server owes nothing, whatever its
// peer trickled since (the phone answers each of the server's messages at once, in a round trip):
// one whose address failed lately first, then the one answered earliest, then the oldest. None when
// no handshake has had that long, and the newcomer waits.
[[nodiscard]] std::optional<std::size_t> handshakeToClose(std::span<const Handshaking> held, std::size_t places,
                                                          std::chrono::milliseconds answeredBefore);

}  // namespace hushtally::LocalHistoryLink
