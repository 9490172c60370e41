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

}  // namespace hushtally::WallpaperBlur
