/*
 * Checks that a headphone's stored artwork choice leads to a product, and that the product's
 * picture travels from the disk cache through the store to the caller. A finished picture is first
 * planted in a temporary folder, and the catalogue, the downloads and the store are then built
 * around it. The product found first is the key for the image requests after it, one answered
 * directly and one through a callback.
 */
#include "kit/StoreArtworkSource.h"

#include "artwork/ArtworkCacheFiles.h"
#include "artwork/ArtworkDownloads.h"
#include "artwork/HeadphoneArtworkStore.h"
#include "artwork/HeadphoneCutout.h"
#include "models/BuiltInArtwork.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

constexpr const char* pictureAddress = "https://img.test/products/xm5.png";

PreviewHeadphone headphone(std::string model, std::optional<std::string> selection) {
    PreviewHeadphone preview;
    preview.id = "key-" + model;
    preview.modelName = std::move(model);
    preview.preferences.artworkSelectionID = std::move(selection);
    return preview;
}

// The store's disk cache already holds the product's finished picture: no network is involved.
TEST(StoreArtworkSource, HeadphonesGetTheirProductsPictureFromTheStore) {
    QTemporaryDir folder;
    QImage finished(12, 9, QImage::Format_ARGB32);
    finished.fill(qRgba(10, 200, 30, 255));
    ArtworkCacheFiles::writeCacheFile(HeadphoneCutout::pngData(finished).value(),
                                      ArtworkCacheFiles::filePath(folder.path(), pictureAddress, HeadphoneCutout::version));
    HeadphoneArtworkCatalog catalog{1, {{"sony-xm5", "Sony", "WH-1000XM5", {}, pictureAddress}}};
    ArtworkDownloads downloads(ArtworkDownloadSettings{});
    HeadphoneArtworkStore store({std::move(catalog), folder.path(), std::nullopt, [] { return Date::fromUnixSeconds(0); }},
                                downloads);
    StoreArtworkSource source(store);

    const HeadphoneArtworkSource::Product expected{QString::fromLatin1(pictureAddress)};
    EXPECT_EQ(source.product(headphone("Kopfhörer", "sony-xm5")), expected);
    EXPECT_EQ(source.product(headphone("Kopfhörer", BuiltInArtwork::choices().front().id)), std::nullopt);
    EXPECT_EQ(source.product(headphone("Kopfhörer", std::nullopt)), std::nullopt);

    // The picture is on disk but not yet in memory: cachedImage answers at once and finds nothing
    // until image has delivered it.
    EXPECT_EQ(source.cachedImage(expected), std::nullopt);
    // The outer optional tells whether the callback has run, the inner one whether it brought a
    // picture.
    std::optional<std::optional<QImage>> answer;
    QEventLoop loop;
    source.image(expected, [&](std::optional<QImage> image) {
        answer = std::move(image);
        loop.quit();
    });
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    // If the callback already ran inside image, its quit came before exec and has no effect, so
    // the loop would wait out the ten seconds.
    if (!answer) loop.exec();
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ((*answer)->size(), QSize(12, 9));
    EXPECT_EQ(source.cachedImage(expected).value().pixel(0, 0), qRgba(10, 200, 30, 255));
}

}  // namespace
}  // namespace hushtally
