#include "platform/update/UpdateArchive.h"
#include "platform/update/UpdateInstaller.h"
#include "update/support/UpdateTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace hushtally {
namespace {

using testing::TarEntry;
using testing::bytesOf;
using testing::tarArchive;
using Kind = UpdateArchiveError::Kind;

QStringList filesUnder(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

TEST(UpdaterArchive, RefusesEntriesThatCouldReachOutsideOrAreNotPlain) {
    QByteArray truncated = tarArchive({{"a", '0', "hello"}});
    truncated.truncate(600);
    QByteArray badChecksum = tarArchive({{"a", '0', "hello"}});
    badChecksum[0] = 'b';
    struct Case {
        const char* name;
        QByteArray archive;
        Kind kind;
    };
    const Case cases[] = {
        {"absolute path", tarArchive({{"/etc/passwd", '0', "x"}}), Kind::unsafePath},
        {"parent folder", tarArchive({{"bin/../../x", '0', "x"}}), Kind::unsafePath},
        {"leading parent", tarArchive({{"../x", '0', "x"}}), Kind::unsafePath},
        {"absolute link", tarArchive({{"lib", '2', {}, "/usr/lib"}}), Kind::outsideLink},
        {"link climbing out", tarArchive({{"bin/lib", '2', {}, "../../lib"}}), Kind::outsideLink},
        {"file through a link", tarArchive({{"d", '2', {}, "."}, {"d/x", '0', "x"}}), Kind::unsafePath},
        {"file through a later link", tarArchive({{"d/x", '0', "x"}, {"d", '2', {}, "e"}}), Kind::unsafePath},
        {"hard link", tarArchive({{"a", '1', {}, "b"}}), Kind::unsupportedType},
        {"character device", tarArchive({{"tty", '3'}}), Kind::unsupportedType},
        {"block device", tarArchive({{"disk", '4'}}), Kind::unsupportedType},
        {"fifo", tarArchive({{"pipe", '6'}}), Kind::unsupportedType},
        {"extended header", tarArchive({{"pax", 'x', "30 path=/etc/passwd\n"}}), Kind::unsupportedType},
        {"same path twice", tarArchive({{"a", '0', "1"}, {"./a", '0', "2"}}), Kind::duplicate},
        {"path below a file", tarArchive({{"a", '0', "1"}, {"a/b", '0', "2"}}), Kind::duplicate},
        {"bad checksum", badChecksum, Kind::malformed},
        {"cut short", truncated, Kind::malformed},
        {"no end blocks", QByteArray(), Kind::malformed},
        {"not a tar", QByteArray(2048, 'x'), Kind::malformed},
    };
    for (const auto& testCase : cases) {
        const auto entries = readUpdateArchive(bytesOf(testCase.archive));
        ASSERT_FALSE(entries) << testCase.name;
        EXPECT_EQ(entries.error().kind, testCase.kind) << testCase.name << ": " << entries.error().message;
    }
}

TEST(UpdaterArchive, UnpacksFilesFoldersAndInsideLinks) {
    const QByteArray archive = tarArchive({{"./", '5', {}, {}, 0755},
                                           {"bin/Hushtally", '0', "#!/bin/sh\n", {}, 0755},
                                           {"share/doc/readme", '0', "text"},
                                           {"share/latest", '2', {}, "doc/readme"},
                                           {"bin/up", '2', {}, "../share"}});
    const auto entries = readUpdateArchive(bytesOf(archive));
    ASSERT_TRUE(entries) << entries.error().message;
    QTemporaryDir folder;
    ASSERT_TRUE(extractUpdateArchive(bytesOf(archive), *entries, folder.path()));
    EXPECT_EQ(filesUnder(folder.path()),
              QStringList({"bin", "bin/Hushtally", "bin/up", "share", "share/doc", "share/doc/readme", "share/latest"}));
    EXPECT_TRUE(QFileInfo(folder.filePath("bin/Hushtally")).isExecutable());
    EXPECT_FALSE(QFileInfo(folder.filePath("share/doc/readme")).isExecutable());
    EXPECT_EQ(QFileInfo(folder.filePath("share/latest")).symLinkTarget(), QFileInfo(folder.filePath("share/doc/readme")).absoluteFilePath());
    QFile readme(folder.filePath("share/latest"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_EQ(readme.readAll(), "text");
}

class UpdaterInstallTest : public ::testing::Test {
protected:
    QTemporaryDir root_;
    UpdateInstallLayout layout_{root_.path()};
};

TEST_F(UpdaterInstallTest, SwitchesCurrentToTheNewVersionAndKeepsTheOldOne) {
    const QByteArray first = testing::versionArchive("1.1");
    ASSERT_TRUE(installUpdate(bytesOf(first), *UpdateVersion::parsed("1.1"), layout_));
    EXPECT_EQ(QFileInfo(layout_.currentLink()).symLinkTarget(), QDir(layout_.versionsFolder()).absoluteFilePath("1.1"));
    EXPECT_TRUE(QFileInfo(layout_.currentExecutable()).isExecutable());

    const QByteArray second = testing::versionArchive("1.2");
    ASSERT_TRUE(installUpdate(bytesOf(second), *UpdateVersion::parsed("1.2"), layout_));
    EXPECT_EQ(QFileInfo(layout_.currentLink()).symLinkTarget(), QDir(layout_.versionsFolder()).absoluteFilePath("1.2"));
    // The link is relative, so the installation can move; the version a running program came from stays.
    EXPECT_EQ(std::filesystem::read_symlink(layout_.currentLink().toStdString()), "versions/1.2");
    EXPECT_EQ(filesUnder(layout_.versionsFolder()),
              QStringList({"1.1", "1.1/bin", "1.1/bin/Hushtally", "1.1/share", "1.1/share/readme", "1.1/version",
                           "1.2", "1.2/bin", "1.2/bin/Hushtally", "1.2/share", "1.2/share/readme", "1.2/version"}));
}

TEST_F(UpdaterInstallTest, LoginEntriesStartTheCurrentLinkOfAnUpdatableInstallation) {
    const QByteArray archive = testing::versionArchive("1.1");
    ASSERT_TRUE(installUpdate(bytesOf(archive), *UpdateVersion::parsed("1.1"), layout_));
    struct Case {
        const char* name;
        QString running;
        QString launched;
    };
    const Case cases[] = {
        {"an installed version", layout_.versionFolder(*UpdateVersion::parsed("1.1")) + "/bin/Hushtally", layout_.currentExecutable()},
        {"through the link", layout_.currentExecutable(), layout_.currentExecutable()},
        {"a program elsewhere", "/usr/bin/Hushtally", "/usr/bin/Hushtally"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(stableLaunchPath(layout_, testCase.running), testCase.launched) << testCase.name;
    }
}

TEST_F(UpdaterInstallTest, UnpacksNothingWhenTheArchiveIsRefused) {
    struct Case {
        const char* name;
        QByteArray archive;
        Kind kind;
    };
    const Case cases[] = {
        {"other version inside", testing::versionArchive("1.3"), Kind::versionMismatch},
        {"no version file", tarArchive({{"bin/Hushtally", '0', "x", {}, 0755}}), Kind::versionMismatch},
        {"an unsafe entry after good ones",
         tarArchive({{"version", '0', "1.2"}, {"bin/Hushtally", '0', "x"}, {"../evil", '0', "x"}}), Kind::unsafePath},
    };
    for (const auto& testCase : cases) {
        const auto installed = installUpdate(bytesOf(testCase.archive), *UpdateVersion::parsed("1.2"), layout_);
        ASSERT_FALSE(installed) << testCase.name;
        EXPECT_EQ(installed.error().kind, testCase.kind) << testCase.name;
        EXPECT_EQ(filesUnder(root_.path()), QStringList()) << testCase.name;
    }
}

}  // namespace
}  // namespace hushtally
