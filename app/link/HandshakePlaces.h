#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hushtally::LocalHistoryLink {

// A connection whose handshake is still under way: nobody knows yet whether it holds the key.
struct Handshake {
    std::string peer;       // the peer's address: one machine's share of the places
    std::uint64_t opened;   // the order of acceptance, smaller is older
    friend bool operator==(const Handshake&, const Handshake&) = default;
};

// How many handshakes may run at once, and how many of them one address may hold. The share keeps
// one machine without the key from holding every place, so the phone always finds one.
struct HandshakePlaces {
    std::size_t total = 8;
    std::size_t perPeer = 2;
};

// Which of the handshakes under way to close so that a new connection from `peer` gets a place: the
// oldest of that address's own once it holds its share; else, when every place is taken, the oldest of
// the address holding the most (between equal holders, the one whose oldest came first); else none.
// A new connection is thus never turned away, and only a machine that floods loses its handshakes.
[[nodiscard]] std::optional<std::size_t> handshakeToClose(std::span<const Handshake> underWay, std::string_view peer,
                                                          HandshakePlaces places = {});

}  // namespace hushtally::LocalHistoryLink
