/*
 * Turns a palette entry into a QColor by picking the hex value and alpha of one appearance,
 * scaling the alpha by the drawing opacity, then unpacking the bytes and clamping the alpha.
 */
#include "widgets/WidgetPalette.h"

#include <algorithm>

namespace hushtally {

QColor AdaptiveColor::resolved(WidgetAppearance appearance) const { return resolved(appearance, 1); }

QColor AdaptiveColor::resolved(WidgetAppearance appearance, double opacity) const {
    const bool dark = appearance == WidgetAppearance::dark;
    // `this->dark` is the colour value; plain `dark` is the local flag.
    return colorFromHex(dark ? this->dark : light, (dark ? darkAlpha : lightAlpha) * opacity);
}

QColor colorFromHex(std::int64_t hex, double alpha) {
    QColor color(static_cast<int>((hex >> 16) & 0xFF), static_cast<int>((hex >> 8) & 0xFF), static_cast<int>(hex & 0xFF));
    color.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

}  // namespace hushtally
