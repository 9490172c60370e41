/*
 * Checks read-only opening of a settings file, first against one a writer has just filled, then
 * against a path with no file and a file that is no database. The tests compare folder listings,
 * so a side file left behind by the reader shows up as a difference. The first test depends on its
 * order: store, let the writer settle, record the folder, read, and record again.
 */
#include "platform/defaults/UserDefaults.h"
#include "platform/defaults/UserDefaultsLogOwner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace hushtally {
namespace {

// Hidden and system entries are included so that no side file escapes the comparison; sorting by
// name makes two listings of an unchanged folder equal.
QStringList folderListing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SharedSuiteReadOnly, ReadsWhatTheWriterStoredAndChangesNothingBesideIt) {
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("Preferences/suite.sqlite"));
    const QString folder = root.filePath(QStringLiteral("Preferences"));
    // The second round reopens the same file and stores "ja" over "de", so a reader that still saw
    // the first round's value would fail.
    for (const bool writerOpen : {true, false}) {
        SCOPED_TRACE(writerOpen ? "while the writer has it open" : "after the writer closed it");
        auto writer = UserDefaults::open(path);
        ASSERT_TRUE(writer);
        ASSERT_TRUE((*writer)->set("appLanguage", std::string(writerOpen ? "de" : "ja")));
        // Another process reads it once it is stored. The writer then copies its log into the file and
        // notes what it left there, beside the file: the reader comes after.
        (*writer)->waitUntilWritten();
        // Polls for at most 500 × 10 ms, about five seconds. A missing log has size 0 too, so it
        // counts as emptied. Recording the folder earlier could blame the reader for the writer's
        // own changes.
        for (int wait = 0; wait < 500; ++wait) {
            const auto owner = defaults::readLogOwner(QFile::encodeName(path));
            if (QFileInfo(path + QStringLiteral("-wal")).size() == 0 && owner && !owner->copying) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Closing comes before the listing, so whatever it changes in the folder is already part
        // of the recorded state.
        if (!writerOpen) writer->reset();
        const QStringList before = folderListing(folder);
        const QByteArray bytes = contents(path);

        auto reader = UserDefaults::openReadOnly(path);
        ASSERT_TRUE(reader) << reader.error().message;
        EXPECT_EQ((*reader)->stringValue("appLanguage"), writerOpen ? "de" : "ja");
        EXPECT_FALSE((*reader)->set("appLanguage", std::string("fr")));
        reader->reset();

        EXPECT_EQ(folderListing(folder), before);
        if (!writerOpen) {
            EXPECT_EQ(contents(path), bytes);
        }
    }
}

TEST(SharedSuiteReadOnly, AMissingOrForeignFileIsRefusedAndNotCreated) {
    QTemporaryDir root;
    const QString missing = root.filePath(QStringLiteral("Preferences/suite.sqlite"));
    const auto absent = UserDefaults::openReadOnly(missing);
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error().kind, DefaultsError::Kind::cannotOpen);
    // Not even the parent folder may appear, since a read-only open must leave the disk as it was.
    EXPECT_FALSE(QDir(root.filePath(QStringLiteral("Preferences"))).exists());

    const QString foreign = root.filePath(QStringLiteral("foreign.sqlite"));
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database at all, just text that is long enough to be read as a header");
    file.close();
    const auto refused = UserDefaults::openReadOnly(foreign);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, DefaultsError::Kind::unreadable);
    EXPECT_EQ(folderListing(root.path()), QStringList{QStringLiteral("foreign.sqlite")});
}

}  // namespace
}  // namespace hushtally
