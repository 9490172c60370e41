#pragma once

#include "artwork/ForegroundSegmenter.h"

namespace hushtally {

// The foreground by OpenCV's GrabCut, seeded from the photo itself: a band along the edges is taken
// as certain background, and inner pixels whose colour is far from every main colour of that band as
// probable foreground. Seeding with a bare rectangle instead is some thirty times slower and keeps
// much of the background. Works on a copy of at most `workingSide` pixels; the mask is scaled back
// linearly, which leaves soft edges.
class GrabCutSegmenter final : public ForegroundSegmenter {
public:
    static constexpr int workingSide = 512;
    static constexpr int iterations = 5;

    [[nodiscard]] std::expected<QImage, CutoutFailure> mask(const QImage& picture, std::stop_token stop) const override;
};

}  // namespace hushtally
