#pragma once

#include <limits>
#include <optional>

namespace hushtally {

// Turns the vertical deltas of one input kind (trackpad or wheel) into steps of −1 or +1: deltas
// close together in time and direction add up to a threshold, and one direction steps at most once
// per 0.12 s, so a fast swipe never runs away. Times are the events' own stamps in seconds.
struct DeviceCarouselScrollSteps {
    static constexpr double carryWindow = 0.24;
    static constexpr double stepInterval = 0.12;

    double accumulated = 0;  // clamped to ± the threshold
    double lastEvent = -std::numeric_limits<double>::infinity();
    double lastStep = -std::numeric_limits<double>::infinity();
    std::optional<int> lastDirection;

    // A positive delta (content moving down) steps to the previous headphone, −1; a negative one +1.
    [[nodiscard]] std::optional<int> step(double delta, double time, double threshold);
    void reset() { *this = DeviceCarouselScrollSteps{}; }

    friend bool operator==(const DeviceCarouselScrollSteps&, const DeviceCarouselScrollSteps&) = default;
};

}  // namespace hushtally
