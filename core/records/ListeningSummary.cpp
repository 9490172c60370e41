/*
 * Answers how much of a summary's level time lay below 85 dB, and writes summaries to JSON and
 * reads them back.
 */
#include "records/ListeningSummary.h"

namespace hushtally {

// Absent when no time carried a level, which differs from 0 seconds below 85 dB. The negated
// comparison also turns away a NaN. With bands of 600, 1200 and 300 seconds the result is 1800.
std::optional<double> ListeningSummary::below85Duration() const {
    if (!(levelDuration > 0)) {
        return std::nullopt;
    }
    double below = 0;
    for (std::size_t band = 0; band < 2 && band < bands.size(); ++band) {
        below += bands[band];
    }
    return below;
}

namespace Json {

Value Coder<ListeningSummary>::encode(const ListeningSummary& summary, const CodingPath& path) {
    return ObjectWriter(path)
        .field("duration", summary.duration)
        .field("longest", summary.longest)
        .optional("longestInterval", summary.longestInterval)
        .optional("level", summary.level)
        .field("levelDuration", summary.levelDuration)
        .optional("below65Duration", summary.below65Duration)
        .field("bands", summary.bands)
        .field("devices", summary.devices)
        .take();
}

ListeningSummary Coder<ListeningSummary>::decode(const Reader& reader) {
    // The values follow the member order of the struct. The number of bands is taken as it was
    // stored, so code that indexes them has to check the size.
    return ListeningSummary{
        reader.required<double>("duration"),
        reader.required<double>("longest"),
        reader.optional<DateInterval>("longestInterval"),
        reader.optional<double>("level"),
        reader.required<double>("levelDuration"),
        reader.optional<double>("below65Duration"),
        reader.required<std::vector<double>>("bands"),
        reader.required<std::map<std::string, double, std::less<>>>("devices"),
    };
}

}  // namespace Json
}  // namespace hushtally
