// Writes made on the store's own thread (the window's, in the program): they return without waiting
// for the writer, read back at once on every thread, and a write that fails later is reported.
#include "platform/defaults/UserDefaults.h"
#include "UserDefaultsTestSupport.h"
#include "platform/support/PlatformTestSupport.h"
#include "support/LoggedLines.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace hushtally {
namespace {

using testing::HeldWrite;
using testing::OutsideReader;

class UserDefaultsQueuedWritesTest : public ::testing::Test {
protected:
    QString storePath() const { return folder_.filePath(QStringLiteral("defaults.sqlite")); }
    QString ownerRecord() const { return storePath() + QStringLiteral("-logowner"); }

    std::unique_ptr<UserDefaults> openStore() const { return testing::openedStore(storePath()); }

    QTemporaryDir folder_;
};

// While the writer is held inside a large write from another thread (a journal being saved), a setting
// written on the store's thread is accepted at once, reads back at once, and is stored after that
// write: also when another program keeps to a read transaction on the file that holds the log over its
// bound, so that no room can be made in it.
TEST_F(UserDefaultsQueuedWritesTest, TheStoresThreadDoesNotWaitForTheWriter) {
    struct Fixture {
        const char* name;
        bool outsideReader;
    };
    for (const Fixture& fixture : {Fixture{"a journal being saved", false}, Fixture{"beside another program's reader", true}}) {
        SCOPED_TRACE(fixture.name);
        auto store = testing::newStoreHolding(storePath(), "appLanguage", "en");
        ASSERT_TRUE(store);
        OutsideReader reader;
        if (fixture.outsideReader) {
            ASSERT_TRUE(reader.begin(storePath()));
            std::thread large([&] { EXPECT_TRUE(store->setData("large", std::string(70 << 20, 'x'))); });
            large.join();
            ASSERT_GT(testing::logBytes(storePath()), qint64{64} << 20);
        }
        HeldWrite journal(*store, "mac.headphoneSyncJournal", std::string(32 << 20, 'j'));
        ASSERT_TRUE(journal.waitUntilHeld());

        QSignalSpy changed(store.get(), &UserDefaults::valueChanged);
        EXPECT_TRUE(store->set("appLanguage", "de"));
        EXPECT_TRUE(store->set("mac.recordOutput", false));
        EXPECT_TRUE(journal.held()) << "the calls waited for the writer";
        EXPECT_EQ(store->stringValue("appLanguage"), "de");
        EXPECT_EQ(store->boolValue("mac.recordOutput"), false);
        std::thread([&] { EXPECT_EQ(store->stringValue("appLanguage"), "de"); }).join();
        const auto settingsChanged = [&] {
            return std::ranges::count_if(changed, [](const QList<QVariant>& arguments) {
                return arguments.at(0).toString() != QStringLiteral("mac.headphoneSyncJournal");
            });
        };
        EXPECT_EQ(settingsChanged(), 2);

        EXPECT_TRUE(journal.finish());
        EXPECT_FALSE(journal.timedOut());
        if (fixture.outsideReader) {
            EXPECT_TRUE(reader.end());
        }
        store->waitUntilWritten();
        EXPECT_EQ(settingsChanged(), 2);
        store.reset();
        auto reopened = openStore();
        EXPECT_EQ(reopened->stringValue("appLanguage"), "de");
        EXPECT_EQ(reopened->boolValue("mac.recordOutput"), false);
        EXPECT_EQ(reopened->dataValue("mac.headphoneSyncJournal")->size(), std::size_t{32} << 20);
    }
}

// Values written one after the other on the store's thread while the writer stores them behind, and
// threads read all along: the writing thread reads each value back the moment its call returns, and no
// read, on any thread, sees an older value than one read or written before it began, also while a
// value passes from the queue to the file.
TEST_F(UserDefaultsQueuedWritesTest, EveryThreadReadsItsOwnAndNeverAnOlderValue) {
    auto store = openStore();
    ASSERT_TRUE(store->set("counter", std::int64_t{0}));
    constexpr std::int64_t writes = 3000;
    // The newest value any thread has seen or written.
    std::atomic<std::int64_t> newestSeen = 0;
    std::atomic<bool> writing = true;
    std::atomic<int> older = 0;
    std::atomic<int> absent = 0;
    std::vector<std::thread> readers;
    for (int thread = 0; thread < 4; ++thread) {
        readers.emplace_back([&] {
            while (writing) {
                const std::int64_t before = newestSeen.load();
                const auto read = store->integerValue("counter");
                if (!read) {
                    ++absent;
                    continue;
                }
                if (*read < before) ++older;
                std::int64_t newest = before;
                while (*read > newest && !newestSeen.compare_exchange_weak(newest, *read)) {
                }
            }
        });
    }
    int unread = 0;
    for (std::int64_t value = 1; value <= writes; ++value) {
        ASSERT_TRUE(store->set("counter", value));
        newestSeen = std::max(newestSeen.load(), value);
        if (store->integerValue("counter") != value) ++unread;
        if (value % 500 == 0) store->waitUntilWritten();
    }
    writing = false;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(unread, 0);
    EXPECT_EQ(older, 0);
    EXPECT_EQ(absent, 0);
    store.reset();
    EXPECT_EQ(openStore()->integerValue("counter"), writes);
}

// Why the writer fails to store what is queued.
enum class Failure {
    writesOff,       // writes switched off, as a full disk fails them
    fileReplaced,    // another file moved over the store's
    ownerUnwritable, // the record of which file the log belongs to cannot be written (a folder there)
};

// What the program's log gives as the reason.
QString reasonOf(Failure failure) {
    switch (failure) {
        case Failure::writesOff: return QStringLiteral("writes are switched off");
        case Failure::fileReplaced: return QStringLiteral("the file was replaced or removed");
        case Failure::ownerUnwritable: return QStringLiteral("cannot note which file the log belongs to: Is a directory");
    }
    return {};
}

// The lines that say the key was not stored, each with its reason and none with the folder's path.
QStringList notStored(const testing::LoggedLines& log, const QString& key, const QString& reason, const QString& folder) {
    QStringList lines = log.containing(QStringLiteral("A setting was not stored in <private>: %1 (%2").arg(key, reason));
    for (const QString& line : log.containing(key)) EXPECT_FALSE(line.contains(folder)) << line.toStdString();
    return lines;
}

// A queued write that the writer then fails to store: by the time it is reported the key reads back
// what is stored, and valueChanged came first when that differs from what the key read. Each is a line
// in the program's log that says why.
TEST_F(UserDefaultsQueuedWritesTest, AQueuedWriteThatFailsIsReportedAndReadsBackTheStoredValue) {
    struct Fixture {
        const char* name;
        std::optional<std::string> stored;
        // The values written on the store's thread one after the other; none removes the key.
        std::vector<std::optional<std::string>> written;
        Failure failure;
        int changesWhenWritten;
        int changesWhenFailed;
    };
    const std::vector<Fixture> fixtures{
        {"a new value", "old", {"new"}, Failure::writesOff, 1, 1},
        {"the stored value again", "same", {"same"}, Failure::writesOff, 0, 0},
        {"a removal", "kept", {std::nullopt}, Failure::writesOff, 1, 1},
        {"a key not stored before", std::nullopt, {"new"}, Failure::writesOff, 1, 1},
        {"two values of one key", "old", {"first", "second"}, Failure::writesOff, 2, 1},
        {"a file moved over the store", "old", {"new"}, Failure::fileReplaced, 1, 1},
        {"the log's owner not to be noted", "old", {"new"}, Failure::ownerUnwritable, 1, 1},
        {"the log's owner not to be noted, a key not stored before", std::nullopt, {"new"}, Failure::ownerUnwritable, 1, 1},
    };
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(storePath() + suffix);
        auto store = openStore();
        ASSERT_TRUE(store);
        if (fixture.stored) {
            ASSERT_TRUE(store->set("setting", *fixture.stored));
        }
        store->waitUntilWritten();
        const auto readsStored = [&] { return store->stringValue("setting") == fixture.stored; };
        const testing::LoggedLines log;

        HeldWrite journal(*store, "mac.headphoneSyncJournal", "journal");
        ASSERT_TRUE(journal.waitUntilHeld());
        // The held journal's own change is no concern here.
        int changed = 0;
        QObject::connect(store.get(), &UserDefaults::valueChanged, store.get(),
                         [&changed](const QString& key) { changed += key == QStringLiteral("setting") ? 1 : 0; });
        std::vector<bool> storedWhenReported;
        QObject::connect(store.get(), &UserDefaults::writeFailed, store.get(),
                         [&](const QString& key, const DefaultsError& error) {
                             EXPECT_EQ(key, QStringLiteral("setting"));
                             EXPECT_EQ(error.kind, DefaultsError::Kind::writeFailed);
                             storedWhenReported.push_back(readsStored());
                         });
        for (const auto& value : fixture.written) {
            ASSERT_TRUE(value ? store->set("setting", *value) : store->remove("setting"));
        }
        EXPECT_EQ(store->stringValue("setting"), fixture.written.back());
        EXPECT_EQ(changed, fixture.changesWhenWritten);

        if (fixture.failure == Failure::fileReplaced) {
            const QString restored = folder_.filePath(QStringLiteral("restored.sqlite"));
            QFile::remove(restored);
            (void)UserDefaults::open(restored);
            testing::moveStoreOver(restored, storePath(), false);
        } else if (fixture.failure == Failure::ownerUnwritable) {
            // The store writes the record again around each copy of its log into the file: the folder
            // takes the name between two of them.
            ASSERT_TRUE(testing::processEventsUntil([&] {
                QFile::remove(ownerRecord());
                return QDir().mkdir(ownerRecord());
            }));
        } else {
            store->setFailsWrites(true);
        }
        EXPECT_TRUE(journal.finish());
        store->waitUntilWritten();
        EXPECT_EQ(storedWhenReported, std::vector<bool>(fixture.written.size(), true));
        EXPECT_TRUE(readsStored());
        EXPECT_EQ(changed, fixture.changesWhenWritten + fixture.changesWhenFailed);
        EXPECT_EQ(notStored(log, QStringLiteral("setting"), reasonOf(fixture.failure), folder_.path()).size(), qsizetype(fixture.written.size()));
        // Nothing of it reached the file (one moved over the store is another file). The folder stays
        // until then: what was stored before it may still be in the log alone, which no copy could
        // announce since, and a start that finds no record at all sets that log aside.
        store.reset();
        if (fixture.failure != Failure::fileReplaced) {
            EXPECT_EQ(openStore()->stringValue("setting"), fixture.stored);
        }
        QDir(ownerRecord()).removeRecursively();
    }
}

// What makes a write fail before it is queued is said by the call itself, and nothing is queued; so
// is the failure of a write from another thread. Each is a line in the program's log that says why.
TEST_F(UserDefaultsQueuedWritesTest, AFailureKnownAtOnceIsTheCallsResult) {
    struct Fixture {
        const char* name;
        std::function<void(UserDefaults&)> prepare;
        DefaultsValue value;
        DefaultsError::Kind kind;
        QString reason;
    };
    const QString restored = folder_.filePath(QStringLiteral("restored.sqlite"));
    const std::vector<Fixture> fixtures{
        {"text that is not UTF-8", [](UserDefaults&) {}, DefaultsValue(DefaultsArray{std::string("\xFF")}),
         DefaultsError::Kind::unencodable, QStringLiteral("[json.exception")},
        {"writes switched off", [](UserDefaults& store) { store.setFailsWrites(true); }, DefaultsValue("new"),
         DefaultsError::Kind::writeFailed, reasonOf(Failure::writesOff)},
        {"a file moved over the store",
         [&](UserDefaults&) {
             (void)UserDefaults::open(restored);
             testing::moveStoreOver(restored, storePath(), false);
         },
         DefaultsValue("new"), DefaultsError::Kind::writeFailed, reasonOf(Failure::fileReplaced)},
    };
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        auto store = testing::newStoreHolding(storePath(), "setting", "old");
        ASSERT_TRUE(store);
        fixture.prepare(*store);
        QSignalSpy changed(store.get(), &UserDefaults::valueChanged);
        QSignalSpy failed(store.get(), &UserDefaults::writeFailed);
        const testing::LoggedLines log;
        const auto written = store->set("setting", fixture.value);
        ASSERT_FALSE(written.has_value());
        EXPECT_EQ(written.error().kind, fixture.kind);
        EXPECT_EQ(store->stringValue("setting"), "old");
        store->waitUntilWritten();
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(failed.count(), 0);
        std::thread([&] { EXPECT_FALSE(store->set("journal", fixture.value).has_value()); }).join();
        EXPECT_EQ(notStored(log, QStringLiteral("setting"), fixture.reason, folder_.path()).size(), 1);
        EXPECT_EQ(notStored(log, QStringLiteral("journal"), fixture.reason, folder_.path()).size(), 1);
    }
}

// Another program told to read a value once the store says it is written (the widget host, told to
// reload) finds it in the file: the store's thread is told after the commit and never waits for it.
TEST_F(UserDefaultsQueuedWritesTest, WhatWaitsForTheQueuedWritesIsToldOnceTheyAreInTheFile) {
    auto store = openStore();
    ASSERT_TRUE(store);
    HeldWrite held(*store, "journal", "bytes");
    ASSERT_TRUE(held.waitUntilHeld());
    ASSERT_TRUE(store->set("appLanguage", "ja"));
    std::optional<std::string> readByAnotherProgram;
    QObject context;
    store->whenWritten(&context, [&] {
        testing::RawDatabase other(storePath());
        readByAnotherProgram = other.text("SELECT value FROM defaults WHERE key = 'appLanguage'");
    });
    QCoreApplication::processEvents();
    EXPECT_FALSE(readByAnotherProgram) << "told while the write still waited";
    EXPECT_TRUE(held.held());

    ASSERT_TRUE(held.finish());
    ASSERT_TRUE(testing::processEventsUntil([&] { return readByAnotherProgram.has_value(); }, 20000));
    EXPECT_NE(readByAnotherProgram->find("ja"), std::string::npos) << *readByAnotherProgram;
}

}  // namespace
}  // namespace hushtally
