/*
 * Finds the smallest rectangle holding the pixels with some alpha in one pass over an ARGB32 copy,
 * then cuts that rectangle out of the picture as it was given, not out of the copy.
 */
#include "artwork/HeadphoneArtworkBounds.h"

#include <algorithm>

namespace hushtally::HeadphoneArtworkBounds {

std::optional<QImage> trimmed(const QImage& picture) {
    if (picture.isNull() || !picture.hasAlphaChannel()) return std::nullopt;
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    if (pixels.isNull()) return std::nullopt;
    bool anyTranslucent = false;
    // The bounds start inverted: the first visible pixel sets all four, and maxX stays -1 when
    // there is none.
    int minX = pixels.width();
    int minY = pixels.height();
    int maxX = -1;
    int maxY = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            anyTranslucent = anyTranslucent || alpha < 255;
            if (alpha == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (!anyTranslucent) return std::nullopt;
    if (maxX < 0) return picture;
    // Both corners belong to the rectangle: columns 2 to 5 make it 4 wide.
    const QRect visible(QPoint(minX, minY), QPoint(maxX, maxY));
    if (visible == picture.rect()) return picture;
    const QImage cropped = picture.copy(visible);
    return cropped.isNull() ? picture : cropped;
}

}  // namespace hushtally::HeadphoneArtworkBounds
