#include "link/FloodGone.h"

#include <algorithm>

namespace hushtally::LocalHistoryLink {
namespace {

// What is left of a flood's most, at most, once it has gone.
constexpr std::size_t leftOfTheMost = 8;

}  // namespace

void FloodGone::held(std::size_t connections, std::chrono::milliseconds now) {
    most_ = std::max(most_, connections);
    if (connections * leftOfTheMost > most_) {
        lowSince_.reset();
    } else if (!lowSince_) {
        lowSince_ = now;
    }
}

std::optional<std::chrono::milliseconds> FloodGone::goneAt() const {
    if (most_ < leastFlood_ || !lowSince_) return std::nullopt;
    return *lowSince_ + calm_;
}

void FloodGone::trimmed(std::size_t connections) {
    most_ = connections;
    lowSince_.reset();
}

}  // namespace hushtally::LocalHistoryLink
