/*
 * Turns a card's style, tint and accessibility choices into the colours, border and glow it is
 * drawn with. cardSurfaceLayers picks one of three modes and, for the live one, lets the helpers
 * choose the material and the fill. Colour mixing runs through OKLab, from gamma-encoded channels
 * to linear light and back, and is open to other code through perceptualMix. The functions only
 * compute values and draw nothing.
 */
#include "kit/CardSurface.h"

#include "kit/MacTheme.h"
#include "platform/L10n.h"

#include <cmath>

namespace hushtally {

namespace MacCardStyles {

double cornerRadius(MacCardStyle style) {
    switch (style) {
        case MacCardStyle::metric: return 19;
        case MacCardStyle::panel: return 22;
        case MacCardStyle::headphone:
        case MacCardStyle::headphoneHero: return 24;
    }
    // Reached only by a value outside the four styles, which then gets the panel's radius.
    return 22;
}

bool isHeadphone(MacCardStyle style) { return style == MacCardStyle::headphone || style == MacCardStyle::headphoneHero; }

}  // namespace MacCardStyles

namespace MacGlasses {

std::string_view rawValue(MacGlass glass) { return glass == MacGlass::standard ? "standard" : "clear"; }

MacGlass fromStoredValue(std::string_view text) { return text == "standard" ? MacGlass::standard : MacGlass::clear; }

QString title(MacGlass glass) { return glass == MacGlass::standard ? L10n::string("标准") : L10n::string("清透"); }

}  // namespace MacGlasses

namespace {

// Opacities of the surface colour that stand in for the glass and the blur materials.
constexpr double regularGlassOpacity = 0.62;
constexpr double clearGlassOpacity = 0.34;

// Replaces the colour's alpha rather than multiplying it, so a tint's own transparency is lost
// wherever this is applied.
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// Undoes the sRGB encoding, because the OKLab matrices expect linear light. Dark channels up to
// 0.04045 use the straight segment, the rest the power curve.
double toLinear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double toGamma(double channel) {
    // Negative channels take the straight segment, so the fractional power never sees one and
    // cannot yield not-a-number.
    const double value = channel <= 0.0031308 ? 12.92 * channel : 1.055 * std::pow(channel, 1 / 2.4) - 0.055;
    // A mix in OKLab can land outside what sRGB can show; the clamp brings each channel back into
    // 0 to 1.
    return std::clamp(value, 0.0, 1.0);
}

struct Lab {
    double l, a, b;
};

// Linear channels go through one matrix, a cube root and a second matrix. fromOklab reverses these
// steps in the opposite order, so the constants of both must be changed together. Alpha is not
// carried here.
Lab toOklab(const QColor& color) {
    const double r = toLinear(color.redF()), g = toLinear(color.greenF()), b = toLinear(color.blueF());
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s, 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

QColor fromOklab(const Lab& lab, double alpha) {
    const double l = std::pow(lab.l + 0.3963377774 * lab.a + 0.2158037573 * lab.b, 3);
    const double m = std::pow(lab.l - 0.1055613458 * lab.a - 0.0638541728 * lab.b, 3);
    const double s = std::pow(lab.l - 0.0894841775 * lab.a - 1.2914855480 * lab.b, 3);
    return QColor::fromRgbF(static_cast<float>(toGamma(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s)),
                            static_cast<float>(toGamma(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s)),
                            static_cast<float>(toGamma(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s)),
                            static_cast<float>(alpha));
}

void addLiveMaterial(CardSurfaceLayers& layers, const CardSurfaceInput& input) {
    // A material given by the caller wins over both the style and the glass setting, and its
    // colour is used with its own alpha.
    if (input.backgroundMaterial) {
        layers.material = CardSurfaceLayers::Material::custom;
        layers.materialFill = *input.backgroundMaterial;
        return;
    }
    // Headphone cards get the regular glass even when the setting is clear; the setting matters
    // only for metric and panel cards.
    const bool regular = MacCardStyles::isHeadphone(input.style) || input.glass == MacGlass::standard;
    layers.material = regular ? CardSurfaceLayers::Material::regularGlass : CardSurfaceLayers::Material::clearGlass;
    layers.materialFill = withOpacity(MacTheme::cardSurface(), regular ? regularGlassOpacity : clearGlassOpacity);
}

QColor liveFill(const CardSurfaceInput& input) {
    // Contrast is tested before the style, so headphone cards also give up their tinted fill for
    // the stronger surface colour.
    if (input.increasedContrast) return withOpacity(MacTheme::cardSurface(), 0.7);
    if (MacCardStyles::isHeadphone(input.style)) return withOpacity(input.tint, 0.08);
    // The surface takes on a fifth of the tint, and the result is laid on at only 5.5 % opacity
    // over the material.
    return withOpacity(perceptualMix(MacTheme::cardSurface(), input.tint, 0.2), 0.055);
}

std::optional<CardSurfaceLayers::Border> border(const CardSurfaceInput& input) {
    // A hero stays without a border even when selected or under increased contrast; other cards
    // need at least one of the two.
    if (input.style == MacCardStyle::headphoneHero || !(input.selected || input.increasedContrast)) return std::nullopt;
    if (!input.selected) return CardSurfaceLayers::Border{withOpacity(Qt::white, 0.32), 1};
    // The tint marks selection and contrast doubles its opacity from 0.34 to 0.68; contrast
    // without selection gives the white line above.
    return CardSurfaceLayers::Border{withOpacity(input.tint, input.increasedContrast ? 0.68 : 0.34), 1};
}

}  // namespace

// The fraction is not clamped: 0 gives the first colour and 1 the second, up to rounding. Alphas
// of 1 and 0.5 mixed at 0.8 give 0.6.
QColor perceptualMix(const QColor& from, const QColor& to, double fraction) {
    const Lab a = toOklab(from), b = toOklab(to);
    const auto mix = [fraction](double x, double y) { return x + (y - x) * fraction; };
    return fromOklab({mix(a.l, b.l), mix(a.a, b.a), mix(a.b, b.b)}, mix(from.alphaF(), to.alphaF()));
}

CardSurfaceLayers cardSurfaceLayers(const CardSurfaceInput& input) {
    CardSurfaceLayers layers;
    layers.cornerRadius = MacCardStyles::cornerRadius(input.style);
    // Set before the early returns, since a default QColor is invalid and would not compare equal
    // to transparent.
    layers.materialFill = Qt::transparent;
    // Also decided before the returns, so a selected card keeps its border in all three modes.
    layers.border = border(input);
    if (input.reduceTransparency) {
        layers.fill = MacTheme::cardSurface();
        return layers;
    }
    if (!input.usesLiveBackdrop) {
        // Increased contrast removes the last translucency, raising the opacity from 0.89 to 1.
        layers.fill = withOpacity(MacTheme::cardSurface(), input.increasedContrast ? 1 : 0.89);
        return layers;
    }
    addLiveMaterial(layers, input);
    layers.fill = liveFill(input);
    if (MacCardStyles::isHeadphone(input.style)) {
        // A hero glows as strongly as a selected card, at 0.24 instead of 0.15, whether or not it
        // is selected.
        const bool strong = input.selected || input.style == MacCardStyle::headphoneHero;
        layers.glow = CardSurfaceLayers::Glow{withOpacity(input.tint, strong ? 0.24 : 0.15), withOpacity(Qt::white, 0.1)};
    }
    return layers;
}

}  // namespace hushtally
