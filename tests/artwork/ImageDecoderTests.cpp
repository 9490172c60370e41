/*
 * Gives encoded pictures to ArtworkImageDecoder and checks two separate answers: the format
 * sniffed from the bytes, and the size of the decoded picture once it is fitted to a longest side.
 * The samples are made in memory, by image writers or byte by byte, so no picture files are
 * needed. A sample can be recognised by its signature and still fail to decode, which is why both
 * calls run on each one.
 */
#include "artwork/ArtworkImageDecoder.h"
#include "artwork/support/HeadphonePhoto.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using ArtworkImageDecoder::Format;

QImage photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, 90));
    }
    return image;
}

using testing::encoded;

// A plain red HEIC.
QByteArray heic(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 40));
    return testing::heic(image);
}

// The CRC-32 that PNG chunks carry, worked out bit by bit. 0u - (crc & 1u) is all ones when the
// low bit is set and zero otherwise, so the polynomial is mixed in without a branch. The cast to
// an unsigned byte stops a negative char from spreading into the upper bits.
std::uint32_t crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header claims 20000 × 20000 pixels.
QByteArray pngClaiming(std::uint32_t side) {
    // The signature takes 8 bytes and the chunk length 4, so the header's type starts at 12. The
    // checksum covers type and data, not the length.
    QByteArray bytes = encoded(photo(8, 8), "png");
    QByteArray header = bytes.mid(12, 17);  // "IHDR" and its 13 bytes
    for (int i = 0; i < 4; ++i) {
        // Big-endian, width at 4 and height at 8: 20000 becomes 00 00 4E 20.
        header[4 + i] = static_cast<char>(side >> (24 - 8 * i));
        header[8 + i] = static_cast<char>(side >> (24 - 8 * i));
    }
    const std::uint32_t crc = crc32(header);
    bytes.replace(12, 17, header);
    // The checksum follows at 12 + 17 = 29. Left as it was, the file could be refused for a
    // damaged header and the claimed size would go untested.
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return bytes;
}

TEST(ArtworkImageDecoder, FormatsAndSizes) {
    QByteArray randomBytes(4096, '\0');
    // A fixed seed gives the same bytes on each run.
    QRandomGenerator generator(7);
    for (auto& byte : randomBytes) byte = static_cast<char>(generator.bounded(256));
    // Qt writes no GIF: the smallest one by hand (1 × 1, one frame).
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00"
                         ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
                         43);
    // No format means that sniffing recognises nothing; no size means that decoding gives no
    // picture.
    struct Case {
        const char* label;
        QByteArray bytes;
        int maxSide;
        std::optional<Format> format;
        std::optional<QSize> size;
    };
    // The longer side is brought down to the limit and the other follows: 700 × 70 at 512 gives 70
    // × 512 / 700 = 51.2, so 51. The turned JPEG is measured after turning, 400 × 800, hence 256 ×
    // 512.
    const std::vector<Case> cases{
        {"PNG scaled down", encoded(photo(800, 400), "png"), 512, Format::png, QSize(512, 256)},
        {"PNG never enlarged", encoded(photo(100, 50), "png"), 512, Format::png, QSize(100, 50)},
        {"JPEG photo", encoded(photo(4000, 3000), "jpeg"), 1600, Format::jpeg, QSize(1600, 1200)},
        // EXIF orientation 6: stored sideways, shown turned clockwise.
        {"JPEG turned", encoded(photo(800, 400), "jpeg", QImageIOHandler::TransformationRotate90), 512, Format::jpeg,
         QSize(256, 512)},
        {"WebP", encoded(photo(600, 600), "webp"), 512, Format::webp, QSize(512, 512)},
        {"GIF", gif, 512, Format::gif, QSize(1, 1)},
        {"BMP", encoded(photo(64, 32), "bmp"), 512, Format::bmp, QSize(64, 32)},
        {"TIFF", encoded(photo(700, 70), "tiff"), 512, Format::tiff, QSize(512, 51)},
        {"HEIC", heic(640, 480), 512, Format::heif, QSize(512, 384)},
        {"a header claiming 20000 × 20000", pngClaiming(20000), 512, Format::png, std::nullopt},
        {"random bytes", randomBytes, 512, std::nullopt, std::nullopt},
        {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>", 512, std::nullopt, std::nullopt},
        {"a PNG signature and nothing", QByteArray("\x89PNG\r\n\x1a\n", 8), 512, Format::png, std::nullopt},
        {"empty", QByteArray(), 512, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArtworkImageDecoder::sniff(c.bytes), c.format) << c.label;
        const auto image = ArtworkImageDecoder::decode(c.bytes, c.maxSide);
        EXPECT_EQ(image ? std::optional(image->size()) : std::nullopt, c.size) << c.label;
    }
}

TEST(ArtworkImageDecoder, HeicColoursSurvive) {
    const auto image = ArtworkImageDecoder::decode(heic(64, 48), 512);
    ASSERT_TRUE(image);
    const QColor centre = image->pixelColor(32, 24);
    // The tolerance leaves room for lossy coding, yet swapped red and blue would give about 40
    // where 200 is expected.
    EXPECT_NEAR(centre.red(), 200, 12);
    EXPECT_NEAR(centre.green(), 40, 12);
    EXPECT_NEAR(centre.blue(), 40, 12);
}

}  // namespace
}  // namespace hushtally
