#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

namespace hushtally::LocalHistoryLink {

// Whether a flood of connections without the key has gone, so that the memory its connections and
// handshakes took can go back to the system: the allocator keeps what they freed for the next ones,
// resident for good. The server tells it how many connections it holds at each change. A flood has
// gone once what is held has stayed at most an eighth of the most held since the memory last went
// back, for `calm`; that most at least `leastFlood`, so that the phone's own tries never count as
// one. A few connections that stay, as one idle from a machine that lingers after its flood, do not
// keep the memory from going back, while a flood that goes on, however it churns, does.
class FloodGone {
public:
    FloodGone(std::size_t leastFlood, std::chrono::milliseconds calm) : leastFlood_(leastFlood), calm_(calm) {}

    void held(std::size_t connections, std::chrono::milliseconds now);
    // When the memory is to go back, unless more connections come before then.
    [[nodiscard]] std::optional<std::chrono::milliseconds> goneAt() const;
    // The memory went back while `connections` are held: the next flood counts from them.
    void trimmed(std::size_t connections);

private:
    std::size_t leastFlood_;
    std::chrono::milliseconds calm_;
    std::size_t most_ = 0;
    std::optional<std::chrono::milliseconds> lowSince_;
};

}  // namespace hushtally::LocalHistoryLink
