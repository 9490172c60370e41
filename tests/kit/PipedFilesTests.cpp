// A named pipe where a picture or a cached file should be: opening one for reading waits for a writer,
// for ever if none comes. Every reader of a file a user picks or another program can place refuses it
// at once, as it refuses any file it cannot read.
#include "artwork/ArtworkCacheFiles.h"
#include "artwork/ArtworkDownloads.h"
#include "artwork/HeadphoneCutout.h"
#include "kit/MacPhotoImport.h"
#include "kit/MacWallpaperImage.h"
#include "artwork/support/CatalogInForce.h"
#include "support/HangWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <sys/stat.h>

namespace hushtally {
namespace {

using namespace std::chrono_literals;

void makePipe(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

TEST(PipedFiles, EveryReaderRefusesAPipeWithoutWaiting) {
    QTemporaryDir folder;
    const QString pipe = folder.filePath(QStringLiteral("picked.jpg"));
    const QString artworkCache = folder.filePath(QStringLiteral("HeadphoneArtwork"));
    const QString stored = folder.filePath(QStringLiteral("today.jpg"));
    makePipe(pipe);
    makePipe(artworkCache + QStringLiteral("/catalog.json"));
    ArtworkDownloads downloads;
    const struct {
        const char* reader;
        std::function<std::string()> read;
        std::string unreadable;  // what the reader gives for any file it cannot read
    } cases[] = {
        {"a photo picked for a headphone",
         [&] {
             const auto photo = HeadphoneCutout::decode(HeadphoneCutout::File{pipe});
             if (photo) return "read";
             return photo.error() == CutoutFailure::invalidPhoto ? "invalid photo" : "another failure";
         },
         "invalid photo"},
        {"a photo picked for a page",
         [&] {
             const auto copied = MacPhotoImport::copyPhoto(pipe, stored);
             if (copied) return "copied";
             return copied.error() == MacPhotoImport::Failure::unreadable ? "unreadable" : "another failure";
         },
         "unreadable"},
        {"a page's stored photo",
         [&] { return MacWallpaperImage::load(MacWallpaperRequest{pipe, {}, 20, true}) ? "read" : "none"; },
         "none"},
        {"the artwork cache's files",
         [&] { return ArtworkCacheFiles::readCachedFiles(pipe, pipe, {}) ? "read" : "none"; },
         "none"},
        {"the cached artwork catalog",
         [&] { return testing::catalogInForce(artworkCache, downloads); },
         "the shipped one"},
    };
    for (const auto& [reader, read, unreadable] : cases) {
        SCOPED_TRACE(reader);
        const testing::HangWatch watch(std::string(reader) + " reading a named pipe", 10s);
        EXPECT_EQ(read(), unreadable);
    }
    EXPECT_FALSE(QFileInfo::exists(stored));
}

}  // namespace
}  // namespace hushtally
