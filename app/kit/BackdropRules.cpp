/*
 * Answers the questions QML asks about page backdrops from plain values: column geometry, scroll
 * and scrim rules passed on to MacPhotoWallpaperRules, the glow colour and whether the aura moves.
 * The class stores nothing, so callers hand in each changing input.
 */
#include "kit/BackdropRules.h"

#include "kit/MacTheme.h"
#include "kit/MacWallpaperImage.h"
#include "models/AuraTone.h"

#include <QWindow>

#include <algorithm>

namespace hushtally {

namespace MacPageLayout {

// At 1000 this gives 946, at 1400 the maximum 1220, and at 40 the negative -14 becomes 0.
double columnWidth(double availableWidth) { return std::max(0.0, std::min(maximumColumnWidth, availableWidth - 2 * sidePadding)); }

// At 1400 the centred column starts at 90; at 1000 it starts at the padding, 27.
double columnX(double availableWidth) { return std::max(sidePadding, (availableWidth - columnWidth(availableWidth)) / 2); }

}  // namespace MacPageLayout

qreal BackdropRules::scrollProgress(qreal offset, qreal viewportHeight) const {
    return MacPhotoWallpaperRules::scrollProgress(offset, viewportHeight);
}

bool BackdropRules::showsScrolledLayer(bool reduceMotion, bool reduceTransparency) const {
    return MacPhotoWallpaperRules::showsScrolledLayer(reduceMotion, reduceTransparency);
}

qreal BackdropRules::scrimOpacity(bool reduceTransparency) const { return MacPhotoWallpaperRules::scrimOpacity(reduceTransparency); }

QColor BackdropRules::glowColor(int tone) const {
    // A tone out of range takes the nearest case instead of indexing past the array.
    const auto index = static_cast<std::size_t>(std::clamp(tone, 0, static_cast<int>(AuraTones::allCases.size()) - 1));
    QColor colour = MacTheme::color(AuraTones::color(AuraTones::allCases[index]));
    colour.setAlphaF(0.4f);
    return colour;
}

bool BackdropRules::auraAnimates(bool animates, bool reduceMotion, bool drawnInSoftware, int windowVisibility,
                                 bool applicationActive) const {
    const bool seen = windowVisibility != QWindow::Hidden && windowVisibility != QWindow::Minimized;
    return animates && !reduceMotion && !drawnInSoftware && seen && applicationActive;
}

}  // namespace hushtally
