/*
 * Works out the chart window and the continuity of sound-reduction readings, and joins a reading
 * with the ambient level around it. For the join, EnvironmentTimeline filters and sorts the
 * ambient readings once; makeSample then searches it for one reading, and makeSamples does so for
 * a whole list. Decoding and validity are separate steps: decode takes the numbers as they come,
 * and isValid judges them.
 */
#include "models/SoundReduction.h"

#include <algorithm>
#include <cmath>

namespace hushtally {
namespace {

constexpr double minimumWindow = 2700;
constexpr double minimumPad = 600;
constexpr double nearestReadingReach = 1800;

}  // namespace

DateInterval SoundReductionReading::chartDomain(const DateInterval& interval,
                                                std::span<const SoundReductionReading> readings) {
    const Date intervalStart = interval.start;
    const Date intervalEnd = interval.start + interval.duration;
    std::optional<Date> first;
    std::optional<Date> last;
    for (const auto& reading : readings) {
        // Readings are clipped to the interval first, so one that reaches far outside cannot
        // stretch the window, and one that merely touches an edge is skipped.
        const Date lower = later(reading.start, intervalStart);
        const Date upper = earlier(reading.end, intervalEnd);
        if (!(upper > lower)) continue;
        first = first ? earlier(*first, lower) : lower;
        last = last ? later(*last, upper) : upper;
    }
    if (!first) return interval;
    // Data spanning 600 s gets the least pad of 600 s, as a fifth would be only 120; above 3000 s
    // the fifth takes over.
    const double pad = std::max(minimumPad, 0.2 * (*last - *first));
    Date start = later(*first - pad, intervalStart);
    Date end = earlier(*last + pad, intervalEnd);
    // Widens a short window about its middle. Readings from 10000 to 10600 s give 9400 to 11200
    // with their pads, only 1800 wide, so the middle 10300 leads to 8950 to 11650.
    if (end - start < minimumWindow) {
        const Date mid = Date::fromUnixSeconds((start.unixSeconds() + end.unixSeconds()) / 2);
        start = later(mid - minimumWindow / 2, intervalStart);
        end = earlier(start + minimumWindow, intervalEnd);
        // Near the end of the interval the window was cut short again, so the missing width is
        // taken from the front; an interval under 45 minutes ends up whole.
        if (end - start < minimumWindow) start = later(end - minimumWindow, intervalStart);
    }
    return DateInterval::between(start, end);
}

std::vector<bool> SoundReductionReading::continuityFlags(std::span<const SoundReductionReading> readings, double gap) {
    std::vector<bool> flags;
    flags.reserve(readings.size());
    for (std::size_t i = 0; i < readings.size(); ++i) {
        // A NaN gap fails the comparison and so breaks continuity.
        flags.push_back(i == 0 || readings[i].start - readings[i - 1].end <= gap);
    }
    return flags;
}

EnvironmentTimeline::EnvironmentTimeline(std::span<const EnvironmentalAudioReading> readings) {
    for (const auto& reading : readings) {
        if (std::isfinite(reading.decibels) && reading.end > reading.start) readings_.push_back(reading);
    }
    std::ranges::stable_sort(readings_, std::less<>(),
                             [](const auto& reading) { return reading.start.timeIntervalSinceReferenceDate; });
    // Ends need not rise with the starts, as when 0 to 100 is followed by 10 to 20. The running
    // maximum, here 100 and 100, never falls, which the binary search in makeSample relies on.
    runningEnds_.reserve(readings_.size());
    for (const auto& reading : readings_) {
        runningEnds_.push_back(runningEnds_.empty() ? reading.end : later(runningEnds_.back(), reading.end));
    }
}

bool PhoneSoundReductionSample::isValid() const {
    return end > start && std::isfinite(end - start) && std::isfinite(depth) &&
           (!environment || std::isfinite(*environment));
}

std::optional<PhoneSoundReductionSample> PhoneSoundReductionSample::makeSample(const SoundReductionReading& reading,
                                                                               const EnvironmentTimeline& environment) {
    if (!(reading.end > reading.start) || !std::isfinite(reading.decibels)) return std::nullopt;
    const auto& sorted = environment.readings();
    const auto& runningEnds = environment.runningEnds();
    const Date mid = reading.start + (reading.end - reading.start) / 2;

    // Nothing before the first running end past the reading's start can overlap it.
    const auto firstCandidate = std::ranges::upper_bound(runningEnds, reading.start) - runningEnds.begin();
    double total = 0;
    double energy = 0;
    // Starts are sorted, so the first one at or past the reading's end closes the search. A
    // candidate may still have ended too early, behind a longer one, hence the test for positive
    // overlap.
    for (auto i = static_cast<std::size_t>(firstCandidate); i < sorted.size() && sorted[i].start < reading.end; ++i) {
        const double overlap = earlier(sorted[i].end, reading.end) - later(sorted[i].start, reading.start);
        if (overlap > 0) {
            total += overlap;
            // Decibels are logarithmic, so levels are averaged as energy: 60 and 70 dB for equal
            // times give about 67.4 dB, not 65.
            energy += std::pow(10.0, sorted[i].decibels / 10) * overlap;
        }
    }

    std::optional<double> level;
    if (total > 0) {
        const double mean = 10 * std::log10(energy / total);
        // A mean that is not finite leaves the level empty; the nearest reading is not tried,
        // because there was overlap.
        if (std::isfinite(mean)) level = mean;
    } else {
        const auto after =
            std::ranges::lower_bound(sorted, mid, std::less<>(), &EnvironmentalAudioReading::start) - sorted.begin();
        const auto index = static_cast<std::size_t>(after);
        std::optional<std::size_t> nearest;
        double nearestDistance = 0;
        const auto consider = [&](std::size_t candidate) {
            const double distance = std::abs(sorted[candidate].start - mid);
            if (!nearest || distance < nearestDistance) {
                nearest = candidate;
                nearestDistance = distance;
            }
        };
        // With sorted starts only these two neighbours can be nearest. The earlier goes first and
        // the comparison is strict, so it wins a tie.
        if (index >= 1) consider(index - 1);
        if (index < sorted.size()) consider(index);
        if (nearest && nearestDistance <= nearestReadingReach) level = sorted[*nearest].decibels;
    }
    return PhoneSoundReductionSample{reading.start, reading.end, reading.decibels, level};
}

std::vector<PhoneSoundReductionSample> PhoneSoundReductionSample::makeSamples(
    std::span<const SoundReductionReading> readings, std::span<const EnvironmentalAudioReading> environment,
    const CancellationPredicate& isCancelled) {
    const EnvironmentTimeline timeline(environment);
    std::vector<PhoneSoundReductionSample> samples;
    samples.reserve(readings.size());
    constexpr std::size_t cancellationStride = 1024;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        // Index 0 is checked too, so work that is already cancelled throws before its first
        // sample.
        if (i % cancellationStride == 0 && isCancelled()) throw CancellationError();
        if (auto sample = makeSample(readings[i], timeline)) samples.push_back(*sample);
    }
    return samples;
}

namespace Json {

Value Coder<PhoneSoundReductionSample>::encode(const PhoneSoundReductionSample& sample, const CodingPath& path) {
    return ObjectWriter(path)
        .field("start", sample.start)
        .field("end", sample.end)
        .field("depth", sample.depth)
        .optional("environment", sample.environment)
        .take();
}

PhoneSoundReductionSample Coder<PhoneSoundReductionSample>::decode(const Reader& reader) {
    return PhoneSoundReductionSample{
        reader.required<Date>("start"),
        reader.required<Date>("end"),
        reader.required<double>("depth"),
        reader.optional<double>("environment"),
    };
}

}  // namespace Json
}  // namespace hushtally
