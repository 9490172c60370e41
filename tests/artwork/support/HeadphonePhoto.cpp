/*
 * Draws a synthetic headphone on a grainy backdrop, notes where headphone, logo and gaps lie, and
 * turns pictures into file bytes. The drawing starts from the backdrop and paints over it, so the
 * noted points can be checked against known content. Encoding goes through Qt's image writer, or
 * through libheif for HEIC, and both throw when no encoder is available.
 */
#include "artwork/support/HeadphonePhoto.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <libheif/heif.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace hushtally::testing {

// A diagonal gradient with noise. The fixed seed repeats the same grain for the same size, so
// results don't vary between runs.
QImage plainBackdrop(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator noise(20261216);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Runs from 0 at the top left to almost 1 at the bottom right. Halfway, red is 232 -
            // 28 * 0.5 = 218 before grain.
            const double along = (static_cast<double>(x) / width + static_cast<double>(y) / height) / 2;
            const auto channel = [&](int from, int to) {
                // The upper bound is exclusive, so grain lies between -9 and 9, drawn separately
                // for each channel.
                const int grain = noise.bounded(-9, 10);
                return std::clamp(static_cast<int>(from + (to - from) * along) + grain, 0, 255);
            };
            row[x] = qRgb(channel(232, 204), channel(230, 208), channel(226, 216));
        }
    }
    return image;
}

// All coordinates are laid out on a 1200 by 800 canvas and scaled to the requested size, the noted
// points included.
HeadphonePhoto headphonePhoto(int width, int height) {
    HeadphonePhoto photo{plainBackdrop(width, height), {}, {}, {}, {}};
    const double sx = width / 1200.0;
    const double sy = height / 800.0;
    const auto at = [&](double x, double y) { return QPointF(x * sx, y * sy); };
    QPainter painter(&photo.image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor dark(38, 38, 44);

    // The band: the upper half of a thick ring whose ends run into the cups.
    QPainterPath band;
    // Starts at the right end, angle 0, and sweeps 180 degrees counterclockwise over the top. The
    // ends at (820, 380) and (380, 380) fall inside the cups, which hides the flat caps.
    band.arcMoveTo(QRectF(at(380, 160), at(820, 600)), 0);
    band.arcTo(QRectF(at(380, 160), at(820, 600)), 0, 180);
    painter.setPen(QPen(dark, 36 * sx, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(band);

    painter.setPen(Qt::NoPen);
    painter.setBrush(dark);
    const QRectF leftCup(at(320, 330), at(430, 570));
    const QRectF rightCup(at(770, 330), at(880, 570));
    painter.drawRoundedRect(leftCup, 40 * sx, 40 * sy);
    painter.drawRoundedRect(rightCup, 40 * sx, 40 * sy);

    painter.setBrush(QColor(236, 236, 236));
    painter.drawEllipse(at(375, 450), 16 * sx, 16 * sy);
    painter.end();

    const auto point = [&](double x, double y) { return at(x, y).toPoint(); };
    // The band's 36-wide pen reaches 18 beyond its path, so the box starts at 142. Rounding goes
    // outwards to keep partly covered edge pixels inside.
    photo.drawn = QRectF(at(320, 160 - 18), at(880, 570)).toAlignedRect();
    photo.headphone = {point(375, 380), point(375, 530), point(825, 400), point(825, 520), point(600, 160),
                       point(440, 230), point(760, 230)};
    photo.logo = point(375, 450);
    photo.gaps = {point(600, 450), point(600, 300), point(500, 520), point(700, 560)};
    return photo;
}

// The orientation is stored as metadata where the format supports it; otherwise Qt applies it to
// the pixels before writing.
QByteArray encoded(const QImage& picture, const char* format, QImageIOHandler::Transformations orientation) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(orientation);
    if (!writer.write(picture)) throw std::runtime_error(std::string("cannot write ") + format);
    return bytes;
}

QByteArray heic(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        heif_context_free(context);
        throw std::runtime_error("libheif has no HEVC encoder");
    }
    heif_image* image = nullptr;
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t* pixels = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y) {
        // Copied row by row because both sides may pad rows differently: 5 pixels take 15 bytes,
        // but QImage aligns the row to 16.
        std::copy_n(rgb.constScanLine(y), rgb.width() * 3, pixels + static_cast<std::ptrdiff_t>(y) * stride);
    }
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_context_encode_image(context, image, encoder, nullptr, nullptr);
    heif_encoder_release(encoder);
    heif_image_release(image);
    QByteArray bytes;
    // Called back by C code, so the lambda captures nothing and gets the byte array through the
    // target pointer. It appends, as data may arrive in several pieces.
    heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* target) {
                           static_cast<QByteArray*>(target)->append(static_cast<const char*>(data),
                                                                    static_cast<qsizetype>(size));
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                       }};
    heif_context_write(context, &writer, &bytes);
    heif_context_free(context);
    return bytes;
}

}  // namespace hushtally::testing
