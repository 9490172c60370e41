/*
 * Works out what a headphone in the preview shows: its name, symbol, colour, artwork and tints.
 * The product name and the artwork choice give a model, the model gives a palette, the palette
 * together with the preferences gives a colour, and artwork and tone are derived from that. The
 * getters work from the current fields on every call and keep nothing, so a changed preference
 * takes effect at the next call. The samples, by contrast, are built once and shared.
 */
#include "models/PreviewHeadphone.h"

#include "base/Text.h"
#include "models/BuiltInArtwork.h"

namespace hushtally {
namespace {

// Several colours share a tone, so it cannot be turned back into a colour. The return after the
// switch serves only values outside the enumerators.
AuraTone toneOf(AirPodsMaxColor color) {
    switch (color) {
        case AirPodsMaxColor::midnight:
        case AirPodsMaxColor::spaceGray: return AuraTone::midnight;
        case AirPodsMaxColor::starlight: return AuraTone::starlight;
        case AirPodsMaxColor::blue:
        case AirPodsMaxColor::skyBlue: return AuraTone::blue;
        case AirPodsMaxColor::purple: return AuraTone::violet;
        case AirPodsMaxColor::orange: return AuraTone::orange;
        case AirPodsMaxColor::silver: return AuraTone::silver;
        case AirPodsMaxColor::pink: return AuraTone::pink;
        case AirPodsMaxColor::green: return AuraTone::green;
    }
    return AuraTone::blue;
}

std::optional<AirPodsMaxPalette> detected(const std::optional<std::string>& name) {
    return name ? AirPodsMaxPalettes::detect(*name) : std::nullopt;
}

}  // namespace

const std::vector<PreviewHeadphone>& PreviewHeadphone::samples() {
    static const std::vector<PreviewHeadphone> built{
        PreviewHeadphone{"max",
                         "AirPods Max 2",
                         AirPodsMaxColors::assetName(AirPodsMaxColor::purple),
                         AuraTone::violet,
                         AirPodsMaxColor::purple,
                         std::nullopt,
                         std::nullopt,
                         {}},
        PreviewHeadphone{
            "pro", "AirPods Pro 3", "AirPodsPro3Photo", AuraTone::blue, std::nullopt, std::nullopt, std::nullopt, {}},
        PreviewHeadphone{
            "airpods", "AirPods 4", "AirPods4Photo", AuraTone::mint, std::nullopt, std::nullopt, std::nullopt, {}},
    };
    return built;
}

std::string PreviewHeadphone::symbolName(std::string_view modelName) {
    // The tests run from the narrower name to the wider: "AirPods Max 2" also contains "airpods",
    // so testing that first would give it the wrong symbol.
    const std::string lower = Text::lowercased(modelName);
    if (lower.find("airpods max") != std::string::npos) return "airpodsmax";
    if (lower.find("airpods pro") != std::string::npos) return "airpodspro";
    if (lower.find("airpods") != std::string::npos) return "airpods";
    return "headphones";
}

std::string PreviewHeadphone::displayName() const { return preferences.displayName.value_or(modelName); }

std::optional<std::string> PreviewHeadphone::productName() const {
    return AirPodsMaxPalettes::productName(modelName, batteryDeviceInfo);
}

std::optional<std::string> PreviewHeadphone::selectedModel() const {
    // Kept in a local because the view passed on borrows its characters.
    const auto product = productName();
    return BuiltInArtwork::bundledModelName(preferences.artworkSelectionID,
                                            product ? std::optional<std::string_view>(*product) : std::nullopt);
}

std::optional<AirPodsMaxPalette> PreviewHeadphone::productPalette() const { return detected(productName()); }

std::optional<AirPodsMaxPalette> PreviewHeadphone::palette() const {
    // A selected model decides alone: if it has no palette the answer is none, not the product's
    // palette.
    if (const auto model = selectedModel()) return AirPodsMaxPalettes::detect(*model);
    return productPalette();
}

std::optional<AirPodsMaxColor> PreviewHeadphone::effectiveColor() const {
    auto found = palette();
    // Makes up for a selected model without a palette: the headphone's own product can still
    // supply the colour.
    if (!found) found = productPalette();
    if (!found) return std::nullopt;
    return AirPodsMaxPalettes::resolvedColor(preferences.productColor, defaultColor, *found);
}

std::string PreviewHeadphone::artworkAsset() const {
    const auto color = effectiveColor();
    if (const auto model = selectedModel()) {
        // The selected model's own artwork comes first; if it has none, the colour's image is
        // used, and without a colour the default.
        if (auto asset = AirPodsMaxPalettes::artworkAsset(*model, std::nullopt, color)) return *asset;
    }
    if (color) return AirPodsMaxColors::assetName(*color);
    return defaultArtwork;
}

AuraTone PreviewHeadphone::auraTone() const {
    // Asks the product and not the selected artwork, so picking a coloured model's picture does
    // not change the tone of a headphone whose product has no palette.
    if (!productPalette()) return defaultTone;
    const auto color = effectiveColor();
    return color ? toneOf(*color) : defaultTone;
}

SRGBColor PreviewHeadphone::accentColor() const {
    // Tests for presence, not value, so a chosen 0 still overrides the tone.
    if (preferences.cardColor) return SRGBColor::fromPacked(*preferences.cardColor);
    return AuraTones::color(auraTone());
}

}  // namespace hushtally
