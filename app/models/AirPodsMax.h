#pragma once

#include "records/ListeningRecord.h"

#include <QString>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hushtally {

// The ten product colours of an AirPods Max. The raw value (the case name) is what preferences and
// the sync journal store.
enum class AirPodsMaxColor {
    midnight,
    starlight,
    blue,
    purple,
    orange,
    silver,
    spaceGray,
    skyBlue,
    pink,
    green,
};

// The two AirPods Max families: the first model with a Lightning port, the later ones with USB-C.
enum class AirPodsMaxPalette {
    lightning,
    usbC,
};

namespace AirPodsMaxColors {

inline constexpr std::array<AirPodsMaxColor, 10> allCases{
    AirPodsMaxColor::midnight, AirPodsMaxColor::starlight, AirPodsMaxColor::blue,      AirPodsMaxColor::purple,
    AirPodsMaxColor::orange,   AirPodsMaxColor::silver,    AirPodsMaxColor::spaceGray, AirPodsMaxColor::skyBlue,
    AirPodsMaxColor::pink,     AirPodsMaxColor::green,
};

std::string_view rawValue(AirPodsMaxColor color);
// Exactly one of the ten raw values; anything else gives no colour.
std::optional<AirPodsMaxColor> fromRawValue(std::string_view rawValue);
QString title(AirPodsMaxColor color);
// "AirPodsMax", the raw value with its first letter upper-cased, "Photo".
std::string assetName(AirPodsMaxColor color);

}  // namespace AirPodsMaxColors

namespace AirPodsMaxPalettes {

std::span<const AirPodsMaxColor> colors(AirPodsMaxPalette palette);
AirPodsMaxColor defaultColor(AirPodsMaxPalette palette);
// The preferred colour when it belongs to the palette, else the fallback when it does, else the
// palette's default colour.
AirPodsMaxColor resolvedColor(std::optional<AirPodsMaxColor> preferred, std::optional<AirPodsMaxColor> fallback,
                              AirPodsMaxPalette palette);

// The family of an AirPods Max name (a model code the catalog knows counts as its model name), or
// none when the name is no AirPods Max or the manufacturer is given, not blank and not Apple. Only
// the six exact Lightning spellings give `lightning`; every other AirPods Max is USB-C.
std::optional<AirPodsMaxPalette> detect(std::string_view productName,
                                        std::optional<std::string_view> manufacturer = std::nullopt);
bool isAirPodsMax(std::string_view productName, std::optional<std::string_view> manufacturer = std::nullopt);

// The name to test for an AirPods Max: the device's model when that is one, else the model name when
// that is one (with the device's manufacturer), else none.
std::optional<std::string> productName(std::string_view modelName, const std::optional<HeadphoneDevice>& device);

// The built-in photo of an AirPods product: for an AirPods Max the photo of the given colour when it
// belongs to the family, else of the family's default colour; for other AirPods the photo table by
// name prefix; none for anything else.
std::optional<std::string> artworkAsset(std::string_view productName, std::optional<std::string_view> manufacturer,
                                        std::optional<AirPodsMaxColor> color);

}  // namespace AirPodsMaxPalettes

namespace Json {
template <>
struct Coder<AirPodsMaxColor> {
    static Value encode(AirPodsMaxColor color, const CodingPath& path);
    static AirPodsMaxColor decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
