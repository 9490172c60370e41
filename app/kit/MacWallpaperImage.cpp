/*
 * A photo's file bytes become one or two pictures here, and a scroll offset becomes the share of
 * the second one to show. With a blur asked for, load first tries the cheaper way over JPEG block
 * means, then falls back to decoding the photo and blurring its pixels. The scrolled layer takes
 * the requested strength plus 60 and is blurred from the same source as the base, not from the
 * blurred base.
 */
#include "kit/MacWallpaperImage.h"

#include "kit/TodayWallpaperImage.h"
#include "kit/WallpaperBlur.h"

#include <algorithm>
#include <cmath>

namespace hushtally {

namespace MacWallpaperImage {

namespace {

// Both layers blurred by at least four blocks: made from the photo's block means, which the decoder
// gives without decoding the whole picture. None when the photo is not such a JPEG or the blur is too
// small for it.
std::optional<Layers> blurredFromBlockMeans(const QByteArray& bytes, const MacWallpaperRequest& request, const CancellationPredicate& cancelled) {
    constexpr int block = TodayWallpaperImage::jpegMeanBlock;
    const auto size = TodayWallpaperImage::plainJPEGSize(bytes);
    if (!size || WallpaperBlur::sigma(*size, request.strength) < WallpaperBlur::leastSigmaInBlocks * block) return std::nullopt;
    const auto means = TodayWallpaperImage::jpegBlockMeans(bytes, *size, cancelled);
    if (!means) return std::nullopt;
    Layers layers{WallpaperBlur::blurredFromMeans(*means, block, *size, WallpaperBlur::sigma(*size, request.strength), cancelled), std::nullopt};
    // Stops before the second blur is started if the request was dropped during the first.
    throwIfCancelled(cancelled);
    if (request.followsScroll) {
        layers.scrolled = WallpaperBlur::blurredFromMeans(*means, block, *size, WallpaperBlur::sigma(*size, request.strength + 60), cancelled);
    }
    return layers;
}

}  // namespace

std::optional<Layers> load(const MacWallpaperRequest& request, const CancellationPredicate& cancelled) {
    const auto bytes = TodayWallpaperImage::fileBytes(request.path, TodayWallpaperImage::largestStoredFile);
    if (!bytes) return std::nullopt;
    if (request.strength > 0) {
        // No layers here means only that the shortcut does not apply, so the full decode below
        // still gets its turn.
        if (auto layers = blurredFromBlockMeans(*bytes, request, cancelled)) return layers;
    }
    auto decoded = TodayWallpaperImage::decode(*bytes, TodayWallpaperImage::decodedPixelSize, cancelled);
    if (!decoded) return std::nullopt;
    const QImage image = std::move(*decoded);
    if (request.strength == 0 && !request.followsScroll) return Layers{image, std::nullopt};

    Layers layers{image, std::nullopt};
    // At strength 0 with followsScroll the base stays sharp and the scrolled layer is blurred at
    // strength 60.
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
    // A view 600 high gives a distance of 420, so an offset of 210 yields 0.5. Below 1 the offset
    // is taken undivided, which keeps a view without height from dividing by zero.
    const double progress = distance >= 1 ? offset / distance : offset;
    if (std::isnan(progress)) return 0;
    return std::clamp(progress, 0.0, 1.0);
}

}  // namespace MacPhotoWallpaperRules

}  // namespace hushtally
