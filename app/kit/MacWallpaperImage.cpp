#include "kit/MacWallpaperImage.h"

#include "kit/TodayWallpaperImage.h"
#include "kit/WallpaperBlur.h"

#include <algorithm>
#include <cmath>

namespace hushtally {

namespace MacWallpaperImage {

std::optional<Layers> load(const MacWallpaperRequest& request, const CancellationPredicate& cancelled) {
    const auto bytes = TodayWallpaperImage::fileBytes(request.path);
    if (!bytes) return std::nullopt;
    auto decoded = TodayWallpaperImage::decode(*bytes, TodayWallpaperImage::decodedPixelSize, cancelled);
    if (!decoded) return std::nullopt;
    const QImage image = std::move(*decoded);
    if (request.strength == 0 && !request.followsScroll) return Layers{image, std::nullopt};

    Layers layers{image, std::nullopt};
    if (request.strength > 0) layers.base = WallpaperBlur::blurred(image, WallpaperBlur::sigma(image.size(), request.strength), cancelled);
    throwIfCancelled(cancelled);
    if (request.followsScroll) {
        layers.scrolled = WallpaperBlur::blurred(image, WallpaperBlur::sigma(image.size(), request.strength + 60), cancelled);
    }
    return layers;
}

}  // namespace MacWallpaperImage

namespace MacPhotoWallpaperRules {

double scrollProgress(double offset, double viewportHeight) {
    const double distance = 0.7 * viewportHeight;
    const double progress = distance >= 1 ? offset / distance : offset;
    if (std::isnan(progress)) return 0;
    return std::clamp(progress, 0.0, 1.0);
}

}  // namespace MacPhotoWallpaperRules

}  // namespace hushtally
