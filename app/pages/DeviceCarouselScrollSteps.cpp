/*
 * Sums scroll deltas until they reach the caller's threshold, then reports one direction and
 * starts again from zero.
 */
#include "pages/DeviceCarouselScrollSteps.h"

#include <algorithm>
#include <cmath>

namespace hushtally {

std::optional<int> DeviceCarouselScrollSteps::step(double delta, double time, double threshold) {
    if (delta == 0) return std::nullopt;
    double carry = 0;
    if (time - lastEvent <= carryWindow && delta * accumulated >= 0) carry = accumulated;
    lastEvent = time;
    accumulated = std::clamp(delta + carry, -threshold, threshold);
    if (std::abs(accumulated) < threshold) return std::nullopt;
    const int direction = accumulated < 0 ? 1 : -1;
    // A step held back here keeps its full sum, so a same-way delta soon after the interval steps
    // however small it is.
    if (lastDirection && *lastDirection == direction && time - lastStep < stepInterval) return std::nullopt;
    accumulated = 0;
    lastStep = time;
    lastDirection = direction;
    return direction;
}

}  // namespace hushtally
