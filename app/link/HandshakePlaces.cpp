#include "link/HandshakePlaces.h"

#include <algorithm>
#include <tuple>

namespace hushtally::LocalHistoryLink {

HandshakePlaces placesWithin(std::uint64_t descriptors) {
    const HandshakePlaces most;
    const std::uint64_t quarter = descriptors / 4;
    const std::uint64_t handshakes = std::clamp<std::uint64_t>(quarter / 8, 1, most.handshakes);
    const std::uint64_t waiting = std::clamp<std::uint64_t>(quarter > handshakes ? quarter - handshakes : 0, 1, most.waiting);
    return HandshakePlaces{.waiting = static_cast<std::size_t>(waiting), .handshakes = static_cast<std::size_t>(handshakes)};
}

namespace {

// Refused, accepted first; then never spoke, then heard from longest ago, then accepted first.
bool closesSooner(const Unproven& a, const Unproven& b) {
    if (a.refused || b.refused) return std::tuple(!a.refused, a.opened) < std::tuple(!b.refused, b.opened);
    return std::tuple(a.spoke, a.heardAt, a.opened) < std::tuple(b.spoke, b.heardAt, b.opened);
}

}  // namespace

std::optional<std::size_t> connectionToClose(std::span<const Unproven> held, std::size_t places) {
    if (held.size() < places) return std::nullopt;
    std::optional<std::size_t> closed;
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (held[i].whole && !held[i].refused) continue;
        if (!closed || closesSooner(held[i], held[*closed])) closed = i;
    }
    return closed;
}

std::optional<std::size_t> helloToAdmit(std::span<const Unproven> waiting, bool suspectDue) {
    std::optional<std::size_t> admitted;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        const Unproven& hello = waiting[i];
        if (!hello.whole || hello.refused || (hello.suspect && !suspectDue)) continue;
        const auto key = [](const Unproven& h) { return std::tuple(!h.suspect, h.heardAt, h.opened); };
        if (!admitted || key(hello) > key(waiting[*admitted])) {
            admitted = i;
        }
    }
    return admitted;
}

std::optional<std::size_t> handshakeToClose(std::span<const Handshaking> held, std::size_t places,
                                            std::chrono::milliseconds answeredBefore) {
    if (held.size() < places) return std::nullopt;
    std::optional<std::size_t> closed;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const Handshaking& handshake = held[i];
        if (handshake.owed || handshake.answeredAt > answeredBefore) continue;
        const auto key = [](const Handshaking& h) { return std::tuple(!h.suspect, h.answeredAt, h.opened); };
        if (!closed || key(handshake) < key(held[*closed])) closed = i;
    }
    return closed;
}

}  // namespace hushtally::LocalHistoryLink
