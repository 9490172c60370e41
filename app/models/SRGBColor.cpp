/*
 * Converts hue, saturation and brightness to red, green and blue. The arithmetic stays in
 * fractions, and fromHSB rounds to bytes only as its last step.
 */
#include "models/SRGBColor.h"

#include "models/AuraToneConstants.h"

#include <algorithm>
#include <cmath>

namespace hushtally {
namespace {

std::uint8_t byte(double fraction) {
    // Clamping first keeps the result within 0 to 255, so the cast cannot wrap; 0.5 becomes 127.5
    // and rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * 255.0));
}

}  // namespace

SRGBColor SRGBColor::fromHSB(double hue, double saturation, double brightness) {
    const AuraTones::Fractions fractions = AuraTones::fractionsFromHSB(hue, saturation, brightness);
    return SRGBColor{byte(fractions.red), byte(fractions.green), byte(fractions.blue)};
}

}  // namespace hushtally

namespace hushtally::AuraTones {

Fractions fractionsFromHSB(double hue, double saturation, double brightness) {
    // Brings the hue into one turn: -0.25 becomes 0.75, which is sector 4.5, so index 4 and
    // halfway within it.
    const double wrapped = hue - std::floor(hue);
    const double sector = wrapped * 6.0;
    // A tiny negative hue can round up to exactly 1.0 above and give sector 6; the remainder takes
    // it back to 0.
    const int index = static_cast<int>(sector) % 6;
    const double within = sector - std::floor(sector);
    const double v = brightness;
    const double p = v * (1.0 - saturation);
    const double q = v * (1.0 - saturation * within);
    const double t = v * (1.0 - saturation * (1.0 - within));
    double r = v, g = t, b = p;
    switch (index) {
        case 0:
            r = v;
            g = t;
            b = p;
            break;
        case 1:
            r = q;
            g = v;
            b = p;
            break;
        case 2:
            r = p;
            g = v;
            b = t;
            break;
        case 3:
            r = p;
            g = q;
            b = v;
            break;
        case 4:
            r = t;
            g = p;
            b = v;
            break;
        default:
            r = v;
            g = p;
            b = q;
            break;
    }
    return Fractions{r, g, b};
}

}  // namespace hushtally::AuraTones
