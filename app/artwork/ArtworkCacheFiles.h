#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>

// The finished pictures kept on disk, in the folder "Images" of the artwork cache folder. A picture's
// files are named after the SHA-256 digest of its address as the catalog writes it: the finished
// artwork "<digest>-cutout-v<version>.png", written here, and a plain "<digest>.png", only ever read.
// Files are never deleted; a new cut-out version simply names new files. Callable from any thread.
namespace hushtally::ArtworkCacheFiles {

// Turns a decoded picture into the artwork kept and shown (trimmed or cut out); must be callable from
// any thread.
using ToArtwork = std::function<QImage(QImage)>;

// 64 lower-case hexadecimal digits.
[[nodiscard]] QString fileStem(std::string_view address);
// The cut-out file with a version, the plain file without one.
[[nodiscard]] QString filePath(const QString& directory, std::string_view address, std::optional<int> cutoutVersion);

// Creates the folders and replaces the file whole; a failure loses only the disk copy and is ignored.
void writeCacheFile(const QByteArray& bytes, const QString& path);

// The picture as artwork, its PNG written to `destination` when there is one and encoding worked.
[[nodiscard]] QImage convert(const QImage& picture, const ToArtwork& toArtwork, const std::optional<QString>& destination);

// The cut-out file's picture as it is; else the plain file's picture, converted and stored as the
// cut-out file; else none. Unreadable or undecodable files are passed over and left in place.
[[nodiscard]] std::optional<QImage> readCachedFiles(const QString& cutoutFile, const std::optional<QString>& plainFile,
                                                    const ToArtwork& toArtwork);

}  // namespace hushtally::ArtworkCacheFiles
