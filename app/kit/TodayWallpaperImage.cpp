/*
 * Turns the bytes of a picked picture into a bounded, upright QImage, and a crop of an image into
 * JPEG bytes. A cheaper path reads a JPEG's size, then its block means, without a full decode:
 * plainJPEGSize does the checks that jpegBlockMeans relies on. Each function builds its own buffer
 * and reader or writer, so calls share no state. Ordinary failures come back as values, while
 * cancellation leaves through throwIfCancelled.
 */
#include "kit/TodayWallpaperImage.h"

#include "platform/Files.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace hushtally::TodayWallpaperImage {
namespace {

// Rounded rather than truncated, so 6000 × 4000 becomes 4096 × 2731 as a thumbnail would.
QSize fitted(QSize size, int maximumSide) {
    const int longer = std::max(size.width(), size.height());
    if (longer <= maximumSide) return size;
    const double scale = double(maximumSide) / longer;
    // A very long, thin picture would round to a side of 0, so both sides are kept at 1 or more:
    // 10000 × 1 at a limit of 4096 becomes 4096 × 1.
    return {std::max(1, static_cast<int>(std::lround(size.width() * scale))), std::max(1, static_cast<int>(std::lround(size.height() * scale)))};
}

QImage inSRGB(QImage image) {
    const QColorSpace space = image.colorSpace();
    // A picture without a valid colour space is passed on unchanged, so its values are taken as
    // sRGB already.
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) image.convertToColorSpace(QColorSpace::SRgb);
    return image;
}

}  // namespace

std::expected<QImage, Failure> decode(const QByteArray& bytes, int maximumSide, const CancellationPredicate& cancelled) {
    throwIfCancelled(cancelled);
    // QBuffer needs a pointer to a mutable array; this copy shares the bytes rather than
    // duplicating them.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The allocation limit stays Qt's own: a hostile file cannot ask for more memory than that.
    reader.setAutoTransform(true);
    // The size is the stored one, before the orientation is applied. The limit concerns only the
    // longer side, so a quarter turn does not matter: 6000 × 4000 is read at 4096 × 2731 and may
    // come out as 2731 × 4096.
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty()) return std::unexpected(Failure::unreadableImage);
    const QSize target = fitted(size, maximumSide);
    if (target != size) reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull()) return std::unexpected(Failure::unreadableImage);
    throwIfCancelled(cancelled);
    return image;
}

std::optional<QSize> plainJPEGSize(const QByteArray& bytes) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (reader.format() != "jpeg") return std::nullopt;
    const QSize size = reader.size();
    // A larger JPEG is refused because decode would scale it, and its size would no longer be the
    // stored one.
    if (!reader.canRead() || !size.isValid() || size.isEmpty() || std::max(size.width(), size.height()) > decodedPixelSize) return std::nullopt;
    // Any turn or mirroring would put decode's pixels elsewhere than the stored blocks.
    if (reader.transformation() != QImageIOHandler::TransformationNone) return std::nullopt;
    return size;
}

std::optional<QImage> jpegBlockMeans(const QByteArray& bytes, QSize size, const CancellationPredicate& cancelled) {
    throwIfCancelled(cancelled);
    // Integer division drops the partial blocks: 1003 × 750 gives 125 × 93 means, read from the
    // top left 1000 × 744 pixels. A side under 8 leaves no whole block.
    const QSize means(size.width() / jpegMeanBlock, size.height() / jpegMeanBlock);
    if (means.isEmpty()) return std::nullopt;
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // Whole blocks at exactly an eighth: the decoder then needs no other coefficient and no rescaling.
    reader.setClipRect(QRect(QPoint(0, 0), means * jpegMeanBlock));
    reader.setScaledSize(means);
    QImage image = reader.read();
    throwIfCancelled(cancelled);
    // A failed read gives a null image of size 0 × 0, so this test covers it too.
    if (image.size() != means) return std::nullopt;
    return image;
}

QSize outputSize(const QRectF& crop, double maximumPixelSize) {
    // Written as negations so that a NaN side also counts as empty.
    if (!(crop.width() > 0) || !(crop.height() > 0)) return {0, 0};
    // The cap at 1 prevents enlargement. With a limit of 2560, a 5000 × 3000 crop has scale 0.512
    // and gives 2560 × 1536.
    const double scale = std::min(maximumPixelSize / std::max(crop.width(), crop.height()), 1.0);
    const auto side = [scale](double length) { return static_cast<int>(std::max(1.0, std::round(length * scale))); };
    return {side(crop.width()), side(crop.height())};
}

std::optional<QByteArray> fileBytes(const QString& path, std::size_t largest) {
    auto bytes = Files::readWholeFile<QByteArray>(path, largest);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

QByteArray encodedJPEG(const QImage& image, int quality) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image)) return {};
    return jpeg;
}

std::expected<QByteArray, Failure> jpegData(const QImage& image, const QRectF& crop, const CancellationPredicate& cancelled) {
    throwIfCancelled(cancelled);
    const QRectF bounds(0, 0, image.width(), image.height());
    const QRectF visible = crop.intersected(bounds);
    // Refused before the copy, because QImage::copy takes a null rectangle to mean the whole
    // picture.
    if (visible.isEmpty() || visible.width() < 1 || visible.height() < 1) return std::unexpected(Failure::invalidCrop);
    // Rounds outwards to every pixel the crop touches: from x = 10.4 to 109.6 it takes columns 10
    // to 109. The output size still follows the fractional crop, here 99 wide.
    const QRect whole = visible.toAlignedRect().intersected(bounds.toRect());
    const QImage cutOut = image.copy(whole);
    if (cutOut.isNull()) return std::unexpected(Failure::invalidCrop);

    const QSize size = outputSize(visible, maximumPixelSize);
    QImage canvas(size, QImage::Format_RGB32);
    if (canvas.isNull()) return std::unexpected(Failure::encodingFailed);
    canvas.setColorSpace(QColorSpace::SRgb);
    // The black must be in place before drawing, as transparent pixels blend onto it.
    canvas.fill(Qt::black);
    {
        // Scaling first averages every source pixel; a painter alone would sample and alias.
        const QImage scaled = inSRGB(cutOut).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Destroyed at the end of this block, so painting has finished before the canvas is
        // encoded.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), scaled);
    }
    QByteArray jpeg = encodedJPEG(canvas, jpegQuality);
    if (jpeg.isEmpty()) return std::unexpected(Failure::encodingFailed);
    throwIfCancelled(cancelled);
    return jpeg;
}

}  // namespace hushtally::TodayWallpaperImage
