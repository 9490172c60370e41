#pragma once

#include "base/Date.h"
#include "base/Json.h"

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Battery levels of connected audio accessories: the values the battery feature passes around and the
// rules that turn power-source descriptions into one reading per headphone.
namespace hushtally::HeadphoneBattery {

enum class Part { left, right, headset, chargingCase };

inline constexpr std::array<Part, 4> allParts{Part::left, Part::right, Part::headset, Part::chargingCase};

// "Left", "Right", "Single", "Case".
std::string_view rawValue(Part part);
// Only the exact raw values name a part.
std::optional<Part> partFromRawValue(std::string_view text);

struct Level {
    Part part = Part::headset;
    std::int64_t percentage = 0;

    friend bool operator==(const Level&, const Level&) = default;
};

// One headphone as one pass saw it. Levels come at most once per part, in the order of `allParts`.
struct Reading {
    std::string name;  // trimmed, may be empty
    std::optional<std::int64_t> appleProductID;
    std::optional<std::string> groupIdentifier;
    std::optional<std::int64_t> vendorID;
    std::optional<std::int64_t> productID;
    std::vector<Level> levels;

    friend bool operator==(const Reading&, const Reading&) = default;
};

// The key under which a headphone's sample is remembered: its group, or its name and ids.
struct Identity {
    struct Group {
        std::string identifier;
        friend auto operator<=>(const Group&, const Group&) = default;
    };
    struct Accessory {
        std::string name;
        std::optional<std::int64_t> vendorID;
        std::optional<std::int64_t> productID;
        friend auto operator<=>(const Accessory&, const Accessory&) = default;
    };

    std::variant<Group, Accessory> value;

    static Identity group(std::string identifier) { return Identity{Group{std::move(identifier)}}; }
    static Identity accessory(std::string name, std::optional<std::int64_t> vendorID,
                              std::optional<std::int64_t> productID) {
        return Identity{Accessory{std::move(name), vendorID, productID}};
    }

    friend auto operator<=>(const Identity&, const Identity&) = default;
    friend bool operator==(const Identity&, const Identity&) = default;
};

// `group` when the reading has a group identifier, else the normalised name with the vendor id and
// the product id (the Apple product id when there is no product id).
Identity identity(const Reading& reading);
// The identity older caches used: normalised name and Apple product id only.
Identity legacyIdentity(const Reading& reading);

// Trimmed and lower-cased.
std::string normalizedName(std::string_view name);
// Trimmed; blank gives absent; a UUID becomes its canonical upper-case text.
std::optional<std::string> normalizedIdentifier(const std::optional<std::string>& identifier);

// A power-source description as the pass reads it: keys to texts, integers, numbers, booleans and
// lists of nested descriptions. A value of another kind than the key expects counts as absent.
struct DescriptionValue;
using Description = std::map<std::string, DescriptionValue, std::less<>>;
struct DescriptionValue {
    std::variant<bool, std::int64_t, double, std::string, std::vector<Description>> storage;

    DescriptionValue(bool value) : storage(value) {}
    DescriptionValue(int value) : storage(std::int64_t{value}) {}
    DescriptionValue(std::int64_t value) : storage(value) {}
    DescriptionValue(double value) : storage(value) {}
    DescriptionValue(std::string value) : storage(std::move(value)) {}
    DescriptionValue(const char* value) : storage(std::string(value)) {}
    DescriptionValue(std::vector<Description> value) : storage(std::move(value)) {}
};

// The readings that the descriptions give: ungrouped accessories first in description order, then one
// reading per group identifier in ascending identifier order. Never fails; bad descriptions or
// levels only give fewer readings.
std::vector<Reading> readings(const std::vector<Description>& descriptions);

// The rounded charge of a description or combined part, when its capacities make sense.
std::optional<std::int64_t> percentage(const Description& description);

}  // namespace hushtally::HeadphoneBattery

namespace hushtally {

// The levels of one headphone as this machine saw them; what sync exchanges between machines.
struct MacBatterySample {
    Date checkedAt;
    std::vector<HeadphoneBattery::Level> levels;

    // A finite date, at least one level, no part twice, every percentage from 0 to 100.
    bool isValid() const;

    friend bool operator==(const MacBatterySample&, const MacBatterySample&) = default;
};

namespace Json {
template <>
struct Coder<HeadphoneBattery::Level> {
    static Value encode(const HeadphoneBattery::Level& level, const CodingPath& path);
    static HeadphoneBattery::Level decode(const Reader& reader);
};

template <>
struct Coder<MacBatterySample> {
    static Value encode(const MacBatterySample& sample, const CodingPath& path);
    static MacBatterySample decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
