/*
 * Converts between stored headphone preferences and the values the form edits, keeping no state
 * between calls. The colour to save is read from a headphone copy that already carries the edits,
 * so `editedHeadphone` has to run before `savedProductColor`.
 */
#include "pages/HeadphoneEditorRules.h"

#include <algorithm>
#include <cmath>

namespace hushtally::HeadphoneEditorRules {

Date seededHistoryStart(std::optional<Date> stored, const DateInterval& dates) {
    const Date candidate = stored.value_or(dates.start);
    return std::min(std::max(candidate, dates.start), dates.end());
}

std::optional<std::string> savedDisplayName(const QString& edited, const std::string& modelName) {
    // Trimming comes before both tests, so a name of only spaces, or the model name with spaces
    // around it, also counts as no custom name.
    const std::string trimmed = edited.trimmed().toStdString();
    if (trimmed.empty() || trimmed == modelName) return std::nullopt;
    return trimmed;
}

std::uint8_t colorByte(double component) {
    // Negated because NaN fails every comparison: with `component < 0` it would reach the cast,
    // which is undefined for NaN.
    if (!(component >= 0)) return 0;
    return static_cast<std::uint8_t>(std::round(std::min(component, 1.0) * 255));
}

std::optional<std::uint32_t> packedCardColor(const QColor& color) {
    if (!color.isValid()) return std::nullopt;
    // Extended RGB can hold components outside 0 to 1, which `colorByte` then clamps. Alpha is
    // dropped; red 1, green 0.5, blue 0 packs to 0xFF8000.
    const QColor srgb = color.toExtendedRgb();
    if (!srgb.isValid()) return std::nullopt;
    return (std::uint32_t{colorByte(srgb.redF())} << 16) | (std::uint32_t{colorByte(srgb.greenF())} << 8) |
           std::uint32_t{colorByte(srgb.blueF())};
}

PreviewHeadphone editedHeadphone(const PreviewHeadphone& headphone, std::optional<AirPodsMaxColor> defaultProductColor,
                                 std::optional<AirPodsMaxColor> productColor,
                                 const std::optional<std::string>& artworkSelectionID,
                                 const std::optional<DeviceArtwork>& customArtwork) {
    PreviewHeadphone edited = headphone;
    edited.defaultColor = defaultProductColor;
    edited.preferences.productColor = productColor;
    edited.preferences.artworkSelectionID = artworkSelectionID;
    edited.preferences.customArtwork = customArtwork;
    return edited;
}

std::optional<AirPodsMaxColor> savedProductColor(const PreviewHeadphone& edited, std::optional<AirPodsMaxColor> productColor) {
    if (auto shown = edited.effectiveColor()) return shown;
    return productColor;
}

}  // namespace hushtally::HeadphoneEditorRules
