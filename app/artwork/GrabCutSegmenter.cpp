#include "artwork/GrabCutSegmenter.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace hushtally {
namespace {

// The band along the edges taken as certain background: this fraction of the longest side.
constexpr int bandDivisor = 25;
// The band's main colours; a photo's backdrop rarely has more.
constexpr int backgroundColours = 4;
// A pixel seeds the foreground when its colour is farther than this from every main colour of the
// band, and farther than `spreadFactor` times the band's own mean spread around them.
constexpr double minimumColourDistance = 25;
constexpr double spreadFactor = 4;
// GrabCut fits five colour clusters to each side: fewer seeds cannot form a model.
constexpr int minimumForegroundSeeds = 5;
// The k-means and GrabCut's own model start draw from OpenCV's per-thread generator: fixed, so one
// photo always gives one mask.
constexpr std::uint64_t generatorSeed = 0x9E3779B97F4A7C15ULL;

cv::Mat workingCopy(const QImage& picture) {
    QImage small = picture;
    if (std::max(picture.width(), picture.height()) > GrabCutSegmenter::workingSide) {
        small = picture.scaled(GrabCutSegmenter::workingSide, GrabCutSegmenter::workingSide, Qt::KeepAspectRatio,
                               Qt::SmoothTransformation);
    }
    small = small.convertToFormat(QImage::Format_RGB888);
    const cv::Mat view(small.height(), small.width(), CV_8UC3, const_cast<uchar*>(small.constBits()),
                       static_cast<std::size_t>(small.bytesPerLine()));
    return view.clone();
}

cv::Vec3f colourAt(const cv::Mat& image, int x, int y) {
    const cv::Vec3b pixel = image.at<cv::Vec3b>(y, x);
    return {static_cast<float>(pixel[0]), static_cast<float>(pixel[1]), static_cast<float>(pixel[2])};
}

double nearestSquaredDistance(const cv::Vec3f& colour, const cv::Mat& centres) {
    double nearest = std::numeric_limits<double>::infinity();
    for (int row = 0; row < centres.rows; ++row) {
        const cv::Vec3f centre(centres.at<float>(row, 0), centres.at<float>(row, 1), centres.at<float>(row, 2));
        const cv::Vec3f difference = colour - centre;
        nearest = std::min(nearest, static_cast<double>(difference.dot(difference)));
    }
    return nearest;
}

// GrabCut's starting mask: the band certain background, the rest probable foreground or probable
// background by colour. None when no pixel stands out enough to seed the foreground.
std::optional<cv::Mat> seededMask(const cv::Mat& image) {
    const int band = std::max(1, std::max(image.cols, image.rows) / bandDivisor);
    if (image.cols <= 2 * band || image.rows <= 2 * band) return std::nullopt;
    const cv::Rect inner(band, band, image.cols - 2 * band, image.rows - 2 * band);

    cv::Mat samples(static_cast<int>(image.total() - static_cast<std::size_t>(inner.area())), 3, CV_32F);
    int sample = 0;
    for (int y = 0; y < image.rows; ++y) {
        for (int x = 0; x < image.cols; ++x) {
            if (!inner.contains(cv::Point(x, y))) samples.at<cv::Vec3f>(sample++) = colourAt(image, x, y);
        }
    }
    cv::Mat labels;
    cv::Mat centres;
    cv::kmeans(samples, std::min(backgroundColours, samples.rows), labels,
               cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 10, 1.0), 3, cv::KMEANS_PP_CENTERS,
               centres);
    double spread = 0;
    for (int row = 0; row < samples.rows; ++row) {
        spread += std::sqrt(nearestSquaredDistance(samples.at<cv::Vec3f>(row), centres));
    }
    spread /= samples.rows;
    const double threshold = std::max(minimumColourDistance, spreadFactor * spread);

    cv::Mat mask(image.size(), CV_8U, cv::Scalar(cv::GC_BGD));
    int seeds = 0;
    for (int y = inner.y; y < inner.y + inner.height; ++y) {
        for (int x = inner.x; x < inner.x + inner.width; ++x) {
            const bool standsOut = nearestSquaredDistance(colourAt(image, x, y), centres) > threshold * threshold;
            mask.at<std::uint8_t>(y, x) = standsOut ? cv::GC_PR_FGD : cv::GC_PR_BGD;
            seeds += standsOut ? 1 : 0;
        }
    }
    if (seeds < minimumForegroundSeeds) return std::nullopt;
    return mask;
}

std::expected<QImage, CutoutFailure> segmented(const QImage& picture, std::stop_token stop) {
    if (picture.isNull()) return std::unexpected(CutoutFailure::noForeground);
    cv::theRNG().state = generatorSeed;
    const cv::Mat image = workingCopy(picture);
    auto mask = seededMask(image);
    if (!mask) return std::unexpected(CutoutFailure::noForeground);
    // One iteration per call, so a stop is noticed between them; the models carry over.
    cv::Mat backgroundModel;
    cv::Mat foregroundModel;
    for (int iteration = 0; iteration < GrabCutSegmenter::iterations; ++iteration) {
        if (stop.stop_requested()) return std::unexpected(CutoutFailure::cancelled);
        cv::grabCut(image, *mask, cv::Rect(), backgroundModel, foregroundModel, 1,
                    iteration == 0 ? cv::GC_INIT_WITH_MASK : cv::GC_EVAL);
    }
    // Certain and probable foreground both have the lowest bit set.
    cv::Mat foreground;
    cv::compare(*mask & 1, 0, foreground, cv::CMP_NE);
    if (cv::countNonZero(foreground) == 0) return std::unexpected(CutoutFailure::noForeground);
    QImage result(picture.size(), QImage::Format_Grayscale8);
    if (result.isNull()) return std::unexpected(CutoutFailure::segmentation);
    cv::Mat scaled(result.height(), result.width(), CV_8U, result.bits(), static_cast<std::size_t>(result.bytesPerLine()));
    cv::resize(foreground, scaled, scaled.size(), 0, 0, cv::INTER_LINEAR);
    return result;
}

}  // namespace

std::expected<QImage, CutoutFailure> GrabCutSegmenter::mask(const QImage& picture, std::stop_token stop) const {
    if (stop.stop_requested()) return std::unexpected(CutoutFailure::cancelled);
    try {
        return segmented(picture, std::move(stop));
    } catch (...) {
        // OpenCV reports broken inputs and exhausted memory by exceptions; none may leave a worker.
        return std::unexpected(CutoutFailure::segmentation);
    }
}

}  // namespace hushtally
