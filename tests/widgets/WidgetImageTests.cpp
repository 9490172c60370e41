/*
 * Tests how encoded pictures become images: the size they are decoded at, the input that is
 * refused, and the conversion from drawn points to pixels. The size calculation is checked alone
 * first, then through real decoding of pictures made in memory. Half red, half blue pictures show
 * that the content is scaled along with the size, and a refusal appears as an empty size or a null
 * image.
 */
#include "widgets/WidgetImage.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using WidgetImage::Fit;

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// Red on the left half, blue on the right.
QImage halves(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is returned.
    QPainter(&image).fillRect(QRect(QPoint(0, 0), QSize(size.width() / 2, size.height())), Qt::red);
    return image;
}

TEST(WidgetImage, PicturesAreDecodedAtTheirDrawnSizeNeverLargerAndOddOnesRefused) {
    struct Case {
        const char* name;
        QSize declared;
        QSize frame;
        Fit fit;
        QSize expected;  // empty: refused
    };
    // For 400×200 in a 100×100 frame, fitting inside scales by 0.25 to 100×50 and covering by 0.5
    // to 200×100. The scale never exceeds 1. The pixel limit admits 4096×4096 and refuses
    // 5000×5000. The 1×60000 strip has few pixels, but covering would leave it at full length, so
    // it is refused; inside, its width is kept at one pixel.
    const std::vector<Case> cases{
        {"fits inside", {400, 200}, {100, 100}, Fit::inside, {100, 50}},
        {"covers", {400, 200}, {100, 100}, Fit::cover, {200, 100}},
        {"small picture not scaled up", {400, 200}, {1000, 1000}, Fit::inside, {400, 200}},
        {"small picture covering not scaled up", {40, 20}, {100, 100}, Fit::cover, {40, 20}},
        {"three times a widget", {2145, 1062}, {2145, 1062}, Fit::cover, {2145, 1062}},
        {"tiny side kept at one pixel", {4000, 1}, {100, 100}, Fit::inside, {100, 1}},
        {"empty frame", {400, 200}, {0, 100}, Fit::inside, {}},
        {"empty picture", {0, 0}, {100, 100}, Fit::inside, {}},
        {"over the pixel limit", {5000, 5000}, {100, 100}, Fit::inside, {}},
        {"at the pixel limit", {4096, 4096}, {64, 64}, Fit::inside, {64, 64}},
        {"a covering strip overhangs too far", {1, 60000}, {100, 100}, Fit::cover, {}},
        {"a strip inside is thin", {1, 60000}, {100, 100}, Fit::inside, {1, 100}},
        {"a huge frame counts as the largest side", {8000, 2000}, {1 << 30, 1 << 30}, Fit::inside, {4096, 1024}},
    };
    for (const auto& c : cases) {
        const QSize size = WidgetImage::decodedSize(c.declared, c.frame, c.fit);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(size.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(size, c.expected) << c.name;
        }
    }
}

TEST(WidgetImage, DecodesAPngScaledWithItsContent) {
    const QByteArray png = encoded(halves({400, 200}), "PNG");
    const Bytes bytes(png.begin(), png.end());
    for (const Fit fit : {Fit::inside, Fit::cover}) {
        const QImage image = WidgetImage::decode(bytes, {100, 100}, fit);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), fit == Fit::inside ? QSize(100, 50) : QSize(200, 100));
        // The samples lie at a tenth and nine tenths of the width, well away from the middle,
        // where scaling may blend the two colours.
        const int y = image.height() / 2;
        EXPECT_EQ(QColor(image.pixel(image.width() / 10, y)), QColor(Qt::red));
        EXPECT_EQ(QColor(image.pixel(image.width() * 9 / 10, y)), QColor(Qt::blue));
    }
}

TEST(WidgetImage, AnythingButAWholePngWithinTheLimitsGivesNoPicture) {
    const QByteArray png = encoded(halves({64, 64}), "PNG");
    // One bit per pixel keeps this 25-million-pixel image at about 3 MB in memory while its
    // dimensions still exceed the limit.
    QImage huge(5000, 5000, QImage::Format_Mono);
    huge.fill(0);
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
                           "<rect width='64' height='64' fill='red'/></svg>";
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The halved PNG still has its full header, so only reading the image data can reveal the
    // damage. Cut at 20 bytes, the header ends after the width and before the height.
    const std::vector<Case> cases{
        {"no bytes", {}},
        {"text", "not a picture"},
        {"a JPEG", encoded(halves({64, 64}), "JPEG")},
        {"an SVG", svg},
        {"the first half of a PNG", png.left(png.size() / 2)},
        {"a PNG whose header is cut", png.left(20)},
        {"a PNG over the pixel limit", encoded(huge, "PNG")},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(WidgetImage::decode(QByteArrayView(c.bytes), {64, 64}, Fit::inside).isNull()) << c.name;
    }
    // The whole PNG decodes with the same frame and fit, so the refusals above come from the bytes
    // and not from the arguments.
    EXPECT_FALSE(WidgetImage::decode(QByteArrayView(png), {64, 64}, Fit::inside).isNull());
}

Bytes pngOf(QSize size) {
    const QByteArray bytes = encoded(halves(size), "PNG");
    return Bytes(bytes.begin(), bytes.end());
}

// A picture whose header claims a size of its own: nothing past the header is needed to refuse it.
Bytes claimingSize(quint32 width, quint32 height) {
    Bytes png = pngOf({1, 1});
    // In a PNG the width starts at byte 16 and the height at byte 20, each four bytes with the
    // highest first: 5000 is written as 00 00 13 88. The header's checksum is left as it was.
    for (int index = 0; index < 4; ++index) {
        png[16 + static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(width >> (24 - 8 * index));
        png[20 + static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(height >> (24 - 8 * index));
    }
    return png;
}

TEST(WidgetImage, PicturesAreDecodedAtThePixelsTheirPointsCoverWithinALimit) {
    struct Case {
        const char* name;
        Bytes png;
        QSizeF drawn;
        double ratio;
        QSize decoded;  // invalid: refused
    };
    // Points times ratio, rounded up, give the frame: 19 × 1.5 = 28.5 becomes 29. The ratio is
    // held between 1 and 4, so 10 counts as 4 and 20 points become 80 pixels; a 400×200 picture
    // then fits as 80×40. The claimed 5000×4000 is 20 million pixels, above the 16,777,216 of
    // 4096×4096.
    const std::vector<Case> cases = {
        {"scaled down to the drawn size", pngOf({400, 200}), {20, 20}, 2, {40, 20}},
        {"never scaled up", pngOf({16, 16}), {20, 20}, 2, {16, 16}},
        {"a part of a pixel counts whole", pngOf({400, 400}), {19, 19}, 1.5, {29, 29}},
        {"a ratio under 1 counts as 1", pngOf({400, 200}), {20, 20}, 0.5, {20, 10}},
        {"a ratio over 4 counts as 4", pngOf({400, 200}), {20, 20}, 10, {80, 40}},
        {"not a picture", Bytes{1, 2, 3, 4}, {20, 20}, 1, {}},
        {"nothing", Bytes{}, {20, 20}, 1, {}},
        {"beyond the pixel limit", claimingSize(5000, 4000), {20, 20}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = WidgetImage::decode(c.png, WidgetImage::pixelsOf(c.drawn, c.ratio), Fit::inside);
        // A null image reports 0×0, whereas the default size in the table is invalid, so the two
        // would not compare equal without this mapping.
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.decoded);
    }
}

}  // namespace
}  // namespace hushtally
