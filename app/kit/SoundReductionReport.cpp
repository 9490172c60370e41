/*
 * Condenses raw samples into chart points and two totals. build clips the samples to the window
 * and walks them in start order, numbering the runs and adding up covered time and weighted depth;
 * it then reorders the points by midpoint and thins them. The totals come from the walk, so
 * thinning never changes them. Start order matters: both the gap test and the overlap count depend
 * on it.
 */
#include "kit/SoundReductionReport.h"

#include <algorithm>
#include <cmath>

namespace hushtally {
namespace {

// Borrows its sample from the caller's span, so it must not outlive the build call that made it.
struct Clipped {
    Date start;
    Date end;
    const PhoneSoundReductionSample* sample;
};

// Samples that overlap the window by more than a touch, cut to it, in start order (input order on
// equal starts, which fixes ids and runs).
std::vector<Clipped> clippedByStart(std::span<const PhoneSoundReductionSample> samples, const DateInterval& window) {
    std::vector<Clipped> kept;
    for (const auto& sample : samples) {
        const Date start = later(sample.start, window.start);
        const Date end = earlier(sample.end, window.end());
        // A window of 0–100 cuts a sample over 90–130 to 90–100. Samples of no length or with
        // reversed ends drop out here too, so later steps can rely on a positive length.
        if (end > start) kept.push_back({start, end, &sample});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Clipped& a, const Clipped& b) { return a.start < b.start; });
    return kept;
}

// The running state of the walk over the start-ordered samples.
struct Walk {
    std::int64_t segment = 0;
    std::int64_t ambientSegment = 0;
    std::optional<Date> previousEnd;
    bool previousHadAmbient = false;
    Date coveredUntil;
    double duration = 0;
    double weight = 0;
    double weightedDepth = 0;

    // Call this before storing the current sample's end and ambient flag, as it compares with the
    // previous one. A pause of exactly 300 continues the run and 301 breaks it. A previous sample
    // without an ambient level breaks only the ambient lines; the flag starts false, so ambient
    // numbering begins at 1. Numbers may skip, as they only tell runs apart.
    void advanceRuns(Date start) {
        if (previousEnd && start - *previousEnd > SoundReductionReport::runGap) {
            ++segment;
            ++ambientSegment;
        } else if (!previousHadAmbient) {
            ++ambientSegment;
        }
    }

    // Counts only the part beyond what is already covered: 0–60 and then 30–90 add 60 and 30,
    // giving 90. A sample wholly inside the covered time adds nothing.
    void cover(Date start, Date end) {
        const double newlyCovered = end - later(start, coveredUntil);
        if (newlyCovered > 0) duration += newlyCovered;
        coveredUntil = later(coveredUntil, end);
    }

    // The depth as received, negative ones included; a depth that is no finite number would make the
    // whole average meaningless, so it carries no weight.
    void weigh(double depth, double length) {
        if (!std::isfinite(depth)) return;
        weight += length;
        weightedDepth += depth * length;
    }
};

}  // namespace

SoundReductionReport SoundReductionReport::build(std::span<const PhoneSoundReductionSample> samples,
                                                 const DateInterval& window) {
    const std::vector<Clipped> clipped = clippedByStart(samples, window);
    Walk walk{.coveredUntil = window.start};
    std::vector<Point> sorted;
    std::vector<SoundReductionReading> readings;
    sorted.reserve(clipped.size());
    readings.reserve(clipped.size());
    for (std::size_t index = 0; index < clipped.size(); ++index) {
        const auto& [start, end, sample] = clipped[index];
        walk.advanceRuns(start);
        walk.previousEnd = end;
        walk.previousHadAmbient = sample->environment.has_value();
        walk.cover(start, end);
        // The average takes the raw depth, while the point below shows a negative one as 0. Depth
        // 20 for 60 s and -4 for 20 s average (1200 - 80) / 80 = 14.
        walk.weigh(sample->depth, end - start);
        sorted.push_back(Point{.id = static_cast<std::int64_t>(index),
                               .date = start + (end - start) * 0.5,
                               .interval = DateInterval::between(start, end),
                               .depth = sample->depth >= 0 ? sample->depth : 0,
                               .environment = sample->environment,
                               .segment = walk.segment,
                               .ambientSegment = walk.ambientSegment});
        readings.push_back(SoundReductionReading{start, end, sample->depth, std::nullopt});
    }
    // A long sample that starts early can have a later midpoint than the next one.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Point& a, const Point& b) { return a.date < b.date; });

    SoundReductionReport report;
    report.window = SoundReductionReading::chartDomain(window, readings);
    std::vector<Point> ambient;
    // Must run before sorted is moved away below. Filtering the full list lets the ambient points
    // use their whole allowance instead of what the depth thinning left.
    std::copy_if(sorted.begin(), sorted.end(), std::back_inserter(ambient),
                 [](const Point& point) { return point.environment.has_value(); });
    report.points = downsampled(std::move(sorted));
    report.ambientPoints = downsampled(std::move(ambient));
    // With no samples, or none of finite depth, the weight is 0 and the average stays unset
    // instead of dividing by zero.
    if (walk.weight > 0) report.average = walk.weightedDepth / walk.weight;
    report.duration = walk.duration;
    return report;
}

std::vector<SoundReductionReport::Point> SoundReductionReport::downsampled(std::vector<Point> points) {
    const std::size_t count = points.size();
    if (count <= maximumPoints) return points;
    std::vector<Point> chosen;
    chosen.reserve(maximumPoints);
    for (std::uint64_t k = 0; k < maximumPoints; ++k) {
        // For 2400 points, k = 0, 1 and 1199 pick indexes 0, 2 and 2399. Since count exceeds the
        // maximum, the step is above 1 and no index repeats, so moving the points out is sound.
        chosen.push_back(std::move(points[k * (count - 1) / (maximumPoints - 1)]));
    }
    return chosen;
}

std::map<std::int64_t, std::vector<SoundReductionReport::Point>> SoundReductionReport::groupedBySegment(
    std::span<const Point> points, bool ambient) {
    std::map<std::int64_t, std::vector<Point>> groups;
    for (const auto& point : points) groups[ambient ? point.ambientSegment : point.segment].push_back(point);
    return groups;
}

}  // namespace hushtally
