/*
 * Builds small tar archives in memory and hands them to readUpdateArchive, extractUpdateArchive
 * and installUpdate, checking both the answer and what is left on disk. Reading comes first and
 * yields the entries that unpacking needs beside the same bytes; installing takes the bytes, the
 * expected version and a layout. Refusals are compared by Kind, so a case fails when its archive
 * is refused for another reason than the one it was built for. Disk checks list a whole folder, so
 * a stray entry fails them as well as a missing one.
 */
#include "platform/update/UpdateArchive.h"
#include "platform/update/UpdateInstaller.h"
#include "update/support/UpdateTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace hushtally {
namespace {

using testing::TarEntry;
using testing::bytesOf;
using testing::tarArchive;
using Kind = UpdateArchiveError::Kind;

// Lists all entries below the folder as sorted relative paths, since the iterator gives no fixed
// order. Hidden and System bring in dot files and links whose target is missing, so leftovers of
// those kinds show too. Links are listed but not entered.
QStringList filesUnder(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

TEST(UpdaterArchive, RefusesEntriesThatCouldReachOutsideOrAreNotPlain) {
    // A tar header takes 512 bytes and file data is padded to the next 512. Cutting at 600 keeps
    // the header and "hello" but loses the rest of the padding and the end blocks.
    QByteArray truncated = tarArchive({{"a", '0', "hello"}});
    truncated.truncate(600);
    QByteArray badChecksum = tarArchive({{"a", '0', "hello"}});
    // Byte 0 is the first letter of the entry's name. Turning 'a' into 'b' raises the header's
    // byte sum by one, while the checksum stored in the header stays as it was.
    badChecksum[0] = 'b';
    struct Case {
        const char* name;
        QByteArray archive;
        Kind kind;
    };
    // Paths and links are judged against the unpacking folder. "bin/lib" pointing to "../../lib"
    // starts in "bin": the first ".." reaches the top, the second leaves it. A file below a link
    // is refused even where the link stays inside, as with "d" pointing to ".", and whether the
    // link comes before or after the file. "./a" and "a" count as the same path, hence a
    // duplicate.
    const Case cases[] = {
        {"absolute path", tarArchive({{"/etc/passwd", '0', "x"}}), Kind::unsafePath},
        {"parent folder", tarArchive({{"bin/../../x", '0', "x"}}), Kind::unsafePath},
        {"leading parent", tarArchive({{"../x", '0', "x"}}), Kind::unsafePath},
        {"absolute link", tarArchive({{"lib", '2', {}, "/usr/lib"}}), Kind::outsideLink},
        {"link climbing out", tarArchive({{"bin/lib", '2', {}, "../../lib"}}), Kind::outsideLink},
        {"file through a link", tarArchive({{"d", '2', {}, "."}, {"d/x", '0', "x"}}), Kind::unsafePath},
        {"file through a later link", tarArchive({{"d/x", '0', "x"}, {"d", '2', {}, "e"}}), Kind::unsafePath},
        // By name "d/top/../../etc" stays inside; the file system follows "top" to the root first.
        {"link going on through a link", tarArchive({{"d/top", '2', {}, ".."}, {"x", '2', {}, "d/top/../../etc/passwd"}}),
         Kind::outsideLink},
        {"link going on through a later link", tarArchive({{"x", '2', {}, "d/top/../.."}, {"d/top", '2', {}, ".."}}),
         Kind::outsideLink},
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
        // Has to be an ASSERT: error() may be asked for only when there is no value.
        ASSERT_FALSE(entries) << testCase.name;
        EXPECT_EQ(entries.error().kind, testCase.kind) << testCase.name << ": " << entries.error().message;
    }
}

TEST(UpdaterArchive, UnpacksFilesFoldersAndInsideLinks) {
    // No entry names "bin", "share" or "share/doc", so unpacking has to make the parent folders
    // itself. "./" stands for the unpacking folder and therefore adds nothing to the expected
    // list.
    const QByteArray archive = tarArchive({{"./", '5', {}, {}, 0755},
                                           {"bin/Hushtally", '0', "#!/bin/sh\n", {}, 0755},
                                           {"share/doc/readme", '0', "text"},
                                           {"share/latest", '2', {}, "doc/readme"},
                                           {"bin/up", '2', {}, "../share"},
                                           {"bin/readme", '2', {}, "../share/latest"}});
    const auto entries = readUpdateArchive(bytesOf(archive));
    ASSERT_TRUE(entries) << entries.error().message;
    QTemporaryDir folder;
    ASSERT_TRUE(extractUpdateArchive(bytesOf(archive), *entries, folder.path()));
    // "bin/up" leads to "share", but nothing below it is expected because the listing does not
    // enter links.
    EXPECT_EQ(filesUnder(folder.path()),
              QStringList({"bin", "bin/Hushtally", "bin/readme", "bin/up", "share", "share/doc", "share/doc/readme",
                           "share/latest"}));
    EXPECT_TRUE(QFileInfo(folder.filePath("bin/Hushtally")).isExecutable());
    // This entry was given no mode, so only the explicit 0755 of the other file may lead to an
    // executable.
    EXPECT_FALSE(QFileInfo(folder.filePath("share/doc/readme")).isExecutable());
    // symLinkTarget() answers with an absolute path even for a relative link, so the expected side
    // is made absolute too.
    EXPECT_EQ(QFileInfo(folder.filePath("share/latest")).symLinkTarget(), QFileInfo(folder.filePath("share/doc/readme")).absoluteFilePath());
    QFile readme(folder.filePath("bin/readme"));  // a link may end at another link
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    // Two hops lead here: "bin/readme" to "share/latest", and from there "doc/readme" to
    // "share/doc/readme".
    EXPECT_EQ(readme.readAll(), "text");
}

// What another tar writer makes of the chained links: a link 16 folders deep back to the top, and a
// second link through it that climbs 17 folders, to the system's password file.
QByteArray chainedLinkArchive(const QString& folder) {
    // The archive stays in the caller's folder after this returns, so a later listing of that
    // folder contains it.
    const QString path = folder + "/chained.tar";
    QProcess python;
    // With -c, the argument after the script arrives as sys.argv[1], so the path needs no quoting
    // inside the script.
    python.start("/usr/bin/python3", {"-c", R"(
import sys, tarfile
def add(archive, name, target=None, data=b""):
    info = tarfile.TarInfo(name)
    if target is None:
        import io
        info.size = len(data)
        archive.addfile(info, io.BytesIO(data))
    else:
        info.type = tarfile.SYMTYPE
        info.linkname = target
        archive.addfile(info)
deep = "/".join(["d"] * 16)
with tarfile.open(sys.argv[1], "w", format=tarfile.USTAR_FORMAT) as archive:
    add(archive, "version", data=b"1.2")
    add(archive, deep + "/top", "/".join([".."] * 16))
    add(archive, "passwd", deep + "/top/" + "/".join([".."] * 17) + "/etc/passwd")
)", path});
    // waitForFinished() is also false when python3 could not be started. Each failure here ends in
    // an empty array, which the caller reports as its own error instead of mistaking it for a
    // refused archive.
    if (!python.waitForFinished() || python.exitCode() != 0) return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(UpdaterArchive, RefusesChainedLinksFromAnotherTarWriter) {
    QTemporaryDir folder;
    const QByteArray archive = chainedLinkArchive(folder.path());
    ASSERT_FALSE(archive.isEmpty()) << "python3's tarfile made no archive";
    const auto entries = readUpdateArchive(bytesOf(archive));
    ASSERT_FALSE(entries);
    EXPECT_EQ(entries.error().kind, Kind::outsideLink) << entries.error().message;

    // The installation would go beside the archive, in the same temporary folder. The listing
    // below must then show the archive alone, which proves that not even the "Program" folder was
    // made.
    const UpdateInstallLayout layout{folder.path() + "/Program"};
    const auto installed = installUpdate(bytesOf(archive), *UpdateVersion::parsed("1.2"), layout);
    ASSERT_FALSE(installed);
    EXPECT_EQ(filesUnder(folder.path()), QStringList({"chained.tar"}));
}

// The writing itself stays in the folder, whatever it is given: a link found there is never followed.
TEST(UpdaterArchive, UnpackingNeverFollowsALinkAlreadyThere) {
    // "in" is the unpacking folder and "outside" its neighbour. "in/d" leads to the neighbour
    // itself, "in/f" to a file there that does not exist, so writing through either link would
    // leave something in "outside".
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("in"));
    ASSERT_TRUE(QDir(root.path()).mkpath("outside"));
    ASSERT_TRUE(QFile::link("../outside", root.filePath("in/d")));
    ASSERT_TRUE(QFile::link("../outside/f", root.filePath("in/f")));
    struct Case {
        const char* name;
        QByteArray archive;
    };
    const Case cases[] = {
        {"a file below the link", tarArchive({{"d/x", '0', "x"}})},
        {"a folder below the link", tarArchive({{"d/e/", '5'}})},
        {"a link below the link", tarArchive({{"d/l", '2', {}, "."}})},
        {"a file over the link", tarArchive({{"f", '0', "x"}})},
    };
    for (const auto& testCase : cases) {
        const auto entries = readUpdateArchive(bytesOf(testCase.archive));
        // Taken alone these archives are in order, as none of them contains the link in question.
        // The clash exists only on disk, so reading must accept them and extracting must be what
        // fails.
        ASSERT_TRUE(entries) << testCase.name << ": " << entries.error().message;
        const auto extracted = extractUpdateArchive(bytesOf(testCase.archive), *entries, root.filePath("in"));
        ASSERT_FALSE(extracted) << testCase.name;
        EXPECT_EQ(extracted.error().kind, Kind::writeFailed) << testCase.name;
        // Checked after each case, since all cases share one folder and a later one would
        // otherwise be blamed for an earlier write.
        EXPECT_EQ(filesUnder(root.filePath("outside")), QStringList()) << testCase.name;
    }
}

// Gives each test an empty installation folder. layout_ is built from root_.path(), so root_ has
// to stay declared first.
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
    // Both trees are listed in full: installing 1.2 must neither remove nor thin out 1.1.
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
    // A path inside a version's own folder is turned into the one through the current link, so a
    // login entry made by 1.1 starts 1.2 after the switch. A path that already goes through the
    // link, or lies outside the installation, comes back unchanged.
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
    // Every case is installed as 1.2. An archive without a version file gets the same kind as one
    // that says 1.3. In the last case two good entries precede the bad one, so an installer that
    // unpacked while still checking would leave them behind.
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
        // Lists the root rather than the versions folder, so even an empty folder made on the way
        // fails the case.
        EXPECT_EQ(filesUnder(root_.path()), QStringList()) << testCase.name;
    }
}

}  // namespace
}  // namespace hushtally
