#include "pages/DeviceCarouselLayout.h"

#include "kit/CardSurface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hushtally {

namespace {

// The card's picture rises this share of the card's height above its upper edge.
constexpr double artworkRise = 0.19;
// The lower edge of the card's duration line above the card's lower edge, and its start from the
// card's left edge (the caption's margins).
constexpr double captionInset = 15;
// The tilt of the outermost cards, in radians.
constexpr double fullTilt = 0.29;

// A card one slot away from the middle, at its scale.
double neighbourScale() { return 0.55 + 0.45 * std::exp(-0.31); }

// How far the neighbour above reaches down with its duration line from its centre, untilted (its
// tilt lifts the line's start; counting without it keeps the line clear at any tilt).
double reachAbove(double cardHeight) { return neighbourScale() * std::max(0.0, cardHeight / 2 - captionInset); }

// How far the neighbour below reaches down with the start of its duration line from its centre: its
// tilt (the full tilt at most) lowers the line's start.
double reachBelow(double cardWidth, double cardHeight) {
    return neighbourScale() * (std::max(0.0, cardWidth / 2 - captionInset) * std::sin(fullTilt) +
                               std::max(0.0, cardHeight / 2 - captionInset) * std::cos(fullTilt));
}

}  // namespace

DeviceCarouselLayout DeviceCarouselLayout::make(double width, double height, int count, bool compact) {
    DeviceCarouselLayout layout;
    layout.cardWidth = std::max(0.0, width - 48);
    const double cap = compact ? 150.0 : 178.0;
    // With neighbours, the card is small enough that the neighbour above shows its duration over the
    // picture of the card in front of it, and the neighbour below shows its own inside the track:
    // (1/2 + rise)·h + reachAbove(h) + reachBelow(w, h) ≤ height / 2, solved for h.
    const double s = neighbourScale();
    const double fixed = s * captionInset * (1 + std::cos(fullTilt)) -
                         s * std::max(0.0, layout.cardWidth / 2 - captionInset) * std::sin(fullTilt);
    const double fitting = (height / 2 + fixed) / (0.5 + artworkRise + s / 2 * (1 + std::cos(fullTilt)));
    layout.cardHeight = std::max(0.0, std::min({0.72 * height, cap, count >= 2 ? fitting : cap}));
    // Neighbouring slots stand apart by the picture's top above the middle card's centre and the
    // neighbour's duration below its own.
    layout.spacing = std::max(1.0, (0.5 + artworkRise) * layout.cardHeight + reachAbove(layout.cardHeight));
    if (count < 3) {
        layout.slotsAbove = layout.slotsBelow = count == 2 ? 1 : 0;
        return layout;
    }
    // As many slots as keep the lowest card's duration inside the track.
    const double span = std::max(0.0, height - 2 * reachBelow(layout.cardWidth, layout.cardHeight));
    const int visibleSlots = static_cast<int>(std::floor(span / layout.spacing + 1e-9)) + 1;
    const int shown = std::min(visibleSlots, count);
    layout.slotsAbove = shown / 2;
    layout.slotsBelow = (shown - 1) / 2;
    layout.centerOffset = (layout.slotsAbove - layout.slotsBelow) * layout.spacing * 0.5;
    return layout;
}

namespace DeviceCarouselTrack {

double wrappedOffset(double position, int index, int count) {
    const double raw = index - position;
    if (count < 3) return raw;
    const double half = count / 2;  // integer division first
    return raw - std::floor((half + 0.5 + raw) / count) * count;
}

std::optional<DeviceCarouselPlacement> placement(const DeviceCarouselLayout& layout, double position, int index,
                                                 int count) {
    const double d = wrappedOffset(position, index, count);
    const double m = 2 * std::min(layout.slotsAbove + d, layout.slotsBelow - d) + 1;
    if (m <= 0) return std::nullopt;
    DeviceCarouselPlacement card;
    card.offset = d;
    card.visibility = std::min(m, 1.0);
    card.scale = 0.55 + 0.45 * std::exp(-0.31 * std::abs(d));
    const int side = d < 0 ? layout.slotsAbove : layout.slotsBelow;
    card.tilt = -0.29 * std::clamp(d / std::max(side, 1), -1.0, 1.0);
    const double swing = std::abs(d) < 1 ? 14 * std::sin(std::numbers::pi * d) : 0;
    // cos(atan(0.49)): the curve starts one slot away from the middle.
    const double curve = layout.cardWidth * 0.28 * std::max(0.0, 0.897990301577517 - std::cos(std::atan(0.49 * d)));
    card.x = curve + swing;
    card.y = d * layout.spacing + layout.centerOffset;
    card.opacity = (1 - 0.18 * std::min(std::abs(d), 2.0)) * card.visibility;
    card.z = -std::abs(d);
    return card;
}

bool cardContains(double x, double y, double width, double height) {
    if (x < 0 || y < 0 || x > width || y > height) return false;
    const double radius = std::min({MacCardStyles::cornerRadius(MacCardStyle::headphone), width / 2, height / 2});
    const double dx = std::max({radius - x, x - (width - radius), 0.0});
    const double dy = std::max({radius - y, y - (height - radius), 0.0});
    return dx * dx + dy * dy <= radius * radius;
}

}  // namespace DeviceCarouselTrack

}  // namespace hushtally
