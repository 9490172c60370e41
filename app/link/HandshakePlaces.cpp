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

std::optional<std::size_t> connectionToClose(std::span<const Unproven> held, std::size_t places) {
    if (held.size() < places || held.empty()) return std::nullopt;
    // Never spoke, then heard from longest ago, then accepted first.
    const auto sooner = [](const Unproven& a, const Unproven& b) {
        return std::tuple(a.spoke, a.heardAt, a.opened) < std::tuple(b.spoke, b.heardAt, b.opened);
    };
    return static_cast<std::size_t>(std::ranges::min_element(held, sooner) - held.begin());
}

}  // namespace hushtally::LocalHistoryLink
