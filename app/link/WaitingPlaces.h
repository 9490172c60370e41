#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

namespace hushtally::LocalHistoryLink {

// Who holds the places of the waiting stage, where connections wait for their first record to arrive
// whole, and whose connection makes room for a newcomer. The paired phone's address (where it last
// proved the key) has places of its own that no other address takes: a newcomer from it takes a free
// one, or that of its own oldest. The others share the rest fairly: a newcomer takes a free place, or
// that of a connection that cannot be the phone (its first record was refused), the oldest first, or
// that of the oldest connection of the address holding the most places (one suspect first between
// equals), but never from an address that holds as few as the newcomer's own. So a machine cannot fill
// the stage with however many connections from a few addresses, and a newcomer from an address that
// holds little always finds room while there are fewer addresses than places.
//
//   3 shared places held by a, a and b: a newcomer from c takes the oldest of a's; one from b, that
//   of a too (a holds 2, b 1); one from a goes itself (no address holds more than a).
//
// Every choice costs a few look-ups, however many connections wait.
class WaitingPlaces {
public:
    using Address = std::string;  // the peer's address, as bytes

    WaitingPlaces(std::size_t shared, std::size_t phones) : shared_(shared), phones_(phones) {}

    // Connections from `address` take the phone's places from now on; those held stay where they are.
    void setPhoneAddress(std::optional<Address> address) { phoneAddress_ = std::move(address); }
    [[nodiscard]] bool isPhones(const Address& address) const { return phones_ > 0 && phoneAddress_ == address; }

    // What a newcomer from `address` finds: whether it has a place, and whose connection gives it up.
    struct Room {
        bool fits = true;
        std::optional<std::uint64_t> closing;
        friend bool operator==(const Room&, const Room&) = default;
    };
    // `refused`: the newcomer itself cannot be the phone; it only takes a free place.
    [[nodiscard]] Room roomFor(const Address& address, bool refused = false) const;

    // `opened` is the order of acceptance, smaller is older. `suspect` says whether a connection from
    // `address` failed lately, as known now.
    void add(std::uint64_t opened, const Address& address, bool suspect);
    // It cannot be the phone: it makes room before all others.
    void refuse(std::uint64_t opened);
    void remove(std::uint64_t opened);
    // A connection from `address` failed: its connections make room before those of addresses holding
    // as many.
    void markSuspect(const Address& address);

    [[nodiscard]] std::size_t sharedHeld() const { return sharedHeld_; }
    [[nodiscard]] std::size_t phonesHeld() const { return phoneHeld_.size(); }
    [[nodiscard]] std::size_t heldBy(const Address& address) const;

private:
    struct Held {
        std::set<std::uint64_t> opened;
        bool suspect = false;
    };
    struct Connection {
        Address address;
        bool phones = false;
    };
    // The busiest address first: the most places, then suspect, then the oldest connection.
    using Busiest = std::tuple<std::size_t, bool, std::uint64_t, Address>;
    struct BusiestFirst {
        bool operator()(const Busiest& a, const Busiest& b) const;
    };

    void reindex(const Address& address, const Held& held, const std::optional<Busiest>& before);
    [[nodiscard]] static Busiest keyOf(const Address& address, const Held& held);

    std::size_t shared_;
    std::size_t phones_;
    std::optional<Address> phoneAddress_;
    std::unordered_map<std::uint64_t, Connection> connections_;
    std::unordered_map<Address, Held> held_;
    std::set<Busiest, BusiestFirst> busiest_;
    std::set<std::uint64_t> refused_;
    std::set<std::uint64_t> phoneHeld_;
    std::size_t sharedHeld_ = 0;
};

}  // namespace hushtally::LocalHistoryLink
