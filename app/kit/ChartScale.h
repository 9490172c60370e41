#pragma once

#include <optional>
#include <span>
#include <vector>

namespace hushtally {

// A linear scale's domain. Automatic domains are widened to round tick steps so that the axis marks
// sit on the ends; they take in zero only when marks stand on it (areas and bars), never for lines.
struct ChartScale {
    double lower = 0;
    double upper = 1;

    friend bool operator==(const ChartScale&, const ChartScale&) = default;

    // The fixed domain as given; a reversed or empty one becomes one unit wide so that positions stay
    // finite.
    static ChartScale fixed(double lower, double upper);
    // The extent of the finite values, widened to round steps for about `count` marks. Without a finite
    // value: 0…1.
    static ChartScale automatic(std::span<const double> values, bool includesZero, int count = 5);
    // The extent of the finite values unchanged (a lone value gets `padding` on each side).
    static ChartScale extent(std::span<const double> values, double padding);

    double span() const { return upper - lower; }
    bool contains(double value) const { return lower <= value && value <= upper; }
    // The fraction of the way from lower to upper; none outside the domain.
    std::optional<double> fraction(double value) const;
};

// A round step (1, 2 or 5 times a power of ten) that cuts lower…upper into about `count` pieces.
double niceStep(double lower, double upper, int count);
// The multiples of the round step inside lower…upper.
std::vector<double> niceValues(double lower, double upper, int count);

}  // namespace hushtally
