#pragma once

#include "models/SRGBColor.h"

#include <array>

// The pale blue-grey colours that cards, chart series and source markers are drawn from. The same
// values serve light and dark appearances.
namespace hushtally::ListeningPalette {

inline constexpr SRGBColor ice{217, 234, 248};         // a card's default tint; Apple Health
inline constexpr SRGBColor sky{154, 196, 227};         // first chart series
inline constexpr SRGBColor periwinkle{170, 184, 220};  // second chart series; Mac output
inline constexpr SRGBColor mist{196, 210, 223};        // manual corrections
inline constexpr SRGBColor lavender{186, 189, 221};    // third chart series
inline constexpr SRGBColor frost{237, 245, 252};       // what a headphone's pale accent mixes toward
inline constexpr SRGBColor slate{185, 205, 217};       // neutral secondary tone

// The exposure ranges "<60", "60–<85" and "≥85", in that order.
inline constexpr std::array<SRGBColor, 3> seriesColors{sky, periwinkle, lavender};

}  // namespace hushtally::ListeningPalette
