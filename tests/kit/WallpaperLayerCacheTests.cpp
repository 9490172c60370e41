/*
 * Checks that blurred wallpaper layers are kept in files beside the photo and used again just as
 * long as they fit it. A source captures the photo's identity on disk, and its header, which also
 * holds the blur parameter, opens each cache file. Rendering hands back JPEG data for newly made
 * layers, storing writes it, and a later render finds it by comparing headers. The last tests
 * render straight from bytes and compute the visible part of an image.
 */
#include "kit/WallpaperLayerCache.h"
#include "kit/support/ImageFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <bit>

namespace hushtally {
namespace {

using Layer = WallpaperSource::Layer;

class LayerCache : public ::testing::Test {
protected:
    void SetUp() override {
        photoPath_ = folder_.filePath(QStringLiteral("today.jpg"));
        writeFile(photoPath_, testing::encoded(testing::testPattern(400, 300), "jpeg"));
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        // A failed assertion leaves this helper but not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as empty, so a missing cache file fails the header
        // checks.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Reads the photo's state anew at each call, so a test that rewrites the photo must keep the
    // earlier source if it wants to compare.
    WallpaperSource source() const { return *WallpaperSource::at(photoPath_); }

    QTemporaryDir folder_;
    QString photoPath_;
};

TEST_F(LayerCache, SourceIdentityAndHeader) {
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(photoPath_).constData(), &status), 0);
    const WallpaperSource identity = source();
    EXPECT_EQ(identity.identifier, status.st_ino);
    EXPECT_EQ(identity.length, static_cast<std::uint64_t>(status.st_size));
    // The modification time is kept as the bits of a double, counted in seconds from 978307200
    // seconds after the Unix epoch. A double of this size cannot hold single nanoseconds, hence
    // the tolerance.
    const double seconds = std::bit_cast<double>(identity.modification);
    EXPECT_NEAR(seconds, double(status.st_mtim.tv_sec) - 978307200 + status.st_mtim.tv_nsec / 1e9, 1e-6);

    const WallpaperSource fixed{photoPath_, 1234, 56789, std::bit_cast<std::uint64_t>(819936000.5), };
    // The header is a leading 1, the identifier, the length, the time's bits as a decimal number
    // and the parameter, ended by a line break. Any change to this form makes existing cache files
    // miss.
    EXPECT_EQ(fixed.header(50), QByteArray("1:1234:56789:") + QByteArray::number(std::bit_cast<std::uint64_t>(819936000.5)) + ":50\n");
    EXPECT_EQ(fixed.header(-10), QByteArray("1:1234:56789:4740161330059673600:-10\n"));
    EXPECT_EQ(fixed.cachePath(Layer::base), folder_.filePath(QStringLiteral("today.wallpaper-base")));
    EXPECT_EQ(fixed.cachePath(Layer::scrolled), folder_.filePath(QStringLiteral("today.wallpaper-scrolled")));
    EXPECT_FALSE(WallpaperSource::at(folder_.filePath(QStringLiteral("missing.jpg"))));
}

TEST_F(LayerCache, RenderStoreAndReadBack) {
    const auto first = WallpaperRenderer::render(source(), 50, true);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->baseJPEG);
    EXPECT_TRUE(first->scrolledJPEG);
    EXPECT_EQ(first->frames.base.size(), QSize(400, 300));
    WallpaperRenderer::store(*first, source(), 50);
    EXPECT_TRUE(readFile(source().cachePath(Layer::base)).startsWith(source().header(50)));
    // The scrolled layer is stored under its own strength, 50 + 60 = 110.
    EXPECT_TRUE(readFile(source().cachePath(Layer::scrolled)).startsWith(source().header(110)));

    struct Case {
        const char* label;
        int strength;
        bool followsScroll;
        bool newBase;
        bool newScrolled;
    };
    // JPEG data in the result means that the layer was made anew. Nothing is stored between the
    // cases, so they share the files written for strength 50; strength 40 looks for 40 and 100 and
    // finds neither.
    const std::vector<Case> cases{
        {"both cached", 50, true, false, false},
        {"base cached, no scroll", 50, false, false, false},
        {"another strength misses", 40, true, true, true},
        {"no blur: the base is the photo, never stored", 0, false, false, false},
    };
    for (const auto& c : cases) {
        const auto result = WallpaperRenderer::render(source(), c.strength, c.followsScroll);
        ASSERT_TRUE(result) << c.label;
        EXPECT_EQ(result->baseJPEG.has_value(), c.newBase) << c.label;
        EXPECT_EQ(result->scrolledJPEG.has_value(), c.newScrolled) << c.label;
        EXPECT_EQ(result->frames.scrolled.has_value(), c.followsScroll) << c.label;
    }
}

TEST_F(LayerCache, ChangedPhotosAndDamagedFilesMiss) {
    const auto first = WallpaperRenderer::render(source(), 30, false);
    WallpaperRenderer::store(*first, source(), 30);
    ASSERT_TRUE(WallpaperRenderer::cachedLayer(Layer::base, 30, source()));
    const QString cache = source().cachePath(Layer::base);
    const QByteArray whole = readFile(cache);
    const WallpaperSource before = source();

    // The header and the image are each damaged in turn, so a matching header is not enough
    // without a complete image, nor a good image under a header that differs in one field.
    const std::vector<std::pair<const char*, QByteArray>> damaged{
        {"truncated image", whole.left(whole.size() - 40)},
        {"header only", before.header(30)},
        {"other version", "2" + whole.mid(1)},
        {"other parameter", before.header(31) + whole.mid(before.header(30).size())},
        {"garbage after the header", before.header(30) + QByteArray(500, 'x')},
    };
    for (const auto& [label, bytes] : damaged) {
        writeFile(cache, bytes);
        EXPECT_FALSE(WallpaperRenderer::cachedLayer(Layer::base, 30, before)) << label;
    }
    // With the good file back in place, the miss further down can come from the changed photo
    // alone.
    writeFile(cache, whole);
    ASSERT_TRUE(WallpaperRenderer::cachedLayer(Layer::base, 30, before));

    // The same photo written anew: its size or time changes, and the old cache no longer counts.
    writeFile(photoPath_, testing::encoded(testing::testPattern(400, 300), "jpeg", 80));
    EXPECT_NE(source(), before);
    EXPECT_FALSE(WallpaperRenderer::cachedLayer(Layer::base, 30, source()));
    EXPECT_TRUE(WallpaperRenderer::render(source(), 30, false)->baseJPEG);
}

// A sharp base may be 2560 pixels wide, while a blurred one is made at 1920, where the lost detail
// would not show.
TEST_F(LayerCache, RenderFromBytesUsesSmallerPicturesForBlur) {
    const QByteArray big = testing::encoded(testing::testPattern(3000, 1500), "jpeg", 70);
    const auto sharp = WallpaperRenderer::render(big, 0, false);
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->frames.base.size(), QSize(2560, 1280));
    EXPECT_FALSE(sharp->baseJPEG);
    const auto blurred = WallpaperRenderer::render(big, 10, true);
    ASSERT_TRUE(blurred);
    EXPECT_EQ(blurred->frames.base.size(), QSize(1920, 960));
    EXPECT_TRUE(blurred->baseJPEG);
    EXPECT_TRUE(blurred->scrolledJPEG);
    EXPECT_TRUE(WallpaperRenderer::completeJPEG(*blurred->baseJPEG));
    EXPECT_FALSE(WallpaperRenderer::render(QByteArray("nope"), 10, true));
    // A cancelled render returns an empty result, as unreadable bytes do, and does not throw.
    EXPECT_FALSE(WallpaperRenderer::render(big, 10, true, [] { return true; }));
}

TEST(TodayWallpaperCrop, VisiblePartOfTheImage) {
    struct Case {
        QSizeF image;
        QSizeF viewport;
        double scale;
        QPointF offset;
        QRectF rect;
    };
    // At scale 0.5 the 1000 × 800 viewport shows 2000 × 1600 image pixels. The offset is then held
    // inside the image: -10 becomes 0, and 5000 becomes 3000 - 1600 = 1400. An image smaller than
    // the viewport is shown whole from its corner, and a zero scale, an empty image or a negative
    // viewport gives an empty rectangle.
    const std::vector<Case> cases{
        {{4000, 3000}, {1000, 800}, 0.5, {-10, 5000}, {0, 1400, 2000, 1600}},
        {{4000, 3000}, {1000, 800}, 1, {100, 200}, {100, 200, 1000, 800}},
        {{400, 300}, {1000, 800}, 1, {50, 50}, {0, 0, 400, 300}},
        {{4000, 3000}, {1000, 800}, 0, {0, 0}, {}},
        {{0, 3000}, {1000, 800}, 1, {0, 0}, {}},
        {{4000, 3000}, {1000, -1}, 1, {0, 0}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(TodayWallpaperCrop::rect(c.image, c.viewport, c.scale, c.offset), c.rect);
}

}  // namespace
}  // namespace hushtally
