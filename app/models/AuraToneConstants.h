#pragma once

#include "models/AuraTone.h"

// What the aura draws with beyond a tone's accent colour: the tone's constants and HSB colours as
// fractions. Apart from AuraTone.h so that the many users of the accent colour do not depend on it.
namespace hushtally::AuraTones {

// The tone's hue, the scale applied to every saturation drawn in it (silver is much paler) and its
// accent saturation.
struct ToneConstants {
    double hue;
    double saturationScale;
    double saturation;
};
ToneConstants constants(AuraTone tone);

struct Fractions {
    double red = 0;
    double green = 0;
    double blue = 0;
};
// Hue, saturation and brightness each in 0…1 (hue wraps) as sRGB fractions; SRGBColor::fromHSB
// rounds these to bytes.
Fractions fractionsFromHSB(double hue, double saturation, double brightness);

}  // namespace hushtally::AuraTones
