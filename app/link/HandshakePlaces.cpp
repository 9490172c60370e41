#include "link/HandshakePlaces.h"

#include <algorithm>

namespace hushtally::LocalHistoryLink {
namespace {

std::size_t heldBy(std::span<const Handshake> underWay, std::string_view peer) {
    return static_cast<std::size_t>(
        std::ranges::count_if(underWay, [&](const Handshake& handshake) { return handshake.peer == peer; }));
}

// The oldest of the handshakes that `chosen` picks, or none.
template <class Predicate>
std::optional<std::size_t> oldest(std::span<const Handshake> underWay, Predicate chosen) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < underWay.size(); ++i) {
        if (chosen(underWay[i]) && (!found || underWay[i].opened < underWay[*found].opened)) found = i;
    }
    return found;
}

}  // namespace

std::optional<std::size_t> handshakeToClose(std::span<const Handshake> underWay, std::string_view peer,
                                            HandshakePlaces places) {
    if (heldBy(underWay, peer) >= places.perPeer) {
        return oldest(underWay, [&](const Handshake& handshake) { return handshake.peer == peer; });
    }
    if (underWay.size() < places.total) return std::nullopt;
    std::size_t most = 0;
    for (const Handshake& handshake : underWay) most = std::max(most, heldBy(underWay, handshake.peer));
    return oldest(underWay, [&](const Handshake& handshake) { return heldBy(underWay, handshake.peer) == most; });
}

}  // namespace hushtally::LocalHistoryLink
