#include "kit/WallpaperBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace hushtally::WallpaperBlur {
namespace {

// Up to this sigma the blur runs on the picture itself; above, on a copy reduced by a whole factor
// that leaves a sigma of at least this over there.
constexpr double directSigma = 8;
constexpr double reducedSigma = 4;

// Three channels of floats, row by row.
struct Planes {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    Planes(int w, int h) : width(w), height(h), values(static_cast<std::size_t>(w) * h * 3) {}
    float* at(int x, int y) { return &values[(static_cast<std::size_t>(y) * width + x) * 3]; }
    const float* at(int x, int y) const { return &values[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

Planes planesOf(const QImage& opaque) {
    Planes planes(opaque.width(), opaque.height());
    for (int y = 0; y < planes.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
        for (int x = 0; x < planes.width; ++x) {
            float* pixel = planes.at(x, y);
            pixel[0] = static_cast<float>(qRed(row[x]));
            pixel[1] = static_cast<float>(qGreen(row[x]));
            pixel[2] = static_cast<float>(qBlue(row[x]));
        }
    }
    return planes;
}

std::vector<float> kernel(double sigma) {
    const int radius = std::max(1, static_cast<int>(std::ceil(3.5 * sigma)));
    std::vector<float> weights(static_cast<std::size_t>(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i) total += std::exp(-(double(i) * i) / (2 * sigma * sigma));
    for (int i = -radius; i <= radius; ++i) {
        weights[static_cast<std::size_t>(i + radius)] = static_cast<float>(std::exp(-(double(i) * i) / (2 * sigma * sigma)) / total);
    }
    return weights;
}

// One pass along rows or columns, indices clamped to the edge.
void pass(const Planes& source, Planes& target, bool horizontal, const std::vector<float>& weights, const CancellationPredicate& cancelled) {
    const int radius = static_cast<int>(weights.size() / 2);
    const int lines = horizontal ? source.height : source.width;
    const int length = horizontal ? source.width : source.height;
    for (int line = 0; line < lines; ++line) {
        throwIfCancelledAt(static_cast<std::size_t>(line), 64, cancelled);
        for (int at = 0; at < length; ++at) {
            float sum[3] = {0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                const int from = std::clamp(at + k, 0, length - 1);
                const float* pixel = horizontal ? source.at(from, line) : source.at(line, from);
                const float weight = weights[static_cast<std::size_t>(k + radius)];
                sum[0] += weight * pixel[0];
                sum[1] += weight * pixel[1];
                sum[2] += weight * pixel[2];
            }
            float* out = horizontal ? target.at(at, line) : target.at(line, at);
            std::copy(sum, sum + 3, out);
        }
    }
}

Planes gaussian(const Planes& planes, double sigma, const CancellationPredicate& cancelled) {
    const std::vector<float> weights = kernel(sigma);
    Planes across(planes.width, planes.height);
    pass(planes, across, true, weights, cancelled);
    Planes result(planes.width, planes.height);
    pass(across, result, false, weights, cancelled);
    return result;
}

// Each small pixel is the mean of a factor × factor box; the boxes at the right and bottom edges
// hold fewer pixels.
Planes reduced(const Planes& planes, int factor, const CancellationPredicate& cancelled) {
    Planes small((planes.width + factor - 1) / factor, (planes.height + factor - 1) / factor);
    std::vector<float> counts(static_cast<std::size_t>(small.width) * small.height, 0);
    for (int y = 0; y < planes.height; ++y) {
        throwIfCancelledAt(static_cast<std::size_t>(y), 256, cancelled);
        for (int x = 0; x < planes.width; ++x) {
            float* box = small.at(x / factor, y / factor);
            const float* pixel = planes.at(x, y);
            box[0] += pixel[0];
            box[1] += pixel[1];
            box[2] += pixel[2];
            counts[static_cast<std::size_t>(y / factor) * small.width + x / factor] += 1;
        }
    }
    for (std::size_t i = 0; i < counts.size(); ++i) {
        for (std::size_t c = 0; c < 3; ++c) small.values[i * 3 + c] /= counts[i];
    }
    return small;
}

// Bilinear enlargement with the small pixels' centres in the middle of their boxes.
QImage enlarged(const Planes& small, int factor, int width, int height, const CancellationPredicate& cancelled) {
    QImage result(width, height, QImage::Format_RGB32);
    std::vector<int> left(static_cast<std::size_t>(width));
    std::vector<float> across(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        const double u = std::clamp((x + 0.5) / factor - 0.5, 0.0, double(small.width - 1));
        left[static_cast<std::size_t>(x)] = std::min(static_cast<int>(u), std::max(small.width - 2, 0));
        across[static_cast<std::size_t>(x)] = static_cast<float>(u - left[static_cast<std::size_t>(x)]);
    }
    const auto byte = [](float value) { return std::clamp(static_cast<int>(std::lround(value)), 0, 255); };
    for (int y = 0; y < height; ++y) {
        throwIfCancelledAt(static_cast<std::size_t>(y), 256, cancelled);
        const double v = std::clamp((y + 0.5) / factor - 0.5, 0.0, double(small.height - 1));
        const int top = std::min(static_cast<int>(v), std::max(small.height - 2, 0));
        const float down = static_cast<float>(v - top);
        const int bottom = std::min(top + 1, small.height - 1);
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int x0 = left[static_cast<std::size_t>(x)];
            const int x1 = std::min(x0 + 1, small.width - 1);
            const float t = across[static_cast<std::size_t>(x)];
            float channel[3];
            for (int c = 0; c < 3; ++c) {
                const float upper = small.at(x0, top)[c] + t * (small.at(x1, top)[c] - small.at(x0, top)[c]);
                const float lower = small.at(x0, bottom)[c] + t * (small.at(x1, bottom)[c] - small.at(x0, bottom)[c]);
                channel[c] = upper + down * (lower - upper);
            }
            row[x] = qRgb(byte(channel[0]), byte(channel[1]), byte(channel[2]));
        }
    }
    return result;
}

QImage imageOf(const Planes& planes) {
    QImage result(planes.width, planes.height, QImage::Format_RGB32);
    const auto byte = [](float value) { return std::clamp(static_cast<int>(std::lround(value)), 0, 255); };
    for (int y = 0; y < planes.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < planes.width; ++x) {
            const float* pixel = planes.at(x, y);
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
    const Planes planes = planesOf(image.convertToFormat(QImage::Format_RGB32));
    if (sigma <= directSigma) return imageOf(gaussian(planes, sigma, cancelled));

    const int factor = std::max(2, static_cast<int>(sigma / reducedSigma));
    const Planes small = reduced(planes, factor, cancelled);
    // The box mean spreads by a variance of 1/12 small pixel², the bilinear enlargement by 1/6: the
    // Gaussian adds only what is still missing.
    const double smallSigma = sigma / factor;
    const double remaining = std::sqrt(std::max(smallSigma * smallSigma - 0.25, 1.0));
    return enlarged(gaussian(small, remaining, cancelled), factor, planes.width, planes.height, cancelled);
}

}  // namespace hushtally::WallpaperBlur
