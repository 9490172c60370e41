#pragma once

#include "base/Date.h"
#include "base/Json.h"
#include "models/AirPodsMax.h"
#include "models/DeviceArtwork.h"

#include <cstdint>
#include <optional>
#include <string>

namespace hushtally {

// What the user chose for one headphone. Every choice is optional; the empty value chose nothing.
struct HeadphonePreferences {
    std::optional<std::string> displayName;         // shown instead of the model name
    std::optional<AirPodsMaxColor> productColor;    // the AirPods Max colour picked
    std::optional<std::uint32_t> cardColor;         // 0xRRGGBB
    std::optional<Date> historyStart;               // the day from which its history counts
    std::optional<std::string> artworkSelectionID;  // a catalog product or a built-in Apple choice
    std::optional<DeviceArtwork> customArtwork;     // the user's own photo

    friend bool operator==(const HeadphonePreferences&, const HeadphonePreferences&) = default;
};

namespace Json {
// Every key optional; an unknown colour, a card colour outside 0…2^32−1 or any mistyped field fails
// the whole value, never half of it.
template <>
struct Coder<HeadphonePreferences> {
    static Value encode(const HeadphonePreferences& preferences, const CodingPath& path);
    static HeadphonePreferences decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
