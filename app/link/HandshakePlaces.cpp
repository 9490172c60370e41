/*
 * Sizes the two stages of unproven connections from the descriptor limit, and picks the handshake
 * that gives way when its stage is full.
 */
#include "link/HandshakePlaces.h"

#include <algorithm>
#include <tuple>

namespace hushtally::LocalHistoryLink {

HandshakePlaces placesWithin(std::uint64_t descriptors) {
    const HandshakePlaces most;
    const std::uint64_t quarter = descriptors / 4;
    // With 1024 descriptors the quarter is 256, giving 32 handshakes and 224 waiting. From 16384
    // on, both stay at their defaults, 256 and 3840.
    const std::uint64_t handshakes = std::clamp<std::uint64_t>(quarter / 8, 1, most.handshakes);
    const std::uint64_t waiting = std::clamp<std::uint64_t>(quarter > handshakes ? quarter - handshakes : 0, 1, most.waiting);
    return HandshakePlaces{.waiting = static_cast<std::size_t>(waiting), .handshakes = static_cast<std::size_t>(handshakes)};
}

std::optional<std::size_t> handshakeToClose(std::span<const Handshaking> held, std::size_t places,
                                            std::chrono::milliseconds answeredBefore) {
    if (held.size() < places) return std::nullopt;
    std::optional<std::size_t> closed;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const Handshaking& handshake = held[i];
        if (handshake.owed || handshake.answeredAt > answeredBefore) continue;
        // The smallest key is closed. False sorts before true, so the negation puts suspects
        // first.
        const auto key = [](const Handshaking& h) { return std::tuple(!h.suspect, h.answeredAt, h.opened); };
        if (!closed || key(handshake) < key(held[*closed])) closed = i;
    }
    return closed;
}

}  // namespace hushtally::LocalHistoryLink
