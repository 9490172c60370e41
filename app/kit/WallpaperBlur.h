#pragma once

#include "base/Cancellation.h"

#include <QImage>
#include <QSize>

// The wallpaper's Gaussian blur. Edge pixels count as repeated without end, so a blurred photo keeps
// the brightness of its borders. A large sigma is applied to a copy reduced by box means and
// enlarged again smoothly, the blur in between made smaller by what those two steps spread: the
// result stays within a level or two of the exact Gaussian, and a strong blur of a whole photo costs
// tens of milliseconds instead of seconds.
namespace hushtally::WallpaperBlur {

// The standard deviation in pixels for a blur strength (0…100): 5 % of the shorter side at 100.
double sigma(QSize imageSize, double strength);

// The image blurred with `sigma` pixels, same size, opaque (RGB32). Sigma ≤ 0 (or NaN) gives the
// image unchanged. Throws CancellationError when asked to stop.
QImage blurred(const QImage& image, double sigma, const CancellationPredicate& cancelled = Cancellation::never());

// The least sigma, in blocks, for a blur of a picture known only by the means of its square blocks:
// the blocks no longer show in the result, which stays within a few levels of the exact blur.
inline constexpr double leastSigmaInBlocks = 4;

// The picture of `size` blurred with `sigma` pixels (same size, opaque), made from the means of its
// block × block squares, square (i, j) starting at pixel (i × block, j × block); the pixels past the
// last whole square count as that square, repeated like the edge pixels. Null when `means` does not
// fit in `size` or sigma is not positive. Throws CancellationError when asked to stop.
QImage blurredFromMeans(const QImage& means, int block, QSize size, double sigma,
                        const CancellationPredicate& cancelled = Cancellation::never());

}  // namespace hushtally::WallpaperBlur
