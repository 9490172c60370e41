/*
 * Checks the way of a wallpaper photo from a picked file to the layers that are drawn. Decoding
 * and cropping come first and end in a bounded, opaque JPEG; the blur is then tested alone, from
 * whole pictures and from the means of 8-pixel squares. The last tests write a photo to disk and
 * load its base and scrolled layers, which brings both parts together. Blurs are compared with a
 * slow exact reference or with the blur of the decoded photo, within a few levels, while untouched
 * pictures must match exactly.
 */
#include "kit/MacWallpaperImage.h"
#include "kit/TodayWallpaperImage.h"
#include "kit/WallpaperBlur.h"
#include "kit/support/ImageFixtures.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace hushtally {
namespace {

using TodayWallpaperImage::Failure;

// A failed load leaves a null image of size 0 × 0, which the size checks on the result then catch.
QImage decodedJPEG(const QByteArray& bytes) {
    QImage image;
    image.loadFromData(bytes, "jpeg");
    return image;
}

TEST(TodayWallpaperImage, OutputSizes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        QRectF crop;
        double limit;
        QSize size;
    };
    // The longer side is brought down to the limit and the other follows: 2560 / 4096 is 0.625, so
    // 2731 becomes 1706.9 and rounds to 1707. Smaller crops are not enlarged. A side that would
    // shrink to nothing is kept at one pixel, as in 100000 × 1, but a zero, negative or NaN side
    // gives 0 × 0.
    const std::vector<Case> cases{
        {{0, 0, 4096, 3072}, 2560, {2560, 1920}}, {{0, 0, 1200, 800}, 2560, {1200, 800}},
        {{0, 0, 4096, 2731}, 2560, {2560, 1707}}, {{0, 0, 100000, 1}, 2560, {2560, 1}},
        {{0, 0, 0, 100}, 2560, {0, 0}},           {{0, 0, -5, 100}, 2560, {0, 0}},
        {{0, 0, nan, 100}, 2560, {0, 0}},         {{0, 0, 10.5, 3}, 2560, {11, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(TodayWallpaperImage::outputSize(c.crop, c.limit), c.size) << c.crop.width() << "×" << c.crop.height();
}

TEST(TodayWallpaperImage, CropsAreClippedAndWidened) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    struct Case {
        const char* label;
        QRectF crop;
        std::optional<QSize> size;  // none: invalidCrop
    };
    // Clipping comes before measuring: the crop from (150, 50) keeps 50 × 50 of its 500 × 500, and
    // the one from 199.5 keeps half a pixel and is refused. The fractional crop touches 31 rows,
    // yet its height of 30.25 rounds to 30, so the output follows the crop's own size and not the
    // pixels it touches.
    const std::vector<Case> cases{
        {"whole", {0, 0, 200, 100}, QSize(200, 100)},
        {"reaching outside", {150, 50, 500, 500}, QSize(50, 50)},
        {"fractional", {10.25, 10.5, 20.5, 30.25}, QSize(21, 30)},
        {"outside", {300, 0, 10, 10}, std::nullopt},
        {"under a pixel wide", {10, 10, 0.5, 40}, std::nullopt},
        {"under a pixel within the image", {199.5, 0, 10, 100}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto jpeg = TodayWallpaperImage::jpegData(image, c.crop);
        // Has to stop the test on a mismatch, because the branches below read the expected size or
        // the error without asking again.
        ASSERT_EQ(jpeg.has_value(), c.size.has_value()) << c.label;
        if (jpeg) {
            EXPECT_EQ(decodedJPEG(*jpeg).size(), *c.size) << c.label;
        } else {
            EXPECT_EQ(jpeg.error(), Failure::invalidCrop) << c.label;
        }
    }
}

TEST(TodayWallpaperImage, StoredPhotosAreUprightOpaqueAndBounded) {
    QImage transparent(64, 32, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    // The left half becomes opaque white and the right half stays transparent, so one picture
    // shows both outcomes of flattening.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) transparent.setPixel(x, y, qRgba(255, 255, 255, 255));
    }
    // Stored wide, left half red: shown upright it is tall with red on top.
    QImage sideways(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) sideways.setPixel(x, y, x < 20 ? qRgb(230, 0, 0) : qRgb(0, 0, 230));
    }
    QImage large(6000, 4000, QImage::Format_RGB32);
    large.fill(QColor(90, 120, 150));
    QImage small(100, 50, QImage::Format_RGB32);
    small.fill(QColor(10, 200, 30));

    struct Case {
        const char* label;
        QByteArray file;
        QSize stored;
    };
    // Further down the first two entries are picked by index, so new cases belong at the end.
    // Orientation 6 swaps the sides, 40 × 20 to 20 × 40, and 6000 × 4000 shrinks to 2560 × 1706.7,
    // rounded to 1707.
    const std::vector<Case> cases{
        {"PNG with transparency", testing::encoded(transparent, "png"), {64, 32}},
        {"orientation 6", testing::jpegWithOrientation(sideways, 6), {20, 40}},
        {"6000 × 4000", testing::encoded(large, "jpeg", 60), {2560, 1707}},
        {"100 × 50", testing::encoded(small, "png"), {100, 50}},
    };
    for (const auto& c : cases) {
        const auto image = TodayWallpaperImage::decode(c.file);
        ASSERT_TRUE(image) << c.label;
        // The crop takes the decoded picture's own size, since decoding may already have turned
        // it.
        const auto jpeg = TodayWallpaperImage::jpegData(*image, QRectF(0, 0, image->width(), image->height()));
        ASSERT_TRUE(jpeg) << c.label;
        const QImage stored = decodedJPEG(*jpeg);
        EXPECT_EQ(stored.size(), c.stored) << c.label;
        EXPECT_FALSE(stored.hasAlphaChannel()) << c.label;
    }
    const QImage flattened = decodedJPEG(*TodayWallpaperImage::jpegData(*TodayWallpaperImage::decode(cases[0].file), QRectF(0, 0, 64, 32)));
    // Both samples lie in the middle of their half, far from the edge at x = 32, and the limits of
    // 10 and 245 leave room for JPEG loss.
    EXPECT_LT(qGray(flattened.pixel(56, 16)), 10) << "transparent turns black";
    EXPECT_GT(qGray(flattened.pixel(8, 16)), 245);
    const QImage upright = *TodayWallpaperImage::decode(cases[1].file);
    // The upright picture is 20 wide and 40 high with the colours meeting at y = 20, so the
    // samples at 5 and 35 are clear of the border.
    EXPECT_GT(qRed(upright.pixel(10, 5)), 180) << "red on top";
    EXPECT_GT(qBlue(upright.pixel(10, 35)), 180) << "blue below";
}

TEST(TodayWallpaperImage, UnreadableFiles) {
    const QByteArray png = testing::encoded(testing::testPattern(50, 50), "png");
    // Twenty bytes of a PNG end inside its first chunk, after the width and before the height.
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"empty", {}},
        {"text", "not a picture at all"},
        {"truncated header", png.left(20)},
        // A PNG that claims 100000 × 100000 pixels: far beyond the decoding memory limit.
        {"huge", [] {
             // The length of 29 is given because the data holds zero bytes, at which a plain C
             // string would end. It covers the 8-byte signature, the chunk's length and name, and
             // its 13 bytes, in which 0x000186a0 is 100000.
             QByteArray header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0", 29);
             return header + QByteArray(4, '\0');
         }()},
    };
    for (const auto& [label, bytes] : cases) {
        const auto image = TodayWallpaperImage::decode(bytes);
        ASSERT_FALSE(image) << label;
        EXPECT_EQ(image.error(), Failure::unreadableImage) << label;
    }
}

TEST(TodayWallpaperImage, BlockMeansOfPlainJPEGs) {
    QImage sideways(40, 24, QImage::Format_RGB32);
    sideways.fill(QColor(200, 40, 40));
    QImage wide(4100, 16, QImage::Format_RGB32);
    wide.fill(QColor(20, 40, 60));
    struct Case {
        const char* label;
        QByteArray file;
        std::optional<QSize> size;
    };
    // A size comes back just for a JPEG whose stored squares can stand for the picture as shown.
    // The turned one is a readable JPEG too, but its squares lie in the unturned order.
    const std::vector<Case> cases{
        {"JPEG", testing::encoded(testing::softPicture(123, 91), "jpeg", 95), QSize(123, 91)},
        {"turned JPEG", testing::jpegWithOrientation(sideways, 6), std::nullopt},
        {"PNG", testing::encoded(testing::softPicture(64, 48), "png"), std::nullopt},
        {"beyond the decoding limit", testing::encoded(wide, "jpeg"), std::nullopt},
        {"not a picture", "garbage", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(TodayWallpaperImage::plainJPEGSize(c.file), c.size) << c.label;

    const QByteArray& jpeg = cases[0].file;
    const auto means = TodayWallpaperImage::jpegBlockMeans(jpeg, QSize(123, 91));
    ASSERT_TRUE(means);
    // Whole squares alone count: 123 / 8 is 15 and 91 / 8 is 11, which leaves three columns and
    // three rows without a mean.
    EXPECT_EQ(means->size(), QSize(15, 11));
    EXPECT_LE(testing::largestDifference(*means, testing::blockMeans(*TodayWallpaperImage::decode(jpeg), 8)), 2)
        << "the means of the decoded picture's squares";
    EXPECT_FALSE(TodayWallpaperImage::jpegBlockMeans(jpeg, QSize(7, 91))) << "narrower than a square";
}

TEST(WallpaperBlur, CloseToAnExactGaussian) {
    // Small sigmas are blurred at full size, large ones on a reduced copy that is enlarged again; both
    // must stay within a few levels of the exact blur, at the bright square's hard edges and along
    // the borders (where the gradients meet the repeated edge pixels) too. Odd sizes leave the reduced
    // copy's last box only partly inside the picture; the last rows blur a picture smaller than sigma.
    struct Case {
        QSize size;
        std::vector<double> sigmas;
    };
    const std::vector<Case> cases{
        {{120, 90}, {0.6, 1.5, 3.0, 7.9, 8.0, 9.5, 12.0, 20.0, 33.0}},
        {{97, 61}, {4.5, 8.3, 15.7, 26.0}},
        {{203, 37}, {11.0, 41.0}},
        {{31, 17}, {9.0, 94.0}},
    };
    for (const auto& c : cases) {
        const QImage image = testing::testPattern(c.size.width(), c.size.height());
        for (const double sigma : c.sigmas) {
            const QImage blurred = WallpaperBlur::blurred(image, sigma);
            // Large sigmas work on a reduced copy, so the size is checked before the pixels: a
            // copy left small could not be compared.
            ASSERT_EQ(blurred.size(), image.size());
            EXPECT_LE(testing::largestDifference(blurred, testing::referenceGaussian(image, sigma)), 2)
                << c.size.width() << "×" << c.size.height() << " sigma " << sigma;
        }
    }
}

TEST(WallpaperBlur, UniformPicturesKeepTheirBorderAndNoSigmaIsNoBlur) {
    QImage uniform(300, 200, QImage::Format_RGB32);
    uniform.fill(QColor(180, 90, 30));
    // The average of equal pixels is that same colour for any sigma, even an infinite one. Exact
    // equality therefore shows both rounding drift and borders that darken because something other
    // than the edge pixel was taken from outside.
    for (const double sigma : {2.0, 8.0, 40.0, 94.0, std::numeric_limits<double>::infinity()}) {
        const QImage blurred = WallpaperBlur::blurred(uniform, sigma);
        for (const QPoint at : {QPoint(0, 0), QPoint(299, 199), QPoint(150, 0), QPoint(0, 100), QPoint(150, 100)}) {
            EXPECT_EQ(blurred.pixel(at), uniform.pixel(at)) << "sigma " << sigma << " at " << at.x() << "," << at.y();
        }
    }
    const QImage pattern = testing::testPattern(40, 30);
    // A sigma that is zero, negative or NaN returns the picture itself, pixel for pixel.
    for (const double sigma : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(WallpaperBlur::blurred(pattern, sigma), pattern) << sigma;
    }
}

TEST(WallpaperBlur, FromBlockMeansTheEdgesStayInPlace) {
    // Bright rectangles on a dark ground, their edges off the 8-pixel grid, the sizes leaving pixels
    // past the last whole square: made from the squares' means, the blur puts every edge where the
    // exact blur of the whole picture has it.
    struct Case {
        QSize size;
        QRect red;
        QRect green;
        double sigma;
    };
    // The widths 123 and 203 leave three columns past the last square, while 160 × 96 divides
    // evenly. In the last case the red strip is 3 pixels wide, narrower than a square, so its
    // place survives only as a share of the means.
    const std::vector<Case> cases{
        {{123, 91}, {37, 29, 47, 33}, {70, 10, 20, 70}, 32},
        {{160, 96}, {13, 60, 100, 9}, {101, 9, 13, 50}, 45},
        {{203, 61}, {90, 20, 3, 25}, {150, 12, 30, 30}, 70},
    };
    for (const auto& c : cases) {
        QImage image(c.size, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            // Each rectangle changes one channel, so the two may overlap, as they do in the first
            // case, without hiding each other's edges.
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(c.red.contains(x, y) ? 250 : 20, c.green.contains(x, y) ? 230 : 10, 60));
        }
        // The square size must be the one the means were made with. The full size has to be passed
        // as well, since widths from 120 to 127 all give 15 squares.
        const QImage blurred = WallpaperBlur::blurredFromMeans(testing::blockMeans(image, 8), 8, image.size(), c.sigma);
        ASSERT_EQ(blurred.size(), image.size());
        EXPECT_LE(testing::largestDifference(blurred, testing::referenceGaussian(image, c.sigma)), 2)
            << c.size.width() << "×" << c.size.height() << " sigma " << c.sigma;
    }
    const QImage means = testing::blockMeans(testing::softPicture(64, 64), 8);
    // Eight squares of 8 pixels need a width of 64; 63 holds seven.
    EXPECT_TRUE(WallpaperBlur::blurredFromMeans(means, 8, QSize(63, 64), 40).isNull()) << "more squares than the size holds";
    // Unlike blurred, which returns its input when there is no blur, this gives a null image: the
    // sharp picture cannot be had from the means.
    EXPECT_TRUE(WallpaperBlur::blurredFromMeans(means, 8, QSize(64, 64), 0).isNull()) << "no blur";
}

// Gives each test a temporary folder with one photo in it. Writing again replaces the photo, as
// the path stays the same, and the name ends in .jpg even when the bytes are a PNG or no picture.
class StoredPhoto : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes) {
        const QString path = folder_.filePath(QStringLiteral("today.jpg"));
        // The file is closed when the function returns, so the bytes are on disk before a load
        // opens the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir folder_;
};

TEST_F(StoredPhoto, LayersAsTheRequestAsks) {
    const QImage photo = testing::testPattern(320, 200);
    const QString path = write(testing::encoded(photo, "png"));
    struct Case {
        const char* label;
        double strength;
        bool followsScroll;
        bool baseIsSharp;
        bool hasScrolled;
    };
    // The two settings act separately: a strength of 0 keeps the base sharp, and following the
    // scroll decides whether there is a scrolled layer, even at strength 0.
    const std::vector<Case> cases{
        {"sharp", 0, false, true, false},
        {"scroll blur only", 0, true, true, true},
        {"fixed blur", 50, false, false, false},
        {"both", 50, true, false, true},
    };
    for (const auto& c : cases) {
        const auto layers = MacWallpaperImage::load({path, UUID::random(), c.strength, c.followsScroll});
        ASSERT_TRUE(layers) << c.label;
        EXPECT_EQ(layers->base.size(), photo.size()) << c.label;
        // A difference of exactly 0 can be asked for because the photo was stored as a PNG, which
        // loses nothing.
        EXPECT_EQ(testing::largestDifference(layers->base, photo) == 0, c.baseIsSharp) << c.label;
        EXPECT_EQ(layers->scrolled.has_value(), c.hasScrolled) << c.label;
        if (layers->scrolled) {
            EXPECT_EQ(layers->scrolled->size(), photo.size()) << c.label;
        }
    }
    const auto both = MacWallpaperImage::load({path, UUID::random(), 20, true});
    // The scrolled layer is blurred more than the base: fewer hard edges.
    EXPECT_LT(testing::largestDifference(both->scrolled->copy(100, 50, 20, 20), both->scrolled->copy(101, 50, 20, 20)),
              testing::largestDifference(both->base.copy(100, 50, 20, 20), both->base.copy(101, 50, 20, 20)));
}

TEST_F(StoredPhoto, StrongBlursOfAJPEGLookLikeTheBlurOfTheWholePhoto) {
    // From four squares of sigma on, a stored JPEG's layers are made from its block means without
    // decoding the whole photo; weaker blurs use the decoded photo. Either way the layers are the
    // photo's blur.
    const QByteArray jpeg = testing::encoded(testing::softPicture(840, 650), "jpeg", 92);
    const QString path = write(jpeg);
    // The expected blurs start from the decoded JPEG, so what the encoding lost does not count as
    // a difference.
    const QImage photo = *TodayWallpaperImage::decode(jpeg);
    struct Case {
        double strength;
        bool followsScroll;
    };
    for (const auto& c : std::vector<Case>{{100, true}, {60, false}, {10, true}}) {
        const auto layers = MacWallpaperImage::load({path, UUID::random(), c.strength, c.followsScroll});
        ASSERT_TRUE(layers) << c.strength;
        EXPECT_LE(testing::largestDifference(layers->base, WallpaperBlur::blurred(photo, WallpaperBlur::sigma(photo.size(), c.strength))), 4)
            << c.strength;
        ASSERT_EQ(layers->scrolled.has_value(), c.followsScroll) << c.strength;
        if (layers->scrolled) {
            // The scrolled layer is the photo blurred at the base strength plus 60, so 10 becomes
            // 70; it is not the base layer blurred again.
            EXPECT_LE(testing::largestDifference(*layers->scrolled, WallpaperBlur::blurred(photo, WallpaperBlur::sigma(photo.size(), c.strength + 60))), 4)
                << c.strength;
        }
    }
}

TEST_F(StoredPhoto, MissingOrBrokenPhotosGiveNoLayers) {
    EXPECT_FALSE(MacWallpaperImage::load({folder_.filePath(QStringLiteral("gone.jpg")), UUID::random(), 50, true}));
    // Even without any blur the file has to be decoded, so unreadable bytes give no layers at
    // strength 0 either.
    EXPECT_FALSE(MacWallpaperImage::load({write("garbage"), UUID::random(), 0, false}));
}

TEST_F(StoredPhoto, ACancelledLoadStops) {
    const QString path = write(testing::encoded(testing::testPattern(200, 200), "png"));
    // The callback reports the cancellation as soon as it is asked. The load then throws, which
    // lets a caller tell a stopped load from a missing or broken photo, for which the result is
    // merely empty.
    EXPECT_THROW(MacWallpaperImage::load({path, UUID::random(), 50, true}, [] { return true; }), CancellationError);
}

}  // namespace
}  // namespace hushtally
