#pragma once

#include "base/Cancellation.h"
#include "base/Date.h"
#include "base/Json.h"
#include "records/ListeningRecord.h"

#include <optional>
#include <span>
#include <vector>

namespace hushtally {

// One stretch of sound reduction as the sound-reduction card plots it.
struct SoundReductionReading {
    Date start;
    Date end;
    double decibels = 0;  // how much sound the headphones took away
    std::optional<HeadphoneDevice> deviceInfo;

    friend bool operator==(const SoundReductionReading&, const SoundReductionReading&) = default;

    // The window the card plots for `interval`: at least 45 minutes wide where the interval allows,
    // never outside it, with at least 10 minutes (or a fifth of the data's span) around the readings
    // that fall inside. The whole interval when none does.
    static DateInterval chartDomain(const DateInterval& interval, std::span<const SoundReductionReading> readings);

    // One flag per reading: whether it continues the previous one (starts at most `gap` seconds after
    // its end). The first is always true; a gap that is not a number breaks continuity.
    static std::vector<bool> continuityFlags(std::span<const SoundReductionReading> readings, double gap = 300);
};

// One stretch of ambient sound level.
struct EnvironmentalAudioReading {
    Date start;
    Date end;
    double decibels = 0;  // dB(A)

    friend bool operator==(const EnvironmentalAudioReading&, const EnvironmentalAudioReading&) = default;
};

// Environment readings prepared for the look-ups of many samples: the usable ones sorted by start
// (stable), with the running latest end so that a search can skip everything that ends too early.
class EnvironmentTimeline {
public:
    explicit EnvironmentTimeline(std::span<const EnvironmentalAudioReading> readings);

    const std::vector<EnvironmentalAudioReading>& readings() const { return readings_; }
    const std::vector<Date>& runningEnds() const { return runningEnds_; }

private:
    std::vector<EnvironmentalAudioReading> readings_;
    std::vector<Date> runningEnds_;
};

// One sound-reduction stretch as the iPhone sends it, with the ambient level around it when one could
// be derived. Values are checked by `isValid`, not by decoding. NaN levels never compare equal.
struct PhoneSoundReductionSample {
    Date start;
    Date end;
    double depth = 0;                   // dB of sound reduction
    std::optional<double> environment;  // dB(A)

    friend bool operator==(const PhoneSoundReductionSample&, const PhoneSoundReductionSample&) = default;

    // A later end than start, a finite length and depth, and a finite environment when one is given.
    // Zero and negative levels are valid.
    bool isValid() const;

    // The sample of one reading: its environment is the energy mean of the ambient readings that
    // overlap it, weighted by overlap; without overlap, the level of the reading whose start lies
    // nearest its midpoint (the earlier on a tie) when that is at most 30 minutes away. None for a
    // reading that is empty, reversed or not finite.
    static std::optional<PhoneSoundReductionSample> makeSample(const SoundReductionReading& reading,
                                                               const EnvironmentTimeline& environment);
    // The samples of all readings that give one, in input order. Throws CancellationError when the
    // predicate answers yes.
    static std::vector<PhoneSoundReductionSample> makeSamples(
        std::span<const SoundReductionReading> readings, std::span<const EnvironmentalAudioReading> environment,
        const CancellationPredicate& isCancelled = Cancellation::never());
};

namespace Json {
template <>
struct Coder<PhoneSoundReductionSample> {
    static Value encode(const PhoneSoundReductionSample& sample, const CodingPath& path);
    static PhoneSoundReductionSample decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
