#pragma once

#include "base/Cancellation.h"
#include "kit/MacWallpaperRequest.h"

#include <QImage>

#include <optional>

namespace hushtally {

namespace MacWallpaperImage {

// The two finished pictures of a photo wallpaper: the base, and the more strongly blurred copy that
// fades in while the page scrolls.
struct Layers {
    QImage base;
    std::optional<QImage> scrolled;
};

// Reads the stored photo and blurs it as the request asks. None when the photo is missing or cannot
// be decoded; a blur that fails leaves the sharp photo as the base and no scrolled layer. When both
// layers are blurred by at least four of a JPEG's 8-pixel blocks, the photo is not decoded whole:
// the blocks' means are all the blur needs. Runs on a worker; throws CancellationError when asked
// to stop.
std::optional<Layers> load(const MacWallpaperRequest& request, const CancellationPredicate& cancelled = Cancellation::never());

}  // namespace MacWallpaperImage

namespace MacPhotoWallpaperRules {
// How far the scrolled layer shows: fully once the content moved up by 70 % of the visible height.
// 0…1; NaN gives 0.
double scrollProgress(double offset, double viewportHeight);
// The scrolled layer is left out when motion or transparency is reduced; the dimming scrim too when
// transparency is.
inline bool showsScrolledLayer(bool reduceMotion, bool reduceTransparency) { return !reduceMotion && !reduceTransparency; }
inline double scrimOpacity(bool reduceTransparency) { return reduceTransparency ? 0 : 0.14; }
}  // namespace MacPhotoWallpaperRules

}  // namespace hushtally
