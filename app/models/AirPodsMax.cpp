/*
 * Recognises AirPods Max and other Apple earphones from free-form names and picks the colour and
 * picture to show for them. A name first passes the manufacturer gate, is then folded to a product
 * key with the catalog's help, and is finally matched by prefix; `detect` and `artworkAsset` share
 * these steps. One colour table supplies the raw values, titles and picture names, and the JSON
 * coder reads and writes colours through it.
 */
#include "models/AirPodsMax.h"

#include "base/Text.h"
#include "models/RawValueCoding.h"
#include "models/NameFolding.h"
#include "platform/L10n.h"
#include "records/DeviceCatalog.h"

#include <algorithm>

namespace hushtally {
namespace {

struct ColorRow {
    AirPodsMaxColor color;
    std::string_view rawValue;
    std::string_view titleKey;
};

// The rows must stand in the order of the enumerators, because `row` uses a colour's numeric value
// as its index. A colour added to the enum needs its row at the same position.
constexpr std::array<ColorRow, 10> colorRows{{
    {AirPodsMaxColor::midnight, "midnight", L10n::key("午夜色")},
    {AirPodsMaxColor::starlight, "starlight", L10n::key("星光色")},
    {AirPodsMaxColor::blue, "blue", L10n::key("蓝色")},
    {AirPodsMaxColor::purple, "purple", L10n::key("紫色")},
    {AirPodsMaxColor::orange, "orange", L10n::key("橙色")},
    {AirPodsMaxColor::silver, "silver", L10n::key("银色")},
    {AirPodsMaxColor::spaceGray, "spaceGray", L10n::key("深空灰色")},
    {AirPodsMaxColor::skyBlue, "skyBlue", L10n::key("天蓝色")},
    {AirPodsMaxColor::pink, "pink", L10n::key("粉色")},
    {AirPodsMaxColor::green, "green", L10n::key("绿色")},
}};

const ColorRow& row(AirPodsMaxColor color) { return colorRows[static_cast<std::size_t>(color)]; }

// The default colour of a family must be in its list here: `resolvedColor` returns the default
// without testing it.
constexpr std::array<AirPodsMaxColor, 5> usbCColors{AirPodsMaxColor::midnight, AirPodsMaxColor::starlight,
                                                    AirPodsMaxColor::blue, AirPodsMaxColor::purple,
                                                    AirPodsMaxColor::orange};
constexpr std::array<AirPodsMaxColor, 5> lightningColors{AirPodsMaxColor::silver, AirPodsMaxColor::spaceGray,
                                                         AirPodsMaxColor::skyBlue, AirPodsMaxColor::pink,
                                                         AirPodsMaxColor::green};

// The product keys that name the first, Lightning AirPods Max; anything else after "airpodsmax"
// (a generation, "USB-C", nothing) is the USB-C family.
constexpr std::array<std::string_view, 6> lightningNames{
    "airpodsmax1lightning", "airpodsmaxlightning", "airpodsmax1闪电",
    "airpodsmax闪电",       "airpodsmax1閃電",     "airpodsmax閃電",
};

constexpr std::string_view maxPrefix = "airpodsmax";

// The prefix is compared with a folded product key, so it has to be written in folded form: lower
// case and without spaces.
struct PhotoRow {
    std::string_view prefix;
    std::string_view asset;
};

// Tried in order; "airpods5wireless" before "airpods5" so the wireless case wins.
constexpr std::array<PhotoRow, 10> photoRows{{
    {"airpods5wireless", "AirPods5WirelessPhoto"},
    {"airpods5", "AirPods5Photo"},
    {"airpods4", "AirPods4Photo"},
    {"airpods3", "AirPods3Photo"},
    {"airpods2", "AirPods2Photo"},
    {"airpods1", "AirPods1Photo"},
    {"airpodspro3", "AirPodsPro3Photo"},
    {"airpodspro2", "AirPodsPro2Photo"},
    {"airpodspro1", "AirPodsPro1Photo"},
    {"earpods", "EarPodsPhoto"},
}};

// A blank or absent manufacturer passes; any other must be Apple.
bool passesManufacturerGate(std::optional<std::string_view> manufacturer) {
    if (!manufacturer) return true;
    // Trimming first makes a manufacturer of spaces alone count as blank, which passes like an
    // absent one.
    const std::string maker = Text::trimmed(*manufacturer);
    return maker.empty() || DeviceCatalog::isAppleManufacturer(maker);
}

// The product key of the name, read as the catalog's model name when it is a code the catalog knows.
std::string productKeyOf(std::string_view name, std::optional<std::string_view> manufacturer) {
    // A name the catalog does not resolve is folded as it stands, so plain product names work as
    // well as model codes.
    const auto modelName = DeviceCatalog::airPodsModelName(name, manufacturer);
    return NameFolding::productKey(modelName ? *modelName : name);
}

// Expects a key that begins with `maxPrefix`. The whole key must match: "airpodsmax1闪电" is
// Lightning, while "airpodsmax2" and a bare "airpodsmax" are USB-C.
AirPodsMaxPalette paletteOfMaxKey(std::string_view key) {
    return std::ranges::find(lightningNames, key) != lightningNames.end() ? AirPodsMaxPalette::lightning
                                                                          : AirPodsMaxPalette::usbC;
}

// "Begins with a number" in any script: "airpods40" is no AirPods 4, and neither is "airpods4五".
bool startsWithDigit(std::string_view rest) { return NameFolding::beginsWithNumber(rest); }

}  // namespace

namespace AirPodsMaxColors {

std::string_view rawValue(AirPodsMaxColor color) { return row(color).rawValue; }

std::optional<AirPodsMaxColor> fromRawValue(std::string_view rawValue) {
    // The match is exact and case-sensitive: "skyBlue" is found, "skyblue" is not.
    const auto found = std::ranges::find(colorRows, rawValue, &ColorRow::rawValue);
    return found == colorRows.end() ? std::nullopt : std::optional(found->color);
}

QString title(AirPodsMaxColor color) { return L10n::string(row(color).titleKey); }

std::string assetName(AirPodsMaxColor color) {
    std::string name(rawValue(color));
    // Works because the raw values are not empty and begin with a lower-case ASCII letter:
    // "skyBlue" becomes "SkyBlue", and the asset "AirPodsMaxSkyBluePhoto".
    name.front() = static_cast<char>(name.front() - 'a' + 'A');
    return "AirPodsMax" + name + "Photo";
}

}  // namespace AirPodsMaxColors

namespace AirPodsMaxPalettes {

// The span views a constant array of static lifetime, so callers may keep it.
std::span<const AirPodsMaxColor> colors(AirPodsMaxPalette palette) {
    return palette == AirPodsMaxPalette::usbC ? std::span<const AirPodsMaxColor>(usbCColors)
                                              : std::span<const AirPodsMaxColor>(lightningColors);
}

AirPodsMaxColor defaultColor(AirPodsMaxPalette palette) {
    return palette == AirPodsMaxPalette::usbC ? AirPodsMaxColor::starlight : AirPodsMaxColor::silver;
}

AirPodsMaxColor resolvedColor(std::optional<AirPodsMaxColor> preferred, std::optional<AirPodsMaxColor> fallback,
                              AirPodsMaxPalette palette) {
    // An absent colour never belongs. The two calls of `colors` view the same array, so comparing
    // their iterators is valid.
    const auto belongs = [&](std::optional<AirPodsMaxColor> color) {
        return color && std::ranges::find(colors(palette), *color) != colors(palette).end();
    };
    if (belongs(preferred)) return *preferred;
    if (belongs(fallback)) return *fallback;
    // For the USB-C family, a preferred silver without a fallback ends here and gives starlight.
    return defaultColor(palette);
}

std::optional<AirPodsMaxPalette> detect(std::string_view productName, std::optional<std::string_view> manufacturer) {
    if (!passesManufacturerGate(manufacturer)) return std::nullopt;
    const std::string key = productKeyOf(productName, manufacturer);
    // Only the beginning is tested, so later generations and added words still count as AirPods
    // Max.
    if (!key.starts_with(maxPrefix)) return std::nullopt;
    return paletteOfMaxKey(key);
}

bool isAirPodsMax(std::string_view productName, std::optional<std::string_view> manufacturer) {
    return detect(productName, manufacturer).has_value();
}

// Returns the name as it was spelled, not its folded key. The device's manufacturer applies to
// both tests, so a device of another maker gives none even when `modelName` reads as an AirPods
// Max.
std::optional<std::string> productName(std::string_view modelName, const std::optional<HeadphoneDevice>& device) {
    const std::optional<std::string_view> manufacturer =
        device && device->manufacturer ? std::optional<std::string_view>(*device->manufacturer) : std::nullopt;
    if (device && device->model && detect(*device->model, manufacturer)) return *device->model;
    if (detect(modelName, manufacturer)) return std::string(modelName);
    return std::nullopt;
}

std::optional<std::string> artworkAsset(std::string_view productName, std::optional<std::string_view> manufacturer,
                                        std::optional<AirPodsMaxColor> color) {
    if (!passesManufacturerGate(manufacturer)) return std::nullopt;
    std::string key = productKeyOf(productName, manufacturer);
    if (key.starts_with(maxPrefix)) {
        // There is no fallback colour here, so one from the other family gives the default: a
        // Lightning key with pink gets the pink photo, with blue the silver one. Max keys return
        // at this point, which is why the photo table has no row for them.
        return AirPodsMaxColors::assetName(resolvedColor(color, std::nullopt, paletteOfMaxKey(key)));
    }
    constexpr std::string_view fifthGeneration = "airpods5";
    // The wireless wording may stand anywhere after the generation, so such keys are reduced to
    // the one spelling the table knows. "airpods5配无线充电盒" becomes "airpods5wireless"; "airpods50"
    // is left alone, as a digit follows the 5.
    if (key.starts_with(fifthGeneration) && !startsWithDigit(std::string_view(key).substr(fifthGeneration.size()))) {
        if (key.find("无线") != std::string::npos || key.find("無線") != std::string::npos ||
            key.find("wireless") != std::string::npos) {
            key = "airpods5wireless";
        }
    }
    for (const auto& photo : photoRows) {
        // The number check keeps a longer number from matching a shorter one: "airpods4anc" gets
        // the AirPods 4 photo, "airpods40" none. A key with no generation, such as "airpods",
        // matches no row either.
        if (key.starts_with(photo.prefix) && !startsWithDigit(std::string_view(key).substr(photo.prefix.size()))) {
            return std::string(photo.asset);
        }
    }
    return std::nullopt;
}

}  // namespace AirPodsMaxPalettes

namespace Json {

// Colours are stored by raw value, so changing one in `colorRows` would make `fromRawValue` reject
// values already stored.
Value Coder<AirPodsMaxColor>::encode(AirPodsMaxColor value, const CodingPath& path) {
    return encodeRawValue(value, AirPodsMaxColors::rawValue, path);
}

AirPodsMaxColor Coder<AirPodsMaxColor>::decode(const Reader& reader) {
    return decodeRawValue(reader, AirPodsMaxColors::fromRawValue, "AirPodsMaxColor");
}

}  // namespace Json
}  // namespace hushtally
