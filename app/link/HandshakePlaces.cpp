#include "link/HandshakePlaces.h"

#include <algorithm>
#include <tuple>

namespace hushtally::LocalHistoryLink {

HandshakePlaces placesWithin(std::uint64_t descriptors) {
    const HandshakePlaces most;
    const std::uint64_t handshakes = std::clamp<std::uint64_t>(descriptors / 16, 1, most.handshakes);
    const std::uint64_t quarter = descriptors / 4;
    const std::uint64_t waiting = std::clamp<std::uint64_t>(quarter > handshakes ? quarter - handshakes : 0, 1, most.waiting);
    return HandshakePlaces{.waiting = static_cast<std::size_t>(waiting), .handshakes = static_cast<std::size_t>(handshakes)};
}

namespace {

// Never spoke, then not owed, then heard from longest ago, then accepted first.
bool closesSooner(const Unproven& a, const Unproven& b) {
    return std::tuple(a.spoke, a.owed, a.heardAt, a.opened) < std::tuple(b.spoke, b.owed, b.heardAt, b.opened);
}

}  // namespace

std::optional<std::size_t> connectionToClose(std::span<const Unproven> held, std::size_t places) {
    if (held.size() < places || held.empty()) return std::nullopt;
    return static_cast<std::size_t>(std::ranges::min_element(held, closesSooner) - held.begin());
}

std::optional<std::size_t> handshakeToClose(std::span<const Unproven> held, std::size_t places,
                                            std::chrono::milliseconds quietSince) {
    const auto closed = connectionToClose(held, places);
    if (!closed || held[*closed].owed || held[*closed].heardAt > quietSince) return std::nullopt;
    return closed;
}

}  // namespace hushtally::LocalHistoryLink
