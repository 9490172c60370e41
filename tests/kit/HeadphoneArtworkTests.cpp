/*
 * Checks how a headphone's picture is chosen, loaded and drawn. artworkDisplay picks one kind of
 * display from the headphone's own photo, the source's product and cache, and the built-in asset;
 * HeadphoneArtworkModel adds the download and keeps its result with the address it came from;
 * artworkDrawing turns a display into a picture, an icon or a status. The tests share a fake
 * source that queues download handlers, so a test sets the moment and order in which downloads
 * end.
 */
#include "kit/HeadphoneArtwork.h"
#include "kit/MacTheme.h"
#include "platform/SymbolNames.h"
#include "platform/support/LanguageFixture.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <map>

namespace hushtally {
namespace {

using Kind = ArtworkDisplay::Kind;
using Product = HeadphoneArtworkSource::Product;

// One flat colour per picture, so that a single pixel tells which picture is on display.
QImage solid(QColor color) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

Bytes png(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

// Products by model name; downloads wait until the test finishes them.
class FakeArtworkSource : public HeadphoneArtworkSource {
public:
    std::optional<Product> product(const PreviewHeadphone& headphone) override {
        const auto found = products.find(headphone.modelName);
        return found == products.end() ? std::nullopt : std::optional(Product{found->second});
    }
    std::optional<QImage> cachedImage(const Product& product) override {
        const auto found = cached.find(product.imageAddress);
        return found == cached.end() ? std::nullopt : std::optional(found->second);
    }
    // Never calls the handler itself, so a download stays open until finish() and the loading
    // state can be seen.
    void image(const Product& product, ImageHandler done) override { pending.emplace_back(product.imageAddress, std::move(done)); }

    // The entry stays in the queue, so indexes hold for the whole test and the queue's size counts
    // the downloads ever started. An empty image stands for a failed download; an index without a
    // request throws.
    void finish(std::size_t index, std::optional<QImage> image) { pending.at(index).second(std::move(image)); }

    // Model name to image address; a model absent here has no product. Pictures are cached by
    // address, so a product can exist with nothing cached.
    std::map<std::string, QString> products;
    std::map<QString, QImage> cached;
    std::vector<std::pair<QString, ImageHandler>> pending;
};

PreviewHeadphone headphone(std::string model, std::string asset = "") {
    PreviewHeadphone preview;
    // Built before the name is moved from, as the string's content is unspecified afterwards.
    preview.id = "key-" + model;
    preview.modelName = std::move(model);
    preview.defaultArtwork = std::move(asset);
    return preview;
}

TEST(HeadphoneArtwork, FirstMatchingRule) {
    FakeArtworkSource source;
    source.products = {{"Catalogued", "https://images.example/a.png"}, {"Cached", "https://images.example/b.png"}};
    source.cached = {{"https://images.example/b.png", solid(Qt::green)}};

    PreviewHeadphone photo = headphone("Catalogued");
    photo.preferences.customArtwork = DeviceArtwork{png(solid(Qt::red)), std::nullopt, false, std::nullopt};
    PreviewHeadphone badPhoto = headphone("Cached");
    // Starts like a PNG but cannot be decoded, so the choice moves on to the next rule instead of
    // ending in a failure.
    badPhoto.preferences.customArtwork = DeviceArtwork{Bytes{0x89, 'P', 'N', 'G', 1, 2, 3}, std::nullopt, false, std::nullopt};

    struct Case {
        const char* label;
        PreviewHeadphone headphone;
        bool status;
        Kind kind;
    };
    // A product without a cached picture shows loading when the status is on; with it off the
    // result is the symbol, even though that headphone names an asset. The asset appears where
    // there is no product.
    const std::vector<Case> cases{
        {"own photo", photo, true, Kind::customImage},
        {"damaged photo falls to the cached catalog picture", badPhoto, true, Kind::catalogImage},
        {"catalog picture still loading", headphone("Catalogued"), true, Kind::loading},
        {"catalog picture missing, status hidden", headphone("Catalogued", "airpods-max"), false, Kind::symbol},
        {"no product: the asset", headphone("Unknown", "airpods-max"), true, Kind::asset},
        {"no product, no asset: the symbol", headphone("Unknown"), true, Kind::symbol},
    };
    for (const auto& c : cases) {
        const ArtworkDisplay display = artworkDisplay(c.headphone, c.status, std::nullopt, source);
        EXPECT_EQ(display.kind, c.kind) << c.label;
    }
    // The kind alone would not show whose picture it is; red is the photo's colour.
    EXPECT_EQ(artworkDisplay(photo, true, std::nullopt, source).image.pixelColor(1, 1), QColor(Qt::red));
    const auto symbol = artworkDisplay(headphone("Unknown"), true, std::nullopt, source);
    EXPECT_EQ(symbol.symbol, QStringLiteral("headphones"));
    EXPECT_TRUE(symbol.symbolColor.isValid());
}

TEST(HeadphoneArtwork, HugeClaimedPhotoIsRefused) {
    // A PNG header claiming 60000 × 60000 pixels: refused before any allocation.
    Bytes header = png(solid(Qt::red));
    const std::uint8_t huge[] = {0x00, 0x00, 0xEA, 0x60};
    // In a PNG the width stands at byte 16 and the height at byte 20, after the 8-byte signature
    // and the header chunk's length and type, both as big-endian 32-bit numbers: 0x0000EA60 is
    // 60000. At four bytes a pixel that would be 14.4 GB.
    std::copy(std::begin(huge), std::end(huge), header.begin() + 16);
    std::copy(std::begin(huge), std::end(huge), header.begin() + 20);
    PreviewHeadphone photo = headphone("Unknown");
    photo.preferences.customArtwork = DeviceArtwork{header, std::nullopt, false, std::nullopt};
    EXPECT_FALSE(decodedCustomArtwork(photo));
}

TEST(HeadphoneArtwork, ResultsBelongToTheirAddress) {
    FakeArtworkSource source;
    source.products = {{"First", "https://images.example/1.png"}, {"Second", "https://images.example/2.png"}};
    HeadphoneArtworkModel model(source);
    model.setHeadphone(headphone("First"), true);
    ASSERT_EQ(source.pending.size(), 1u);
    source.finish(0, std::nullopt);
    EXPECT_EQ(model.display().kind, Kind::failure);

    model.setHeadphone(headphone("Second"), true);
    ASSERT_EQ(source.pending.size(), 2u);
    EXPECT_EQ(model.display().kind, Kind::loading) << "the first address's failure is not the second's";

    // Going back starts a third download, index 2, while the kept failure stays on display; the
    // second address's request, index 1, is still open.
    model.setHeadphone(headphone("First"), true);
    EXPECT_EQ(model.display().kind, Kind::failure) << "the first address's own result, until replaced";
    source.finish(1, solid(Qt::blue));  // late result for the address no longer shown
    EXPECT_EQ(model.result()->imageAddress, QStringLiteral("https://images.example/1.png"));
    EXPECT_EQ(model.display().kind, Kind::failure);
    source.finish(2, solid(Qt::yellow));
    EXPECT_EQ(model.display().kind, Kind::catalogImage);
    EXPECT_EQ(model.display().image.pixelColor(0, 0), QColor(Qt::yellow));

    // The address has not changed since the last call, so nothing new is queued; the third request
    // came from the earlier return to First.
    model.setHeadphone(headphone("First"), true);
    EXPECT_EQ(source.pending.size(), 3u) << "the same address loads once";
}

TEST(HeadphoneArtwork, OwnPhotoStartsNoDownloadAndAGoneViewTakesNothing) {
    FakeArtworkSource source;
    source.products = {{"First", "https://images.example/1.png"}};
    PreviewHeadphone photo = headphone("First");
    photo.preferences.customArtwork = DeviceArtwork{png(solid(Qt::red)), std::nullopt, false, std::nullopt};
    {
        HeadphoneArtworkModel model(source);
        model.setHeadphone(photo, true);
        EXPECT_TRUE(source.pending.empty());
        // Without the photo the catalog picture is needed, and its download is still open when the
        // model goes out of scope. The source, declared outside the block, outlives it.
        model.setHeadphone(headphone("First"), true);
    }
    ASSERT_EQ(source.pending.size(), 1u);
    source.finish(0, solid(Qt::blue));  // must not touch the destroyed model
}

// The view draws pictures as they are, symbols as theme icons through the one symbol table, and the
// built-in assets (the program ships no photographs) as the model's symbol in the headphone's accent.
TEST(HeadphoneArtwork, WhatTheViewDraws) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const PreviewHeadphone max = headphone("AirPods Max", "AirPodsMaxPurplePhoto");
    using Drawn = ArtworkDrawing::Kind;
    struct Case {
        ArtworkDisplay display;
        Drawn kind;
        QString iconName;
        double inset;
        QString status;
    };
    // The asset row's icon comes from the model name, not from the asset's. The plain symbol alone
    // is inset, by 6.
    const std::vector<Case> cases{
        {ArtworkDisplay{Kind::customImage, solid(Qt::red), {}, {}, {}}, Drawn::picture, {}, 0, {}},
        {ArtworkDisplay{Kind::catalogImage, solid(Qt::red), {}, {}, {}}, Drawn::picture, {}, 0, {}},
        {ArtworkDisplay{Kind::asset, {}, "AirPodsMaxPurplePhoto", {}, {}}, Drawn::icon,
         SymbolNames::iconName(PreviewHeadphone::symbolName("AirPods Max")), 0, {}},
        {ArtworkDisplay{Kind::symbol, {}, {}, "headphones", QColor(Qt::gray)}, Drawn::icon, SymbolNames::iconName("headphones"), 6, {}},
        {ArtworkDisplay{Kind::failure, {}, {}, {}, {}}, Drawn::failure, SymbolNames::iconName("photo.badge.exclamationmark"), 0,
         "图片加载失败"},
        {ArtworkDisplay{Kind::loading, {}, {}, {}, {}}, Drawn::loading, {}, 0, "正在加载图片"},
    };
    for (const auto& c : cases) {
        const ArtworkDrawing drawing = artworkDrawing(c.display, max);
        EXPECT_EQ(drawing.kind, c.kind) << static_cast<int>(c.display.kind);
        EXPECT_EQ(drawing.iconName, c.iconName) << static_cast<int>(c.display.kind);
        EXPECT_EQ(drawing.inset, c.inset);
        EXPECT_EQ(drawing.statusText, c.status);
        // A symbol without a row in the table would draw the missing-image icon.
        if (c.kind == Drawn::icon) {
            EXPECT_NE(drawing.iconName, "image-missing");
        }
    }
    // Indexes 2 and 3 are the asset and symbol rows, so new rows belong after them. The asset
    // brings no colour and takes the accent; the symbol keeps its own grey.
    EXPECT_EQ(artworkDrawing(cases[2].display, max).iconColor, MacTheme::color(max.accentColor()));
    EXPECT_EQ(artworkDrawing(cases[3].display, max).iconColor, QColor(Qt::gray));
}

TEST(HeadphoneArtwork, ModelPropertiesFollowTheDownload) {
    FakeArtworkSource source;
    source.products = {{"First", "https://images.example/1.png"}};
    HeadphoneArtworkModel model(source);
    int changes = 0;
    QObject::connect(&model, &HeadphoneArtworkModel::changed, [&] { ++changes; });
    model.setHeadphone(headphone("First"), true);
    EXPECT_EQ(model.kindName(), "loading");
    source.finish(0, solid(Qt::blue));
    EXPECT_EQ(model.kindName(), "picture");
    EXPECT_EQ(model.picture().value<QImage>().pixelColor(0, 0), QColor(Qt::blue));
    // One change for the start of loading and one for the picture.
    EXPECT_EQ(changes, 2);
    // No product and no asset lead to the symbol, drawn as an icon with its inset of 6.
    model.setHeadphone(headphone("Unknown"), false);
    EXPECT_EQ(model.kindName(), "icon");
    EXPECT_EQ(model.inset(), 6);
}

}  // namespace
}  // namespace hushtally
