#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

namespace hushtally::LocalHistoryLink {

// The whole client hellos that wait for a handshake's place, in the order they start one: the one that
// arrived last first (between equal arrivals, the last accepted), those from addresses that failed
// lately (suspect) only after all others and only when one is due. The phone opens a connection for
// each try and sends its hello at once, while a flood's hellos are older (they arrived together when
// it began, or were held since, in the system's queue or here); the newest first lets the phone in
// ahead of a burst of handshakes with addresses not yet known to fail, each of which costs the thread
// a millisecond. Suspect hellos start at a pace, so only as many are kept as that pace starts before
// their deadline (`suspectsKept`): the oldest of the others would only wait for it, holding places.
class HelloQueue {
public:
    explicit HelloQueue(std::size_t suspectsKept) : suspectsKept_(suspectsKept) {}

    // `heardAt`: when its last byte arrived; `opened`: the order of acceptance.
    void add(std::uint64_t opened, std::chrono::milliseconds heardAt, bool suspect);
    void remove(std::uint64_t opened);
    // Its address failed lately, or no longer counts as having failed.
    void setSuspect(std::uint64_t opened, bool suspect);

    // The hello to start next: the newest not suspect; else, when `suspectDue`, the newest suspect.
    [[nodiscard]] std::optional<std::uint64_t> next(bool suspectDue) const;
    // A suspect hello beyond those kept, which is to close: the oldest.
    [[nodiscard]] std::optional<std::uint64_t> beyondKept() const;
    [[nodiscard]] bool isSuspect(std::uint64_t opened) const;
    [[nodiscard]] bool empty() const { return arrivals_.empty(); }

private:
    using Arrival = std::pair<std::chrono::milliseconds, std::uint64_t>;
    struct Held {
        std::chrono::milliseconds heardAt;
        bool suspect;
    };

    std::set<Arrival>& queueOf(bool suspect) { return suspect ? suspects_ : others_; }

    std::size_t suspectsKept_;
    std::unordered_map<std::uint64_t, Held> arrivals_;
    std::set<Arrival> others_;
    std::set<Arrival> suspects_;
};

}  // namespace hushtally::LocalHistoryLink
