/*
 * Exercises the path from a photo to a finished cut-out: decoding upright and within a size limit,
 * segmenting, filling holes, cropping to the mask's box and writing a PNG. Most tests replace the
 * segmenter with FakeSegmenter, whose fixed mask makes the result exact to the pixel and whose
 * call count shows whether segmentation was reached; a few run GrabCutSegmenter on generated
 * photos. Small helpers build masks and plain pictures. Further tests cover cancellation, delivery
 * from a worker thread to the owner's thread, and the trimming of transparent margins.
 */
#include "artwork/support/HeadphonePhoto.h"

#include "artwork/ArtworkBackground.h"
#include "artwork/GrabCutSegmenter.h"
#include "artwork/HeadphoneArtworkBounds.h"
#include "artwork/HeadphoneCutout.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace hushtally {
namespace {

using namespace std::chrono_literals;
using Failure = CutoutFailure;

using testing::encoded;

// The finished pictures are kept for a look by eye next to the end-to-end screenshots.
void keepForLooking(const QImage& image, const QString& name) {
    // The result of save isn't checked: a folder that can't be written to must not fail a test
    // about cut-outs.
    const QString folder = QStringLiteral(HUSHTALLY_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name);
}

// Answers with a fixed mask (none: the segmenter finds nothing), optionally calling `during` first.
class FakeSegmenter final : public ForegroundSegmenter {
public:
    explicit FakeSegmenter(std::optional<QImage> mask, std::function<void()> during = {})
        : mask_(std::move(mask)), during_(std::move(during)) {}

    // Ignores the stop token, so a cancelled result in a test must come from the caller's own
    // checks. The call and the size are recorded first, so they count even when no mask is
    // returned.
    std::expected<QImage, Failure> mask(const QImage& picture, std::stop_token) const override {
        ++calls_;
        lastSize_ = picture.size();
        if (during_) during_();
        if (!mask_) return std::unexpected(Failure::noForeground);
        return *mask_;
    }

    // Mutable because mask() is const. The counter is atomic as mask() may run on a worker thread;
    // lastSize_ isn't, so read it only after the call has returned.
    mutable std::atomic<int> calls_ = 0;
    mutable QSize lastSize_;

private:
    std::optional<QImage> mask_;
    std::function<void()> during_;
};

template <class Value>
std::optional<Failure> failureOf(const std::expected<Value, Failure>& result) {
    // Success becomes nullopt, so one comparison tells success, the expected failure and a wrong
    // failure apart.
    return result ? std::nullopt : std::optional(result.error());
}

QImage maskOf(QSize size, int value = 0) {
    // One byte per pixel, 0 for background and 255 for foreground; values between are partial
    // coverage.
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(value);
    return mask;
}

void paint(QImage& mask, const QRect& area, int value) {
    // QRect's bottom and right are inclusive, hence <=. The area must lie within the mask, as
    // scanLine writes without a check on x.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) mask.scanLine(y)[x] = static_cast<uchar>(value);
    }
}

QImage solid(QSize size, QRgb colour = qRgb(30, 90, 200)) {
    // RGB32 carries no alpha, which sends the picture down the cut-out path and not the trimming
    // path.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool within(const QRect& found, const QRect& drawn, int pixels) {
    // Compares the four edges one by one, so a box of the right size in the wrong place still
    // fails.
    return std::abs(found.left() - drawn.left()) <= pixels && std::abs(found.top() - drawn.top()) <= pixels &&
           std::abs(found.right() - drawn.right()) <= pixels && std::abs(found.bottom() - drawn.bottom()) <= pixels;
}

TEST(HeadphoneCutout, GeneratedPhotoIsCutOutAroundTheHeadphone) {
    const auto photo = testing::headphonePhoto();
    const GrabCutSegmenter segmenter;
    const auto mask = segmenter.mask(photo.image, {});
    ASSERT_TRUE(mask);
    // The box comes from a separate run of the same segmenter on the same picture. Filling holes
    // stays inside the box, so the cut-out made below must have exactly this size.
    const QRect box = HeadphoneCutout::nonZeroBox(*mask);
    EXPECT_TRUE(within(box, photo.drawn, 4)) << "found " << box.x() << "," << box.y() << " " << box.width() << "×"
                                             << box.height();

    const auto cut = HeadphoneCutout::cutout(HeadphoneCutout::PhotoData{encoded(photo.image, "png")}, segmenter, {});
    ASSERT_TRUE(cut);
    keepForLooking(cut->image, QStringLiteral("cutout-headphone.png"));
    EXPECT_EQ(cut->image.size(), box.size());
    // Takes a point of the photo: the cut-out starts at the box's corner, so that offset is
    // subtracted first.
    const auto alphaAt = [&](QPoint point) { return qAlpha(cut->image.pixel(point - box.topLeft())); };
    for (const QPoint point : photo.headphone) {
        EXPECT_EQ(alphaAt(point), 255) << point.x() << "," << point.y();
        // Straight alpha: the photo's own colour, not darkened by the mask.
        EXPECT_EQ(cut->image.pixel(point - box.topLeft()) & 0xFFFFFFu, photo.image.pixel(point) & 0xFFFFFFu);
    }
    EXPECT_EQ(alphaAt(photo.logo), 255);
    EXPECT_EQ(cut->image.pixel(photo.logo - box.topLeft()) & 0xFFFFFFu, photo.image.pixel(photo.logo) & 0xFFFFFFu);
    // These points must stay clear even though small enclosed holes get filled.
    for (const QPoint point : photo.gaps) EXPECT_EQ(alphaAt(point), 0) << point.x() << "," << point.y();

    // The PNG carries the same straight alpha.
    const QImage reread = QImage::fromData(cut->png, "PNG").convertToFormat(QImage::Format_ARGB32);
    // Both sides are converted first because QImage counts pictures of different formats as
    // unequal.
    EXPECT_EQ(reread, cut->image.convertToFormat(QImage::Format_ARGB32));
}

TEST(HeadphoneCutout, PlainBackdropHasNoForegroundAndIsKeptUncut) {
    const QImage backdrop = testing::plainBackdrop(1200, 800);
    const GrabCutSegmenter segmenter;
    const auto cut = HeadphoneCutout::cutout(HeadphoneCutout::Camera{backdrop, 1}, segmenter, {});
    EXPECT_EQ(failureOf(cut), Failure::noForeground);
    // The two entry points differ here: cutout() reports the failure, while artwork() gives back
    // the picture it was handed.
    EXPECT_EQ(HeadphoneCutout::artwork(backdrop, segmenter), backdrop);
}

// What the store keeps for a downloaded picture: a picture with transparency trimmed without a
// cut-out, an opaque one cut out.
TEST(HeadphoneCutout, ArtworkTrimsTransparentPicturesAndCutsOutOthers) {
    // The mask box of 10 × 8 differs from the visible area of 4 × 5 in the transparent picture, so
    // the resulting size tells which path was taken.
    const FakeSegmenter segmenter([] {
        QImage mask = maskOf(QSize(40, 30));
        paint(mask, QRect(5, 6, 10, 8), 255);
        return mask;
    }());
    QImage transparent(40, 30, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    for (int y = 10; y < 15; ++y) {
        for (int x = 20; x < 24; ++x) transparent.setPixel(x, y, qRgba(200, 0, 0, 255));
    }
    EXPECT_EQ(HeadphoneCutout::artwork(transparent, segmenter).size(), QSize(4, 5));
    // Transparency settles it before any segmentation, which is the costly step.
    EXPECT_EQ(segmenter.calls_, 0);
    EXPECT_EQ(HeadphoneCutout::artwork(solid(QSize(40, 30)), segmenter).size(), QSize(10, 8));
    EXPECT_EQ(segmenter.calls_, 1);
}

// The mask box is 20..79 × 10..69, 3,600 pixels (an eighth: 450); the square is opaque but for the
// areas painted into it, which form one region.
TEST(HeadphoneCutout, HolesInsideTheBoxAreFilled) {
    // The areas are painted in order, so a later one overwrites an earlier one where they overlap.
    struct Case {
        const char* label;
        std::vector<std::pair<QRect, int>> painted;
        bool filled;
    };
    const QRect spot(40, 30, 6, 6);
    // 30 × 15 = 450 pixels, exactly the largest region that may be filled; the last case adds one
    // pixel below it and reaches 451.
    const QRect eighth(30, 25, 30, 15);
    // A region is filled if it keeps off the box's edge, has at least one byte under 128 and
    // covers no more than an eighth of the box. Bytes up to 249 belong to the region, so one
    // clearly-off pixel takes its weak surroundings with it.
    const std::vector<Case> cases{
        {"weak spot with one clearly-off pixel", {{spot, 200}, {QRect(42, 32, 1, 1), 20}}, true},
        {"clear hole", {{spot, 0}}, true},
        {"touching the box's left column", {{QRect(20, 30, 6, 6), 0}}, false},
        {"touching the bottom row", {{QRect(40, 64, 6, 6), 0}}, false},
        {"one pixel in from the corner", {{QRect(21, 11, 6, 6), 0}}, true},
        {"all bytes between 128 and 249", {{spot, 180}, {QRect(42, 32, 1, 1), 128}}, false},
        {"a byte of 249 is weak, 127 clearly off", {{spot, 249}, {QRect(42, 32, 1, 1), 127}}, true},
        {"exactly an eighth of the box", {{eighth, 0}}, true},
        {"one pixel over an eighth", {{eighth, 0}, {QRect(30, 40, 1, 1), 0}}, false},
    };
    for (const auto& c : cases) {
        QImage mask = maskOf(QSize(100, 80));
        paint(mask, QRect(20, 10, 60, 60), 255);
        for (const auto& [area, value] : c.painted) paint(mask, area, value);
        // A cheap shared copy: QImage separates the two as soon as one is written to, so this
        // keeps the state before filling.
        const QImage before = mask;
        HeadphoneCutout::fillHoles(mask, QRect(20, 10, 60, 60));
        // The expected result raises the whole region to 255, weak pixels included, not just the
        // pixels under 128.
        const QImage filled = [&] {
            QImage opaque = before;
            for (const auto& [area, value] : c.painted) paint(opaque, area, 255);
            return opaque;
        }();
        // A region that fails a condition must be left byte for byte as it was, not filled in
        // part.
        EXPECT_EQ(mask, c.filled ? filled : before) << c.label;
    }
}

// What a segmenter leaves weak inside the headphone is opaque in the cut-out; a notch open to the
// box's edge stays as the mask had it.
TEST(HeadphoneCutout, CutOutsFillTheHolesASegmenterLeaves) {
    QImage mask = maskOf(QSize(100, 80));
    paint(mask, QRect(20, 10, 60, 60), 255);
    // Enclosed, so it is filled. It covers 40..45 × 30..35 in the mask; less the box corner (20,
    // 10), the point (42, 32) is (22, 22) in the cut-out.
    paint(mask, QRect(40, 30, 6, 6), 60);
    // Reaches row 69, the last of the box, and so stays open. The mask's (62, 65) is (42, 55) in
    // the cut-out.
    paint(mask, QRect(60, 60, 6, 10), 0);
    const FakeSegmenter segmenter(mask);
    const auto cut = HeadphoneCutout::cutout(HeadphoneCutout::Camera{solid(QSize(100, 80)), 1}, segmenter, {});
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->image.size(), QSize(60, 60));
    EXPECT_EQ(qAlpha(cut->image.pixel(22, 22)), 255);
    EXPECT_EQ(qAlpha(cut->image.pixel(42, 55)), 0);
}

// A weak spot joined to the outside through a diagonal step is not enclosed.
TEST(HeadphoneCutout, DiagonalNeighboursJoinARegionToTheBorder) {
    QImage mask = maskOf(QSize(40, 40));
    paint(mask, QRect(0, 0, 40, 40), 255);
    paint(mask, QRect(15, 15, 5, 5), 0);
    // The first step clears (14, 14), which touches the square at (15, 15) by a corner alone. The
    // region has 25 + 15 = 40 pixels, well under an eighth of 1,600, so its size can't be why it
    // is left unfilled.
    for (int step = 0; step < 15; ++step) mask.scanLine(14 - step)[14 - step] = 0;  // a diagonal line to (0, 0)
    const QImage before = mask;
    HeadphoneCutout::fillHoles(mask, QRect(0, 0, 40, 40));
    EXPECT_EQ(mask, before);
}

TEST(HeadphoneCutout, BlendCropsToTheMaskBoxTopDown) {
    QImage photo(30, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y) {
        // Each pixel's colour encodes its position, so a flipped or shifted crop shows at once.
        // The largest values, 29 × 8 = 232 and 19 × 12 = 228, still fit a byte.
        for (int x = 0; x < 30; ++x) photo.setPixel(x, y, qRgb(x * 8, y * 12, 77));
    }
    QImage mask = maskOf(photo.size());
    paint(mask, QRect(4, 3, 10, 6), 255);
    // The box spans columns 4 to 13 and rows 3 to 8, so this is its bottom-left pixel. Any value
    // above zero keeps a pixel in the box.
    mask.scanLine(8)[4] = 100;  // a soft corner: kept as partial alpha
    const auto blended = HeadphoneCutout::blend(photo, mask, true);
    ASSERT_TRUE(blended);
    ASSERT_EQ(blended->size(), QSize(10, 6));
    // The crop's (0, 0) is the photo's (4, 3), and (9, 4) is (13, 7). The soft corner keeps its
    // full colour, with the mask's 100 as alpha.
    EXPECT_EQ(blended->pixel(0, 0), qRgba(4 * 8, 3 * 12, 77, 255));
    EXPECT_EQ(blended->pixel(9, 4), qRgba(13 * 8, 7 * 12, 77, 255));
    EXPECT_EQ(blended->pixel(0, 5), qRgba(4 * 8, 8 * 12, 77, 100));

    const auto empty = HeadphoneCutout::blend(photo, maskOf(photo.size()), true);
    EXPECT_EQ(failureOf(empty), Failure::noForeground);
}

TEST(HeadphoneCutout, SegmenterOutcomesReachTheCaller) {
    const QImage photo = solid(QSize(60, 40));
    struct Case {
        const char* label;
        std::optional<QImage> mask;
        std::optional<Failure> failure;
    };
    QImage someForeground = maskOf(photo.size());
    paint(someForeground, QRect(10, 10, 5, 5), 255);
    // A segmenter that finds nothing and one that returns an all-zero mask must look the same to
    // the caller.
    const std::vector<Case> cases{
        {"no observation", std::nullopt, Failure::noForeground},
        {"mask zero everywhere", maskOf(photo.size()), Failure::noForeground},
        {"some foreground", someForeground, std::nullopt},
    };
    for (const auto& c : cases) {
        const FakeSegmenter segmenter(c.mask);
        const auto cut = HeadphoneCutout::cutout(HeadphoneCutout::Camera{photo, 1}, segmenter, {});
        EXPECT_EQ(failureOf(cut), c.failure) << c.label;
    }
}

TEST(HeadphoneCutout, PhotosAreDecodedUprightWithinTheSizeLimit) {
    const QImage large = solid(QSize(4000, 3000));
    // The red block marks the stored picture's top-left corner, so its place after decoding tells
    // turns and mirrorings apart where the size alone can't.
    QImage marked = solid(QSize(400, 300));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) marked.setPixel(x, y, qRgb(250, 0, 0));
    }
    struct Case {
        const char* label;
        HeadphoneCutout::Source source;
        QSize size;
        std::optional<QPoint> redCorner;
    };
    // The longer side is limited to 1600: 4000 × 3000 shrinks by 0.4 to 1600 × 1200, and smaller
    // pictures aren't enlarged. The expected points are near the middle of the block: after a
    // clockwise turn it covers columns 280 to 299 and rows 0 to 19 of a 300 × 400 picture, hence
    // (290, 10).
    const std::vector<Case> cases{
        {"4000 × 3000 frame", HeadphoneCutout::Camera{large, 1}, QSize(1600, 1200), {}},
        {"4000 × 3000 JPEG", HeadphoneCutout::PhotoData{encoded(large, "jpeg")}, QSize(1600, 1200), {}},
        {"1200 × 800 keeps its size", HeadphoneCutout::Camera{solid(QSize(1200, 800)), 1}, QSize(1200, 800), {}},
        {"4000 × 3000 frame, orientation 6", HeadphoneCutout::Camera{large, 6}, QSize(1200, 1600), {}},
        {"orientation 6 turns clockwise", HeadphoneCutout::Camera{marked, 6}, QSize(300, 400), QPoint(290, 10)},
        {"orientation 8 turns counter-clockwise", HeadphoneCutout::Camera{marked, 8}, QSize(300, 400), QPoint(10, 390)},
        {"orientation 3 turns half-way", HeadphoneCutout::Camera{marked, 3}, QSize(400, 300), QPoint(390, 290)},
        {"orientation 2 mirrors", HeadphoneCutout::Camera{marked, 2}, QSize(400, 300), QPoint(390, 10)},
        {"orientation 5 transposes", HeadphoneCutout::Camera{marked, 5}, QSize(300, 400), QPoint(10, 10)},
        {"orientation 7 transverses", HeadphoneCutout::Camera{marked, 7}, QSize(300, 400), QPoint(290, 390)},
        {"JPEG turned by its EXIF orientation",
         HeadphoneCutout::PhotoData{encoded(marked, "jpeg", QImageIOHandler::TransformationRotate90)}, QSize(300, 400),
         QPoint(290, 10)},
        {"HEIC from libheif", HeadphoneCutout::PhotoData{testing::heic(solid(QSize(640, 480)))}, QSize(640, 480), {}},
    };
    for (const auto& c : cases) {
        const auto picture = HeadphoneCutout::decode(c.source);
        ASSERT_TRUE(picture) << c.label;
        EXPECT_EQ(picture->size(), c.size) << c.label;
        if (c.redCorner) {
            // A threshold, not an exact 250, because JPEG changes colours slightly.
            EXPECT_GT(qRed(picture->pixel(*c.redCorner)), 200) << c.label;
        }
    }
}

TEST(HeadphoneCutout, FramesAreTurnedUprightBeforeTheSegmenterSeesThem) {
    const FakeSegmenter segmenter(std::nullopt);
    // The outcome is dropped as the fake finds nothing anyway; what counts is the size it was
    // shown, already turned and scaled down.
    static_cast<void>(HeadphoneCutout::cutout(HeadphoneCutout::Camera{solid(QSize(4000, 3000)), 6}, segmenter, {}));
    EXPECT_EQ(segmenter.lastSize_, QSize(1200, 1600));
}

TEST(HeadphoneCutout, FourClockwiseTurnsGiveThePictureBack) {
    QImage picture(64, 40, QImage::Format_ARGB32);
    for (int y = 0; y < 40; ++y) {
        // Alpha runs from 100 to 163, so each pixel is partly transparent; any premultiplying on
        // the way could round its colour and fail the exact comparison at the end.
        for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgba(x * 4, y * 6, 9, 100 + x));
    }
    QImage turned = picture;
    for (int turn = 0; turn < 4; ++turn) {
        const auto result = HeadphoneCutout::rotate(turned, true, {});
        ASSERT_TRUE(result);
        // Turns 0 and 2 leave the picture upright at 40 × 64, turns 1 and 3 bring back 64 × 40.
        // The PNG must follow each time.
        EXPECT_EQ(result->image.size(), turn % 2 == 0 ? QSize(40, 64) : QSize(64, 40));
        EXPECT_EQ(QImage::fromData(result->png, "PNG").size(), result->image.size());
        if (turn == 0) {
            EXPECT_EQ(result->image.pixel(39, 0), picture.pixel(0, 0));  // top-left went top-right
        }
        turned = result->image;
    }
    // Quarter turns move pixels without blending them, so four of them lose nothing.
    EXPECT_EQ(turned.convertToFormat(QImage::Format_ARGB32), picture);
    const auto back = HeadphoneCutout::rotate(picture, false, {});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->image.pixel(0, 63), picture.pixel(0, 0));  // top-left went bottom-left
}

TEST(HeadphoneCutout, UnreadableSourcesAreInvalidPhotos) {
    QTemporaryDir folder;
    // This mask would make any 4 × 4 picture succeed, so a failure has to come from decoding.
    const FakeSegmenter segmenter(maskOf(QSize(4, 4), 255));
    // The sources fail at different depths. Thirty bytes of a PNG still hold its width and height
    // but no pixels, so a check of the header alone would let it through; the SVG is well-formed
    // but isn't accepted as a photo.
    const std::vector<std::pair<const char*, HeadphoneCutout::Source>> cases{
        {"text", HeadphoneCutout::PhotoData{"not a picture at all"}},
        {"empty bytes", HeadphoneCutout::PhotoData{}},
        {"SVG", HeadphoneCutout::PhotoData{"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>"}},
        {"truncated PNG", HeadphoneCutout::PhotoData{encoded(solid(QSize(40, 40)), "png").left(30)}},
        {"missing file", HeadphoneCutout::File{folder.filePath(QStringLiteral("absent.jpg"))}},
        {"empty frame", HeadphoneCutout::Camera{QImage(), 1}},
    };
    for (const auto& [label, source] : cases) {
        const auto cut = HeadphoneCutout::cutout(source, segmenter, {});
        EXPECT_EQ(failureOf(cut), Failure::invalidPhoto) << label;
        const auto original = HeadphoneCutout::originalPNG(source, {});
        EXPECT_EQ(failureOf(original), Failure::invalidPhoto) << label;
    }
    // Decoding comes first, so an unreadable source never costs a segmentation.
    EXPECT_EQ(segmenter.calls_, 0);
}

TEST(HeadphoneCutout, OriginalPNGKeepsThePhotoUncut) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("photo.png"));
    // Small enough to stay below the size limit, so the result can be compared pixel by pixel
    // without scaling.
    const QImage photo = testing::headphonePhoto(300, 200).image;
    ASSERT_TRUE(photo.save(path));
    const auto original = HeadphoneCutout::originalPNG(HeadphoneCutout::File{path}, {});
    ASSERT_TRUE(original);
    EXPECT_EQ(original->image.convertToFormat(QImage::Format_RGB32), photo);
    EXPECT_EQ(QImage::fromData(original->png, "PNG").convertToFormat(QImage::Format_RGB32), photo);
}

TEST(HeadphoneCutout, StopsAtItsChecks) {
    // All foreground, so each call below would succeed if nothing stopped it.
    QImage full = maskOf(QSize(60, 40), 255);
    std::stop_source stopped;
    stopped.request_stop();
    const FakeSegmenter segmenter(full);
    const HeadphoneCutout::Camera frame{solid(QSize(60, 40)), 1};
    EXPECT_EQ(failureOf(HeadphoneCutout::cutout(frame, segmenter, stopped.get_token())), Failure::cancelled);
    // The stop was noticed before the segmenter was called, not after its result came back.
    EXPECT_EQ(segmenter.calls_, 0);
    EXPECT_EQ(failureOf(HeadphoneCutout::originalPNG(frame, stopped.get_token())), Failure::cancelled);
    EXPECT_EQ(failureOf(HeadphoneCutout::rotate(frame.image, true, stopped.get_token())), Failure::cancelled);

    // A stop that arrives while the segmenter works ends the cut-out right after it.
    std::stop_source during;
    // The fake still returns a usable mask after the stop, so the cancelled result shows that
    // cutout() looks at the token again once it has the mask.
    const FakeSegmenter stopping(full, [&] { during.request_stop(); });
    EXPECT_EQ(failureOf(HeadphoneCutout::cutout(frame, stopping, during.get_token())), Failure::cancelled);
    // The real segmenter also has to heed the token itself, as its caller can't interrupt it.
    EXPECT_EQ(failureOf(GrabCutSegmenter().mask(testing::headphonePhoto(300, 200).image, stopped.get_token())),
              Failure::cancelled);
}

TEST(HeadphoneCutout, MainThreadKeepsRunningDuringACutOut) {
    // The segmenter returns only once the main thread's timer has fired several times: a cut-out run
    // on the main thread would never see that happen.
    std::atomic<int> ticks = 0;
    const auto waitForTicks = [&] {
        // The wait has a deadline, so a blocked main thread ends in a failed expectation and not
        // in a hang.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (ticks < 5 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    };
    // Shared with the task, which holds its own reference while it runs. The callback refers to
    // ticks on this stack frame, so the test must outlast the work.
    auto segmenter = std::make_shared<FakeSegmenter>(maskOf(QSize(60, 40), 255), waitForTicks);
    QObject owner;
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10ms);
    // Two layers: an empty optional means nothing was delivered, a held error means that the
    // cut-out failed.
    std::optional<std::expected<DeviceCutout, Failure>> result;
    const QThread* const mainThread = QThread::currentThread();
    const QThread* deliveredOn = nullptr;
    runForOwner(
        owner,
        [segmenter] {
            return HeadphoneCutout::cutout(HeadphoneCutout::Camera{solid(QSize(60, 40)), 1}, *segmenter, {});
        },
        [&](std::expected<DeviceCutout, Failure> cut) {
            result = std::move(cut);
            deliveredOn = QThread::currentThread();
            loop.quit();
        });
    // A fallback in case no result arrives. It is longer than the segmenter's 10 seconds, so a
    // slow but working run still delivers first.
    QTimer::singleShot(15s, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
    // Five ticks are what the segmenter waited for; fewer would mean it gave up at its deadline.
    EXPECT_GE(ticks, 5);
    // The work runs elsewhere, but its result must be handed over on the thread that owns the
    // owner object.
    EXPECT_EQ(deliveredOn, mainThread);
}

TEST(RunForOwner, NothingReachesAnOwnerThatIsGone) {
    std::atomic<bool> release = false;
    int delivered = 0;
    // On the heap so that it can be destroyed while the work is still under way.
    auto owner = std::make_unique<QObject>();
    runForOwner(
        *owner,
        [&release] {
            while (!release) std::this_thread::sleep_for(1ms);
            return 7;
        },
        [&delivered](int) { ++delivered; });
    // The order matters: the work is held back until the owner is gone, so its result can't slip
    // through beforehand.
    owner.reset();
    release = true;
    // Waits for the work to end, also because it refers to release on this stack frame. The event
    // calls that follow give a wrongly queued delivery the chance to show itself.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(delivered, 0);

    QObject alive;
    std::optional<int> answer;
    // The counterpart with a living owner: without it, a runForOwner that never delivered anything
    // would pass the check above.
    runForOwner(alive, [] { return 7; }, [&answer](int value) { answer = value; });
    QThreadPool::globalInstance()->waitForDone();
    // Delivery needs the event loop, so events are processed in short rounds until the answer
    // arrives, with an upper limit so that a failure can't hang.
    for (int round = 0; round < 20 && !answer; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(answer, 7);
}

TEST(HeadphoneArtworkBounds, TrimsToTheVisiblePixels) {
    const auto picture = [](QImage::Format format, int alpha, std::optional<QRect> visible) {
        QImage image(50, 40, format);
        // Black with a given alpha has the same bits in straight and premultiplied form, so one
        // fill value suits both formats.
        image.fill(qRgba(0, 0, 0, alpha));
        if (visible) {
            for (int y = visible->top(); y <= visible->bottom(); ++y) {
                for (int x = visible->left(); x <= visible->right(); ++x) image.setPixel(x, y, qRgba(200, 10, 10, 255));
            }
        }
        return image;
    };
    // An empty optional means that the picture has no transparency to trim, which is different
    // from a picture returned at its full size.
    struct Case {
        const char* label;
        QImage image;
        std::optional<QSize> trimmed;
    };
    // Any alpha above zero counts, so margins of alpha 1 keep the full 50 × 40. A wholly
    // transparent picture has no visible box and keeps its size too, so no empty image comes out.
    const std::vector<Case> cases{
        {"transparent margins", picture(QImage::Format_ARGB32, 0, QRect(10, 5, 20, 12)), QSize(20, 12)},
        {"premultiplied margins", picture(QImage::Format_ARGB32_Premultiplied, 0, QRect(0, 0, 3, 40)), QSize(3, 40)},
        {"faint pixels count as visible", picture(QImage::Format_ARGB32, 1, QRect(10, 5, 20, 12)), QSize(50, 40)},
        {"opaque with an alpha channel", picture(QImage::Format_ARGB32, 255, std::nullopt), std::nullopt},
        {"no alpha channel", picture(QImage::Format_RGB32, 255, QRect(10, 5, 20, 12)), std::nullopt},
        {"wholly transparent comes back whole", picture(QImage::Format_ARGB32, 0, std::nullopt), QSize(50, 40)},
    };
    for (const auto& c : cases) {
        const auto trimmed = HeadphoneArtworkBounds::trimmed(c.image);
        EXPECT_EQ(trimmed ? std::optional(trimmed->size()) : std::nullopt, c.trimmed) << c.label;
    }
    const auto cropped = HeadphoneArtworkBounds::trimmed(picture(QImage::Format_ARGB32, 0, QRect(10, 5, 20, 12)));
    // The sizes above would also fit a crop taken from the wrong place; this pixel shows that it
    // starts at the visible area's corner, (10, 5) in the source.
    EXPECT_EQ(cropped->pixel(0, 0), qRgba(200, 10, 10, 255));
}

}  // namespace
}  // namespace hushtally
