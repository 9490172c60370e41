/*
 * Builds images in memory and measures how far two of them differ, so that a test can compare real
 * image code against a known input or a slow, plain calculation. The generators compute each pixel
 * from its coordinates alone, with no randomness, so the same size gives the same picture on each
 * run. Blur and block means produce expected results, which the difference function then compares
 * channel by channel. The functions share no state; the JPEG one builds on the plain encoder.
 */
#pragma once

// Pictures made by the tests themselves: encoded files, a JPEG with an orientation tag, a reference
// Gaussian blur.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace hushtally::testing {

inline QByteArray encoded(const QImage& image, const char* format, int quality = 95) {
    QByteArray bytes;
    // The buffer writes straight into `bytes`, so `bytes` is declared first and outlives it. A
    // format Qt has no writer for leaves the array empty.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// A JPEG whose Exif block says "rotate 90° clockwise to show" (orientation 6).
inline QByteArray jpegWithOrientation(const QImage& stored, quint16 orientation) {
    const QByteArray jpeg = encoded(stored, "jpeg");
    // Big-endian TIFF header, whose last four bytes put the first directory at offset 8, right
    // behind it. The explicit sizes here and below matter: without them each literal would end at
    // its first zero byte.
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);                        // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);      // orientation, SHORT, count 1
    // A SHORT sits in the first two bytes of the four-byte value field, high byte first: 6 becomes
    // 00 06, and two of the zeros below fill the rest.
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xFF);
    tiff += QByteArray("\0\0\0\0\0\0", 6);                  // padding, no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts its own two bytes but not the marker: 6 + 26 bytes of payload give
    // 34, written as 00 22.
    const int length = static_cast<int>(payload.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += payload;
    // The first two bytes are the start-of-image marker, which has to stay in front; the Exif
    // segment goes directly after it.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// An exact Gaussian with the edge pixels repeated, straight from the definition (slow, small images).
inline QImage referenceGaussian(const QImage& source, double sigma) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    // Weights beyond four sigma are negligible. A sigma of 1.5 gives radius 6 and 13 weights.
    // Sigma must be above zero, or the exponent divides zero by zero.
    const int radius = static_cast<int>(std::ceil(4 * sigma));
    std::vector<double> weights;
    double total = 0;
    for (int i = -radius; i <= radius; ++i) {
        weights.push_back(std::exp(-double(i) * i / (2 * sigma * sigma)));
        total += weights.back();
    }
    // Scaling the cut-off weights to a sum of 1 keeps a plain area at its own colour.
    for (double& weight : weights) weight /= total;
    const int width = image.width();
    const int height = image.height();
    // A two-dimensional Gaussian splits into a horizontal and a vertical pass. The values between
    // them stay doubles, so rounding happens once, at the end.
    std::vector<double> across(static_cast<std::size_t>(width * height * 3));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum[3] = {0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                const QRgb pixel = image.pixel(std::clamp(x + k, 0, width - 1), y);
                const double weight = weights[static_cast<std::size_t>(k + radius)];
                sum[0] += weight * qRed(pixel);
                sum[1] += weight * qGreen(pixel);
                sum[2] += weight * qBlue(pixel);
            }
            for (int c = 0; c < 3; ++c) across[static_cast<std::size_t>((y * width + x) * 3 + c)] = sum[c];
        }
    }
    QImage result(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum[3] = {0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                const int from = std::clamp(y + k, 0, height - 1);
                const double weight = weights[static_cast<std::size_t>(k + radius)];
                for (int c = 0; c < 3; ++c) sum[c] += weight * across[static_cast<std::size_t>((from * width + x) * 3 + c)];
            }
            result.setPixel(x, y, qRgb(int(std::lround(sum[0])), int(std::lround(sum[1])), int(std::lround(sum[2]))));
        }
    }
    return result;
}

// Alpha is ignored and the sizes are not compared: the loops follow `a`, so `b` must be at least
// as large.
inline int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// Soft diagonal stripes and a bright square: detail at several scales.
inline QImage testPattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int stripe = ((x + y) / 7) % 2 ? 200 : 40;
            // Strict bounds on both sides: at 120 × 80 the square covers x 41 to 59 and y 21 to
            // 39.
            const bool square = x > width / 3 && x < width / 2 && y > height / 4 && y < height / 2;
            // The last column and row reach exactly 255; the maximum avoids dividing by zero when
            // a side is one pixel.
            image.setPixel(x, y, qRgb(square ? 255 : stripe, (x * 255) / std::max(1, width - 1), (y * 255) / std::max(1, height - 1)));
        }
    }
    return image;
}

// The means of the picture's block × block squares, rounded; the pixels past the last whole square
// left out (what a JPEG decoder gives from the blocks' first coefficients).
inline QImage blockMeans(const QImage& image, int block) {
    QImage means(image.width() / block, image.height() / block, QImage::Format_RGB32);
    const int count = block * block;
    for (int j = 0; j < means.height(); ++j) {
        for (int i = 0; i < means.width(); ++i) {
            int sum[3] = {0, 0, 0};
            for (int y = j * block; y < (j + 1) * block; ++y) {
                for (int x = i * block; x < (i + 1) * block; ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    sum[0] += qRed(pixel);
                    sum[1] += qGreen(pixel);
                    sum[2] += qBlue(pixel);
                }
            }
            // Adding half the count rounds to nearest: with 64 pixels, a sum of 100 gives 132 / 64
            // = 2, where plain division would give 1.
            means.setPixel(i, j, qRgb((sum[0] + count / 2) / count, (sum[1] + count / 2) / count, (sum[2] + count / 2) / count));
        }
    }
    return means;
}

// Like a photo: gradients and a gentle texture, no hard edges.
inline QImage softPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int texture = static_cast<int>(12 * std::sin(x * 0.13) * std::cos(y * 0.07));
            // The texture can push red and green past either end of the range near the borders,
            // hence the clamps.
            image.setPixel(x, y, qRgb(std::clamp(x * 255 / width + texture, 0, 255), std::clamp(y * 255 / height - texture, 0, 255),
                                      std::clamp(128 + texture * 3, 0, 255)));
        }
    }
    return image;
}

}  // namespace hushtally::testing
