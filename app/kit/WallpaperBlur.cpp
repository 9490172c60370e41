#include "kit/WallpaperBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace hushtally::WallpaperBlur {
namespace {

// Below this sigma the blur runs on the picture itself. From it on, on a copy reduced by a whole
// factor that leaves at least `reducedSigma` small pixels: enough for the smooth enlargement to
// follow the blurred picture within a fraction of a level.
constexpr double directSigma = 8;
constexpr double reducedSigma = leastSigmaInBlocks;
// Small pixels kept beyond each border of the reduced copy: the enlargement reads two past the
// picture, and the outermost is then wholly made of the repeated edge pixels.
constexpr int margin = 3;

// One pixel's channels in the byte order of RGB32 in memory (blue, green, red, unused), so that the
// arithmetic runs on all four at once.
using Pixel = float __attribute__((vector_size(16)));
using PixelBytes = std::uint8_t __attribute__((vector_size(4)));

Pixel pixelOf(const std::uint8_t* bytes) {
    PixelBytes packed;
    std::memcpy(&packed, bytes, sizeof packed);
    return __builtin_convertvector(packed, Pixel);
}

// Rounded and clamped to bytes, opaque; all four lanes at once (this runs for every pixel drawn).
QRgb rgbOf(Pixel pixel) {
    using Lanes = std::int32_t __attribute__((vector_size(16)));
    const Pixel low{0, 0, 0, 255};
    const Pixel high{255, 255, 255, 255};
    pixel = pixel < low ? low : pixel;
    pixel = pixel > high ? high : pixel;
    pixel[3] = 255;
    const PixelBytes bytes = __builtin_convertvector(__builtin_convertvector(pixel + 0.5f, Lanes), PixelBytes);
    QRgb rgb;
    std::memcpy(&rgb, &bytes, sizeof rgb);
    return rgb;
}

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<Pixel> values;

    Pixels(int w, int h) : width(w), height(h), values(static_cast<std::size_t>(w) * h) {}
    Pixel* row(int y) { return values.data() + static_cast<std::ptrdiff_t>(y) * width; }
    const Pixel* row(int y) const { return values.data() + static_cast<std::ptrdiff_t>(y) * width; }
};

// Normalised weights of a sampled Gaussian out to four sigma.
std::vector<float> kernel(double sigma) {
    const int radius = std::max(1, static_cast<int>(std::ceil(4 * sigma)));
    std::vector<double> exact(static_cast<std::size_t>(2 * radius + 1));
    for (int i = -radius; i <= radius; ++i) exact[static_cast<std::size_t>(i + radius)] = std::exp(-(double(i) * i) / (2 * sigma * sigma));
    double total = 0;
    for (const double weight : exact) total += weight;
    std::vector<float> weights(exact.size());
    std::transform(exact.begin(), exact.end(), weights.begin(), [total](double weight) { return static_cast<float>(weight / total); });
    return weights;
}

// One line blurred, the ends repeated; `padded` is scratch space.
void blurLine(const Pixel* line, int length, Pixel* out, const std::vector<float>& weights, std::vector<Pixel>& padded) {
    const int radius = static_cast<int>(weights.size() / 2);
    padded.resize(static_cast<std::size_t>(length + 2 * radius));
    std::fill_n(padded.begin(), radius, line[0]);
    std::copy_n(line, length, padded.begin() + radius);
    std::fill_n(padded.begin() + radius + length, radius, line[length - 1]);
    for (int at = 0; at < length; ++at) {
        const Pixel* window = padded.data() + at;
        Pixel sum{};
        for (std::size_t k = 0; k < weights.size(); ++k) sum += weights[k] * window[k];
        out[at] = sum;
    }
}

Pixels blurredRows(Pixels pixels, const std::vector<float>& weights, const CancellationPredicate& cancelled) {
    std::vector<Pixel> line(static_cast<std::size_t>(pixels.width));
    std::vector<Pixel> padded;
    for (int y = 0; y < pixels.height; ++y) {
        throwIfCancelledAt(static_cast<std::size_t>(y), 64, cancelled);
        std::copy_n(pixels.row(y), pixels.width, line.begin());
        blurLine(line.data(), pixels.width, pixels.row(y), weights, padded);
    }
    return pixels;
}

// The columns blurred, the top and bottom rows repeated; each finished row goes to `take`, which
// may keep the pointer only for the call.
template <typename Take>
void blurColumns(const Pixels& pixels, const std::vector<float>& weights, const CancellationPredicate& cancelled, Take take) {
    const int radius = static_cast<int>(weights.size() / 2);
    std::vector<Pixel> sum(static_cast<std::size_t>(pixels.width));
    for (int y = 0; y < pixels.height; ++y) {
        throwIfCancelledAt(static_cast<std::size_t>(y), 64, cancelled);
        std::fill(sum.begin(), sum.end(), Pixel{});
        for (int k = -radius; k <= radius; ++k) {
            const Pixel* source = pixels.row(std::clamp(y + k, 0, pixels.height - 1));
            const float weight = weights[static_cast<std::size_t>(k + radius)];
            for (int x = 0; x < pixels.width; ++x) sum[static_cast<std::size_t>(x)] += weight * source[x];
        }
        take(y, sum.data());
    }
}

QImage imageOf(const Pixels& pixels, const std::vector<float>& weights, const CancellationPredicate& cancelled) {
    QImage result(pixels.width, pixels.height, QImage::Format_RGB32);
    blurColumns(pixels, weights, cancelled, [&](int y, const Pixel* row) {
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < pixels.width; ++x) out[x] = rgbOf(row[x]);
    });
    return result;
}

// The blur at full size: exact for a sampled Gaussian.
QImage blurredDirectly(const QImage& image, double sigma, const CancellationPredicate& cancelled) {
    const std::vector<float> weights = kernel(sigma);
    Pixels pixels(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const uchar* bytes = image.constScanLine(y);
        Pixel* row = pixels.row(y);
        for (int x = 0; x < image.width(); ++x) row[x] = pixelOf(bytes + 4 * x);
    }
    return imageOf(blurredRows(std::move(pixels), weights, cancelled), weights, cancelled);
}

// Where the reduced copy's samples lie along one side of the picture: sample p is the mean of the
// `factor` pixels from first + p × factor on, pixel indices clamped to the picture, so the samples
// in the margins are the repeated edge pixels exactly. The grid is centred on the picture.
struct Grid {
    int length = 0;
    int factor = 1;
    int count = 0;
    int first = 0;

    Grid(int length, int factor) : length(length), factor(factor) {
        const int inside = (length + factor - 1) / factor;
        count = inside + 2 * margin;
        first = -(inside * factor - length) / 2 - margin * factor;
    }
    // Sample p's box: how often the first and the last pixel repeat in it (outside the picture), and
    // the pixels it covers inside.
    struct Box {
        int before = 0;
        int begin = 0;
        int end = 0;
        int after = 0;
    };
    Box box(int sample) const {
        const int start = first + sample * factor;
        return {std::clamp(-start, 0, factor), std::clamp(start, 0, length), std::clamp(start + factor, 0, length),
                std::clamp(start + factor - length, 0, factor)};
    }
};

// Where the reduced copy's samples lie on the drawn picture, `length` pixels long: sample p covers
// the pixels from first + p × step on (more than the grid's factor when the copy was reduced from
// block means).
struct Placement {
    int length = 0;
    double first = 0;
    double step = 1;

    Placement(const Grid& grid, int block, int length) : length(length), first(double(grid.first) * block), step(double(grid.factor) * block) {}
    // A pixel's centre in sample coordinates (sample p's centre is at p).
    double position(int pixel) const { return (pixel + 0.5 - first) / step - 0.5; }
};

Pixels reduced(const QImage& image, const Grid& across, const Grid& down, const CancellationPredicate& cancelled) {
    const float scale = 1.0f / static_cast<float>(across.factor);
    Pixels rows(across.count, image.height());
    for (int y = 0; y < image.height(); ++y) {
        throwIfCancelledAt(static_cast<std::size_t>(y), 256, cancelled);
        const uchar* bytes = image.constScanLine(y);
        Pixel* row = rows.row(y);
        for (int p = 0; p < across.count; ++p) {
            const Grid::Box box = across.box(p);
            Pixel sum = float(box.before) * pixelOf(bytes) + float(box.after) * pixelOf(bytes + 4 * (across.length - 1));
            for (int x = box.begin; x < box.end; ++x) sum += pixelOf(bytes + 4 * x);
            row[p] = sum * scale;
        }
    }
    const float downScale = 1.0f / static_cast<float>(down.factor);
    Pixels small(across.count, down.count);
    const auto add = [&](Pixel* row, int from, float times) {
        const Pixel* source = rows.row(from);
        for (int x = 0; x < small.width; ++x) row[x] += times * source[x];
    };
    for (int p = 0; p < down.count; ++p) {
        throwIfCancelledAt(static_cast<std::size_t>(p), 64, cancelled);
        const Grid::Box box = down.box(p);
        Pixel* row = small.row(p);
        if (box.before > 0) add(row, 0, float(box.before));
        if (box.after > 0) add(row, down.length - 1, float(box.after));
        for (int y = box.begin; y < box.end; ++y) add(row, y, 1);
        for (int x = 0; x < small.width; ++x) row[x] *= downScale;
    }
    return small;
}

// The cubic B-spline's four weights at fraction t between the second and third sample: smooth
// (no creases where samples meet) and, for a slowly varying picture, a blur of variance 1/3 sample².
struct Taps {
    int first = 0;
    float weights[4] = {};
};

Taps taps(double position, int count) {
    const double whole = std::floor(position);
    const auto t = static_cast<float>(position - whole);
    const float u = 1 - t;
    Taps result;
    result.first = std::clamp(static_cast<int>(whole) - 1, 0, count - 4);
    result.weights[0] = u * u * u / 6;
    result.weights[1] = (4 - 6 * t * t + 3 * t * t * t) / 6;
    result.weights[2] = (4 - 6 * u * u + 3 * u * u * u) / 6;
    result.weights[3] = t * t * t / 6;
    return result;
}

QImage enlarged(const Pixels& small, const Placement& across, const Placement& down, const CancellationPredicate& cancelled) {
    QImage result(across.length, down.length, QImage::Format_RGB32);
    std::vector<Taps> columns(static_cast<std::size_t>(across.length));
    for (int x = 0; x < across.length; ++x) columns[static_cast<std::size_t>(x)] = taps(across.position(x), small.width);
    std::vector<Pixel> line(static_cast<std::size_t>(small.width));
    for (int y = 0; y < down.length; ++y) {
        throwIfCancelledAt(static_cast<std::size_t>(y), 256, cancelled);
        const Taps rows = taps(down.position(y), small.height);
        for (int x = 0; x < small.width; ++x) {
            Pixel sum{};
            for (int k = 0; k < 4; ++k) sum += rows.weights[k] * small.row(rows.first + k)[x];
            line[static_cast<std::size_t>(x)] = sum;
        }
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < across.length; ++x) {
            const Taps& column = columns[static_cast<std::size_t>(x)];
            const Pixel* from = line.data() + column.first;
            out[x] = rgbOf(column.weights[0] * from[0] + column.weights[1] * from[1] + column.weights[2] * from[2] + column.weights[3] * from[3]);
        }
    }
    return result;
}

// The reduction (a box of one sample, variance 1/12 sample²) and the enlargement (1/3) blur too:
// the Gaussian on the reduced copy adds only the rest, so the three together spread like the asked
// Gaussian. `source` holds the means of block × block squares of the picture of `size`.
QImage blurredReduced(const QImage& source, int block, QSize size, double sigma, const CancellationPredicate& cancelled) {
    const double sourceSigma = sigma / block;
    const int factor = std::max(1, static_cast<int>(sourceSigma / reducedSigma));
    const Grid across(source.width(), factor);
    const Grid down(source.height(), factor);
    const double smallSigma = sourceSigma / factor;
    const double rest = smallSigma * smallSigma - 1.0 / 12 - 1.0 / 3;
    const std::vector<float> weights = kernel(std::sqrt(std::max(rest, 0.25)));
    Pixels small = blurredRows(reduced(source, across, down, cancelled), weights, cancelled);
    Pixels blurredSmall(small.width, small.height);
    blurColumns(small, weights, cancelled, [&](int y, const Pixel* row) { std::copy_n(row, small.width, blurredSmall.row(y)); });
    return enlarged(blurredSmall, Placement(across, block, size.width()), Placement(down, block, size.height()), cancelled);
}

// Far beyond the picture's size a wider Gaussian changes nothing that shows; the cap keeps the
// reduction's factor within integers.
double capped(double sigma, QSize size) {
    return std::min(sigma, 100.0 * std::max(size.width(), size.height()));
}

}  // namespace

double sigma(QSize imageSize, double strength) {
    return std::min(imageSize.width(), imageSize.height()) * 0.05 * strength / 100;
}

QImage blurred(const QImage& image, double sigma, const CancellationPredicate& cancelled) {
    if (!(sigma > 0) || image.isNull()) return image;
    sigma = capped(sigma, image.size());
    const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    return sigma < directSigma ? blurredDirectly(opaque, sigma, cancelled) : blurredReduced(opaque, 1, opaque.size(), sigma, cancelled);
}

QImage blurredFromMeans(const QImage& means, int block, QSize size, double sigma, const CancellationPredicate& cancelled) {
    if (!(sigma > 0) || means.isNull() || block < 1 || size.width() < means.width() * block || size.height() < means.height() * block) return {};
    return blurredReduced(means.convertToFormat(QImage::Format_RGB32), block, size, capped(sigma, size), cancelled);
}

}  // namespace hushtally::WallpaperBlur
