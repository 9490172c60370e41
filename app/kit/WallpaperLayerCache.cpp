/*
 * Renders a photo's base and scrolled layers, reusing JPEG files kept beside the photo. Given a
 * WallpaperSource, render looks for stored layers first and decodes the photo when a wanted one is
 * lacking; given raw bytes, it starts by decoding. Both ways then meet in finish, which blurs what
 * is missing and encodes the new blurred layers. Nothing reaches the disk until the result is
 * passed to store. The crop calculation at the end is independent of all this.
 */
#include "kit/WallpaperLayerCache.h"

#include "kit/TodayWallpaperImage.h"
#include "kit/WallpaperBlur.h"
#include "platform/Files.h"

#include <QBuffer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <sys/stat.h>

#include <algorithm>
#include <bit>

namespace hushtally {

namespace {

// Seconds between the Unix epoch and 2001-01-01 00:00 UTC.
constexpr double referenceDateOffset = 978307200;

QString layerName(WallpaperSource::Layer layer) {
    return layer == WallpaperSource::Layer::base ? QStringLiteral("base") : QStringLiteral("scrolled");
}

// Sigma follows the picture's own size, so a strength looks alike at 1920 and at 2560 pixels. A
// null result becomes nullopt, while cancellation passes through as an exception up to
// unlessCancelled.
std::optional<QImage> blurredLayer(const QImage& picture, int strength, const CancellationPredicate& cancelled) {
    QImage result = WallpaperBlur::blurred(picture, WallpaperBlur::sigma(picture.size(), strength), cancelled);
    if (result.isNull()) return std::nullopt;
    return result;
}

std::optional<QByteArray> jpeg(const QImage& image, const CancellationPredicate& cancelled) {
    if (cancelled()) return std::nullopt;
    QByteArray bytes = TodayWallpaperImage::encodedJPEG(image, WallpaperRenderer::jpegQuality);
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

// Steps shared by both renders once the picture is decoded: the base when none is at hand, the
// scrolled layer when wanted and not cached, and the JPEGs of what was made here.
std::optional<WallpaperRenderResult> finish(const QImage& picture, int strength, bool followsScroll, std::optional<QImage> base,
                                            std::optional<QImage> cachedScrolled, const CancellationPredicate& cancelled) {
    if (cancelled()) return std::nullopt;
    bool baseIsNew = false;
    if (!base) {
        if (strength != 0) {
            base = blurredLayer(picture, strength, cancelled);
            if (!base) return std::nullopt;
        } else {
            base = picture;
        }
        baseIsNew = true;
    }
    std::optional<QImage> scrolled;
    bool scrolledIsNew = false;
    if (followsScroll) {
        scrolled = cachedScrolled;
        if (!scrolled) {
            // Made from the picture and not from the base, so the two blurs don't add up. Strength
            // 40 gives 100 here, a sigma of 54 pixels for 1920 × 1080. A failure just leaves this
            // layer out, whereas a failed base ends the render.
            scrolled = blurredLayer(picture, strength + 60, cancelled);
            scrolledIsNew = scrolled.has_value();
        }
    }
    if (cancelled()) return std::nullopt;
    WallpaperRenderResult result{{*base, scrolled}, std::nullopt, std::nullopt};
    // At strength 0 the base is the picture itself and renderFromSource looks for no stored base,
    // so no JPEG is made of it.
    if (strength >= 1 && baseIsNew) result.baseJPEG = jpeg(*base, cancelled);
    if (scrolledIsNew) result.scrolledJPEG = jpeg(*scrolled, cancelled);
    return result;
}

int thumbnailSize(int strength) {
    return strength < 1 ? WallpaperRenderer::maximumPixelSize : WallpaperRenderer::blurredPixelSize;
}

}  // namespace

std::optional<WallpaperSource> WallpaperSource::at(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
    const double seconds = static_cast<double>(status.st_mtim.tv_sec) - referenceDateOffset +
                           static_cast<double>(status.st_mtim.tv_nsec) / 1e9;
    // The bits of the double, not its value, let the header print the time as an integer and
    // compare it without decimal rounding.
    return WallpaperSource{path, static_cast<std::uint64_t>(status.st_ino), static_cast<std::uint64_t>(status.st_size),
                           std::bit_cast<std::uint64_t>(seconds)};
}

// The strength is not in the name: each layer has one file, overwritten by the next strength
// stored. today.jpg and today.png in one folder share it too, and the header tells them apart.
QString WallpaperSource::cachePath(Layer layer) const {
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".wallpaper-") + layerName(layer));
}

// The closing newline keeps the prefix comparison in cachedLayer exact: without it, the header for
// parameter 6 would also match a file written for 60.
QByteArray WallpaperSource::header(std::int64_t parameter) const {
    return "1:" + QByteArray::number(identifier) + ':' + QByteArray::number(length) + ':' + QByteArray::number(modification) +
           ':' + QByteArray::number(parameter) + '\n';
}

namespace WallpaperRenderer {

std::optional<QImage> completeJPEG(const QByteArray& bytes) {
    if (bytes.size() < 4 || !bytes.startsWith("\xff\xd8") || !bytes.endsWith("\xff\xd9")) return std::nullopt;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    // UnknownError is also what QImageReader reports when nothing went wrong; any other value is a
    // complaint, even if an image came back.
    if (image.isNull() || reader.error() != QImageReader::UnknownError) return std::nullopt;
    return image;
}

std::optional<QImage> cachedLayer(WallpaperSource::Layer layer, std::int64_t parameter, const WallpaperSource& source) {
    const QByteArray header = source.header(parameter);
    const auto bytes = TodayWallpaperImage::fileBytes(source.cachePath(layer), TodayWallpaperImage::largestStoredFile);
    // Another strength or a changed photo fails this test and counts as a plain miss. The header
    // is raw text before the JPEG and must come off before decoding.
    if (!bytes || !bytes->startsWith(header)) return std::nullopt;
    return completeJPEG(bytes->mid(header.size()));
}

namespace {

std::optional<WallpaperRenderResult> renderFromSource(const WallpaperSource& source, int strength, bool followsScroll,
                                                      std::optional<QImage> base, const CancellationPredicate& cancelled) {
    if (cancelled()) return std::nullopt;
    if (!base && strength >= 1) base = cachedLayer(WallpaperSource::Layer::base, strength, source);
    const std::optional<QImage> cachedScrolled =
        followsScroll ? cachedLayer(WallpaperSource::Layer::scrolled, std::int64_t{strength} + 60, source) : std::nullopt;
    if (cancelled()) return std::nullopt;
    // With every wanted layer at hand the photo is not even read, and the empty JPEGs make a later
    // store write nothing.
    if (base && (!followsScroll || cachedScrolled)) return WallpaperRenderResult{{*base, cachedScrolled}, std::nullopt, std::nullopt};

    const auto bytes = TodayWallpaperImage::fileBytes(source.path, TodayWallpaperImage::largestStoredFile);
    if (!bytes) return std::nullopt;
    const auto picture = TodayWallpaperImage::decode(*bytes, thumbnailSize(strength), cancelled);
    if (!picture) return std::nullopt;
    return finish(*picture, strength, followsScroll, std::move(base), cachedScrolled, cancelled);
}

std::optional<WallpaperRenderResult> renderFromData(const QByteArray& data, int strength, bool followsScroll,
                                                    const CancellationPredicate& cancelled) {
    const auto picture = TodayWallpaperImage::decode(data, thumbnailSize(strength), cancelled);
    if (!picture) return std::nullopt;
    return finish(*picture, strength, followsScroll, std::nullopt, std::nullopt, cancelled);
}

// A cancelled render ends without a result; the decoder and the blur stop by throwing.
template <class Work>
std::optional<WallpaperRenderResult> unlessCancelled(const Work& work) {
    // Cancellation comes in two forms, an empty result from the checks between steps and an
    // exception from within them; callers see only the first.
    try {
        return work();
    } catch (const CancellationError&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<WallpaperRenderResult> render(const WallpaperSource& source, int strength, bool followsScroll, std::optional<QImage> base,
                                            const CancellationPredicate& cancelled) {
    return unlessCancelled([&] { return renderFromSource(source, strength, followsScroll, std::move(base), cancelled); });
}

std::optional<WallpaperRenderResult> render(const QByteArray& data, int strength, bool followsScroll, const CancellationPredicate& cancelled) {
    return unlessCancelled([&] { return renderFromData(data, strength, followsScroll, cancelled); });
}

// `strength` must be the one given to render, since the result doesn't carry it: 40 files the
// layers under 40 and 100, where the next render looks. The header holds the identity in `source`,
// so a photo replaced since then does not match these layers.
void store(const WallpaperRenderResult& result, const WallpaperSource& source, int strength) {
    // There is no per-file backup exclusion here; backup tools that honour one skip the caches
    // folder, and these files can always be made again from the photo.
    const auto write = [&source](WallpaperSource::Layer layer, std::int64_t parameter, const QByteArray& jpeg) {
        (void)Files::writeAtomically(source.cachePath(layer), source.header(parameter) + jpeg);
    };
    if (result.baseJPEG) write(WallpaperSource::Layer::base, strength, *result.baseJPEG);
    if (result.scrolledJPEG) write(WallpaperSource::Layer::scrolled, std::int64_t{strength} + 60, *result.scrolledJPEG);
}

}  // namespace WallpaperRenderer

namespace TodayWallpaperCrop {

QRectF rect(QSizeF imageSize, QSizeF viewportSize, double scale, QPointF offset) {
    // Negated comparisons also reject NaN, which `<= 0` would let through.
    if (!(imageSize.width() > 0) || !(imageSize.height() > 0) || !(viewportSize.width() > 0) || !(viewportSize.height() > 0) ||
        !(scale > 0)) {
        return {};
    }
    // A 1000 × 1000 viewport at scale 0.5 spans 2000 × 2000 pixels of a 4000 × 3000 image. Offset
    // (1200, 2500) becomes (2400, 5000) and is held to (2000, 1000), the last position inside the
    // image. Along a side where the image is shorter than the viewport, all of it shows, from 0.
    const double width = std::min(viewportSize.width() / scale, imageSize.width());
    const double height = std::min(viewportSize.height() / scale, imageSize.height());
    const double x = std::min(std::max(offset.x() / scale, 0.0), imageSize.width() - width);
    const double y = std::min(std::max(offset.y() / scale, 0.0), imageSize.height() - height);
    return {x, y, width, height};
}

}  // namespace TodayWallpaperCrop
}  // namespace hushtally
