#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// The one way the artwork code turns bytes into a picture, for downloaded pictures and imported
// photos alike. The format is read from the bytes themselves, never from a name or a content type,
// and only raster formats reach a parser: anything else (SVG, text, documents) is not an image.
namespace hushtally::ArtworkImageDecoder {

enum class Format { png, jpeg, webp, gif, bmp, tiff, heif };

// Longest side of a catalog picture, and of an imported photo.
inline constexpr int pictureSide = 512;
inline constexpr int photoSide = 1600;
// No decoded image may need more memory than this (Qt's own limit, applied to HEIF as well).
inline constexpr qint64 maxDecodedBytes = 128LL * 1024 * 1024;

std::optional<Format> sniff(const QByteArray& bytes);

// The picture upright (its orientation applied), its longest side at most `maxSide` (never enlarged),
// GIF's first frame; none when the bytes are no image of the formats above or too large to decode.
std::optional<QImage> decode(const QByteArray& bytes, int maxSide);

}  // namespace hushtally::ArtworkImageDecoder
