#pragma once

#include "base/Date.h"
#include "models/SoundReduction.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace hushtally {

// What the sound-reduction card draws for one window, computed from the phone's noise-reduction
// samples (any order, possibly overlapping). Plain C++: built off the main thread on value copies.
struct SoundReductionReport {
    // One clipped sample.
    struct Point {
        // Position in the start-ordered list of clipped samples, taken before thinning: unique, may skip.
        std::int64_t id = 0;
        Date date;               // the midpoint of `interval`
        DateInterval interval;   // the sample clipped to the window, never empty
        double depth = 0;        // the sample's depth; negative or not-a-number shows as 0
        std::optional<double> environment;
        // Runs of the depth line, and of the two ambient lines; neither decreases in start order.
        std::int64_t segment = 0;
        std::int64_t ambientSegment = 0;

        friend bool operator==(const Point&, const Point&) = default;
    };

    // Each series handed to a chart holds at most this many points.
    static constexpr std::size_t maximumPoints = 1200;
    // A pause longer than this breaks both lines.
    static constexpr double runGap = 300;

    std::vector<Point> points;         // by date
    std::vector<Point> ambientPoints;  // the points with an ambient level, thinned on their own
    double duration = 0;               // the union of the clipped intervals, overlaps counted once
    std::optional<double> average;     // duration-weighted depth as received; none without weight
    DateInterval window;               // the charts' time domain

    friend bool operator==(const SoundReductionReport&, const SoundReductionReport&) = default;

    [[nodiscard]] static SoundReductionReport build(std::span<const PhoneSoundReductionSample> samples,
                                                    const DateInterval& window);
    // At most `maximumPoints`, evenly picked, first and last kept, order kept.
    [[nodiscard]] static std::vector<Point> downsampled(std::vector<Point> points);
    // The points of each run (by `ambientSegment` when `ambient`, else by `segment`), in input order.
    [[nodiscard]] static std::map<std::int64_t, std::vector<Point>> groupedBySegment(std::span<const Point> points,
                                                                                     bool ambient);
};

}  // namespace hushtally
