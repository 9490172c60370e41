#pragma once

#include "models/AirPodsMax.h"
#include "models/AuraTone.h"
#include "models/HeadphonePreferences.h"
#include "models/SRGBColor.h"
#include "records/ListeningRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally {

// One headphone as every page, the menu and the widget export show it: what the device or the store
// knows of it together with the user's choices. The derived values below decide the name, colour,
// picture and tone shown, so that all places agree.
struct PreviewHeadphone {
    std::string id;  // the device key its records report
    std::string modelName;
    std::string defaultArtwork;  // asset shown when nothing more specific applies
    AuraTone defaultTone = AuraTone::blue;
    std::optional<AirPodsMaxColor> defaultColor;  // the colour the device reports
    std::optional<std::string> cloudKey;
    std::optional<HeadphoneDevice> batteryDeviceInfo;
    HeadphonePreferences preferences;

    // Templates for known Apple models and the demo's headphones: "max", "pro" and "airpods".
    static const std::vector<PreviewHeadphone>& samples();
    // "airpodsmax", "airpodspro", "airpods" or "headphones", by what the lower-cased name contains.
    static std::string symbolName(std::string_view modelName);

    std::string displayName() const;
    // The name to test for an AirPods Max: the battery identity's model, else the model name.
    std::optional<std::string> productName() const;
    // The built-in model that the artwork choice stands for.
    std::optional<std::string> selectedModel() const;
    // The family of the headphone's own name; the artwork choice plays no part.
    std::optional<AirPodsMaxPalette> productPalette() const;
    // The family of the chosen built-in model when there is one, else of the product name.
    std::optional<AirPodsMaxPalette> palette() const;
    // The AirPods Max colour shown; none when the headphone is no AirPods Max.
    std::optional<AirPodsMaxColor> effectiveColor() const;
    std::string artworkAsset() const;
    // Follows the effective colour only when the headphone's own name is an AirPods Max.
    AuraTone auraTone() const;
    // The card colour when one is stored, else the tone's colour.
    SRGBColor accentColor() const;
};

}  // namespace hushtally
