/*
 * Turns encoded bytes into an upright QImage of bounded size. The leading bytes choose the parser:
 * HEIF goes to libheif, the other formats to QImageReader with the format fixed. Both paths check
 * the announced dimensions against the memory limit before decoding pixels, and both take their
 * final size from the same fitting step. Unknown, oversized or broken input comes back as an empty
 * optional.
 */
#include "artwork/ArtworkImageDecoder.h"

#include <QBuffer>
#include <QImageReader>

#include <libheif/heif.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

namespace hushtally::ArtworkImageDecoder {
namespace {

// libheif limits each side; a square this large fits the decoded-size limit.
constexpr int maxHeifSide = 5792;

// The length test runs first, so the view stays inside the buffer even for input shorter than the
// prefix.
bool startsWith(const QByteArray& bytes, std::string_view prefix, qsizetype at = 0) {
    return bytes.size() >= at + static_cast<qsizetype>(prefix.size()) &&
           std::string_view(bytes.constData() + at, prefix.size()) == prefix;
}

// HEIF files start with an "ftyp" box whose major brand names the kind of image.
bool isHeif(const QByteArray& bytes) {
    constexpr std::array<std::string_view, 10> brands{"heic", "heix", "hevc", "hevx", "heim",
                                                      "heis", "hevm", "hevs", "mif1", "msf1"};
    // The box's four-byte length comes first, so its type sits at offset 4 and the major brand at
    // 8. The compatible brands further on are not consulted.
    return startsWith(bytes, "ftyp", 4) &&
           std::ranges::any_of(brands, [&](std::string_view brand) { return startsWith(bytes, brand, 8); });
}

QByteArray qtFormatName(Format format) {
    switch (format) {
        case Format::png: return "png";
        case Format::jpeg: return "jpeg";
        case Format::webp: return "webp";
        case Format::gif: return "gif";
        case Format::bmp: return "bmp";
        case Format::tiff: return "tiff";
        // HEIF has no Qt name here because decode sends it to libheif; it falls through to the
        // empty result.
        case Format::heif: break;
    }
    return {};
}

QSize fitted(QSize size, int maxSide) {
    if (std::max(size.width(), size.height()) <= maxSide) return size;
    // Integer scaling can round the short side down to nothing: 2000x1 with a limit of 512 gives
    // 512x0, which expandedTo lifts to 512x1.
    return size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

std::optional<QImage> decodedByQt(const QByteArray& bytes, Format format, int maxSide) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, qtFormatName(format));
    // With detection off, the reader uses the handler for the sniffed format instead of choosing
    // one itself.
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The cast makes the product 64-bit before it can overflow an int. At four bytes per pixel the
    // limit admits 33,554,432 pixels.
    if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() * 4 > maxDecodedBytes) {
        return std::nullopt;
    }
    // The size is the stored one, before orientation is applied, but fitting looks at the longer
    // side, so a quarter turn does not matter: 4000x3000 becomes 512x384 and is then turned to
    // 384x512.
    const QSize target = fitted(size, maxSide);
    if (target != size) reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

// libheif hands out raw pointers with their own release functions; these deleters let unique_ptr
// free them on every early return below.
struct HeifContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifHandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};

std::optional<QImage> decodedByLibheif(const QByteArray& bytes, int maxSide) {
    std::unique_ptr<heif_context, HeifContextDeleter> context(heif_context_alloc());
    if (!context) return std::nullopt;
    heif_context_set_maximum_image_size_limit(context.get(), maxHeifSide);
    // The context keeps referring to the caller's bytes, so they must outlive it; it is freed when
    // this function returns.
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), static_cast<size_t>(bytes.size()),
                                                   nullptr)
            .code != heif_error_Ok) {
        return std::nullopt;
    }
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok) return std::nullopt;
    std::unique_ptr<heif_image_handle, HeifHandleDeleter> handle(rawHandle);
    const qint64 width = heif_image_handle_get_width(handle.get());
    const qint64 height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0 || width * height * 4 > maxDecodedBytes) return std::nullopt;
    heif_image* rawImage = nullptr;
    // Decoding applies the file's rotation and mirroring.
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
        heif_error_Ok) {
        return std::nullopt;
    }
    std::unique_ptr<heif_image, HeifImageDeleter> image(rawImage);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int decodedWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (pixels == nullptr || decodedWidth <= 0 || decodedHeight <= 0) return std::nullopt;
    // This QImage borrows libheif's pixels, which are freed on return, so the result needs memory
    // of its own. The equal-size case calls copy() because scaled() to an unchanged size would
    // hand back a picture still sharing them.
    const QImage view(pixels, decodedWidth, decodedHeight, stride, QImage::Format_RGBA8888);
    const QSize target = fitted(view.size(), maxSide);
    return target == view.size() ? view.copy()
                                 : view.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

std::optional<Format> sniff(const QByteArray& bytes) {
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n")) return Format::png;
    if (startsWith(bytes, "\xff\xd8\xff")) return Format::jpeg;
    // RIFF is a container for other media too, such as WAV sound, so the type at offset 8 must
    // also match.
    if (startsWith(bytes, "RIFF") && startsWith(bytes, "WEBP", 8)) return Format::webp;
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a")) return Format::gif;
    if (startsWith(bytes, "BM")) return Format::bmp;
    // Both TIFF byte orders contain a NUL, so the length is given explicitly; as a plain literal
    // the second would shrink to "MM" and match far too much.
    if (startsWith(bytes, std::string_view("II*\0", 4)) || startsWith(bytes, std::string_view("MM\0*", 4))) {
        return Format::tiff;
    }
    if (isHeif(bytes)) return Format::heif;
    return std::nullopt;
}

std::optional<QImage> decode(const QByteArray& bytes, int maxSide) {
    const auto format = sniff(bytes);
    if (!format || maxSide < 1) return std::nullopt;
    return *format == Format::heif ? decodedByLibheif(bytes, maxSide) : decodedByQt(bytes, *format, maxSide);
}

}  // namespace hushtally::ArtworkImageDecoder
