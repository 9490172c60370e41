/*
 * Decodes, cuts out and turns pictures, with byte buffers going in and a DeviceArtwork or a
 * failure coming out. A file or stored picture is decoded first, and the cut-out or rotation then
 * works on the decoded image. The artwork carries the uncut PNG beside the shown one, so that a
 * cut-out can be undone or made again later. The functions keep no state between calls.
 */
#include "pages/HeadphoneArtworkJobs.h"

namespace hushtally::HeadphoneArtworkJobs {
namespace {

std::expected<QByteArray, CutoutFailure> turned(const Bytes& picture, bool clockwise, std::stop_token stop) {
    auto decoded = HeadphoneCutout::originalPNG(HeadphoneCutout::PhotoData{byteArray(picture)}, stop);
    if (!decoded) return std::unexpected(decoded.error());
    auto rotated = HeadphoneCutout::rotate(decoded->image, clockwise, stop);
    if (!rotated) return std::unexpected(rotated.error());
    return std::move(rotated->png);
}

}  // namespace

Bytes bytes(const QByteArray& data) { return Bytes(data.begin(), data.end()); }

QByteArray byteArray(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

DeviceArtwork uncut(const QByteArray& png) { return DeviceArtwork{bytes(png), bytes(png), false, std::nullopt}; }

Result cutOutDecodedImage(const DeviceCutout& decoded, const ForegroundSegmenter& segmenter, std::stop_token stop) {
    auto cut = HeadphoneCutout::cutout(HeadphoneCutout::Camera{decoded.image, 1}, segmenter, stop);
    if (!cut) return std::unexpected(cut.error());
    return DeviceArtwork{bytes(cut->png), bytes(decoded.png), true, HeadphoneCutout::version};
}

Result importArtwork(const QString& path, bool cutsOut, const ForegroundSegmenter& segmenter, std::stop_token stop) {
    auto decoded = HeadphoneCutout::originalPNG(HeadphoneCutout::File{path}, stop);
    if (!decoded) return std::unexpected(decoded.error());
    if (cutsOut) {
        // A failed cut-out falls through to the uncut picture, whose cleared removesBackground
        // flag lets the caller notice it.
        if (auto cut = cutOutDecodedImage(*decoded, segmenter, stop)) return cut;
    }
    return uncut(decoded->png);
}

Result cutOutArtwork(const Bytes& picture, const ForegroundSegmenter& segmenter, std::stop_token stop) {
    auto decoded = HeadphoneCutout::originalPNG(HeadphoneCutout::PhotoData{byteArray(picture)}, stop);
    if (!decoded) return std::unexpected(decoded.error());
    return cutOutDecodedImage(*decoded, segmenter, stop);
}

Result rotateArtwork(const DeviceArtwork& artwork, bool clockwise, std::stop_token stop) {
    auto png = turned(artwork.png, clockwise, stop);
    if (!png) return std::unexpected(png.error());
    // The copy carries over the cut-out flag and version, which a rotation does not change.
    DeviceArtwork result = artwork;
    result.png = bytes(*png);
    if (!artwork.originalPNG) return result;
    // Equal bytes need one rotation only, and copying the result keeps the two pictures equal for
    // the next turn.
    if (*artwork.originalPNG == artwork.png) {
        result.originalPNG = result.png;
        return result;
    }
    auto original = turned(*artwork.originalPNG, clockwise, stop);
    // The half-finished result is dropped, so the shown picture is never turned without its uncut
    // one.
    if (!original) return std::unexpected(original.error());
    result.originalPNG = bytes(*original);
    return result;
}

}  // namespace hushtally::HeadphoneArtworkJobs
