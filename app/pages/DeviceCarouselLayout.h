#pragma once

#include <optional>

namespace hushtally {

// The carousel's geometry for the size it is given: card size, the distance between neighbouring
// slots, and how many slots show above and below the middle card. Computed again on every layout.
// Every card shown keeps its duration in view: the neighbour above stands clear of the picture that
// rises from the card in front of it, and the outermost cards' durations stay inside the area.
struct DeviceCarouselLayout {
    double cardWidth = 0;
    double cardHeight = 0;
    double spacing = 0;  // between the centres of neighbouring slots
    // Shifts the whole stack so that an uneven count of slots above and below stays centred.
    double centerOffset = 0;
    int slotsAbove = 0;
    int slotsBelow = 0;

    // `count` headphones in a width × height area; `compact` selects the narrow layout's smaller caps.
    static DeviceCarouselLayout make(double width, double height, int count, bool compact);

    friend bool operator==(const DeviceCarouselLayout&, const DeviceCarouselLayout&) = default;
};

// Where one card stands for a fractional track position: the track interpolates the position alone,
// so every frame places every card again and cards glide along one curve.
struct DeviceCarouselPlacement {
    double offset = 0;      // wrapped distance from the middle in slots; negative above
    double visibility = 0;  // 1 inside the window of slots, fading out at its edges
    double scale = 1;
    double tilt = 0;        // radians, clockwise
    double x = 0;
    double y = 0;
    double opacity = 1;
    double z = 0;

    // A faint card at the edge is drawn but takes no click and is hidden from accessibility.
    bool interactive() const { return visibility >= 0.5; }

    friend bool operator==(const DeviceCarouselPlacement&, const DeviceCarouselPlacement&) = default;
};

namespace DeviceCarouselTrack {

// The distance from a track position to a headphone index; with three or more headphones the list
// wraps round, so the nearest equivalent of the index counts (an even count keeps its extra place
// above, where the layout has its extra slot).
double wrappedOffset(double position, int index, int count);

// The card of `index` at a track position; none outside the window of slots (nothing is built then).
std::optional<DeviceCarouselPlacement> placement(const DeviceCarouselLayout& layout, double position, int index,
                                                 int count);

// Whether a point in a card's own coordinates lies on the card's rounded rectangle: its hit area.
bool cardContains(double x, double y, double width, double height);

}  // namespace DeviceCarouselTrack

}  // namespace hushtally
