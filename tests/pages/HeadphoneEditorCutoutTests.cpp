// The editor's picture jobs with the real cut-out on the thread pool, over the artwork tests'
// generated photos.
#include "artwork/GrabCutSegmenter.h"
#include "artwork/support/HeadphonePhoto.h"
#include "pages/support/EditorFixtures.h"
#include "platform/L10n.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using std::nullopt;

// Each test writes generated bytes to a temporary file, passes the path to the editor and waits in
// finished(). The store callbacks always succeed, so they add no error of their own to
// artworkError().
class HeadphoneEditorCutout : public ::testing::Test {
protected:
    HeadphoneEditorCutout()
        : editor_(HeadphoneEditor::Inputs{PreviewHeadphone{"hp-1", "WH-1000XM5"}, nullopt,
                                          DateInterval::between(Date{0}, Date{86'400}), Calendar::gregorianUTC()},
                  HeadphoneEditor::Services{[](const HeadphonePreferences&) -> std::expected<void, StoreError> { return {}; },
                                            []() -> std::expected<void, StoreError> { return {}; }, [] {}, battery_,
                                            events_, *defaults_, catalog_, artwork_,
                                            std::make_shared<GrabCutSegmenter>(), {}}) {}

    // Numbers the files so that each call gets its own path. The QFile closes when the function
    // returns, so the bytes are written out before the editor opens the path.
    QString file(const QByteArray& bytes) {
        const QString path = folder_.filePath(QStringLiteral("picture-%1").arg(++files_));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // Picture jobs end later than the call that starts them, so a test must assert this before it
    // reads the artwork or the error.
    bool finished() { return testing::spinUntil([this] { return !editor_.isBusy(); }); }

    testing::FakeBatteryStates battery_;
    EventHub events_;
    std::unique_ptr<UserDefaults> defaults_ = UserDefaults::inMemory();
    FixedCatalogAccess catalog_{std::make_shared<const ArtworkCatalogIndex>(HeadphoneArtworkCatalog::empty())};
    NoArtworkCatalog artwork_;
    QTemporaryDir folder_;
    int files_ = 0;
    // Declared last because its services are built from the members above: it is constructed after
    // them and destroyed before them.
    HeadphoneEditor editor_;
};

TEST_F(HeadphoneEditorCutout, PhotoIsCutOutAroundTheHeadphone) {
    const auto photo = testing::headphonePhoto(1200, 800);
    editor_.handleImportedPath(file(testing::encoded(photo.image, "jpg")));
    ASSERT_TRUE(finished());
    ASSERT_TRUE(editor_.customArtwork());
    const DeviceArtwork& artwork = *editor_.customArtwork();
    EXPECT_TRUE(artwork.removesBackground);
    EXPECT_EQ(artwork.cutoutVersion, HeadphoneCutout::version);
    EXPECT_EQ(editor_.artworkError(), nullopt);
    const QImage cut = testing::decoded(artwork.png).convertToFormat(QImage::Format_ARGB32);
    // The cut-out is cropped to the drawn headphone, with at most 8 pixels of slack in each
    // dimension.
    EXPECT_LE(cut.width(), photo.drawn.width() + 8);
    EXPECT_LE(cut.height(), photo.drawn.height() + 8);
    EXPECT_EQ(testing::decoded(*artwork.originalPNG).size(), photo.image.size()) << "the uncut photo is kept";
    const QPoint inside = photo.headphone.front();
    const QPoint offset = photo.drawn.topLeft();
    // Subtracting the top left corner of the drawn area turns a photo position into one in the
    // cropped image: with the area starting at (100, 50), photo point (130, 90) becomes (30, 40).
    // A pixel inside the headphone must stay nearly opaque, above 200 of 255.
    EXPECT_GT(qAlpha(cut.pixel((inside - offset).x(), (inside - offset).y())), 200);
}

// A failed cut-out is not a failed import: the picture is still set, with png equal to
// originalPNG, and the message appears beside it.
TEST_F(HeadphoneEditorCutout, PlainPictureIsKeptUncutWithAMessage) {
    editor_.handleImportedPath(file(testing::encoded(testing::plainBackdrop(900, 600), "png")));
    ASSERT_TRUE(finished());
    ASSERT_TRUE(editor_.customArtwork());
    EXPECT_FALSE(editor_.customArtwork()->removesBackground);
    EXPECT_EQ(editor_.customArtwork()->png, editor_.customArtwork()->originalPNG);
    EXPECT_EQ(editor_.artworkError(), L10n::string("未能抠出耳机，已保留原图。"));
}

TEST_F(HeadphoneEditorCutout, FourTurnsOfACutOutGiveTheStart) {
    editor_.handleImportedPath(file(testing::encoded(testing::headphonePhoto(1200, 800).image, "png")));
    ASSERT_TRUE(finished());
    ASSERT_TRUE(editor_.customArtwork() && editor_.customArtwork()->removesBackground);
    // Both sides of the later comparison are converted to one format, because QImage treats images
    // of different formats as unequal.
    const QImage startCut = testing::decoded(editor_.customArtwork()->png).convertToFormat(QImage::Format_ARGB32);
    const QImage startPhoto = testing::decoded(*editor_.customArtwork()->originalPNG).convertToFormat(QImage::Format_ARGB32);
    // Four quarter turns make 360 degrees. Exact equality afterwards requires that no turn
    // resamples the pixels and that the photo turns along with its cut-out.
    for (int turn = 0; turn < 4; ++turn) {
        editor_.rotateArtworkLeft();
        // Waits after each turn, so the next one starts from the finished result.
        ASSERT_TRUE(finished()) << turn;
        EXPECT_EQ(editor_.artworkError(), nullopt) << turn;
    }
    EXPECT_EQ(testing::decoded(editor_.customArtwork()->png).convertToFormat(QImage::Format_ARGB32), startCut);
    EXPECT_EQ(testing::decoded(*editor_.customArtwork()->originalPNG).convertToFormat(QImage::Format_ARGB32), startPhoto);
    EXPECT_TRUE(editor_.customArtwork()->removesBackground);
}

// The bytes begin like a GIF but hold no image data. Unlike the plain picture, this leaves no
// artwork at all, only the error.
TEST_F(HeadphoneEditorCutout, BytesThatAreNoPicture) {
    editor_.handleImportedPath(file(QByteArray("GIF89a but nothing after it")));
    ASSERT_TRUE(finished());
    EXPECT_EQ(editor_.customArtwork(), nullopt);
    EXPECT_EQ(editor_.artworkError(), L10n::string("无法读取这张照片，请重新选取。"));
}

}  // namespace
}  // namespace hushtally
