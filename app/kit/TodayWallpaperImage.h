#pragma once

#include "base/Cancellation.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstddef>
#include <expected>
#include <optional>

// The two image steps of a photo import: decoding the picked file into an upright picture of bounded
// size, and re-encoding a part of it as the stored JPEG. Both run on a worker and throw
// CancellationError when asked to stop.
namespace hushtally::TodayWallpaperImage {

enum class Failure { unreadableImage, invalidCrop, encodingFailed };

// The stored photo's longer side at most.
inline constexpr double maximumPixelSize = 2560;
// The decoded picture's longer side at most; smaller pictures are never enlarged.
inline constexpr int decodedPixelSize = 4096;
inline constexpr int jpegQuality = 92;

// Upright (the file's orientation applied), within Qt's decoding memory limit.
[[nodiscard]] std::expected<QImage, Failure> decode(const QByteArray& bytes, int maximumSide = decodedPixelSize,
                                                    const CancellationPredicate& cancelled = Cancellation::never());
// The crop (in image pixels) as an sRGB JPEG without transparency (flattened onto black), its longer
// side at most `maximumPixelSize`.
[[nodiscard]] std::expected<QByteArray, Failure> jpegData(const QImage& image, const QRectF& crop,
                                                          const CancellationPredicate& cancelled = Cancellation::never());
// The crop scaled down to fit the limit, halves rounded away from zero, at least 1 × 1; an empty
// crop gives 0 × 0.
QSize outputSize(const QRectF& crop, double maximumPixelSize);

// The side of the squares whose means a JPEG gives at a fraction of a full decode's cost (read from
// each block's first coefficient alone).
inline constexpr int jpegMeanBlock = 8;
// The size `decode` gives for a JPEG that is stored upright and within the limit; none for any other
// file.
std::optional<QSize> plainJPEGSize(const QByteArray& bytes);
// The means of the jpegMeanBlock × jpegMeanBlock squares of such a JPEG of `size`, square (i, j)
// starting at pixel (i × 8, j × 8); the pixels past the last whole square are left out. None when the
// decoder cannot give them.
std::optional<QImage> jpegBlockMeans(const QByteArray& bytes, QSize size, const CancellationPredicate& cancelled = Cancellation::never());

// The longest picture file a user may pick for a page: it is read whole before it is decoded, and a
// photo that decodes within Qt's memory limit is far shorter.
inline constexpr std::size_t largestPickedFile = std::size_t{512} << 20;
// The longest stored photo (and layer kept beside it): the program writes a JPEG of at most
// `maximumPixelSize` a side, a few megabytes, and even pure noise of that size stays under a third of
// this.
inline constexpr std::size_t largestStoredFile = std::size_t{64} << 20;

// A picture file's bytes; none when it cannot be read or is longer than `largest` (the read is whole).
std::optional<QByteArray> fileBytes(const QString& path, std::size_t largest);

// Encodes a finished picture in memory; empty when the encoder fails.
QByteArray encodedJPEG(const QImage& image, int quality);

}  // namespace hushtally::TodayWallpaperImage
