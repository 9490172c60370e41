#pragma once

#include "base/Calendar.h"
#include "base/Date.h"
#include "models/AirPodsMax.h"
#include "models/DeviceArtwork.h"
#include "models/PreviewHeadphone.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

// The headphone editor's stateless rules: how the sheet is seeded and how its edits become the
// stored preferences.
namespace hushtally::HeadphoneEditorRules {

// The stored start, else the range's start, pulled into the range (first up to its start, then down
// to its end).
Date seededHistoryStart(std::optional<Date> stored, const DateInterval& dates);

// The trimmed name; none when it is empty or the model's own name.
std::optional<std::string> savedDisplayName(const QString& edited, const std::string& modelName);

// One card colour component as a byte: not at least 0 (NaN included) gives 0, otherwise min(c, 1) ×
// 255 rounded half away from zero.
std::uint8_t colorByte(double component);
// The colour as 0xRRGGBB in sRGB; none when it has no sRGB form.
std::optional<std::uint32_t> packedCardColor(const QColor& color);

// The headphone as the edits would show it: the given default colour and the edited colour and
// pictures; name, card colour and history start stay as stored.
PreviewHeadphone editedHeadphone(const PreviewHeadphone& headphone, std::optional<AirPodsMaxColor> defaultProductColor,
                                 std::optional<AirPodsMaxColor> productColor,
                                 const std::optional<std::string>& artworkSelectionID,
                                 const std::optional<DeviceArtwork>& customArtwork);

// The colour to save: the edited headphone's shown AirPods Max colour, else the edited colour.
std::optional<AirPodsMaxColor> savedProductColor(const PreviewHeadphone& edited, std::optional<AirPodsMaxColor> productColor);

}  // namespace hushtally::HeadphoneEditorRules
