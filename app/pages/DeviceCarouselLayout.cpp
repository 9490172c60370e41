#include "pages/DeviceCarouselLayout.h"

#include "kit/CardSurface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hushtally {

DeviceCarouselLayout DeviceCarouselLayout::make(double width, double height, int count, bool compact) {
    DeviceCarouselLayout layout;
    layout.cardWidth = std::max(0.0, width - 48);
    layout.cardHeight = std::min(0.72 * height, compact ? 150.0 : 178.0);
    const double cap = compact ? 104 : 124;
    const double divisor = count <= 2 ? 1 : 2;
    layout.spacing = std::min(cap, std::max(0.72 * cap, (height - 0.8 * layout.cardHeight) / divisor));
    const int visibleSlots = static_cast<int>(std::floor(std::max(0.0, height - 0.6 * layout.cardHeight) / layout.spacing)) + 1;
    if (count < 3) {
        layout.slotsAbove = layout.slotsBelow = count == 2 ? 1 : 0;
        return layout;
    }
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
