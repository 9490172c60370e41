/*
 * Asks the reader for the stored size before decoding, so oversized pictures are refused before
 * their pixels are read, and lets the reader itself deliver the reduced size.
 */
#include "widgets/WidgetPictureDecode.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace hushtally {
namespace {

// Far above any sticker or artwork the application writes (a few hundred pixels a side).
constexpr qint64 largestStoredPixels = 4096LL * 4096;

}  // namespace

QImage decodePictureAtDrawnSize(const Bytes& png, QSizeF drawnPoints, double devicePixelRatio) {
    if (png.empty() || !(drawnPoints.width() > 0) || !(drawnPoints.height() > 0)) return {};
    // Wraps the caller's bytes without copying them, so `png` must stay alive until the read below
    // is done.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty() || qint64(stored.width()) * stored.height() > largestStoredPixels) return {};
    const double ratio = std::clamp(devicePixelRatio, 1.0, 4.0);
    const QSize wanted = stored.scaled(QSize(static_cast<int>(std::ceil(drawnPoints.width() * ratio)),
                                             static_cast<int>(std::ceil(drawnPoints.height() * ratio))),
                                       Qt::KeepAspectRatio);
    // A 400×400 picture drawn at 50×50 points and ratio 2 is read at 100×100. A very thin one,
    // such as 4000×1, would round to zero height and is read at its stored size instead.
    if (wanted.width() < stored.width() && !wanted.isEmpty()) reader.setScaledSize(wanted);
    QImage image = reader.read();
    if (image.isNull()) return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace hushtally
