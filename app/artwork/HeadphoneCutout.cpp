/*
 * Turns a photo into a headphone picture on a transparent ground, together with its PNG bytes. A
 * source is decoded upright, a segmenter gives a mask for it, and blending puts that mask into the
 * alpha channel, cropped to the part the mask covers; encoding comes last. Each step hands its
 * failure on as a value, so the first one to fail decides the result. The functions share no state
 * beyond their arguments. Downloaded pictures take the same path, but without the encoding, and
 * fall back to the picture they came with.
 */
#include "artwork/HeadphoneCutout.h"

#include "artwork/ArtworkImageDecoder.h"
#include "artwork/HeadphoneArtworkBounds.h"
#include "platform/Files.h"

#include <QBuffer>
#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace hushtally::HeadphoneCutout {
namespace {

// Mask bytes below this are weak enough to be a hole, and a hole must hold one below `clearlyOff`.
constexpr int opaqueEnough = 250;
constexpr int clearlyOff = 128;

std::expected<QImage, CutoutFailure> decoded(const QByteArray& bytes) {
    auto picture = ArtworkImageDecoder::decode(bytes, ArtworkImageDecoder::photoSide);
    if (!picture) return std::unexpected(CutoutFailure::invalidPhoto);
    return std::move(*picture);
}

std::expected<QImage, CutoutFailure> decodedFile(const QString& path) {
    // No file larger than the largest decodable picture holds one we would decode.
    const auto bytes = Files::readWholeFile<QByteArray>(path, static_cast<std::size_t>(ArtworkImageDecoder::maxDecodedBytes));
    // A failed read gives the same failure as bytes that hold no picture, so callers cannot tell
    // the two apart.
    if (!bytes) return std::unexpected(CutoutFailure::invalidPhoto);
    return decoded(*bytes);
}

// Turned upright first, so the size limit applies to the picture as it is seen.
std::expected<QImage, CutoutFailure> decodedFrame(const Camera& camera) {
    if (camera.image.isNull()) return std::unexpected(CutoutFailure::invalidPhoto);
    QImage upright = oriented(camera.image, camera.orientation);
    if (std::max(upright.width(), upright.height()) > ArtworkImageDecoder::photoSide) {
        upright = upright.scaled(ArtworkImageDecoder::photoSide, ArtworkImageDecoder::photoSide, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
    }
    // One test covers turning and scaling, which both give a null picture when they fail. A null
    // picture measures 0 by 0, so it passes the size test above without being scaled.
    if (upright.isNull()) return std::unexpected(CutoutFailure::invalidPhoto);
    return upright;
}

QImage quarterTurned(const QImage& picture) { return picture.transformed(QTransform().rotate(90)); }

// Encodes before the picture is moved into the result, so both members show the same pixels. A
// null picture fails in `pngData` and comes out as `rendering`.
std::expected<DeviceCutout, CutoutFailure> encoded(QImage picture) {
    auto png = pngData(picture);
    if (!png) return std::unexpected(CutoutFailure::rendering);
    return DeviceCutout{std::move(picture), std::move(*png)};
}

// The cut-out picture, not yet encoded.
std::expected<QImage, CutoutFailure> cutImage(const Source& source, const ForegroundSegmenter& segmenter,
                                              std::stop_token stop) {
    if (stop.stop_requested()) return std::unexpected(CutoutFailure::cancelled);
    const auto picture = decode(source);
    if (!picture) return std::unexpected(picture.error());
    // The segmenter gets the same stop token and its failure is passed on unchanged. The check
    // after it catches a stop that came while it still delivered a mask.
    const auto mask = segmenter.mask(*picture, stop);
    if (!mask) return std::unexpected(mask.error());
    if (stop.stop_requested()) return std::unexpected(CutoutFailure::cancelled);
    auto blended = blend(*picture, *mask, true);
    if (!blended) return std::unexpected(blended.error());
    if (stop.stop_requested()) return std::unexpected(CutoutFailure::cancelled);
    return blended;
}

}  // namespace

// Cases 5 to 8 swap width and height. Cases 5 and 7 turn clockwise first and mirror afterwards,
// and the order matters: in a 4 by 3 picture the top left pixel goes to (2, 0) by the turn and
// back to (0, 0) by the mirroring of case 5, which makes that case a flip over the main diagonal.
// `rotate` relies on 6 being the clockwise quarter turn and 8 the other one.
QImage oriented(const QImage& picture, int orientation) {
    switch (orientation) {
        case 2: return picture.mirrored(true, false);
        case 3: return picture.mirrored(true, true);
        case 4: return picture.mirrored(false, true);
        case 5: return quarterTurned(picture).mirrored(true, false);
        case 6: return quarterTurned(picture);
        case 7: return quarterTurned(picture).mirrored(false, true);
        case 8: return picture.transformed(QTransform().rotate(270));
        default: return picture;
    }
}

std::expected<QImage, CutoutFailure> decode(const Source& source) {
    if (const auto* data = std::get_if<PhotoData>(&source)) return decoded(data->bytes);
    if (const auto* file = std::get_if<File>(&source)) return decodedFile(file->path);
    return decodedFrame(std::get<Camera>(source));
}

// Looks at each row from both ends and widens the box by what it finds. The minimums start beyond
// the mask and the maximums at -1, so a mask of zeros leaves `maxX` negative and gives the empty
// box.
QRect nonZeroBox(const QImage& mask) {
    int minX = mask.width();
    int minY = mask.height();
    int maxX = -1;
    int maxY = -1;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        const uchar* first = std::find_if(row, row + mask.width(), [](uchar value) { return value != 0; });
        if (first == row + mask.width()) continue;
        const auto last = std::find_if(std::make_reverse_iterator(row + mask.width()), std::make_reverse_iterator(row),
                                       [](uchar value) { return value != 0; });
        minX = std::min(minX, static_cast<int>(first - row));
        // The base of a reverse iterator lies one past the byte it stands for. With the last
        // non-zero byte at column 6 the base is at 7, hence the 1 taken off.
        maxX = std::max(maxX, static_cast<int>(last.base() - row) - 1);
        minY = std::min(minY, y);
        maxY = y;
    }
    if (maxX < 0) return {};
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

// Flood fill with a list of its own instead of recursion. Coordinates here count from the box's
// corner, and only `byteAt` adds the box's offset, so the box must lie inside the mask.
void fillHoles(QImage& mask, const QRect& box) {
    if (box.isEmpty()) return;
    const int width = box.width();
    const int height = box.height();
    // Widened before multiplying, so a large box cannot overflow an int. A box of 40 by 20 gives
    // 100: a region of 100 pixels is still filled, one of 101 is not.
    const std::int64_t limit = static_cast<std::int64_t>(width) * height / 8;
    const auto byteAt = [&](int x, int y) -> uchar& { return mask.scanLine(box.y() + y)[box.x() + x]; };
    std::vector<bool> gathered(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
    // Marks a pixel when it is queued, not when it is visited, so no pixel enters the list twice
    // even though up to eight neighbours reach it.
    const auto gather = [&](int x, int y) -> bool {
        const std::size_t index = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
        if (gathered[index] || byteAt(x, y) >= opaqueEnough) return false;
        gathered[index] = true;
        return true;
    };
    std::vector<QPoint> pending;
    std::vector<QPoint> region;
    for (int startY = 0; startY < height; ++startY) {
        for (int startX = 0; startX < width; ++startX) {
            if (!gather(startX, startY)) continue;
            region.clear();
            pending.assign(1, QPoint(startX, startY));
            bool touchesBorder = false;
            bool holdsClearlyOff = false;
            while (!pending.empty()) {
                const QPoint point = pending.back();
                pending.pop_back();
                region.push_back(point);
                // The border meant is that of the box, not of the picture. A region that reaches
                // it is open to the outside, like the background around the headphone. It is still
                // gathered to its end, so that none of its other pixels starts it again as a
                // smaller, seemingly enclosed region.
                touchesBorder = touchesBorder || point.x() == 0 || point.y() == 0 || point.x() == width - 1 ||
                                point.y() == height - 1;
                holdsClearlyOff = holdsClearlyOff || byteAt(point.x(), point.y()) < clearlyOff;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = point.x() + dx;
                        const int y = point.y() + dy;
                        if (x >= 0 && y >= 0 && x < width && y < height && gather(x, y)) pending.emplace_back(x, y);
                    }
                }
            }
            if (touchesBorder || !holdsClearlyOff || static_cast<std::int64_t>(region.size()) > limit) continue;
            // Written only once the whole region is known, since each of the three conditions can
            // fail at its last pixel.
            for (const QPoint& point : region) byteAt(point.x(), point.y()) = 255;
        }
    }
}

std::expected<QImage, CutoutFailure> blend(const QImage& photo, QImage mask, bool fillsHoles) {
    if (photo.isNull() || mask.isNull()) return std::unexpected(CutoutFailure::noForeground);
    // Stretched without regard to the aspect ratio, because each mask byte must match one photo
    // pixel. The conversion follows the scaling, so the box search and the hole filling get one
    // byte per pixel whatever format scaling returned.
    if (mask.size() != photo.size()) mask = mask.scaled(photo.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    mask = mask.convertToFormat(QImage::Format_Grayscale8);
    const QRect box = nonZeroBox(mask);
    if (box.isEmpty()) return std::unexpected(CutoutFailure::noForeground);
    if (fillsHoles) fillHoles(mask, box);
    // Straight alpha: the photo's colours stay as they were, the mask only sets how much shows.
    QImage blended = photo.copy(box).convertToFormat(QImage::Format_ARGB32);
    if (blended.isNull()) return std::unexpected(CutoutFailure::rendering);
    for (int y = 0; y < blended.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(blended.scanLine(y));
        // The blended picture starts at the box's corner while the mask still has the photo's full
        // size, hence the offset in both directions.
        const uchar* weights = mask.constScanLine(box.y() + y) + box.x();
        for (int x = 0; x < blended.width(); ++x) {
            // Multiplies the two alphas, so parts already transparent in the photo stay so. Adding
            // 127 rounds to the nearest value: 128 and 129 give 16512, which becomes 65, where
            // plain division would give 64.
            const int alpha = (qAlpha(row[x]) * weights[x] + 127) / 255;
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), alpha);
        }
    }
    return blended;
}

// Running out of memory, for instance in the vectors of `fillHoles`, is reported as `rendering`. A
// stop that arrives during the encoding is not seen, and the finished cut-out is returned.
std::expected<DeviceCutout, CutoutFailure> cutout(const Source& source, const ForegroundSegmenter& segmenter,
                                                  std::stop_token stop) {
    try {
        auto cut = cutImage(source, segmenter, std::move(stop));
        if (!cut) return std::unexpected(cut.error());
        return encoded(std::move(*cut));
    } catch (const std::bad_alloc&) {
        return std::unexpected(CutoutFailure::rendering);
    }
}

std::expected<DeviceCutout, CutoutFailure> rotate(const QImage& picture, bool clockwise, std::stop_token stop) {
    if (stop.stop_requested()) return std::unexpected(CutoutFailure::cancelled);
    if (picture.isNull()) return std::unexpected(CutoutFailure::rendering);
    auto turned = encoded(oriented(picture, clockwise ? 6 : 8));
    // A stop wins over the encoding's own result, be it a picture or a failure.
    if (stop.stop_requested()) return std::unexpected(CutoutFailure::cancelled);
    return turned;
}

std::expected<DeviceCutout, CutoutFailure> originalPNG(const Source& source, std::stop_token stop) {
    if (stop.stop_requested()) return std::unexpected(CutoutFailure::cancelled);
    auto picture = decode(source);
    if (!picture) return std::unexpected(picture.error());
    return encoded(std::move(*picture));
}

std::optional<QByteArray> pngData(const QImage& picture) {
    if (picture.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save may leave part of a PNG behind; those bytes are dropped.
    if (!picture.save(&buffer, "PNG")) return std::nullopt;
    return bytes;
}

QImage artwork(const QImage& picture, const ForegroundSegmenter& segmenter) {
    if (auto visible = HeadphoneArtworkBounds::trimmed(picture)) return std::move(*visible);
    try {
        // Orientation 1 leaves the picture unturned, and an empty stop token never asks for a
        // stop. The cut-out may be scaled down to the photo size, while the fallback keeps the
        // size it came with.
        auto cut = cutImage(Camera{picture, 1}, segmenter, std::stop_token());
        return cut ? std::move(*cut) : picture;
    } catch (const std::bad_alloc&) {
        return picture;
    }
}

}  // namespace hushtally::HeadphoneCutout
