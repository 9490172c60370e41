#pragma once

#include <QColor>

#include <cstdint>

namespace hushtally {

// The two looks of every widget; the portal's colour scheme picks one.
enum class WidgetAppearance { light, dark };

// How the desktop draws a widget: in its own colours, or tinted (accented) or translucent (vibrant),
// where cards lose their fills and keep outlines in the primary colour.
enum class WidgetRenderingMode { fullColor, accented, vibrant };

// A palette colour: its light and dark values as 0xRRGGBB with their alphas. Resolved at drawing
// time, so a change of appearance only redraws.
struct AdaptiveColor {
    std::uint32_t light = 0;
    std::uint32_t dark = 0;
    double lightAlpha = 1;
    double darkAlpha = 1;

    QColor resolved(WidgetAppearance appearance) const;
    // At an opacity applied where it is drawn; multiplies the palette's alpha.
    QColor resolved(WidgetAppearance appearance, double opacity) const;
};

// A fixed sRGB colour from 0xRRGGBB; bits above the 24 are ignored. Qt has no calibrated RGB space,
// so every palette value is taken as sRGB too.
QColor colorFromHex(std::int64_t hex, double alpha = 1);

// The named colours of the widgets.
namespace WColor {
constexpr AdaptiveColor adaptive(std::uint32_t light, std::uint32_t dark, double lightAlpha = 1, double darkAlpha = 1) {
    return AdaptiveColor{light, dark, lightAlpha, darkAlpha};
}
constexpr AdaptiveColor fixed(std::uint32_t hex) { return AdaptiveColor{hex, hex, 1, 1}; }

inline constexpr AdaptiveColor text = adaptive(0x10202B, 0xEDF5FC);
inline constexpr AdaptiveColor secondaryText = adaptive(0x4E5F6B, 0xB9CDD9);
inline constexpr AdaptiveColor ice = adaptive(0x2F5568, 0xD9EAF8);
inline constexpr AdaptiveColor sky = adaptive(0x355F7A, 0x9AC4E3);
inline constexpr AdaptiveColor mist = adaptive(0x2B404C, 0xC4D2DF);
inline constexpr AdaptiveColor accent = adaptive(0x2C6B9E, 0x498ED7);
inline constexpr AdaptiveColor ink = fixed(0x0A1118);
inline constexpr AdaptiveColor backgroundTop = adaptive(0xF6F8FC, 0x0C1824);
inline constexpr AdaptiveColor backgroundBottom = adaptive(0xE7EDF4, 0x080C10);
inline constexpr AdaptiveColor lowerGlow = adaptive(0x9CC1DA, 0x004568);
inline constexpr AdaptiveColor subtleFill = adaptive(0x10202B, 0xFFFFFF, 0.035, 0.055);
inline constexpr AdaptiveColor hairline = adaptive(0x10202B, 0xFFFFFF, 0.06, 0.08);
inline constexpr AdaptiveColor pillFill = adaptive(0x10202B, 0xFFFFFF, 0.03, 0.045);
inline constexpr AdaptiveColor softFill = adaptive(0x10202B, 0xFFFFFF, 0.08, 0.1);
inline constexpr AdaptiveColor faintFill = adaptive(0x10202B, 0xFFFFFF, 0.045, 0.055);
inline constexpr AdaptiveColor gridLine = adaptive(0x10202B, 0xFFFFFF, 0.035, 0.028);
inline constexpr AdaptiveColor tunerGloss = adaptive(0xFFFFFF, 0xFFFFFF, 0.3, 0.025);
inline constexpr AdaptiveColor tunerShadow = adaptive(0x10202B, 0x000000, 0.12, 0.38);
inline constexpr AdaptiveColor tunerShade = adaptive(0x10202B, 0x000000, 0.06, 0.2);
inline constexpr AdaptiveColor tunerFaceStart = adaptive(0x6FD7EA, 0x9AC4E3);
inline constexpr AdaptiveColor tunerFaceEnd = adaptive(0x3FA9CF, 0x498ED7);
inline constexpr AdaptiveColor tunerInk = adaptive(0x10202B, 0x0A1118, 0.12, 0.85);
inline constexpr AdaptiveColor tunerSheen = adaptive(0xFFFFFF, 0xFFFFFF, 0.38, 0.22);
inline constexpr AdaptiveColor tunerHighlight = adaptive(0xFFFFFF, 0xFFFFFF, 0.45, 0.12);
inline constexpr AdaptiveColor slate = fixed(0xB9CDD9);
inline constexpr AdaptiveColor spotlightGlow = adaptive(0x2C6B9E, 0x498ED7, 0.16, 0.55);
inline constexpr AdaptiveColor spotlightHaze = adaptive(0x355F7A, 0x9AC4E3, 0.08, 0.22);
inline constexpr AdaptiveColor walletBase = adaptive(0xE9EEF4, 0x080D12);
inline constexpr AdaptiveColor walletFaceStart = adaptive(0xC9E3F3, 0x0F4A6E);
inline constexpr AdaptiveColor walletFaceEnd = adaptive(0x7FAFCC, 0x061620);
inline constexpr AdaptiveColor walletGlow = adaptive(0xEAF7FC, 0x7FD7E8, 0.55, 0.5);
inline constexpr AdaptiveColor walletDeepGlow = adaptive(0x2C6B9E, 0x0A6A9B, 0.22, 0.65);
inline constexpr AdaptiveColor walletChipFill = adaptive(0x10202B, 0xFFFFFF, 0.06, 0.14);
inline constexpr AdaptiveColor walletChipText = adaptive(0x10202B, 0xFFFFFF, 0.72, 0.84);
inline constexpr AdaptiveColor walletRing = adaptive(0x10202B, 0xFFFFFF, 0.3, 0.45);
inline constexpr AdaptiveColor walletGrain = adaptive(0x10202B, 0xFFFFFF, 0.05, 0.06);
}  // namespace WColor

}  // namespace hushtally
