#pragma once

#include "artwork/ForegroundSegmenter.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <expected>
#include <optional>
#include <stop_token>
#include <variant>

namespace hushtally {

// A finished picture and the same picture as PNG bytes (straight alpha).
struct DeviceCutout {
    QImage image;
    QByteArray png;
};

// Turns photos into headphone artwork: the headphone alone on a transparent background, cropped to
// it. Every operation may run on any thread and checks `stop` only at the points it names; a stop
// seen there ends it with `cancelled`. Nothing here throws.
namespace HeadphoneCutout {

// Stored with every artwork a cut-out made, and part of the cut-out files' names on disk: raising it
// makes every picture be cut out again.
inline constexpr int version = 1;

// An encoded photo, in any format the artwork decoder reads.
struct PhotoData {
    QByteArray bytes;
};
// An image file.
struct File {
    QString path;
};
// A picture already decoded, with the EXIF orientation (1…8) that turns it upright.
struct Camera {
    QImage image;
    int orientation = 1;
};
using Source = std::variant<PhotoData, File, Camera>;

// The source upright, its longest side at most the photo size (never enlarged). Fails with
// `invalidPhoto`.
[[nodiscard]] std::expected<QImage, CutoutFailure> decode(const Source& source);

// The picture turned by an EXIF orientation; an unknown orientation leaves it as it is.
[[nodiscard]] QImage oriented(const QImage& picture, int orientation);

// The photo with the mask as its alpha (colours kept, straight alpha), cropped to the mask's non-zero
// box. With `fillHoles`, enclosed weak spots of the mask are made opaque first (see `fillHoles`).
// Fails with `noForeground` when the mask is zero everywhere, or `rendering`.
[[nodiscard]] std::expected<QImage, CutoutFailure> blend(const QImage& photo, QImage mask, bool fillHoles);

// Makes opaque (255) every region inside `box` of mask bytes below 250 that does not touch the box's
// border, covers at most an eighth of the box and holds a byte below 128: specks a segmenter lost
// inside the headphone, such as a light logo on a dark cup. Regions join through all eight
// neighbours. Each pixel is visited a bounded number of times; nothing recurses.
void fillHoles(QImage& mask, const QRect& box);

// The smallest box holding every non-zero byte of a one-byte-per-pixel mask; empty when none.
[[nodiscard]] QRect nonZeroBox(const QImage& mask);

// The source decoded and cut out. Checks `stop` at the start, after segmenting and after blending.
[[nodiscard]] std::expected<DeviceCutout, CutoutFailure> cutout(const Source& source, const ForegroundSegmenter& segmenter,
                                                                std::stop_token stop);

// A quarter turn, clockwise or not. Checks `stop` at the start and after encoding.
[[nodiscard]] std::expected<DeviceCutout, CutoutFailure> rotate(const QImage& picture, bool clockwise, std::stop_token stop);

// The source decoded, without any cut-out. Checks `stop` at the start.
[[nodiscard]] std::expected<DeviceCutout, CutoutFailure> originalPNG(const Source& source, std::stop_token stop);

// The picture as PNG bytes, straight alpha; none when it cannot be encoded.
[[nodiscard]] std::optional<QByteArray> pngData(const QImage& picture);

// A downloaded picture as the artwork kept for it: a picture with some transparency trimmed to its
// visible part, any other cut out, and the picture itself when no cut-out could be made.
[[nodiscard]] QImage artwork(const QImage& picture, const ForegroundSegmenter& segmenter);

}  // namespace HeadphoneCutout

}  // namespace hushtally
