#pragma once

#include "base/Base64.h"
#include "base/Json.h"

#include <optional>

namespace hushtally {

// A headphone's own picture, kept in its preferences and synced as the "artwork" payload: the PNG
// shown, the uncut PNG it was made from, whether the shown one is a cut-out, and the cut-out version
// that made it (absent when no cut-out was made).
struct DeviceArtwork {
    Bytes png;
    std::optional<Bytes> originalPNG;
    bool removesBackground = false;
    std::optional<int> cutoutVersion;

    friend bool operator==(const DeviceArtwork&, const DeviceArtwork&) = default;
};

namespace Json {
template <>
struct Coder<DeviceArtwork> {
    static Value encode(const DeviceArtwork& artwork, const CodingPath& path);
    static DeviceArtwork decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
