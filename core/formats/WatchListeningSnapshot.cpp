/*
 * Computes one average sound level over several days and converts the snapshot to and from JSON.
 * Levels are logarithmic, so each day's level is turned into energy, weighted by time, averaged
 * and turned back into decibels. The averaging works only on the days it is handed and keeps no
 * state. The coders nest: a snapshot carries its days and, when present, the device history with
 * its own coder.
 */
#include "formats/WatchListeningSnapshot.h"

#include <cmath>

namespace hushtally {
namespace {

// Rejects NaN and infinities as well as zero and negative times, since one such weight would spoil
// the whole sum.
bool isUsableWeight(double seconds) { return std::isfinite(seconds) && seconds > 0; }

}  // namespace

std::optional<WatchListeningSnapshot::AverageLevel> WatchListeningSnapshot::weightedAverageLevel(
    std::span<const Day> days) {
    double energy = 0;
    double weight = 0;
    bool estimated = false;
    for (const auto& day : days) {
        // Skipped before the estimate mark is set, so days without a level do not make the result
        // an estimate.
        if (!day.averageLevel || !std::isfinite(*day.averageLevel)) {
            continue;
        }
        double dayWeight = 0;
        if (day.levelDuration && isUsableWeight(*day.levelDuration)) {
            dayWeight = *day.levelDuration;
        } else {
            // Marked before the fallback is tested: a day whose listening time is unusable too still
            // had a level that could not be weighed properly.
            dayWeight = day.duration;
            estimated = true;
        }
        if (!isUsableWeight(dayWeight)) {
            continue;
        }
        // Two equally long days at 80 and 70 dB give energies of 10^8 and 10^7, a mean of 5.5 ×
        // 10^7 and so about 77.4 dB, not the 75 of a plain average.
        energy += std::pow(10.0, *day.averageLevel / 10.0) * dayWeight;
        weight += dayWeight;
    }
    // Also covers an empty span, and keeps the division below from dividing by zero.
    if (!(weight > 0)) {
        return std::nullopt;
    }
    const double value = 10.0 * std::log10(energy / weight);
    // Extreme levels can overflow the energy to infinity or underflow it to zero, whose logarithm
    // is minus infinity; both end up absent.
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return AverageLevel{.value = value, .isEstimated = estimated};
}

namespace Json {

Value Coder<WatchListeningSnapshot::Day>::encode(const WatchListeningSnapshot::Day& day, const CodingPath& path) {
    return ObjectWriter(path)
        .field("start", day.start)
        .field("duration", day.duration)
        .field("hourly", day.hourly)
        .optional("averageLevel", day.averageLevel)
        .optional("headphone", day.headphone)
        .optional("headphoneDuration", day.headphoneDuration)
        .optional("headphoneArtwork", day.headphoneArtwork)
        .optional("latestSampleEnd", day.latestSampleEnd)
        .optional("longest", day.longest)
        .optional("longestInterval", day.longestInterval)
        .optional("levelDuration", day.levelDuration)
        .optional("latestRecordEnd", day.latestRecordEnd)
        .take();
}

// Only the start, the duration and the hourly values are required. The hourly list is taken at
// whatever length it has, so code that indexes it must check its size.
WatchListeningSnapshot::Day Coder<WatchListeningSnapshot::Day>::decode(const Reader& reader) {
    return WatchListeningSnapshot::Day{
        .start = reader.required<Date>("start"),
        .duration = reader.required<double>("duration"),
        .hourly = reader.required<std::vector<double>>("hourly"),
        .averageLevel = reader.optional<double>("averageLevel"),
        .headphone = reader.optional<std::string>("headphone"),
        .headphoneDuration = reader.optional<double>("headphoneDuration"),
        .headphoneArtwork = reader.optional<std::string>("headphoneArtwork"),
        .latestSampleEnd = reader.optional<Date>("latestSampleEnd"),
        .longest = reader.optional<double>("longest"),
        .longestInterval = reader.optional<DateInterval>("longestInterval"),
        .levelDuration = reader.optional<double>("levelDuration"),
        .latestRecordEnd = reader.optional<Date>("latestRecordEnd"),
    };
}

Value Coder<WatchListeningSnapshot>::encode(const WatchListeningSnapshot& snapshot, const CodingPath& path) {
    return ObjectWriter(path)
        .field("generatedAt", snapshot.generatedAt)
        .field("days", snapshot.days)
        .optional("deviceHistory", snapshot.deviceHistory)
        .take();
}

// A snapshot without a device history still decodes; one without its days field does not, though
// the list may be empty.
WatchListeningSnapshot Coder<WatchListeningSnapshot>::decode(const Reader& reader) {
    return WatchListeningSnapshot{
        .generatedAt = reader.required<Date>("generatedAt"),
        .days = reader.required<std::vector<WatchListeningSnapshot::Day>>("days"),
        .deviceHistory = reader.optional<WatchDeviceHistory>("deviceHistory"),
    };
}

}  // namespace Json
}  // namespace hushtally
