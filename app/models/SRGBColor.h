#pragma once

#include <cstdint>

namespace hushtally {

// An opaque sRGB colour as bytes. Cards store colours packed as 0xRRGGBB, and the widget export
// writes that number, so colours travel as bytes rather than as fractions that would round anew at
// every hop.
struct SRGBColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    static constexpr SRGBColor fromPacked(std::uint32_t packed) {
        return SRGBColor{static_cast<std::uint8_t>((packed >> 16) & 0xFF),
                         static_cast<std::uint8_t>((packed >> 8) & 0xFF), static_cast<std::uint8_t>(packed & 0xFF)};
    }
    constexpr std::uint32_t packed() const {
        return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | std::uint32_t{blue};
    }

    // Hue, saturation and brightness each in 0…1 (hue wraps), rounded to the nearest byte.
    static SRGBColor fromHSB(double hue, double saturation, double brightness);

    friend constexpr bool operator==(SRGBColor, SRGBColor) = default;
};

}  // namespace hushtally
