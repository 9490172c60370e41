#pragma once

#include "base/Base64.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QSizeF>

// Pictures from the shared container (archive artworks, stickers, backgrounds), decoded for the size
// they are drawn at. Another program wrote them, so their bytes are not trusted: only PNG is read,
// and what a file declares bounds the work before any pixel is decoded.
namespace hushtally::WidgetImage {

// How a picture meets its frame: whole inside it, or covering it with the overhang cut off.
enum class Fit {
    inside,
    cover,
};

// A PNG that declares more pixels than this is not decoded: decoding time follows the declared size,
// however short the file. Four times the largest picture the application writes (artworks of at most
// 1600 × 1600, backgrounds at three times the extra large widget).
inline constexpr qint64 pixelLimit = 4096LL * 4096;
// Frames are taken at most this many pixels a side.
inline constexpr int largestSide = 4096;
// A covering picture of an odd shape overhangs its frame: beyond this many times the frame's pixels
// it is refused rather than held.
inline constexpr qint64 coverOverhangLimit = 4;

// The picture scaled down, keeping its aspect ratio, to fit inside or to cover `drawnPixels`, and
// never up (the view scales a small picture itself). Null for an empty frame, bytes that are not a
// PNG, a PNG over the limits, or one that fails to decode.
[[nodiscard]] QImage decode(QByteArrayView png, QSize drawnPixels, Fit fit);
[[nodiscard]] QImage decode(const Bytes& png, QSize drawnPixels, Fit fit);

// The size `decode` gives a picture of `declared` pixels for the frame; empty when it refuses.
QSize decodedSize(QSize declared, QSize drawnPixels, Fit fit);

// The pixels a frame of `points` covers on a screen of this device pixel ratio, rounded up (a
// picture a pixel short would be scaled up by the view). A ratio outside 1 to 4 counts as the nearer
// end: below 1 no picture is worth fewer pixels than points, above 4 no screen exists.
QSize pixelsOf(QSizeF points, double devicePixelRatio);

}  // namespace hushtally::WidgetImage
