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
// a millisecond.
//
// Newest first alone leaves a hello that newer ones keep passing unstarted until its deadline: a flood
// that opens each connection again from a new address brings fresh hellos faster than handshakes
// start, and a phone at an address not seen before is one of them. So a hello that has waited until at
// most `lateWithin` is left before its deadline is late, and late ones take up to 7 starts in a row,
// the one whose deadline comes first before the others, as long as it has at least `leastLeft` to
// finish its handshake; the 8th goes to the newest. A hello started at once costs the others as much
// of the start rate as one that waited, so the newest get no more than that: a flood of as many
// connections as handshakes start within most of a deadline then has each of its hellos, the phone's
// among them, started in time, and a hello that arrives when none is late still starts at once. Once
// a flood holds more, some expire whatever the order.
//
// Suspect hellos start at a pace, so only as many are kept as that pace starts before their deadline
// (`suspectsKept`): the oldest of the others would only wait for it, holding places.
class HelloQueue {
public:
    HelloQueue(std::size_t suspectsKept, std::chrono::milliseconds lateWithin, std::chrono::milliseconds leastLeft)
        : suspectsKept_(suspectsKept), lateWithin_(lateWithin), leastLeft_(leastLeft) {}

    // `heardAt`: when its last byte arrived; `deadline`: when its connection ends unless it proved the
    // key by then; `opened`: the order of acceptance.
    void add(std::uint64_t opened, std::chrono::milliseconds heardAt, std::chrono::milliseconds deadline, bool suspect);
    void remove(std::uint64_t opened);
    // Its address failed lately, or no longer counts as having failed.
    void setSuspect(std::uint64_t opened, bool suspect);

    // The hello to start next at `now`: a late one unless 7 started in a row; else the newest not suspect;
    // else, when `suspectDue`, the newest suspect.
    [[nodiscard]] std::optional<std::uint64_t> next(std::chrono::milliseconds now, bool suspectDue) const;
    // The hello `next` gave at `now` starts its handshake: it leaves the queue, and the turn passes.
    void started(std::uint64_t opened, std::chrono::milliseconds now);
    // A suspect hello beyond those kept, which is to close: the oldest.
    [[nodiscard]] std::optional<std::uint64_t> beyondKept() const;
    [[nodiscard]] bool isSuspect(std::uint64_t opened) const;
    [[nodiscard]] bool empty() const { return arrivals_.empty(); }

private:
    using Arrival = std::pair<std::chrono::milliseconds, std::uint64_t>;
    using Deadline = std::pair<std::chrono::milliseconds, std::uint64_t>;
    struct Held {
        std::chrono::milliseconds heardAt;
        std::chrono::milliseconds deadline;
        bool suspect;
    };

    void enter(std::uint64_t opened, const Held& held);
    void leave(std::uint64_t opened, const Held& held);
    [[nodiscard]] bool lateMayStart() const;
    // Waited until at most `lateWithin` is left, with at least `leastLeft` still to finish.
    [[nodiscard]] bool isLate(std::chrono::milliseconds deadline, std::chrono::milliseconds now) const;
    // The late hello not suspect whose deadline comes first, of those with time enough left.
    [[nodiscard]] std::optional<std::uint64_t> lateAt(std::chrono::milliseconds now) const;

    std::size_t suspectsKept_;
    std::chrono::milliseconds lateWithin_;
    std::chrono::milliseconds leastLeft_;
    std::unordered_map<std::uint64_t, Held> arrivals_;
    std::set<Arrival> others_;
    std::set<Deadline> othersByDeadline_;
    std::set<Arrival> suspects_;
    int lateInARow_ = 0;  // starts of late hellos since the last of the newest
};

}  // namespace hushtally::LocalHistoryLink
