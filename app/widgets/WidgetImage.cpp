#include "widgets/WidgetImage.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace hushtally::WidgetImage {

QSize decodedSize(QSize declared, QSize drawnPixels, Fit fit) {
    const QSize frame = drawnPixels.boundedTo(QSize(largestSide, largestSide));
    if (declared.isEmpty() || frame.isEmpty()) return {};
    if (static_cast<qint64>(declared.width()) * declared.height() > pixelLimit) return {};
    const double across = static_cast<double>(frame.width()) / declared.width();
    const double down = static_cast<double>(frame.height()) / declared.height();
    const double scale = std::min(fit == Fit::inside ? std::min(across, down) : std::max(across, down), 1.0);
    const QSize size(std::max(1, static_cast<int>(std::lround(declared.width() * scale))),
                     std::max(1, static_cast<int>(std::lround(declared.height() * scale))));
    const qint64 framePixels = static_cast<qint64>(frame.width()) * frame.height();
    if (static_cast<qint64>(size.width()) * size.height() > coverOverhangLimit * framePixels) return {};
    return size;
}

QSize pixelsOf(QSizeF points, double devicePixelRatio) {
    if (!(points.width() > 0) || !(points.height() > 0)) return {};
    const double ratio = std::isnan(devicePixelRatio) ? 1.0 : std::clamp(devicePixelRatio, 1.0, 4.0);
    const auto pixels = [ratio](double length) {
        return static_cast<int>(std::min(std::ceil(length * ratio), static_cast<double>(largestSide)));
    };
    return {pixels(points.width()), pixels(points.height())};
}

QImage decode(QByteArrayView png, QSize drawnPixels, Fit fit) {
    if (png.isEmpty()) return {};
    // Read in place: the bytes belong to the caller for the length of the call.
    QByteArray data = QByteArray::fromRawData(png.data(), png.size());
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    // PNG only, whatever the bytes look like: other formats (SVG among them) bring decoders this
    // input was never meant for.
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    const QSize size = decodedSize(reader.size(), drawnPixels, fit);
    if (size.isEmpty()) return {};
    // The PNG reader scales row by row as it decodes: the full-size picture is never held.
    reader.setScaledSize(size);
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

QImage decode(const Bytes& png, QSize drawnPixels, Fit fit) {
    return decode(QByteArrayView(png.data(), static_cast<qsizetype>(png.size())), drawnPixels, fit);
}

}  // namespace hushtally::WidgetImage
