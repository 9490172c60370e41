#pragma once

#include "base/Date.h"
#include "base/Json.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {

// What a set of fitted records adds up to: time, the longest continuous run, time per headphone,
// the energy-mean sound level and the exposure bands. A new value is the empty summary.
struct ListeningSummary {
    double duration = 0;
    double longest = 0;
    // From the first record's start to the last record's end of the longest run.
    std::optional<DateInterval> longestInterval;
    // Energy mean in dB(A) over the records that carried a level.
    std::optional<double> level;
    double levelDuration = 0;
    std::optional<double> below65Duration;
    // Seconds of level time below 60 dB, from 60 up to 85 dB, and from 85 dB up.
    std::vector<double> bands = std::vector<double>(3, 0.0);
    // Seconds per device key.
    std::map<std::string, double, std::less<>> devices;

    bool hasRecords() const { return duration > 0; }
    // Bands 0 and 1; a decoded summary may hold fewer bands, whose missing entries count as 0.
    std::optional<double> below85Duration() const;
};

namespace Json {
template <>
struct Coder<ListeningSummary> {
    static Value encode(const ListeningSummary& summary, const CodingPath& path);
    static ListeningSummary decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
