// Files written by earlier versions of the store, files the store must refuse, the write-ahead log
// being copied back into the file while the store stays open, a file replaced under an open store, and
// the descriptors the store holds.
#include "platform/Files.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/defaults/UserDefaultsCheckpointer.h"
#include "platform/defaults/UserDefaultsLogOwner.h"
#include "UserDefaultsTestSupport.h"
#include "platform/support/PlatformTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>


namespace hushtally {
namespace {

using testing::logBytes;
using testing::moveStoreOver;
using testing::openedStore;
using testing::RawDatabase;

constexpr const char* version1Schema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE defaults (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version=1";

class UserDefaultsFileTest : public ::testing::Test {
protected:
    QString storePath() const { return folder_.filePath(QStringLiteral("defaults.sqlite")); }

    QByteArray fileBytes() const {
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder_;
};

Bytes largeBytes() {
    Bytes bytes(3 << 20);
    for (std::size_t index = 0; index < bytes.size(); ++index) bytes[index] = static_cast<std::uint8_t>(index * 7919 >> 5);
    return bytes;
}

// Every kind as version 1 stored it reads back the same after the file is brought to this version.
TEST_F(UserDefaultsFileTest, ReadsEveryKindOfAVersion1File) {
    const Bytes large = largeBytes();
    const std::string json = R"({"a":{"integer":1},"b":{"array":[{"bool":true},{"date":-1.5},{"data":"AAH/"}]}})";
    struct Row {
        std::string key;
        std::string type;
        std::function<void(sqlite3_stmt*)> bind;
        std::optional<DefaultsValue> expected;
    };
    const std::vector<Row> rows{
        {"bool", "bool", [](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, 1); }, DefaultsValue(true)},
        {"integer", "integer", [](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, -5); }, DefaultsValue(std::int64_t{-5})},
        {"double", "double", [](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, 0.1); }, DefaultsValue(0.1)},
        {"date", "date", [](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, -1e9); }, DefaultsValue(Date{-1e9})},
        {"string", "string", [](sqlite3_stmt* s) { sqlite3_bind_text(s, 3, "跟随系统", -1, SQLITE_STATIC); },
         DefaultsValue("跟随系统")},
        {"data.empty", "data", [](sqlite3_stmt* s) { sqlite3_bind_null(s, 3); }, DefaultsValue(Bytes{})},
        {"mac.headphoneSyncJournal", "data",
         [&](sqlite3_stmt* s) { sqlite3_bind_blob(s, 3, large.data(), static_cast<int>(large.size()), SQLITE_STATIC); },
         DefaultsValue(large)},
        {"dictionary", "dictionary",
         [&](sqlite3_stmt* s) { sqlite3_bind_text(s, 3, json.data(), static_cast<int>(json.size()), SQLITE_STATIC); },
         DefaultsValue(DefaultsDictionary{
             {"a", std::int64_t{1}},
             {"b", DefaultsArray{true, Date{-1.5}, Bytes{0, 1, 255}}},
         })},
        // A row version 1 could not read stays unreadable, and is kept.
        {"broken", "array", [](sqlite3_stmt* s) { sqlite3_bind_text(s, 3, "[", -1, SQLITE_STATIC); }, std::nullopt},
    };
    {
        RawDatabase old(storePath());
        old.execute(version1Schema);
        for (const auto& row : rows) old.insertRow(row.key, row.type, row.bind);
    }

    for (int opening = 0; opening < 2; ++opening) {
        auto store = UserDefaults::open(storePath());
        ASSERT_TRUE(store.has_value()) << store.error().message;
        for (const auto& row : rows) EXPECT_EQ((*store)->value(row.key), row.expected) << row.key << " opening " << opening;
        EXPECT_EQ((*store)->keys().size(), rows.size());
        EXPECT_DOUBLE_EQ(*(*store)->doubleValue("double"), 0.1);
    }
    RawDatabase upgraded(storePath());
    EXPECT_EQ(upgraded.text("PRAGMA user_version"), "2");
    EXPECT_EQ(upgraded.text("SELECT count(*) FROM sqlite_schema WHERE sql LIKE '%WITHOUT ROWID%'"), "0");
}

// A file the store cannot read or bring to its version is reported and left byte for byte as it was.
TEST_F(UserDefaultsFileTest, LeavesFilesItCannotUpgradeUntouched) {
    struct Fixture {
        const char* name;
        std::function<void(RawDatabase&)> make;
        // Overwrites the file's second page after it is made (the table's rows).
        bool garbleRows = false;
    };
    const std::vector<Fixture> fixtures{
        {"a newer version", [](RawDatabase& db) {
             db.execute("PRAGMA journal_mode=WAL;"
                        "CREATE TABLE defaults (key TEXT NOT NULL UNIQUE, type TEXT NOT NULL, value, extra);"
                        "INSERT INTO defaults VALUES ('k', 'string', 'v', 1);"
                        "PRAGMA user_version=3");
         }},
        {"version 1 with unreadable rows", [](RawDatabase& db) {
             db.execute(version1Schema);
             db.execute("INSERT INTO defaults VALUES ('k', 'string', 'v')");
         }, true},
        {"version 1 without its table", [](RawDatabase& db) { db.execute("PRAGMA journal_mode=WAL; PRAGMA user_version=1"); }},
        {"a database of another program", [](RawDatabase& db) {
             db.execute("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep me')");
         }},
    };
    for (const auto& fixture : fixtures) {
        QFile::remove(storePath());
        {
            RawDatabase made(storePath());
            fixture.make(made);
        }
        if (fixture.garbleRows) {
            QFile file(storePath());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_GE(file.size(), 2 * 4096);
            file.seek(4096);
            file.write(QByteArray(4096, '\x5a'));
        }
        const QByteArray before = fileBytes();
        const auto store = UserDefaults::open(storePath());
        ASSERT_FALSE(store.has_value()) << fixture.name;
        EXPECT_EQ(store.error().kind, DefaultsError::Kind::unreadable) << fixture.name;
        EXPECT_EQ(fileBytes(), before) << fixture.name;
    }
}

// Writes do not copy the log back themselves; the copy still happens while the store stays open, so
// the log does not grow without end.
TEST_F(UserDefaultsFileTest, LargeValuesReachTheFileWhileTheStoreIsOpen) {
    auto store = UserDefaults::open(storePath());
    ASSERT_TRUE(store.has_value()) << store.error().message;
    const Bytes large = largeBytes();
    ASSERT_TRUE((*store)->set("mac.headphoneSyncJournal", large));
    EXPECT_TRUE(testing::processEventsUntil([&] { return QFileInfo(storePath()).size() > static_cast<qint64>(large.size()); }))
        << QFileInfo(storePath()).size();
    EXPECT_EQ((*store)->dataValue("mac.headphoneSyncJournal"), large);
    auto other = UserDefaults::open(storePath());
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ((*other)->dataValue("mac.headphoneSyncJournal"), large);
}

// Files an interrupted first start may have left (nothing of ours in them yet) are made again and
// work; a new file appears complete under its name, with nothing else left in the folder.
TEST_F(UserDefaultsFileTest, MakesHalfMadeFilesAgain) {
    struct Fixture {
        const char* name;
        std::function<void(RawDatabase&)> make;  // none: no file at all
    };
    const std::vector<Fixture> fixtures{
        {"no file", nullptr},
        {"an empty file", [](RawDatabase&) {}},
        {"logging switched on, nothing else", [](RawDatabase& db) { db.execute("PRAGMA journal_mode=WAL"); }},
        {"this version without its table", [](RawDatabase& db) { db.execute("PRAGMA user_version=2"); }},
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        for (const QString& name : QDir(folder_.path()).entryList(QDir::Files)) QFile::remove(folder_.filePath(name));
        if (fixture.make) {
            QFile(storePath()).open(QIODevice::WriteOnly);
            RawDatabase made(storePath());
            fixture.make(made);
        }
        {
            auto store = UserDefaults::open(storePath());
            ASSERT_TRUE(store.has_value()) << store.error().message;
            ASSERT_TRUE((*store)->set("AppleLanguages", DefaultsArray{"en"}));
        }
        auto reopened = UserDefaults::open(storePath());
        ASSERT_TRUE(reopened.has_value()) << reopened.error().message;
        EXPECT_EQ((*reopened)->value("AppleLanguages"), DefaultsValue(DefaultsArray{"en"}));
        RawDatabase check(storePath());
        EXPECT_EQ(check.text("PRAGMA user_version"), "2");
        EXPECT_EQ(check.text("PRAGMA journal_mode"), "wal");
        const QStringList left = QDir(folder_.path()).entryList(QDir::Files);
        EXPECT_TRUE(left.filter(QStringLiteral(".new-")).isEmpty()) << left.join(' ').toStdString();
        if (!fixture.make) {
            EXPECT_EQ(QFileInfo(storePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions{});
        }
    }
}

// The descriptors this process holds on the store's file, its log and its shared memory.
int descriptorsOn(const QString& storePath) {
    const std::string file = QFileInfo(storePath).canonicalFilePath().toStdString();
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error).string().starts_with(file)) ++count;
    }
    return count;
}

// Another store moved over the open one while threads write and read: a backup of the file alone, or a
// copy of a running store whose values are still in its log. Reads agree with the writes that
// succeeded, also once the log is copied back (when readers stop looking into it); writes made after
// the move are refused, since the next start reads the store moved there and would not find them. That
// store, its log included, stays as it came.
TEST_F(UserDefaultsFileTest, AStoreMovedOverTheOpenOneIsNeitherReadNorWritten) {
    const QString staged = folder_.filePath(QStringLiteral("staged.sqlite"));
    const QString running = folder_.filePath(QStringLiteral("running.sqlite"));
    struct Fixture {
        const char* name;
        testing::Restore restore;
    };
    for (const auto& fixture : {Fixture{"a backup of the file", testing::Restore::backupOfTheFile},
                                Fixture{"a copy of a running store", testing::Restore::copyOfARunningStore}}) {
        SCOPED_TRACE(fixture.name);
        for (const QString& name : QDir(folder_.path()).entryList(QDir::Files)) QFile::remove(folder_.filePath(name));
        auto store = UserDefaults::open(storePath());
        ASSERT_TRUE(store.has_value()) << store.error().message;
        constexpr int threads = 6;
        const auto threadKey = [](int thread) { return "thread." + std::to_string(thread); };
        ASSERT_TRUE((*store)->set("count", 1));
        for (int thread = 0; thread < threads; ++thread) ASSERT_TRUE((*store)->set(threadKey(thread), 0));
        (*store)->waitUntilWritten();
        testing::stageRestoredStore(staged, fixture.restore, running);
        moveStoreOver(staged, storePath(), fixture.restore == testing::Restore::copyOfARunningStore);

        std::atomic<int> stored = 0;
        std::atomic<int> disagreeing = 0;
        std::vector<std::thread> writers;
        for (int thread = 0; thread < threads; ++thread) {
            writers.emplace_back([&, key = threadKey(thread)] {
                std::int64_t last = 0;
                const auto readBack = [&] {
                    if ((*store)->integerValue(key) != last || (*store)->integerValue("count") != 1) ++disagreeing;
                };
                for (int round = 1; round <= 100; ++round) {
                    if (auto written = (*store)->set(key, round)) {
                        last = round;
                        ++stored;
                    } else {
                        EXPECT_EQ(written.error().kind, DefaultsError::Kind::writeFailed);
                    }
                    readBack();
                }
                for (int round = 0; round < 20; ++round) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    readBack();
                }
            });
        }
        for (auto& writer : writers) writer.join();
        EXPECT_EQ(disagreeing, 0);
        EXPECT_EQ(stored, 0);
        store->reset();

        auto reopened = UserDefaults::open(storePath());
        ASSERT_TRUE(reopened.has_value()) << reopened.error().message;
        EXPECT_EQ((*reopened)->integerValue("count"), 2);
        EXPECT_EQ((*reopened)->boolValue("restored"), true);
        EXPECT_EQ((*reopened)->keys(), (std::vector<std::string>{"count", "restored"}));
    }
}

// A value written just before the move is still in the log (another process wrote it; the store copies
// the log back after its own writes), and the log now lies beside the moved file under its name:
// closing the store leaves none of it there for the next start to read into that file.
TEST_F(UserDefaultsFileTest, ClosingAfterAMoveLeavesNoLogBesideTheMovedFile) {
    auto store = UserDefaults::open(storePath());
    ASSERT_TRUE(store.has_value()) << store.error().message;
    ASSERT_TRUE((*store)->set("count", 1));
    (*store)->waitUntilWritten();
    const QString backup = folder_.filePath(QStringLiteral("backup.sqlite"));
    {
        auto restored = UserDefaults::open(backup);
        ASSERT_TRUE(restored.has_value()) << restored.error().message;
        ASSERT_TRUE((*restored)->set("count", 2));
    }
    ASSERT_TRUE(testing::processEventsUntil([&] { return logBytes(storePath()) == 0; }));
    RawDatabase otherProcess(storePath());
    otherProcess.execute("INSERT INTO defaults VALUES ('other', 'integer', 7)");
    moveStoreOver(backup, storePath(), false);
    store->reset();
    otherProcess.close();

    auto reopened = UserDefaults::open(storePath());
    ASSERT_TRUE(reopened.has_value()) << reopened.error().message;
    EXPECT_EQ((*reopened)->keys(), std::vector<std::string>{"count"});
    EXPECT_EQ((*reopened)->integerValue("count"), 2);
}

// The next line the helper prints; empty when it prints none for 10 s.
QString nextLine(QProcess& helper) {
    while (!helper.canReadLine()) {
        if (!helper.waitForReadyRead(10000)) return {};
    }
    return QString::fromUtf8(helper.readLine()).trimmed();
}

// What becomes of the record of which file the log belongs to while a program writes.
enum class OwnerRecord {
    kept,
    removed,     // removed while the program writes
    garbled,     // overwritten with text that is no such record while it writes
    unwritable,  // a folder at its name from before the program started
};

// A restored store moved over the file of a program that is writing, and that program killed (a crash,
// a power cut) at moments from 0 to 40 ms after: the next start reads the restored store whole and
// sound. The killed program's log, left beside the path, is its old file's and is not applied to the
// restored one (which would bring the killed writer's keys back, lose the restored values or corrupt
// the file); a restored store's own log, moved in with it, is applied, and its values are there. So
// also when the record of the log's owner was removed or garbled while the program went on writing,
// or could not be written at all, when the program's writes are refused.
TEST_F(UserDefaultsFileTest, AStoreRestoredUnderAWriterKilledAfterIsWholeAtTheNextStart) {
    const QString staged = folder_.filePath(QStringLiteral("staged.sqlite"));
    const QString running = folder_.filePath(QStringLiteral("running.sqlite"));
    const QString record = storePath() + QStringLiteral("-logowner");
    struct Fixture {
        const char* name;
        OwnerRecord record;
        std::vector<int> killedAfterMilliseconds;
    };
    const std::vector<Fixture> fixtures{
        {"the owner's record kept", OwnerRecord::kept, {0, 0, 1, 2, 3, 5, 8, 10, 15, 20, 30, 40}},
        {"the owner's record removed", OwnerRecord::removed, {0, 2, 10, 40}},
        {"the owner's record garbled", OwnerRecord::garbled, {0, 2, 10, 40}},
        {"the owner's record unwritable", OwnerRecord::unwritable, {0, 2, 10, 40}},
    };
    for (const Fixture& fixture : fixtures) {
        int broken = 0;
        for (const testing::Restore restore : {testing::Restore::backupOfTheFile, testing::Restore::copyOfARunningStore}) {
            for (const int milliseconds : fixture.killedAfterMilliseconds) {
                SCOPED_TRACE(std::string(fixture.name) +
                             (restore == testing::Restore::backupOfTheFile ? ", a backup, killed after " : ", a running copy, killed after ") +
                             std::to_string(milliseconds) + " ms");
                for (const QString& name : QDir(folder_.path()).entryList(QDir::Files)) QFile::remove(folder_.filePath(name));
                QDir(record).removeRecursively();
                if (fixture.record == OwnerRecord::unwritable) {
                    ASSERT_TRUE(QDir().mkdir(record));
                }
                testing::stageRestoredStore(staged, restore, running);
                QProcess writer;
                writer.start(QStringLiteral(HUSHTALLY_TEST_HELPER), {QStringLiteral("write-loop"), storePath(), QStringLiteral("killed.")});
                EXPECT_EQ(nextLine(writer), fixture.record == OwnerRecord::unwritable ? "refused" : "stored");
                if (fixture.record == OwnerRecord::removed) {
                    ASSERT_TRUE(QFile::remove(record));
                } else if (fixture.record == OwnerRecord::garbled) {
                    ASSERT_TRUE(Files::writeAtomically(record, QByteArray("hushtally-defaults-log-owner 1 garbled\n")));
                }
                // The program goes on writing, and notes the log's owner again before it does.
                if (fixture.record == OwnerRecord::removed || fixture.record == OwnerRecord::garbled) {
                    EXPECT_TRUE(testing::processEventsUntil([&] { return defaults::readLogOwner(QFile::encodeName(storePath())).has_value(); }));
                }
                moveStoreOver(staged, storePath(), restore == testing::Restore::copyOfARunningStore);
                std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
                testing::killHelper(writer);

                // The widget host may read the file first, read-only, changing nothing; then the program starts.
                const auto readsRestored = [](const UserDefaults& store) {
                    return store.keys() == std::vector<std::string>{"count", "restored"} && store.integerValue("count") == 2 &&
                           store.boolValue("restored") == true;
                };
                bool whole = true;
                for (const bool readOnly : {true, false}) {
                    auto store = readOnly ? UserDefaults::openReadOnly(storePath()) : UserDefaults::open(storePath());
                    ASSERT_TRUE(store.has_value()) << store.error().message;
                    const bool read = readsRestored(**store);
                    EXPECT_TRUE(read) << (readOnly ? "read-only: " : "") << (*store)->keys().size() << " keys";
                    whole = whole && read;
                }
                RawDatabase check(storePath());
                const std::string integrity = check.text("PRAGMA integrity_check");
                EXPECT_EQ(integrity, "ok");
                broken += whole && integrity == "ok" ? 0 : 1;
            }
        }
        EXPECT_EQ(broken, 0) << fixture.name;
    }
}

// A write from another thread than the store's (the journal's) while the record of which file the log
// belongs to cannot be written is refused, saying so, and nothing of it reaches the file; once the
// record can be written again, so are the writes, and the record names the store's file and log.
TEST_F(UserDefaultsFileTest, AWriteIsRefusedWhileTheLogsOwnerCannotBeNoted) {
    auto store = testing::newStoreHolding(storePath(), "journal", "old");
    ASSERT_TRUE(store);
    const QString record = storePath() + QStringLiteral("-logowner");
    // The store writes the record again after it copies its log into the file: the folder takes the
    // name once it has.
    ASSERT_TRUE(testing::processEventsUntil([&] {
        QFile::remove(record);
        return QDir().mkdir(record);
    }));
    std::thread([&] {
        const auto refused = store->set("journal", "new");
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().kind, DefaultsError::Kind::writeFailed);
        EXPECT_NE(refused.error().message.find("log belongs to"), std::string::npos) << refused.error().message;
    }).join();
    EXPECT_EQ(store->stringValue("journal"), "old");
    EXPECT_EQ(RawDatabase(storePath()).text("SELECT value FROM defaults WHERE key = 'journal'"), "old");

    ASSERT_TRUE(QDir(record).removeRecursively());
    std::thread([&] { EXPECT_TRUE(store->set("journal", "new")); }).join();
    const QByteArray path = QFile::encodeName(storePath());
    const auto owner = defaults::readLogOwner(path);
    ASSERT_TRUE(owner.has_value());
    EXPECT_EQ(owner->file, defaults::identityOf(path));
    EXPECT_EQ(owner->log, defaults::identityOf(path + "-wal"));
}

// Bursts of many threads reading at once share the store's few connections: they leave no descriptor
// behind, and closing the store closes every one.
TEST_F(UserDefaultsFileTest, BurstsOfReadersLeaveNoDescriptorsBehind) {
    auto store = UserDefaults::open(storePath());
    ASSERT_TRUE(store.has_value()) << store.error().message;
    ASSERT_TRUE((*store)->set("appLanguage", "de"));
    const int whenOpened = descriptorsOn(storePath());
    EXPECT_GT(whenOpened, 0);
    std::atomic<int> wrong = 0;
    for (int burst = 0; burst < 4; ++burst) {
        constexpr int threads = 128;
        std::latch start(threads);
        std::vector<std::thread> readers;
        for (int thread = 0; thread < threads; ++thread) {
            readers.emplace_back([&] {
                start.arrive_and_wait();
                for (int read = 0; read < 4; ++read) {
                    if ((*store)->stringValue("appLanguage") != "de") ++wrong;
                }
            });
        }
        for (auto& reader : readers) reader.join();
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_LE(descriptorsOn(storePath()), whenOpened);
    store->reset();
    EXPECT_EQ(descriptorsOn(storePath()), 0);
}

// How large the log may be while writes go on: its bound and one value more (with room for the pages
// around it), however many large values are written one after the other.
constexpr int largeMegabytes = 8;
constexpr qint64 largestLog = (64 << 20) + 2 * (qint64{largeMegabytes} << 20);

// Back-to-back writes of large values (a journal with photos) with threads reading the value beside
// them: the log stays within its bound while they go on, and is emptied once they end.
TEST_F(UserDefaultsFileTest, TheLogStaysBoundedThroughABurstOfLargeWrites) {
    auto store = UserDefaults::open(storePath());
    ASSERT_TRUE(store.has_value()) << store.error().message;
    constexpr int writes = 20;
    const auto value = [](int round) { return std::string(std::size_t{largeMegabytes} << 20, static_cast<char>(round)); };
    ASSERT_TRUE((*store)->setData("value", value(0)));
    std::atomic<bool> writing = true;
    std::atomic<int> mixed = 0;
    std::vector<std::thread> readers;
    for (int thread = 0; thread < 4; ++thread) {
        readers.emplace_back([&] {
            while (writing) {
                const auto read = (*store)->dataValue("value");
                if (!read || std::ranges::count(*read, read->front()) != static_cast<std::ptrdiff_t>(read->size())) ++mixed;
            }
        });
    }
    // Written as the journal is, from a thread of its own, each call returning once the value is stored.
    qint64 largest = 0;
    std::thread([&] {
        for (int round = 1; round <= writes; ++round) {
            EXPECT_TRUE((*store)->setData("value", value(round)));
            largest = std::max(largest, logBytes(storePath()));
        }
    }).join();
    writing = false;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(mixed, 0);
    EXPECT_LE(largest, largestLog);
    EXPECT_TRUE(testing::processEventsUntil([&] { return logBytes(storePath()) == 0; })) << logBytes(storePath());
    const auto last = (*store)->dataValue("value");
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(std::ranges::count(*last, std::uint8_t{writes}), std::ptrdiff_t{largeMegabytes} << 20);
}

// Another program keeps to a read transaction it began before some writes (a backup, a `sqlite3`
// shell): the log cannot be copied back past that reader's snapshot, so it stays while the reader
// holds; once the reader lets go, seconds after the last write, the log is emptied without another
// write.
TEST_F(UserDefaultsFileTest, TheLogKeptByAnotherProgramsReaderIsEmptiedOnceItLetsGo) {
    auto store = UserDefaults::open(storePath());
    ASSERT_TRUE(store.has_value()) << store.error().message;
    ASSERT_TRUE((*store)->set("appLanguage", "de"));
    (*store)->waitUntilWritten();
    testing::OutsideReader reader;
    ASSERT_TRUE(reader.begin(storePath()));
    constexpr int writes = 3;
    std::thread journal([&] {
        for (int round = 1; round <= writes; ++round) {
            EXPECT_TRUE((*store)->setData("value", std::string(std::size_t{16} << 20, static_cast<char>(round))));
        }
    });
    journal.join();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_GT(logBytes(storePath()), qint64{writes} * (16 << 20));
    ASSERT_TRUE(reader.end());

    EXPECT_TRUE(testing::processEventsUntil([&] { return logBytes(storePath()) == 0; }, 10000)) << logBytes(storePath());
    EXPECT_EQ(std::ranges::count((*store)->dataValue("value").value_or(Bytes{}), std::uint8_t{writes}), std::ptrdiff_t{16} << 20);
}

// Another program reads the file beside a burst of large writes from a thread of their own (as the
// journal's). Readers that come and go (the widget host's short reads through a read-only store, a
// shell's plain SELECTs) never let the log pass its bound, during the burst or after it, when it is
// emptied though they still read. One that keeps to a read transaction lets it grow only to a larger
// bound, where the burst's writer waits until that reader lets go; meanwhile a write on the store's own
// thread is accepted and reads back at once. Waiting for the writes lifts no bound; the end's beginning
// does, and the writes are then stored past it.
TEST_F(UserDefaultsFileTest, TheLogStaysWithinItsBoundBesideAnotherProgramsReader) {
    enum class Reader { readOnlyStore, plainSelects, heldTransaction };
    struct Fixture {
        const char* name;
        Reader reader;
    };
    constexpr int writes = 24;
    const auto value = [](int round) { return std::string(std::size_t{largeMegabytes} << 20, static_cast<char>(round)); };
    for (const Fixture& fixture : {Fixture{"short reads through a read-only store", Reader::readOnlyStore},
                                   Fixture{"plain SELECTs", Reader::plainSelects},
                                   Fixture{"a read transaction held", Reader::heldTransaction}}) {
        SCOPED_TRACE(fixture.name);
        const bool holds = fixture.reader == Reader::heldTransaction;
        auto store = testing::newStoreHolding(storePath(), "appLanguage", "en");
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->setData("value", value(0)));
        store->waitUntilWritten();
        QProcess readOnly;
        testing::SelectingReader selecting;
        testing::OutsideReader holding;
        if (fixture.reader == Reader::readOnlyStore) {
            ASSERT_TRUE(testing::startHelperUntil(readOnly, {QStringLiteral("read-loop"), storePath(), QStringLiteral("value")},
                                                  QStringLiteral("reading")));
        } else if (fixture.reader == Reader::plainSelects) {
            ASSERT_TRUE(selecting.start(storePath()));
        } else {
            ASSERT_TRUE(holding.begin(storePath()));
        }

        std::atomic<bool> sampling = true;
        std::atomic<qint64> largest = 0;
        std::thread sampler([&] {
            while (sampling) {
                largest = std::max(largest.load(), logBytes(storePath()));
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        std::atomic<int> stored = 0;
        std::thread burst([&] {
            for (int round = 1; round <= writes; ++round) {
                EXPECT_TRUE(store->setData("value", value(round)));
                ++stored;
            }
        });
        qint64 largestWhileHeld = 0;
        if (holds) {
            // Nothing more is stored for a second: the burst's writer waits.
            for (int last = -1; stored != last && stored < writes;) {
                last = stored;
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
            EXPECT_LT(stored, writes);
            largestWhileHeld = largest;
            EXPECT_TRUE(store->set("appLanguage", "fr"));
            EXPECT_EQ(store->stringValue("appLanguage"), "fr");
            std::thread([&] { EXPECT_EQ(store->stringValue("appLanguage"), "fr"); }).join();
            EXPECT_LT(stored, writes);
            // Someone who waits for the writes lifts no bound while the program runs: the writes wait
            // on, and the log stays within the larger bound.
            std::atomic<bool> written = false;
            std::thread waiting([&] {
                store->waitUntilWritten();
                written = true;
            });
            EXPECT_FALSE(testing::processEventsUntil([&] { return written.load(); }, 1500));
            largestWhileHeld = largest;
            // Once the end begins they pass it, however long that reader keeps its read.
            store->beginEnd();
            EXPECT_TRUE(testing::processEventsUntil([&] { return written.load(); }, 30000));
            EXPECT_EQ(RawDatabase(storePath()).text("SELECT value FROM defaults WHERE key = 'appLanguage'"), "fr");
            ASSERT_TRUE(holding.end());
            waiting.join();
        }
        burst.join();
        EXPECT_TRUE(testing::processEventsUntil([&] { return logBytes(storePath()) == 0; }, 10000)) << logBytes(storePath());
        sampling = false;
        sampler.join();
        if (holds) {
            EXPECT_LE(largestWhileHeld, defaults::keptLogLimitBytes);
        } else {
            EXPECT_LE(largest, largestLog);
        }
        if (fixture.reader == Reader::plainSelects) {
            EXPECT_TRUE(selecting.reading());
        }
        testing::killHelper(readOnly);
        store->waitUntilWritten();
        store.reset();
        auto reopened = openedStore(storePath());
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->dataValue("value").value_or(Bytes{1}).front(), std::uint8_t{writes});
        EXPECT_EQ(reopened->stringValue("appLanguage"), holds ? "fr" : "en");
    }
}

// A process killed in the middle of such a burst (threads of its own reading the value) leaves the last
// value it stored, or the one it was storing, whole; and a log within its bound.
TEST_F(UserDefaultsFileTest, AKillDuringABurstOfLargeWritesLeavesAWholeValue) {
    QProcess helper;
    helper.start(QStringLiteral(HUSHTALLY_TEST_HELPER), {QStringLiteral("write-large"), storePath(), QStringLiteral("value"),
                                                         QString::number(largeMegabytes), QStringLiteral("20")});
    QString output;
    while (!output.contains(QStringLiteral("stored 14\n"))) {
        ASSERT_TRUE(helper.waitForReadyRead(30000)) << output.toStdString();
        output += QString::fromUtf8(helper.readAllStandardOutput());
    }
    testing::killHelper(helper);
    EXPECT_LE(logBytes(storePath()), largestLog);
    // What it printed before it died: the value is that one or the next.
    output += QString::fromUtf8(helper.readAllStandardOutput());
    const int announced = static_cast<int>(output.count(QStringLiteral("stored ")));

    auto store = UserDefaults::open(storePath());
    ASSERT_TRUE(store.has_value()) << store.error().message;
    const auto value = (*store)->dataValue("value");
    ASSERT_TRUE(value.has_value());
    ASSERT_EQ(value->size(), std::size_t{largeMegabytes} << 20);
    const std::uint8_t round = value->front();
    EXPECT_TRUE(round == announced || round == announced + 1) << int{round};
    EXPECT_EQ(std::ranges::count(*value, round), static_cast<std::ptrdiff_t>(value->size()));
}

}  // namespace
}  // namespace hushtally
