#pragma once

#include "base/Cancellation.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <optional>

// A second pipeline for a photo wallpaper's blurred layers that keeps each rendered layer in a file
// beside the photo, so it need not be blurred again while the photo is unchanged. The pages do not
// use it: they blur in memory each time (MacWallpaperImage), so no such file is written in normal use.
namespace hushtally {

// The identity of a photo file on disk: another file number, size or modification time never matches
// an older cache file.
struct WallpaperSource {
    QString path;
    std::uint64_t identifier = 0;    // inode
    std::uint64_t length = 0;        // bytes
    std::uint64_t modification = 0;  // bit pattern of the modification time as a double, seconds since 2001

    enum class Layer { base, scrolled };

    // None when the file's attributes cannot be read.
    static std::optional<WallpaperSource> at(const QString& path);
    // "today.jpg" → "today.wallpaper-base" in the same folder.
    QString cachePath(Layer layer) const;
    // "1:<identifier>:<length>:<modification>:<parameter>\n"
    QByteArray header(std::int64_t parameter) const;

    friend bool operator==(const WallpaperSource&, const WallpaperSource&) = default;
};

struct WallpaperFrames {
    QImage base;
    std::optional<QImage> scrolled;
};

// The frames, and the JPEGs of the layers that were newly rendered and should be kept.
struct WallpaperRenderResult {
    WallpaperFrames frames;
    std::optional<QByteArray> baseJPEG;
    std::optional<QByteArray> scrolledJPEG;
};

namespace WallpaperRenderer {

inline constexpr int maximumPixelSize = 2560;
// Blurred layers come from a smaller picture: the blur hides the detail anyway.
inline constexpr int blurredPixelSize = 1920;
inline constexpr int jpegQuality = 95;

// Cached layers where they match, the rest rendered from the photo. None when the photo cannot be
// decoded, a wanted base cannot be blurred, or the work was cancelled.
std::optional<WallpaperRenderResult> render(const WallpaperSource& source, int strength, bool followsScroll,
                                            std::optional<QImage> base = std::nullopt,
                                            const CancellationPredicate& cancelled = Cancellation::never());
// The same from image file bytes, without any cache.
std::optional<WallpaperRenderResult> render(const QByteArray& data, int strength, bool followsScroll,
                                            const CancellationPredicate& cancelled = Cancellation::never());
// Writes the result's new layers beside the photo; failures are ignored: the cache is only a cache.
void store(const WallpaperRenderResult& result, const WallpaperSource& source, int strength);
// The layer kept for this parameter and this very photo, when its file is whole.
std::optional<QImage> cachedLayer(WallpaperSource::Layer layer, std::int64_t parameter, const WallpaperSource& source);
// A JPEG that ends with its end marker and decodes without complaint: Qt fills a cut-off JPEG with
// grey and calls it a success, so that alone proves nothing.
std::optional<QImage> completeJPEG(const QByteArray& bytes);

}  // namespace WallpaperRenderer

namespace TodayWallpaperCrop {
// The part of an image, in image pixels, that a viewport shows when the image is drawn at `scale` and
// shifted by `offset`. Zero when any size or the scale is not positive.
QRectF rect(QSizeF imageSize, QSizeF viewportSize, double scale, QPointF offset);
}  // namespace TodayWallpaperCrop

}  // namespace hushtally
