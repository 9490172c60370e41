#pragma once

#include <QColor>

#include <array>
#include <optional>
#include <string_view>

namespace hushtally {

enum class MacCardStyle { metric, panel, headphone, headphoneHero };

namespace MacCardStyles {
double cornerRadius(MacCardStyle style);
bool isHeadphone(MacCardStyle style);
}  // namespace MacCardStyles

// How strong the cards' glass is, stored under "mac.glass"; anything else reads as `clear`.
enum class MacGlass { standard, clear };

namespace MacGlasses {
inline constexpr std::array<MacGlass, 2> allCases{MacGlass::standard, MacGlass::clear};
inline constexpr std::string_view settingKey = "mac.glass";
std::string_view rawValue(MacGlass glass);
MacGlass fromStoredValue(std::string_view text);
QString title(MacGlass glass);
}  // namespace MacGlasses

// What a card is drawn on, decided without drawing. Without a backdrop blur, the glass and the
// materials become translucent fills of the card surface colour, the regular ones stronger.
struct CardSurfaceLayers {
    enum class Material { none, clearGlass, regularGlass, custom };

    struct Glow {
        QColor tint;  // at its opacity, fading to clear
        QColor highlight;

        friend bool operator==(const Glow&, const Glow&) = default;
    };
    struct Border {
        QColor color;
        double width = 1;

        friend bool operator==(const Border&, const Border&) = default;
    };

    double cornerRadius = 0;
    Material material = Material::none;
    QColor materialFill;  // transparent without a material layer
    QColor fill;
    std::optional<Glow> glow;
    std::optional<Border> border;

    friend bool operator==(const CardSurfaceLayers&, const CardSurfaceLayers&) = default;
};

struct CardSurfaceInput {
    MacCardStyle style = MacCardStyle::panel;
    QColor tint;
    bool selected = false;
    std::optional<QColor> backgroundMaterial;  // replaces the glass layer
    bool usesLiveBackdrop = true;
    MacGlass glass = MacGlass::clear;
    bool reduceTransparency = false;
    bool increasedContrast = false;
};

// Reduced transparency wins (one opaque fill), then a card off the backdrop (nearly opaque), then the
// live layers: material, fill and, for headphone cards, the glow. Heroes never have a border.
CardSurfaceLayers cardSurfaceLayers(const CardSurfaceInput& input);

// `from` moved `fraction` of the way to `to` in the OKLab space; opacity mixed linearly.
QColor perceptualMix(const QColor& from, const QColor& to, double fraction);

}  // namespace hushtally
