#pragma once

#include "models/SRGBColor.h"

#include <array>

namespace hushtally {

// The background tones of headphones and pages. The visual kit draws the aura from a tone; the
// pages and the widget export only need its accent colour.
enum class AuraTone {
    blue,
    violet,
    mint,
    midnight,
    starlight,
    orange,
    gold,
    silver,
    pink,
    green,
};

namespace AuraTones {

inline constexpr std::array<AuraTone, 10> allCases{
    AuraTone::blue,   AuraTone::violet, AuraTone::mint,   AuraTone::midnight, AuraTone::starlight,
    AuraTone::orange, AuraTone::gold,   AuraTone::silver, AuraTone::pink,     AuraTone::green,
};

// The tone's hue at its accent saturation (scaled: silver is much paler, gold stronger) and
// brightness 0.99.
SRGBColor color(AuraTone tone);

}  // namespace AuraTones
}  // namespace hushtally
