// A write-ahead log that nobody can vouch for: its record removed or garbled, or older contents copied
// back over the file, and then the writer killed. Such a log is set aside beside the file, never applied;
// one the record vouches for is applied, and a copy back over the file of a running store stops its
// writes before anything of its log reaches those contents.
#include "platform/Files.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/defaults/UserDefaultsLogOwner.h"
#include "UserDefaultsTestSupport.h"
#include "platform/support/PlatformTestSupport.h"
#include "support/LoggedLines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace hushtally {
namespace {

using testing::RawDatabase;

// Every thread of it: a stop reaches each thread on its own, and the store's copier may still be at work
// a moment after the main thread, idle on its input, has stopped.
bool processStopped(qint64 pid) {
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty()) return false;
    for (const QString& thread : threads) {
        QFile status(tasks + QLatin1Char('/') + thread + QStringLiteral("/stat"));
        if (!status.open(QIODevice::ReadOnly)) return false;
        const QByteArray text = status.readAll();
        if (text.mid(text.lastIndexOf(')') + 2, 1) != "T") return false;
    }
    return true;
}

// Stops the helper while no copy of its log into the file is under way (as when it was killed a while
// after its last write), so that what the test then does to the files is the last word.
bool stopBetweenCopies(QProcess& helper, const QByteArray& storePath) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        ::kill(pid_t(helper.processId()), SIGSTOP);
        while (!processStopped(helper.processId())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto owner = defaults::readLogOwner(storePath);
        if (owner && !owner->copying) return true;
        ::kill(pid_t(helper.processId()), SIGCONT);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return false;
}

// The file system takes the times of a file from a clock that moves in steps of a few milliseconds: a
// copy back over the file within the step of the program's last copy into it looks like none.
void afterAClockTick() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

// What users and their tools do to a file that leaves its contents as they were: each moves the time
// of its last change (ctime) only.
struct MetadataChange {
    const char* name;
    std::function<bool(const QByteArray& path)> make;
};

const std::vector<MetadataChange>& metadataChanges() {
    static const std::vector<MetadataChange> changes{
        {"chmod to the mode it has",
         [](const QByteArray& path) {
             struct stat status {};
             return ::stat(path.constData(), &status) == 0 && ::chmod(path.constData(), status.st_mode & 07777) == 0;
         }},
        {"chown to the owner it has",
         [](const QByteArray& path) {
             struct stat status {};
             return ::stat(path.constData(), &status) == 0 && ::chown(path.constData(), status.st_uid, status.st_gid) == 0;
         }},
        {"a hard link made and removed (cp -al, a deduplicating tool)",
         [](const QByteArray& path) {
             return ::link(path.constData(), (path + ".snapshot").constData()) == 0 && ::unlink((path + ".snapshot").constData()) == 0;
         }},
        {"an extended attribute set (a file indexer)",
         [](const QByteArray& path) { return ::setxattr(path.constData(), "user.indexed", "1", 1, 0) == 0; }},
        {"its access time moved (touch -a)",
         [](const QByteArray& path) {
             const timespec times[2]{{0, UTIME_NOW}, {0, UTIME_OMIT}};
             return ::utimensat(AT_FDCWD, path.constData(), times, 0) == 0;
         }},
        {"its times put back as they were (a backup, tar --atime-preserve=replace)",
         [](const QByteArray& path) {
             struct stat status {};
             const bool found = ::stat(path.constData(), &status) == 0;
             const timespec times[2]{status.st_atim, status.st_mtim};
             return found && ::utimensat(AT_FDCWD, path.constData(), times, 0) == 0;
         }},
    };
    return changes;
}

class UserDefaultsLogOwnerTest : public ::testing::Test {
protected:
    QString storePath() const { return folder_.filePath(QStringLiteral("defaults.sqlite")); }
    QByteArray nativePath() const { return QFile::encodeName(storePath()); }
    QString recordPath() const { return storePath() + QStringLiteral("-logowner"); }

    // By programs of their own: a descriptor of this process on the file of a store open here would
    // take SQLite's locks on it with it when it closes.
    static void run(const QString& program, const QStringList& arguments) {
        QProcess tool;
        tool.start(program, arguments);
        ASSERT_TRUE(tool.waitForFinished(10000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
    static void copyOver(const QString& from, const QString& to) { run(QStringLiteral("cp"), {from, to}); }
    static bool sameBytes(const QString& one, const QString& other) {
        QProcess compare;
        compare.start(QStringLiteral("cmp"), {QStringLiteral("-s"), one, other});
        return compare.waitForFinished(10000) && compare.exitStatus() == QProcess::NormalExit && compare.exitCode() == 0;
    }
    QStringList setAsideLogs() const {
        return QDir(folder_.path()).entryList({QStringLiteral("defaults.sqlite-wal.set-aside-*")}, QDir::Files);
    }
    void clearFolder() {
        for (const QString& name : QDir(folder_.path()).entryList(QDir::Files)) QFile::remove(folder_.filePath(name));
    }

    QTemporaryDir folder_;
};

bool readsRestored(const UserDefaults& store) {
    return store.keys() == std::vector<std::string>{"count", "restored"} && store.integerValue("count") == 2 &&
           store.boolValue("restored") == true;
}

// The writer's last writes are in its log, not yet in the file, when the record goes, or when another
// file or older contents take the file's place; then the writer is killed. The next start (the widget
// host's read-only one first) reads the file as it was put there, whole; the log is kept beside it
// under a name of its own, and the program's log says where.
TEST_F(UserDefaultsLogOwnerTest, ALogNobodyVouchesForIsSetAsideAndTheFileOpensAsItWas) {
    const QString staged = folder_.filePath(QStringLiteral("staged.sqlite"));
    const QString scratch = folder_.filePath(QStringLiteral("scratch.sqlite"));
    struct Fixture {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Fixture> fixtures{
        {"the record removed, then a backup moved over the file",
         [&] {
             ASSERT_TRUE(QFile::remove(recordPath()));
             testing::moveStoreOver(staged, storePath(), false);
         }},
        {"the record garbled, then a backup moved over the file",
         [&] {
             ASSERT_TRUE(Files::writeAtomically(recordPath(), QByteArray("hushtally-defaults-log-owner 2 1 2 garbled\n")));
             testing::moveStoreOver(staged, storePath(), false);
         }},
        {"a backup copied back over the file", [&] { copyOver(staged, storePath()); }},
        {"an older copy put back with its written time (cp -p)", [&] { run(QStringLiteral("cp"), {QStringLiteral("-p"), staged, storePath()}); }},
        {"an older copy put back with its written time (cp -a)", [&] { run(QStringLiteral("cp"), {QStringLiteral("-a"), staged, storePath()}); }},
        {"an older copy unpacked over the file (tar x)",
         [&] {
             const QString archive = folder_.filePath(QStringLiteral("backup.tar"));
             run(QStringLiteral("tar"), {QStringLiteral("-cf"), archive, QStringLiteral("--transform=s/staged/defaults/"),
                                         QStringLiteral("-C"), folder_.path(), QStringLiteral("staged.sqlite")});
             run(QStringLiteral("tar"), {QStringLiteral("-xf"), archive, QStringLiteral("-C"), folder_.path()});
         }},
        {"an older copy written beside the file and moved over it with its written time (rsync -a)",
         [&] {
             const QString draft = folder_.filePath(QStringLiteral(".defaults.sqlite.draft"));
             run(QStringLiteral("cp"), {QStringLiteral("-p"), staged, draft});
             ASSERT_EQ(std::rename(QFile::encodeName(draft).constData(), nativePath().constData()), 0);
         }},
    };
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        clearFolder();
        testing::stageRestoredStore(staged, testing::Restore::backupOfTheFile, scratch);
        QProcess writer;
        ASSERT_TRUE(testing::startHelperUntil(writer, {QStringLiteral("write-and-hold"), storePath(), QStringLiteral("killed."), QStringLiteral("1")},
                                              QStringLiteral("holding")));
        ASSERT_TRUE(stopBetweenCopies(writer, nativePath()));
        const qint64 logged = testing::logBytes(storePath());
        ASSERT_GT(logged, 4 << 20);
        afterAClockTick();
        fixture.change();
        testing::killHelper(writer);

        const testing::LoggedLines log;
        for (const bool readOnly : {true, false}) {
            auto store = readOnly ? UserDefaults::openReadOnly(storePath()) : UserDefaults::open(storePath());
            ASSERT_TRUE(store.has_value()) << store.error().message;
            EXPECT_TRUE(readsRestored(**store)) << (readOnly ? "read-only: " : "") << (*store)->keys().size() << " keys";
        }
        EXPECT_EQ(RawDatabase(storePath()).text("PRAGMA integrity_check"), "ok");
        const QStringList aside = setAsideLogs();
        ASSERT_EQ(aside.size(), 1) << aside.join(' ').toStdString();
        EXPECT_EQ(QFileInfo(folder_.filePath(aside.front())).size(), logged);
        const QStringList warnings = log.warnings("hushtally.Hushtally.platform");
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.front().contains(aside.front())) << warnings.front().toStdString();
    }
}

// Set-aside logs beside a file from earlier starts, one a person keeps under a name of their own: the
// next one set aside stays with the two newest before it, the older ones go, and the program's log
// says which. One set aside while the clock is behind the others' names stays too.
TEST_F(UserDefaultsLogOwnerTest, OnlyTheNewestSetAsideLogsAreKept) {
    struct Fixture {
        const char* name;
        QStringList earlier;
        QStringList removed;
    };
    const QString stem = QStringLiteral("defaults.sqlite-wal.set-aside-");
    const QString kept = QStringLiteral("defaults.sqlite-wal.set-aside-notes");
    const std::vector<Fixture> fixtures{
        {"four from earlier starts",
         {stem + "20240101-120000Z", stem + "20240101-120000Z-2", stem + "20240101-120000Z-10", stem + "20250601-080000Z"},
         {stem + "20240101-120000Z", stem + "20240101-120000Z-2"}},
        {"two from earlier starts", {stem + "20240101-120000Z", stem + "20250601-080000Z"}, {}},
        {"three named later than the clock says now", {stem + "29990101-000000Z", stem + "29990101-000000Z-2", stem + "29990102-000000Z"},
         {stem + "29990101-000000Z"}},
    };
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        clearFolder();
        ASSERT_TRUE(testing::newStoreHolding(storePath(), "count", "one"));
        for (const QString& name : fixture.earlier + QStringList{kept}) {
            ASSERT_TRUE(Files::writeAtomically(folder_.filePath(name), QByteArray(4096, 'l')));
        }
        // A log with frames beside the file, and no record of whose it is.
        QFile::remove(recordPath());
        ASSERT_TRUE(Files::writeAtomically(storePath() + QStringLiteral("-wal"), QByteArray(4096, 'w')));

        const testing::LoggedLines log;
        ASSERT_TRUE(testing::openedStore(storePath()));
        QStringList expected = fixture.earlier;
        for (const QString& name : fixture.removed) expected.removeAll(name);
        const QStringList aside = setAsideLogs();
        ASSERT_EQ(aside.size(), expected.size() + 2) << aside.join(' ').toStdString();
        for (const QString& name : expected + QStringList{kept}) EXPECT_TRUE(aside.contains(name)) << name.toStdString();
        const QStringList lines = log.containing(QStringLiteral("were removed"));
        if (fixture.removed.isEmpty()) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(lines.size(), 1);
        for (const QString& name : fixture.removed) EXPECT_TRUE(lines.front().contains(name)) << lines.front().toStdString();
        EXPECT_FALSE(lines.front().contains(folder_.path())) << lines.front().toStdString();
    }
}

// A writer killed with its last writes in the log and the record left as it wrote it: idle, or in the
// middle of copying the log into the file. The next start applies the log: every write it stored is
// there, and the file is sound.
TEST_F(UserDefaultsLogOwnerTest, ALogTheRecordVouchesForIsApplied) {
    struct Fixture {
        const char* name;
        bool duringACopy;
    };
    for (const Fixture& fixture : {Fixture{"killed while idle", false}, Fixture{"killed while copying the log into the file", true}}) {
        SCOPED_TRACE(fixture.name);
        bool killedAsMeant = false;
        for (int attempt = 0; attempt < 20 && !killedAsMeant; ++attempt) {
            clearFolder();
            QProcess writer;
            ASSERT_TRUE(testing::startHelperUntil(
                writer, {QStringLiteral("write-and-hold"), storePath(), QStringLiteral("killed."), QStringLiteral("8")},
                QStringLiteral("holding")));
            if (fixture.duringACopy) {
                writer.write("release\n");
                writer.waitForBytesWritten(10000);
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (std::chrono::steady_clock::now() < deadline) {
                    const auto owner = defaults::readLogOwner(nativePath());
                    if (owner && owner->copying) break;
                }
                ::kill(pid_t(writer.processId()), SIGKILL);
                writer.waitForFinished(10000);
                const auto owner = defaults::readLogOwner(nativePath());
                killedAsMeant = owner && owner->copying;
            } else {
                killedAsMeant = stopBetweenCopies(writer, nativePath());
                testing::killHelper(writer);
            }
        }
        ASSERT_TRUE(killedAsMeant);

        auto store = UserDefaults::open(storePath());
        ASSERT_TRUE(store.has_value()) << store.error().message;
        for (int index = 0; index < 8; ++index) {
            const auto value = (*store)->dataValue("killed." + std::to_string(index));
            ASSERT_TRUE(value.has_value()) << index;
            EXPECT_EQ(value->size(), index < 4 ? std::size_t{256} << 10 : std::size_t{8} << 20) << index;
        }
        store->reset();
        EXPECT_EQ(RawDatabase(storePath()).text("PRAGMA integrity_check"), "ok");
        EXPECT_TRUE(setAsideLogs().isEmpty()) << setAsideLogs().join(' ').toStdString();
    }
}

// What the killed writer stored: the four small values in the file, the four large ones in its log.
bool readsKilledWrites(const UserDefaults& store, std::size_t largeBytes) {
    for (int index = 0; index < 8; ++index) {
        const auto value = store.dataValue("killed." + std::to_string(index));
        if (!value || value->size() != (index < 4 ? std::size_t{256} << 10 : largeBytes)) return false;
    }
    return true;
}

// A writer killed with its last writes in the log, and then something done to the file that leaves its
// contents as they were, or the record put back as the first version wrote it (the files' names
// only): the next start applies the log, the widget host's read-only one first. Nothing is set aside.
TEST_F(UserDefaultsLogOwnerTest, AChangeOfTheFilesMetadataAfterAKillSetsNoLogAside) {
    std::vector<MetadataChange> changes = metadataChanges();
    changes.push_back({"the record as the first version wrote it", [](const QByteArray& path) {
                           const auto owner = defaults::readLogOwner(path);
                           return owner && Files::writeAtomically(QFile::decodeName(path + "-logowner"),
                                                                  "hushtally-defaults-log-owner 1 " +
                                                                      QByteArray::number(qulonglong(owner->file.device)) + ' ' +
                                                                      QByteArray::number(qulonglong(owner->file.inode)) + ' ' +
                                                                      QByteArray::number(qulonglong(owner->log.device)) + ' ' +
                                                                      QByteArray::number(qulonglong(owner->log.inode)) + '\n')
                                                .has_value();
                       }});
    for (const MetadataChange& change : changes) {
        SCOPED_TRACE(change.name);
        clearFolder();
        QProcess writer;
        ASSERT_TRUE(testing::startHelperUntil(writer, {QStringLiteral("write-and-hold"), storePath(), QStringLiteral("killed."), QStringLiteral("1")},
                                              QStringLiteral("holding")));
        ASSERT_TRUE(stopBetweenCopies(writer, nativePath()));
        ASSERT_GT(testing::logBytes(storePath()), 4 << 20);
        afterAClockTick();
        ASSERT_TRUE(change.make(nativePath()));
        testing::killHelper(writer);

        const testing::LoggedLines log;
        for (const bool readOnly : {true, false}) {
            auto store = readOnly ? UserDefaults::openReadOnly(storePath()) : UserDefaults::open(storePath());
            ASSERT_TRUE(store.has_value()) << store.error().message;
            EXPECT_TRUE(readsKilledWrites(**store, std::size_t{1} << 20)) << (readOnly ? "read-only" : "");
        }
        EXPECT_TRUE(setAsideLogs().isEmpty()) << setAsideLogs().join(' ').toStdString();
        EXPECT_TRUE(log.warnings("hushtally.Hushtally.platform").isEmpty()) << log.warnings("hushtally.Hushtally.platform").join('\n').toStdString();
        EXPECT_EQ(RawDatabase(storePath()).text("PRAGMA integrity_check"), "ok");
    }
}

// The same done to the file of an open store: its writes go on, from its own thread and from another
// one, and nothing says the file changed elsewhere. A write left in the log beside another program's
// read by a store that closed, and the same done before the next start: the log is applied.
TEST_F(UserDefaultsLogOwnerTest, AChangeOfTheFilesMetadataStopsNoWrite) {
    for (const MetadataChange& change : metadataChanges()) {
        SCOPED_TRACE(change.name);
        clearFolder();
        {
            auto store = testing::newStoreHolding(storePath(), "count", "one");
            ASSERT_TRUE(store);
            ASSERT_TRUE(testing::processEventsUntil([&] { return testing::logBytes(storePath()) == 0; }));
            QSignalSpy told(store.get(), &UserDefaults::fileChangedElsewhereFound);
            QSignalSpy failed(store.get(), &UserDefaults::writeFailed);
            afterAClockTick();
            ASSERT_TRUE(change.make(nativePath()));
            EXPECT_TRUE(store->set("queued", 1));
            store->waitUntilWritten();
            std::thread([&] { EXPECT_TRUE(store->set("count", "two")); }).join();
            ASSERT_TRUE(testing::processEventsUntil([&] { return testing::logBytes(storePath()) == 0; }));
            testing::OutsideReader reader;
            ASSERT_TRUE(reader.begin(storePath()));
            ASSERT_TRUE(change.make(nativePath()));
            std::thread([&] { EXPECT_TRUE(store->set("count", "three")); }).join();
            QCoreApplication::processEvents();
            EXPECT_FALSE(store->fileChangedElsewhere());
            EXPECT_EQ(told.count(), 0);
            EXPECT_EQ(failed.count(), 0);
            store.reset();
            // The reader is killed as it goes: the last to close the file, it would copy the log.
        }
        ASSERT_GT(testing::logBytes(storePath()), 0);
        afterAClockTick();
        ASSERT_TRUE(change.make(nativePath()));

        auto reopened = UserDefaults::open(storePath());
        ASSERT_TRUE(reopened.has_value()) << reopened.error().message;
        EXPECT_EQ((*reopened)->stringValue("count"), "three");
        EXPECT_EQ((*reopened)->integerValue("queued"), 1);
        EXPECT_TRUE(setAsideLogs().isEmpty()) << setAsideLogs().join(' ').toStdString();
    }
}

// Older contents copied back over the file of an open store: found by the next write, by the copy of
// a log whose frames a reader kept from the file until then, or by the copier while it waits for that
// reader to let go of a log past its bound (between its tries at copying). Nothing of the log reaches
// those contents, then or when the store closes; every write after is refused, saying why; the next
// start opens the file as it was copied there.
TEST_F(UserDefaultsLogOwnerTest, ACopyBackOverAnOpenStoreStopsItsWrites) {
    const QString staged = folder_.filePath(QStringLiteral("staged.sqlite"));
    const QString scratch = folder_.filePath(QStringLiteral("scratch.sqlite"));
    enum class Log { empty, framesKeptByAReader, pastItsBoundBesideAReader };
    struct Fixture {
        const char* name;
        Log log;
    };
    for (const Fixture& fixture : {Fixture{"found by the next write", Log::empty},
                                   Fixture{"found by the copy of the log", Log::framesKeptByAReader},
                                   Fixture{"found while the copier waits for the reader", Log::pastItsBoundBesideAReader}}) {
        SCOPED_TRACE(fixture.name);
        const bool framesInTheLog = fixture.log != Log::empty;
        clearFolder();
        testing::stageRestoredStore(staged, testing::Restore::backupOfTheFile, scratch);
        auto store = testing::newStoreHolding(storePath(), "count", "one");
        ASSERT_TRUE(store);
        ASSERT_TRUE(testing::processEventsUntil([&] { return testing::logBytes(storePath()) == 0; }));
        testing::OutsideReader reader;
        std::thread burst;
        if (framesInTheLog) {
            ASSERT_TRUE(reader.begin(storePath()));
            std::thread([&] { EXPECT_TRUE(store->set("count", "two")); }).join();
            EXPECT_GT(testing::logBytes(storePath()), 0);
        }
        if (fixture.log == Log::pastItsBoundBesideAReader) {
            // Writes past the log's first bound: the next one waits while the copier tries to empty
            // the log, awaiting the reader for half a second. The copy back comes meanwhile.
            std::atomic<int> begun = 0;
            std::atomic<int> stored = 0;
            burst = std::thread([&] {
                for (int round = 0; round < 10; ++round) {
                    ++begun;
                    (void)store->setData("large", std::string(std::size_t{8} << 20, static_cast<char>('a' + round)));
                    ++stored;
                }
            });
            ASSERT_TRUE(testing::processEventsUntil([&] { return testing::logBytes(storePath()) > (64 << 20); }, 30000));
            ASSERT_TRUE(testing::processEventsUntil([&] { return begun > stored; }, 10000));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        afterAClockTick();
        copyOver(staged, storePath());
        if (framesInTheLog) {
            ASSERT_TRUE(reader.end());
            // The copier looks at the log again once the reader is gone.
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        if (burst.joinable()) burst.join();
        QSignalSpy told(store.get(), &UserDefaults::fileChangedElsewhereFound);
        std::thread([&] {
            const auto refused = store->set("after", 1);
            ASSERT_FALSE(refused.has_value());
            EXPECT_EQ(refused.error().kind, DefaultsError::Kind::writeFailed);
            EXPECT_NE(refused.error().message.find("changed by another program"), std::string::npos) << refused.error().message;
        }).join();
        // Told once, however many writes are refused after, from whichever thread.
        EXPECT_TRUE(store->fileChangedElsewhere());
        EXPECT_FALSE(store->set("again", 2).has_value());
        QCoreApplication::processEvents();
        EXPECT_EQ(told.count(), 1);
        EXPECT_TRUE(sameBytes(storePath(), staged));
        store.reset();
        EXPECT_TRUE(sameBytes(storePath(), staged));

        auto reopened = UserDefaults::open(storePath());
        ASSERT_TRUE(reopened.has_value()) << reopened.error().message;
        EXPECT_TRUE(readsRestored(**reopened)) << (*reopened)->keys().size() << " keys";
        EXPECT_EQ(setAsideLogs().size(), framesInTheLog ? 1 : 0);
        reopened->reset();
        EXPECT_EQ(RawDatabase(storePath()).text("PRAGMA integrity_check"), "ok");
    }
}

}  // namespace
}  // namespace hushtally
