/*
 * Holds the numbers behind each tone and mixes its accent colour from them at one fixed
 * brightness.
 */
#include "models/AuraTone.h"

#include "models/AuraToneConstants.h"

namespace hushtally::AuraTones {

ToneConstants constants(AuraTone tone) {
    switch (tone) {
        case AuraTone::blue: return {0.6, 1, 0.34};
        case AuraTone::violet: return {0.71, 1, 0.34};
        case AuraTone::mint: return {0.46, 1, 0.34};
        case AuraTone::midnight: return {0.58, 1, 0.34};
        case AuraTone::starlight: return {0.12, 1, 0.34};
        case AuraTone::orange: return {0.055, 1, 0.34};
        case AuraTone::gold: return {0.11, 1, 0.52};
        case AuraTone::silver: return {0.61, 0.22, 0.34};
        case AuraTone::pink: return {0.94, 1, 0.34};
        case AuraTone::green: return {0.33, 1, 0.34};
    }
    // Reached only by a value outside the enumerators, which is drawn like blue.
    return {0.6, 1, 0.34};
}

SRGBColor color(AuraTone tone) {
    const ToneConstants tc = constants(tone);
    // Silver comes out at 0.34 × 0.22 = 0.0748 saturation; the other tones have scale 1.
    return SRGBColor::fromHSB(tc.hue, tc.saturation * tc.saturationScale, 0.99);
}

}  // namespace hushtally::AuraTones
