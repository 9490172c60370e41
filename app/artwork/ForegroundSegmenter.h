#pragma once

#include <QImage>

#include <expected>
#include <stop_token>

namespace hushtally {

// Why a photo gave no cut-out.
enum class CutoutFailure {
    invalidPhoto,  // the bytes, file or frame are no picture we can read
    noForeground,  // nothing stands out from the background
    rendering,     // the finished picture could not be made or encoded as PNG
    segmentation,  // the segmenter itself failed
    cancelled,     // the caller stopped the work
};

// Finds the foreground of a photo. Implementations hold no state between calls, so one instance
// serves any number of threads at once.
class ForegroundSegmenter {
public:
    virtual ~ForegroundSegmenter() = default;

    // A mask the size of `picture`, one byte per pixel (Format_Grayscale8): 0 background, 255
    // foreground, values between for soft edges. Fails with `noForeground`, `segmentation` or,
    // once `stop` is requested, `cancelled`. Never throws.
    [[nodiscard]] virtual std::expected<QImage, CutoutFailure> mask(const QImage& picture, std::stop_token stop) const = 0;
};

}  // namespace hushtally
