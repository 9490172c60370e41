#include "kit/WallpaperBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace hushtally::WallpaperBlur {
namespace {

// Above this sigma the work moves to a smaller copy whose sigma is about this.
constexpr double directSigma = 8;

std::vector<float> kernel(double sigma) {
    const int radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<float> weights(static_cast<std::size_t>(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double weight = std::exp(-(double(i) * i) / (2 * sigma * sigma));
        weights[static_cast<std::size_t>(i + radius)] = static_cast<float>(weight);
        total += weight;
    }
    for (float& weight : weights) weight = static_cast<float>(weight / total);
    return weights;
}

// One pass along rows (horizontal) or columns, indices clamped to the edge.
void pass(const std::vector<float>& source, std::vector<float>& target, int width, int height, bool horizontal,
          const std::vector<float>& weights, const CancellationPredicate& cancelled) {
    const int radius = static_cast<int>(weights.size() / 2);
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    for (int line = 0; line < lines; ++line) {
        throwIfCancelledAt(static_cast<std::size_t>(line), 64, cancelled);
        for (int at = 0; at < length; ++at) {
            float sum[3] = {0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                const int from = std::clamp(at + k, 0, length - 1);
                const int x = horizontal ? from : line;
                const int y = horizontal ? line : from;
                const float* pixel = &source[(static_cast<std::size_t>(y) * width + x) * 3];
                const float weight = weights[static_cast<std::size_t>(k + radius)];
                sum[0] += weight * pixel[0];
                sum[1] += weight * pixel[1];
                sum[2] += weight * pixel[2];
            }
            const int x = horizontal ? at : line;
            const int y = horizontal ? line : at;
            float* out = &target[(static_cast<std::size_t>(y) * width + x) * 3];
            out[0] = sum[0];
            out[1] = sum[1];
            out[2] = sum[2];
        }
    }
}

QImage gaussian(const QImage& opaque, double sigma, const CancellationPredicate& cancelled) {
    const int width = opaque.width();
    const int height = opaque.height();
    std::vector<float> channels(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            float* pixel = &channels[(static_cast<std::size_t>(y) * width + x) * 3];
            pixel[0] = static_cast<float>(qRed(row[x]));
            pixel[1] = static_cast<float>(qGreen(row[x]));
            pixel[2] = static_cast<float>(qBlue(row[x]));
        }
    }
    const std::vector<float> weights = kernel(sigma);
    std::vector<float> across(channels.size());
    pass(channels, across, width, height, true, weights, cancelled);
    pass(across, channels, width, height, false, weights, cancelled);
    QImage result(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float* pixel = &channels[(static_cast<std::size_t>(y) * width + x) * 3];
            const auto byte = [](float value) { return std::clamp(static_cast<int>(std::lround(value)), 0, 255); };
            row[x] = qRgb(byte(pixel[0]), byte(pixel[1]), byte(pixel[2]));
        }
    }
    return result;
}

}  // namespace

double sigma(QSize imageSize, double strength) {
    return std::min(imageSize.width(), imageSize.height()) * 0.05 * strength / 100;
}

QImage blurred(const QImage& image, double sigma, const CancellationPredicate& cancelled) {
    if (!(sigma > 0) || image.isNull()) return image;
    const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    const double factor = std::max(1.0, sigma / directSigma);
    if (factor <= 1.0) return gaussian(opaque, sigma, cancelled);

    const QSize small(std::max(1, static_cast<int>(std::lround(opaque.width() / factor))),
                      std::max(1, static_cast<int>(std::lround(opaque.height() / factor))));
    const QImage reduced = opaque.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    throwIfCancelled(cancelled);
    // The reduction averages a box of one small pixel (variance 1/12) and the bilinear enlargement
    // spreads by a tent of two (variance 1/6): the Gaussian adds only what is still missing.
    const double scale = double(small.width()) / opaque.width();
    const double smallSigma = sigma * scale;
    const double remaining = std::sqrt(std::max(smallSigma * smallSigma - 0.25, 1.0));
    const QImage blurredSmall = gaussian(reduced, remaining, cancelled);
    throwIfCancelled(cancelled);
    return blurredSmall.scaled(opaque.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace hushtally::WallpaperBlur
