#pragma once

#include "base/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace hushtally {

// What is remembered of a headphone the user removed: the payload of "removedDeviceDetails" entries
// and one row of the removed-devices list.
struct RemovedDeviceDetails {
    std::string name;
    std::optional<std::string> modelCode;

    // The trimmed name, or none when it is blank, the unknown-device key, a bare model code or a
    // device key: none of those names a headphone to a person.
    static std::optional<std::string> normalizedName(std::optional<std::string_view> name);
    // The code unchanged when it is "0x" (either case) and a hexadecimal number that fits 32 bits;
    // none otherwise. Nothing is trimmed or re-cased.
    static std::optional<std::string> normalizedModelCode(std::optional<std::string_view> code);

    friend bool operator==(const RemovedDeviceDetails&, const RemovedDeviceDetails&) = default;
};

namespace Json {
template <>
struct Coder<RemovedDeviceDetails> {
    static Value encode(const RemovedDeviceDetails& details, const CodingPath& path);
    static RemovedDeviceDetails decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
