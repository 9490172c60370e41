// A file far larger than memory where the program reads one: a sparse terabyte costs no disk, and a
// reader that trusts its size asks for a terabyte of memory (and ends the program when that request
// fails on a worker or the window's thread). Every reader of the program refuses it at once as the
// unreadable file it is, and leaves it as it was.
#include "artwork/ArtworkCacheFiles.h"
#include "artwork/ArtworkDownloads.h"
#include "artwork/HeadphoneCutout.h"
#include "kit/MacPhotoImport.h"
#include "kit/MacWallpaperImage.h"
#include "kit/WallpaperLayerCache.h"
#include "monitoring/MacOutputIdentities.h"
#include "platform/LoginItem.h"
#include "shell/StoredHistoryReads.h"
#include "artwork/support/CatalogInForce.h"
#include "support/SparseFile.h"
#include "sync/CloudContainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace hushtally {
namespace {

class HugeFiles : public ::testing::Test {
protected:
    QString inHome(const char* relative) const { return QDir(home_.path()).filePath(QString::fromUtf8(relative)); }

    QTemporaryDir home_;
    AppPaths paths_ = AppPaths::under(home_.path());
};

TEST_F(HugeFiles, EveryReaderOfTheProgramRefusesAFileFarLargerThanMemory) {
    ArtworkDownloads downloads;
    const QString storedPhoto = inHome("data/Hushtally/today.jpg");
    const QString artworkCache = paths_.caches + QStringLiteral("/HeadphoneArtwork");
    const WallpaperSource photoSource{storedPhoto, 1, 2, 3};
    const MacOutputIdentities::Map local{{"mac-output:usb-phones", {UUID::random(), Date{100}}}};
    const testing::SparseFileReader readers[] = {
        {"this computer's history, read at start", StoredHistoryReads::outputHistoryFile(paths_),
         [&] {
             const auto read = StoredHistoryReads::begin(paths_).output.result();
             if (read) return "read";
             return read.error().kind == MacOutputHistoryFileError::Kind::unreadable ? "unreadable" : "another failure";
         },
         "unreadable"},
        {"the phone's history, read at start", StoredHistoryReads::phoneHistoryFile(paths_),
         [&] {
             const auto read = StoredHistoryReads::begin(paths_).phone.result();
             return read.snapshot || read.failure.isEmpty() ? "read" : "failed";
         },
         "failed"},
        {"the outputs' identities", paths_.sharedContainer + QStringLiteral("/mac-output-identities.json"),
         [&] { return MacOutputIdentities::in(paths_).reconcile(local) == local ? "the local ones" : "the file's"; },
         "the local ones"},
        {"the cloud database's configuration", CloudContainer::configurationFile(paths_),
         [&] { return CloudContainer::namesServer(paths_) ? "no local database" : "the local database"; },
         "no local database"},
        {"the cached artwork catalog", artworkCache + QStringLiteral("/catalog.json"),
         [&] { return testing::catalogInForce(artworkCache, downloads); },
         "the shipped one"},
        {"a finished artwork file", artworkCache + QStringLiteral("/Images/finished.png"),
         [&] {
             const QString file = artworkCache + QStringLiteral("/Images/finished.png");
             return ArtworkCacheFiles::readCachedFiles(file, file, {}) ? "read" : "none";
         },
         "none"},
        {"a photo picked for a headphone", inHome("Pictures/headphone.jpg"),
         [&] {
             const auto photo = HeadphoneCutout::decode(HeadphoneCutout::File{inHome("Pictures/headphone.jpg")});
             if (photo) return "read";
             return photo.error() == CutoutFailure::invalidPhoto ? "invalid photo" : "another failure";
         },
         "invalid photo"},
        {"a photo picked for a page", inHome("Pictures/beach.jpg"),
         [&] {
             const auto copied = MacPhotoImport::copyPhoto(inHome("Pictures/beach.jpg"), storedPhoto);
             if (copied) return "copied";
             return copied.error() == MacPhotoImport::Failure::unreadable ? "unreadable" : "another failure";
         },
         "unreadable"},
        {"a page's stored photo", inHome("data/Hushtally/stats.jpg"),
         [&] {
             return MacWallpaperImage::load(MacWallpaperRequest{inHome("data/Hushtally/stats.jpg"), {}, 20, true}) ? "read"
                                                                                                                   : "none";
         },
         "none"},
        {"a blurred layer kept beside a page's photo", photoSource.cachePath(WallpaperSource::Layer::base),
         [&] { return WallpaperRenderer::cachedLayer(WallpaperSource::Layer::base, 20, photoSource) ? "read" : "none"; },
         "none"},
        {"the autostart entry", inHome("config/autostart/hushtally.Hushtally.desktop"),
         [&] {
             const LoginItem item(inHome("config/autostart"), QStringLiteral("/usr/bin/true"));
             return item.status() == LoginItem::Status::notRegistered ? "not registered" : "registered";
         },
         "not registered"},
    };
    testing::expectEachRefusesASparseTerabyte(readers);
    EXPECT_FALSE(QFileInfo::exists(storedPhoto));
}

}  // namespace
}  // namespace hushtally
