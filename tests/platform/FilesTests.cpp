/*
 * Checks file writing, reading and locking, and the folders the application uses, against real
 * files in temporary folders. Writes must replace a file whole or leave the old one, even when the
 * writer is killed, for which a helper process is started. Reads must report each kind of failure
 * as a value, including a lack of memory. The small classes here change the process's environment
 * or memory limit and restore it in their destructors, so such a change must not outlive its test.
 */
#include "platform/AppPaths.h"
#include "platform/Files.h"
#include "platform/SingleInstance.h"
#include "support/PlatformTestSupport.h"
#include "support/SparseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hushtally {
namespace {

// The marker keeps a file that cannot be opened apart from an empty one in the comparisons.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Qt reports the rights of the owner and of the current user separately. For a file the user owns
// both sets appear, so an exact comparison needs both.
constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

class FilesTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return folder_.filePath(QString::fromUtf8(name)); }
    // Each test gets its own fixture object and so a fresh folder, which is removed with its
    // contents afterwards.
    QTemporaryDir folder_;
};

TEST_F(FilesTest, WritesAtomicallyWithTheRequestedProtection) {
    // Neither folder exists yet, so the write has to create both.
    const QString personal = path("Hushtally/deep/mac-output.json");
    ASSERT_TRUE(Files::writeAtomically(personal, QByteArrayLiteral("{\"records\":[]}")));
    EXPECT_EQ(contents(personal), QByteArrayLiteral("{\"records\":[]}"));
    EXPECT_EQ(QFile::permissions(personal), ownerOnly);
    // In Qt's flags the last two hex digits are the rights of the group and of others, so 0x0077
    // selects all of these and nothing of the owner's.
    EXPECT_EQ(QFile::permissions(path("Hushtally/deep")) & 0x0077, 0);  // created folders are private

    ASSERT_TRUE(Files::writeAtomically(personal, QByteArrayLiteral("new")));
    EXPECT_EQ(contents(personal), QByteArrayLiteral("new"));

    const QString ordinary = path("catalog.json");
    ASSERT_TRUE(Files::writeAtomically(ordinary, QByteArrayLiteral("{}"), FileProtection::ordinary));
    EXPECT_TRUE(QFile::permissions(ordinary).testFlag(QFileDevice::ReadOther));
    // Hidden files are listed too, since a temporary may have a dotted name. Folders are not, so
    // catalog.json is the one entry.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left
}

TEST_F(FilesTest, AnAbandonedWriteKeepsTheOldFile) {
    const QString file = path("phone-history.json");
    ASSERT_TRUE(Files::writeAtomically(file, QByteArrayLiteral("old")));
    // Returning false abandons the write after some bytes were already handed over.
    const auto result = Files::writeAtomically(file, [](QIODevice& device) {
        device.write("half of the new");
        return false;
    });
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, FileError::Kind::writeFailed);
    EXPECT_EQ(contents(file), QByteArrayLiteral("old"));
}

TEST_F(FilesTest, AWriterKilledMidWriteLeavesTheOldFile) {
    const QString file = path("widget-snapshot-v1.json");
    ASSERT_TRUE(Files::writeAtomically(file, QByteArrayLiteral("old snapshot")));
    QProcess helper;
    // The helper prints "writing" once half of the text is handed over and then hangs, so the next
    // check sees the file in the middle of a write.
    ASSERT_TRUE(testing::startHelperUntil(helper, {QStringLiteral("hang-in-file-write"), file, QStringLiteral("a new snapshot")},
                                          QStringLiteral("writing")));
    EXPECT_EQ(contents(file), QByteArrayLiteral("old snapshot"));
    testing::killHelper(helper);
    EXPECT_EQ(contents(file), QByteArrayLiteral("old snapshot"));
    // Whatever the killed writer left behind must not block the next write.
    ASSERT_TRUE(Files::writeAtomically(file, QByteArrayLiteral("next")));
    EXPECT_EQ(contents(file), QByteArrayLiteral("next"));
}

TEST_F(FilesTest, LocksAreSharedByReadersAndExclusiveForAWriter) {
    const QString file = path("mac-output-identities.json");
    using Mode = FileLock::Mode;
    {
        auto writer = FileLock::acquire(file, Mode::exclusive);
        ASSERT_TRUE(writer.has_value());
        // There are two layers: value() throws if trying itself failed, while nullopt inside it
        // means that someone else holds the lock. Both locks belong to this one process, so they
        // must conflict here too, not just between processes.
        EXPECT_EQ(FileLock::tryAcquire(file, Mode::shared).value(), std::nullopt);
        EXPECT_EQ(FileLock::tryAcquire(file, Mode::exclusive).value(), std::nullopt);
    }
    {
        auto reader = FileLock::acquire(file, Mode::shared);
        ASSERT_TRUE(reader.has_value());
        // This second shared lock is a temporary that is gone at the end of the line, so the
        // refusal below is caused by reader alone.
        EXPECT_NE(FileLock::tryAcquire(file, Mode::shared).value(), std::nullopt);
        EXPECT_EQ(FileLock::tryAcquire(file, Mode::exclusive).value(), std::nullopt);
    }
    EXPECT_NE(FileLock::tryAcquire(file, Mode::exclusive).value(), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(FileLock::lockPath(file)));
    EXPECT_FALSE(QFileInfo::exists(file));  // the data file is not touched by locking
}

TEST_F(FilesTest, AWaitingWriterGetsTheLockWhenItIsReleased) {
    const QString file = path("mac-output-identities.json");
    auto held = FileLock::acquire(file, FileLock::Mode::exclusive);
    ASSERT_TRUE(held.has_value());
    std::atomic<bool> acquired = false;
    std::thread waiter([&] {
        auto lock = FileLock::acquire(file, FileLock::Mode::exclusive);
        acquired = lock.has_value();
    });
    // Gives the waiter time to reach the lock. A slow start cannot make the next check fail, since
    // the lock is held here in any case.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(acquired);
    { [[maybe_unused]] FileLock released = std::move(*held); }
    // The held lock was moved into the block above and released at its end, which lets the waiter
    // finish. Joining first makes sure its result is stored before it is read.
    waiter.join();
    EXPECT_TRUE(acquired);
}

// Sets environment variables for the object's life and then restores them; a null value unsets the
// variable.
class EnvironmentVariables {
public:
    explicit EnvironmentVariables(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            // Saved before the change below, with nullopt for a variable that was not set. The
            // name is kept as a pointer and must outlive the object, as a literal does. List a
            // name only once: restoring runs in list order, so a second entry would bring back the
            // first entry's value.
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            if (value == nullptr) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        }
    }
    ~EnvironmentVariables() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                qputenv(name, *value);
            } else {
                qunsetenv(name);
            }
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// Only a missing file may be taken for "nothing stored yet"; anything else that stands there must not.
TEST_F(FilesTest, ReadsAWholeFileAndTellsAMissingOneFromOneThatCannotBeRead) {
    ASSERT_TRUE(Files::writeAtomically(path("history.json"), QByteArrayLiteral("{\"records\":[]}")));
    ASSERT_TRUE(Files::writeAtomically(path("empty.json"), QByteArray()));
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("folder.json")));
    // Opening a named pipe for reading waits for a writer: these must be refused without waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.json")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("pipe.json"), path("linked-pipe.json")));
    using Kind = FileReadError::Kind;
    // The device /dev/null opens without trouble but is no regular file, so it is refused like the
    // pipes. A path below history.json fails because its parent is not a folder; that is
    // readFailed, as it does not show that nothing was stored.
    const struct {
        QString path;
        std::expected<std::string, Kind> expected;
    } cases[] = {
        {path("history.json"), std::string("{\"records\":[]}")},
        {path("empty.json"), std::string()},
        {path("missing.json"), std::unexpected(Kind::noSuchFile)},
        {path("folder.json"), std::unexpected(Kind::notAFile)},
        {path("pipe.json"), std::unexpected(Kind::notAFile)},
        {path("linked-pipe.json"), std::unexpected(Kind::notAFile)},
        {QStringLiteral("/dev/null"), std::unexpected(Kind::notAFile)},
        {path("history.json/inner.json"), std::unexpected(Kind::readFailed)},
    };
    for (const auto& [file, expected] : cases) {
        SCOPED_TRACE(file.toStdString());
        const auto read = Files::readWholeFile(file, 1 << 20);
        ASSERT_EQ(read.has_value(), expected.has_value());
        // The read for Qt's decoders is the same read.
        const auto bytes = Files::readWholeFile<QByteArray>(file, 1 << 20);
        ASSERT_EQ(bytes.has_value(), expected.has_value());
        if (read) {
            EXPECT_EQ(*read, *expected);
            EXPECT_EQ(bytes->toStdString(), *expected);
        } else {
            EXPECT_EQ(read.error().kind, expected.error());
            EXPECT_EQ(bytes.error().kind, expected.error());
            // The message has to name the file, so that a logged failure can be traced to it.
            EXPECT_NE(read.error().message.find(file.toStdString()), std::string::npos);
        }
    }
}

// Files the kernel reports as empty may still have content: reading stops at the end, not the size.
TEST_F(FilesTest, ReadsPastTheSizeAFileReported) {
    // The kernel gives this file's size as 0, so a read that trusted the size would return an
    // empty text.
    const auto read = Files::readWholeFile(QStringLiteral("/proc/self/status"), 1 << 20);
    ASSERT_TRUE(read.has_value());
    EXPECT_NE(read->find("Pid:"), std::string::npos);
}

// A limit refuses a longer file, also one whose reported size is below the limit while its content
// is not.
TEST_F(FilesTest, AReadWithALimitRefusesALongerFile) {
    ASSERT_TRUE(Files::writeAtomically(path("ten.json"), QByteArrayLiteral("0123456789")));
    const struct {
        QString path;
        std::size_t limit;
        bool read;
    } cases[] = {
        {path("ten.json"), 10, true},
        {path("ten.json"), 9, false},
        {path("ten.json"), 0, false},
        {QStringLiteral("/proc/self/status"), 10, false},
        {QStringLiteral("/proc/self/status"), 1 << 20, true},
    };
    for (const auto& [file, limit, read] : cases) {
        SCOPED_TRACE(file.toStdString() + " " + std::to_string(limit));
        const auto text = Files::readWholeFile(file, limit);
        const auto bytes = Files::readWholeFile<QByteArray>(file, limit);
        ASSERT_EQ(text.has_value(), read);
        ASSERT_EQ(bytes.has_value(), read);
        if (!read) {
            EXPECT_EQ(text.error().kind, FileReadError::Kind::tooLarge);
            EXPECT_EQ(bytes.error().kind, FileReadError::Kind::tooLarge);
        }
    }
}

// Lowers the process's address space to what it maps now and `room` more, for the object's life.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::size_t room) {
        ::getrlimit(RLIMIT_AS, &saved_);
        // The first number in statm is the mapped size in pages. With 4096-byte pages, 50000 of
        // them are 204800000 bytes, to which room is added.
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        rlimit lowered = saved_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        lowered.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + room;
        // Stays false when the mapped size could not be read, since a limit of room alone could
        // lie below what is already in use.
        applied_ = pages > 0 && ::setrlimit(RLIMIT_AS, &lowered) == 0;
    }
    ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &saved_); }
    // A copy would lift the limit at its own end, while the first object is still meant to hold
    // it.
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
    bool applied() const { return applied_; }

private:
    rlimit saved_{};
    bool applied_ = false;
};

// A file within the reader's bound that the machine has no room for is a failure to read it, never an
// exception: on a worker or on the window's thread that would end the program.
TEST_F(FilesTest, NoRoomForAFileIsAFailureNotAnException) {
    const QString file = path("history.json");
    // The file is 1 GiB long but sparse, so it takes hardly any disk space.
    const auto before = testing::makeSparseFile(file, off_t{1} << 30);
    ASSERT_NE(before, testing::FileFingerprint{});
    // Twice the file's size, so tooLarge cannot be the reason for the refusal.
    const std::size_t limit = std::size_t{2} << 30;
    // Gives nullopt for a read that succeeded, which then differs from the expected outOfMemory.
    const auto kind = [](const auto& read) { return read ? std::nullopt : std::optional(read.error().kind); };
    std::optional<FileReadError::Kind> text;
    std::optional<FileReadError::Kind> bytes;
    {
        // An exception leaving a read ends the test here, with the limit lifted again.
        const AddressSpaceLimit room(std::size_t{256} << 20);
        ASSERT_TRUE(room.applied());
        text = kind(Files::readWholeFile(file, limit));
        bytes = kind(Files::readWholeFile<QByteArray>(file, limit));
    }
    // Compared only after the limit is lifted, so that the test framework has memory for its own
    // messages.
    EXPECT_EQ(text, FileReadError::Kind::outOfMemory);
    EXPECT_EQ(bytes, FileReadError::Kind::outOfMemory);
    EXPECT_EQ(testing::fingerprintOf(file), before);
}

TEST(AppPaths, FollowsTheXdgFolders) {
    {
        // The slash at the end of "/cache/" must not be doubled in the result.
        const EnvironmentVariables environment{
            {"XDG_DATA_HOME", "/data"}, {"XDG_CACHE_HOME", "/cache/"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}};
        const AppPaths paths = AppPaths::fromEnvironment();
        EXPECT_EQ(paths.applicationSupport, QStringLiteral("/data/Hushtally"));
        EXPECT_EQ(paths.sharedContainer, QStringLiteral("/data/group.hushtally.Hushtally"));
        EXPECT_EQ(paths.caches, QStringLiteral("/cache/Hushtally"));
        EXPECT_EQ(paths.runtime, QStringLiteral("/run/user/1000"));
        EXPECT_EQ(paths.appGroupDefaultsFile(),
                  QStringLiteral("/data/group.hushtally.Hushtally/Preferences/group.hushtally.Hushtally.sqlite"));
    }
    {
        // Relative or empty values do not count.
        const EnvironmentVariables environment{
            {"XDG_DATA_HOME", "relative"}, {"XDG_CACHE_HOME", ""}, {"XDG_RUNTIME_DIR", nullptr}};
        // The relative and the empty value both fall back to the standard folders in the home.
        const AppPaths paths = AppPaths::fromEnvironment();
        EXPECT_EQ(paths.applicationSupport, QDir::homePath() + QStringLiteral("/.local/share/Hushtally"));
        EXPECT_EQ(paths.caches, QDir::homePath() + QStringLiteral("/.cache/Hushtally"));
    }
}

TEST(AppPaths, WithoutASessionRuntimeFolderUsesAPrivateOneInTheHome) {
    const QTemporaryDir home;
    // The temporary text behind HOME lives until this declaration ends. That is enough, because
    // the constructor copies the value into the environment and keeps only the name.
    const EnvironmentVariables environment{
        {"HOME", home.path().toUtf8().constData()}, {"XDG_RUNTIME_DIR", nullptr}, {"XDG_STATE_HOME", nullptr}};
    const AppPaths paths = AppPaths::fromEnvironment();
    EXPECT_EQ(paths.runtime, home.path() + QStringLiteral("/.local/state/Hushtally/runtime"));
    // The claim shows that the fallback folder can really be used, although nothing here creates
    // it beforehand.
    const auto instance = SingleInstance::claim(paths.runtime, QStringLiteral("fallback"));
    ASSERT_TRUE(instance) << instance.error().message;
    EXPECT_EQ((*instance)->role(), SingleInstance::Role::primary);
    // Removes the owner's and the user's rights from the set; what remains belongs to the group or
    // to others and must be empty.
    EXPECT_EQ(QFileInfo(paths.runtime).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                                         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
              QFileDevice::Permissions());
}

TEST(AppPaths, MarksTheCachesForBackupToolsToSkip) {
    const QTemporaryDir root;
    const AppPaths paths = AppPaths::under(root.path());
    ASSERT_TRUE(paths.prepareCaches());
    // The second call finds the folder and its tag already there and must succeed as well.
    ASSERT_TRUE(paths.prepareCaches());
    // Backup tools recognise the tag by its opening bytes, so the signature must stand at the very
    // start; text after it is free.
    EXPECT_TRUE(contents(paths.caches + QStringLiteral("/CACHEDIR.TAG")).startsWith("Signature: 8a477f597d28d172789f06886806bc55"));
}

}  // namespace
}  // namespace hushtally
