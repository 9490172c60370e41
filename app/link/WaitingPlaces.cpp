/*
 * Keeps the books on waiting connections and names the one that gives way to a newcomer. A
 * connection is filed by its acceptance number, then either among the phone's or under its
 * address, and each address with shared places has one sort key in `busiest_`. Changes to an
 * address therefore take its old key first and swap it in `reindex`. `roomFor` only answers;
 * places change through `add` and `remove`.
 */
#include "link/WaitingPlaces.h"

namespace hushtally::LocalHistoryLink {

// Count and suspicion are compared with a and b swapped, so larger goes first; age and address are
// not. (2, false, 5, "a") comes before (1, true, 1, "b").
bool WaitingPlaces::BusiestFirst::operator()(const Busiest& a, const Busiest& b) const {
    const auto& [heldA, suspectA, oldestA, addressA] = a;
    const auto& [heldB, suspectB, oldestB, addressB] = b;
    return std::tie(heldB, suspectB, oldestA, addressA) < std::tie(heldA, suspectA, oldestB, addressB);
}

// `held.opened` must not be empty, since its first element is read.
WaitingPlaces::Busiest WaitingPlaces::keyOf(const Address& address, const Held& held) {
    return {held.opened.size(), held.suspect, *held.opened.begin(), address};
}

WaitingPlaces::Room WaitingPlaces::roomFor(const Address& address, bool refused) const {
    if (isPhones(address)) {
        // `isPhones` requires `phones_ > 0`, so a full set has an oldest to close.
        if (phoneHeld_.size() < phones_) return {};
        return {.closing = *phoneHeld_.begin()};
    }
    if (sharedHeld_ < shared_) return {};
    if (refused) return {.fits = false};
    if (!refused_.empty()) return {.closing = *refused_.begin()};
    // Reached when `shared_` is 0: there is nobody to displace.
    if (busiest_.empty()) return {.fits = false};
    const auto& [held, suspect, oldest, busiest] = *busiest_.begin();
    if (held <= heldBy(address)) return {.fits = false};
    return {.closing = oldest};
}

void WaitingPlaces::add(std::uint64_t opened, const Address& address, bool suspect) {
    const bool phones = isPhones(address);
    // The flag is stored because the phone's address may change before `remove` needs it.
    connections_.emplace(opened, Connection{address, phones});
    if (phones) {
        phoneHeld_.insert(opened);
        return;
    }
    ++sharedHeld_;
    Held& held = held_[address];
    const std::optional<Busiest> before = held.opened.empty() ? std::nullopt : std::optional(keyOf(address, held));
    held.opened.insert(opened);
    held.suspect = suspect;
    reindex(address, held, before);
}

void WaitingPlaces::refuse(std::uint64_t opened) {
    const auto found = connections_.find(opened);
    if (found != connections_.end() && !found->second.phones) refused_.insert(opened);
}

void WaitingPlaces::remove(std::uint64_t opened) {
    const auto found = connections_.find(opened);
    if (found == connections_.end()) return;
    const Connection connection = std::move(found->second);
    connections_.erase(found);
    if (connection.phones) {
        phoneHeld_.erase(opened);
        return;
    }
    --sharedHeld_;
    refused_.erase(opened);
    const auto held = held_.find(connection.address);
    const Busiest before = keyOf(connection.address, held->second);
    held->second.opened.erase(opened);
    // An emptied address goes entirely, so `keyOf` can rely on an oldest connection.
    if (held->second.opened.empty()) {
        busiest_.erase(before);
        held_.erase(held);
        return;
    }
    reindex(connection.address, held->second, before);
}

void WaitingPlaces::markSuspect(const Address& address) {
    const auto held = held_.find(address);
    if (held == held_.end() || held->second.suspect) return;
    const Busiest before = keyOf(address, held->second);
    held->second.suspect = true;
    reindex(address, held->second, before);
}

std::size_t WaitingPlaces::heldBy(const Address& address) const {
    const auto held = held_.find(address);
    return held == held_.end() ? 0 : held->second.opened.size();
}

void WaitingPlaces::reindex(const Address& address, const Held& held, const std::optional<Busiest>& before) {
    // The key must equal the one inserted, or a stale entry would stay behind.
    if (before) busiest_.erase(*before);
    busiest_.insert(keyOf(address, held));
}

}  // namespace hushtally::LocalHistoryLink
