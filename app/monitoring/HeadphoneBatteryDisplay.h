#pragma once

#include "base/Json.h"
#include "monitoring/HeadphoneBattery.h"
#include "records/ListeningRecord.h"

#include <QString>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// What a battery badge shows and for which headphone: the badge style, the headphone whose battery is
// wanted, the state shown, its spoken text, and the rules that find a headphone's reading.
namespace hushtally::HeadphoneBatteryDisplay {

enum class Style { capsules, rings };

inline constexpr std::array<Style, 2> allStyles{Style::capsules, Style::rings};

std::string_view rawValue(Style style);
std::optional<Style> styleFromRawValue(std::string_view text);
QString title(Style style);

// A headphone whose battery is wanted.
struct Device {
    // What a battery sample remembers of the headphone it was linked to.
    struct Identity {
        std::string key;
        std::optional<std::string> localIdentifier;

        friend bool operator==(const Identity&, const Identity&) = default;
    };

    std::string key;
    std::optional<std::string> modelName;
    std::optional<HeadphoneDevice> info;
    std::optional<std::string> displayName;

    // The key and the normalised local identifier of `info`.
    Identity identity() const;

    friend bool operator==(const Device&, const Device&) = default;
};

// What a badge shows: the matched reading's levels and whether they are out of date.
struct State {
    std::vector<HeadphoneBattery::Level> levels;
    bool isStale = false;

    static const State& empty();

    friend bool operator==(const State&, const State&) = default;
};

// The spoken form of a state (the badge's accessibility label); absent without levels.
std::optional<QString> levelsText(const std::vector<HeadphoneBattery::Level>& levels, bool stale);

struct Match {
    HeadphoneBattery::Reading reading;
    bool exact = false;  // found by name rather than by the alias or model fallbacks

    friend bool operator==(const Match&, const Match&) = default;
};

// The reading among `candidates` that belongs to the device, if the rules find exactly one.
std::optional<Match> matchReading(const Device& device, const std::vector<HeadphoneBattery::Reading>& candidates,
                                  const std::set<HeadphoneBattery::Identity>& freshIdentities);

}  // namespace hushtally::HeadphoneBatteryDisplay

namespace hushtally::HeadphoneBattery {
// "左耳", "右耳", "耳机", "充电盒" in the user's language.
QString title(Part part);
}  // namespace hushtally::HeadphoneBattery

namespace hushtally::Json {
template <>
struct Coder<HeadphoneBatteryDisplay::Device::Identity> {
    static Value encode(const HeadphoneBatteryDisplay::Device::Identity& identity, const CodingPath& path);
    static HeadphoneBatteryDisplay::Device::Identity decode(const Reader& reader);
};
}  // namespace hushtally::Json
