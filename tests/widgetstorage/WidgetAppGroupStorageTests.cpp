/*
 * Exercises the widget's container storage on real files in a temporary folder: the snapshot, the
 * archive of device pictures and, where pipes are concerned, the aura picture. The fixture
 * supplies the paths, LogCapture records what the storage logs, and the tests compare results and
 * exact log lines. Snapshot failures are logged, while the archive calls tried here stay silent.
 * The last test starts the helper program as a second process that reads while this one writes.
 */
#include "WidgetStorageSupport.h"

#include "platform/Files.h"
#include "widgetstorage/WidgetAppGroupStorage.h"
#include "widgetstorage/WidgetAuraCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include <sys/stat.h>

namespace hushtally {
namespace {

using testing::LogCapture;
using testing::sampleSnapshot;
namespace Storage = WidgetAppGroupStorage;

// Snapshots are compared through their JSON text. The snapshot must be encodable, since the result
// is dereferenced at once: one with a NaN duration does not belong here.
std::string encoded(const WidgetSnapshot& snapshot) { return *Json::encode(snapshot); }

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this helper only: on failure the test is marked as failed, but its next
// lines still run.
void putFile(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(Files::writeAtomically(path, bytes)); }

// Members are initialised in declaration order, so root_ must precede container_, and container_
// the two paths derived from it. The container folder is not created here; the first write has to
// make it.
class WidgetAppGroupStorageTest : public ::testing::Test {
protected:
    QTemporaryDir root_;
    QString container_ = root_.filePath(QStringLiteral("group.hushtally.Hushtally"));
    QString snapshotPath_ = *Storage::snapshotURL(container_);
    QString archivePath_ = *Storage::archiveURL(container_);
};

TEST_F(WidgetAppGroupStorageTest, LocationsLieInTheContainerAndVanishWithIt) {
    EXPECT_EQ(snapshotPath_, container_ + QStringLiteral("/widget-snapshot-v1.json"));
    EXPECT_EQ(archivePath_, container_ + QStringLiteral("/widget-archive-v1.json"));
    EXPECT_FALSE(Storage::snapshotURL(std::nullopt));
    EXPECT_FALSE(Storage::archiveURL(std::nullopt));
}

TEST_F(WidgetAppGroupStorageTest, WithoutAContainerNothingIsReadOrWrittenAndTheSnapshotSaysWhy) {
    LogCapture log;
    EXPECT_FALSE(Storage::writeSnapshot(sampleSnapshot(1000, 3), std::nullopt));
    EXPECT_FALSE(Storage::readSnapshot(std::nullopt));
    EXPECT_FALSE(Storage::readArchive(std::nullopt));
    EXPECT_FALSE(Storage::writeArchive(WidgetArchiveAssets{}, std::nullopt));
    // Four calls leave two lines: the snapshot's write and read log in call order, and the two
    // archive calls add nothing.
    EXPECT_EQ(log.lines(),
              (std::vector{
                  LogCapture::widgetLine(QStringLiteral("App Group container unavailable; widget snapshot was not written.")),
                  LogCapture::widgetLine(
                      QStringLiteral("App Group container unavailable; widget falls back to its empty state.")),
              }));
}

TEST_F(WidgetAppGroupStorageTest, AWriteReplacesTheFileWholeReadableOnlyByItsOwner) {
    LogCapture log;
    ASSERT_TRUE(Storage::writeSnapshot(sampleSnapshot(1000, 45), snapshotPath_));
    // This snapshot has 2 days against the first one's 45, so bytes left over from the longer file
    // would show in the comparison below.
    const auto second = sampleSnapshot(2000, 2);
    ASSERT_TRUE(Storage::writeSnapshot(second, snapshotPath_));

    EXPECT_EQ(contents(snapshotPath_).toStdString(), encoded(second));
    const auto read = Storage::readSnapshot(snapshotPath_);
    ASSERT_TRUE(read);
    EXPECT_EQ(encoded(*read), encoded(second));
    EXPECT_EQ(std::filesystem::status(snapshotPath_.toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(QDir(container_).entryList(QDir::Files), QStringList{QStringLiteral("widget-snapshot-v1.json")});
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(WidgetAppGroupStorageTest, FailedWritesKeepThePreviousFileAndLogTheirCause) {
    ASSERT_TRUE(Storage::writeSnapshot(sampleSnapshot(1000, 3), snapshotPath_));
    const QByteArray before = contents(snapshotPath_);

    // A number JSON cannot hold.
    auto unencodable = sampleSnapshot(2000, 3);
    unencodable.days[1].duration = std::numeric_limits<double>::quiet_NaN();
    // Longer than the host reads: it would show nothing at all.
    auto tooLong = sampleSnapshot(2500, 3);
    // The key alone has as many characters as the read limit, so the JSON around it is certain to
    // push the encoded text past that limit.
    tooLong.days[1].deviceKey = std::string(static_cast<std::size_t>(Storage::snapshotReadLimit), 'k');
    // A container that is a file, not a folder: the write itself fails.
    const QString blocked = root_.filePath(QStringLiteral("plain-file"));
    putFile(blocked, "x");
    const QString blockedPath = *Storage::snapshotURL(blocked);
    // The same failure is provoked once directly, to learn the error message that the log line
    // must end with. The system's wording then need not be fixed in the test.
    const auto cause = Files::writeAtomically(blockedPath, "probe");
    ASSERT_FALSE(cause);

    LogCapture log;
    EXPECT_FALSE(Storage::writeSnapshot(unencodable, snapshotPath_));
    EXPECT_FALSE(Storage::writeSnapshot(tooLong, snapshotPath_));
    EXPECT_FALSE(Storage::writeSnapshot(sampleSnapshot(3000, 3), blockedPath));

    EXPECT_EQ(contents(snapshotPath_), before);
    EXPECT_EQ(log.lines(),
              (std::vector{
                  LogCapture::widgetLine(QStringLiteral("Widget snapshot encoding failed; widgets keep the previous snapshot.")),
                  LogCapture::widgetLine(
                      QStringLiteral("Widget snapshot longer than its readers take in; widgets keep the previous snapshot.")),
                  LogCapture::widgetLine(QStringLiteral("Widget snapshot write failed: ") +
                                         QString::fromStdString(cause.error().message)),
              }));
}

TEST_F(WidgetAppGroupStorageTest, UnreadableSnapshotsAnswerNothingAndLogWhichFailure) {
    struct Case {
        const char* name;
        std::optional<QByteArray> content;  // absent: no file at all
        const char* message;
    };
    // Two failures are told apart: no file gives the missing message, and a file that does not
    // decode gives the decode message. An empty file exists, so it is of the second kind. The last
    // case is valid JSON that lacks the rest of the snapshot.
    const std::vector<Case> cases = {
        {"missing", std::nullopt, "Widget snapshot missing or unreadable; widget falls back to its empty state."},
        {"not JSON", QByteArray("{\"generatedAt\": 1"), "Widget snapshot decode failed; widget falls back to its empty state."},
        {"empty", QByteArray(""), "Widget snapshot decode failed; widget falls back to its empty state."},
        {"wrong shape", QByteArray("{\"generatedAt\": 1, \"languageCode\": \"en\"}"),
         "Widget snapshot decode failed; widget falls back to its empty state."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(snapshotPath_);
        if (c.content) putFile(snapshotPath_, *c.content);
        LogCapture log;
        EXPECT_FALSE(Storage::readSnapshot(snapshotPath_));
        EXPECT_EQ(log.lines(), std::vector{LogCapture::widgetLine(QString::fromUtf8(c.message))});
    }
}

TEST_F(WidgetAppGroupStorageTest, TheArchiveIsReadOnlyForAWantedSelectionAndNeverLogs) {
    WidgetArchiveAssets assets;
    assets.devices = std::vector<WidgetArchiveAssets::Device>{
        {"a", 0x112233, Bytes{1, 2, 3}, std::nullopt, std::nullopt, std::nullopt},
        {"b", 0x445566, Bytes{4, 5}, std::nullopt, std::nullopt, std::nullopt},
    };
    LogCapture log;
    ASSERT_TRUE(Storage::writeArchive(assets, archivePath_));

    EXPECT_EQ(Storage::readArchive(archivePath_), assets);
    // Of the devices a and b only b is wanted, so the list has one entry and its bytes are {4, 5},
    // not {1, 2, 3}.
    const auto selected = Storage::readArchive(
        archivePath_, WidgetArchiveAssets::Selection{WidgetArchiveAssets::Selection::Artwork{{"b"}}});
    ASSERT_TRUE(selected && selected->devices);
    ASSERT_EQ(selected->devices->size(), 1u);
    EXPECT_EQ(selected->devices->front().artworkPNG, (Bytes{4, 5}));

    // An empty selection never opens the file: not even a broken one.
    const WidgetArchiveAssets::Selection nothing{WidgetArchiveAssets::Selection::Stickers{}};
    EXPECT_FALSE(Storage::readArchive(archivePath_, nothing));

    putFile(archivePath_, "{\"devices\": [");
    EXPECT_FALSE(Storage::readArchive(archivePath_));
    putFile(archivePath_, "");
    EXPECT_FALSE(Storage::readArchive(archivePath_));
    QFile::remove(archivePath_);
    EXPECT_FALSE(Storage::readArchive(archivePath_));
    EXPECT_FALSE(Storage::readArchive(archivePath_, nothing));
    EXPECT_TRUE(log.lines().empty());
}

// Opening a named pipe for reading waits for a writer, for ever if none comes: a pipe (or a link to
// one) where a file should be is unreadable at once, and the file that replaces it is read.
TEST_F(WidgetAppGroupStorageTest, APipeInAFilesPlaceIsUnreadableWithoutWaiting) {
    const auto auraFolder = WidgetAuraCache::directoryURL(container_);
    const std::int64_t colour = 0x91a9be;
    const QString auraPath = QDir(*auraFolder).filePath(WidgetAuraCache::fileName(colour));
    // The aura folder lies inside the container, so making it also makes the container, which the
    // pipes and links for the snapshot and the archive need.
    ASSERT_TRUE(QDir().mkpath(*auraFolder));
    const QString elsewhere = root_.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(elsewhere).constData(), 0600), 0);
    struct Case {
        const char* name;
        QString path;
        std::function<bool()> reads;
        std::function<void()> write;
    };
    const std::vector<Case> cases{
        {"snapshot", snapshotPath_, [&] { return Storage::readSnapshot(snapshotPath_).has_value(); },
         [&] { ASSERT_TRUE(Storage::writeSnapshot(sampleSnapshot(0, 2), snapshotPath_)); }},
        {"archive", archivePath_, [&] { return Storage::readArchive(archivePath_).has_value(); },
         [&] { ASSERT_TRUE(Storage::writeArchive(WidgetArchiveAssets{}, archivePath_)); }},
        {"aura picture", auraPath, [&] { return WidgetAuraCache::read(colour, auraFolder).has_value(); },
         [&] { ASSERT_TRUE(WidgetAuraCache::write(QByteArray("png"), colour, auraFolder)); }},
    };
    for (const auto& c : cases) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (linked ? " linked" : ""));
            // Clears the regular file that the previous round wrote, since mkfifo and link both
            // fail on a name already taken.
            QFile::remove(c.path);
            if (linked) {
                ASSERT_TRUE(QFile::link(elsewhere, c.path));
            } else {
                ASSERT_EQ(::mkfifo(QFile::encodeName(c.path).constData(), 0600), 0);
            }
            // Nobody has the pipe open for writing, so a plain blocking open would hang the test
            // at this call.
            EXPECT_FALSE(c.reads());
            // Removing a link takes away the link and not its target, so the shared pipe remains
            // for the next linked round.
            QFile::remove(c.path);
            c.write();
            EXPECT_TRUE(c.reads());
        }
    }
}

TEST_F(WidgetAppGroupStorageTest, AReaderInAnotherProcessNeverSeesAPartialFile) {
    // The file must exist before the reader starts: a read that finds none counts as failed, and
    // the total has to be 0.
    ASSERT_TRUE(Storage::writeSnapshot(sampleSnapshot(0, 45), snapshotPath_));
    const QString stop = root_.filePath(QStringLiteral("stop"));
    QProcess reader;
    reader.start(QStringLiteral(HUSHTALLY_TEST_HELPER), {QStringLiteral("read-until"), snapshotPath_, stop});
    // The helper prints its first line after one complete read, so the writes begin while it is
    // already looping. Taking that line off here also leaves just the summary for later.
    ASSERT_TRUE(reader.waitForReadyRead(10000));
    ASSERT_EQ(reader.readLine().trimmed(), "reading");

    // Each i becomes the generatedAt of one version, so with the initial 0 the reader can meet at
    // most 1001 distinct values.
    for (int i = 1; i <= 1000; ++i) {
        // Sizes alternate widely, so a torn file could not decode as a whole one.
        ASSERT_TRUE(Storage::writeSnapshot(sampleSnapshot(i, i % 2 == 0 ? 45 : 1), snapshotPath_));
    }
    putFile(stop, "");
    ASSERT_TRUE(reader.waitForFinished(30000));
    const QString summary = QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
    const QStringList words = summary.split(u' ');
    // The summary reads like "reads 5000 failed 0 versions 40": six words, with the failures at
    // index 3 and the versions at index 5.
    ASSERT_EQ(words.size(), 6) << summary.toStdString();
    EXPECT_EQ(words[3], QStringLiteral("0")) << "reads that failed: " << summary.toStdString();
    // The reader ran while the file was being replaced, not only before or after.
    EXPECT_GT(words[5].toInt(), 2) << summary.toStdString();
}

}  // namespace
}  // namespace hushtally
