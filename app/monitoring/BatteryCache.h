#pragma once

#include "base/Base64.h"
#include "base/Date.h"
#include "monitoring/HeadphoneBattery.h"
#include "monitoring/HeadphoneBatteryDisplay.h"

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally {

// The monitor's knowledge of one accessory: its last reading, when that was read, whether later passes
// missed it, and which displayed headphone it belongs to.
struct BatterySample {
    HeadphoneBattery::Reading reading;
    Date successfulAt;
    bool isStale = false;
    std::optional<HeadphoneBatteryDisplay::Device::Identity> device;
    std::optional<bool> linkedByFallback;  // the link came only from a non-exact match
    std::optional<bool> isLegacy;          // converted from the older single-check layout

    friend bool operator==(const BatterySample&, const BatterySample&) = default;
};

using BatterySamples = std::map<HeadphoneBattery::Identity, BatterySample>;

// What the monitor stores under "headphoneBatteryLastSample", as a binary property list.
struct BatteryCache {
    Date checkedAt;
    BatterySamples samples;

    static constexpr std::string_view defaultsKey = "headphoneBatteryLastSample";

    friend bool operator==(const BatteryCache&, const BatteryCache&) = default;
};

// The older layout under the same key: the readings of one check. Read and converted, never written.
struct LegacyBatterySample {
    Date checkedAt;
    std::vector<HeadphoneBattery::Reading> readings;
    std::optional<Date> successfulAt;
    std::optional<bool> stale;

    friend bool operator==(const LegacyBatterySample&, const LegacyBatterySample&) = default;
};

struct BatteryCacheError {
    enum class Kind {
        notPropertyList,  // the bytes are not a readable binary property list
        keyNotFound,      // a required key is missing
        typeMismatch,     // a value has another kind, or an identity has zero or several case keys
        dataCorrupted,    // a value of the right kind that the field refuses (an unknown part, an odd list)
        unencodable,      // writing: a text that the format cannot hold
    };
    Kind kind = Kind::notPropertyList;
    std::string codingPath;
    std::string message;

    friend bool operator==(const BatteryCacheError&, const BatteryCacheError&) = default;
};

[[nodiscard]] std::expected<Bytes, BatteryCacheError> encodeBatteryCache(const BatteryCache& cache);
[[nodiscard]] std::expected<BatteryCache, BatteryCacheError> decodeBatteryCache(const Bytes& bytes);
[[nodiscard]] std::expected<LegacyBatterySample, BatteryCacheError> decodeLegacyBatterySample(const Bytes& bytes);

// The readings of a pass that can be kept: those with levels whose identity no other reading shares.
std::map<HeadphoneBattery::Identity, HeadphoneBattery::Reading> uniqueReadings(
    const std::vector<HeadphoneBattery::Reading>& readings);

// What the monitor starts with: the stored cache, or the older layout converted, or nothing.
struct LoadedBatteryCache {
    std::optional<Date> checkedAt;
    BatterySamples samples;
};
LoadedBatteryCache loadBatteryCache(const Bytes& stored);

}  // namespace hushtally
