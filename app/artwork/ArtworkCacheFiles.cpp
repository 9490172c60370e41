/*
 * Reads and writes the finished pictures on disk. A lookup tries the finished cut-out first, then
 * a plain picture, which is converted and stored under the cut-out's name so that the next lookup
 * stops at the first step. No state is held between calls; the file name alone ties a picture to
 * its address and version.
 */
#include "artwork/ArtworkCacheFiles.h"

#include "artwork/ArtworkDownloads.h"
#include "artwork/ArtworkImageDecoder.h"
#include "artwork/HeadphoneCutout.h"
#include "platform/Files.h"

#include <QCryptographicHash>

namespace hushtally::ArtworkCacheFiles {
namespace {

const QString imagesFolder = QStringLiteral("Images");

std::optional<QImage> decodedFile(const QString& path) {
    // Our own files are small PNGs; anything past the download cap is not one of them.
    const auto bytes = Files::readWholeFile<QByteArray>(path, maxImageBodyBytes);
    if (!bytes) return std::nullopt;
    return ArtworkImageDecoder::decode(*bytes, ArtworkImageDecoder::pictureSide);
}

}  // namespace

QString fileStem(std::string_view address) {
    // The digest covers the exact bytes, so two spellings of one address get two files.
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(address.data(), static_cast<qsizetype>(address.size())), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

QString filePath(const QString& directory, std::string_view address, std::optional<int> cutoutVersion) {
    QString name = fileStem(address);
    // Version 3 gives "<digest>-cutout-v3.png".
    if (cutoutVersion) name += QStringLiteral("-cutout-v") + QString::number(*cutoutVersion);
    return directory + QLatin1Char('/') + imagesFolder + QLatin1Char('/') + name + QStringLiteral(".png");
}

void writeCacheFile(const QByteArray& bytes, const QString& path) {
    static_cast<void>(Files::writeAtomically(path, bytes, FileProtection::ordinary));
}

QImage convert(const QImage& picture, const ToArtwork& toArtwork, const std::optional<QString>& destination) {
    // An empty function leaves the picture as it is. A failed PNG encoding below skips the write,
    // yet the artwork is still returned.
    QImage artwork = toArtwork ? toArtwork(picture) : picture;
    if (destination) {
        if (const auto png = HeadphoneCutout::pngData(artwork)) writeCacheFile(*png, *destination);
    }
    return artwork;
}

std::optional<QImage> readCachedFiles(const QString& cutoutFile, const std::optional<QString>& plainFile,
                                      const ToArtwork& toArtwork) {
    // Returned without toArtwork, which was applied before this file was written.
    if (auto finished = decodedFile(cutoutFile)) return finished;
    if (!plainFile) return std::nullopt;
    const auto plain = decodedFile(*plainFile);
    if (!plain) return std::nullopt;
    return convert(*plain, toArtwork, cutoutFile);
}

}  // namespace hushtally::ArtworkCacheFiles
