// The SQLite backend: the file itself, other processes and the configuration that chooses a backend.
#include "support/CloudTestSupport.h"
#include "support/HangWatch.h"

#include "sync/CloudContainer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <chrono>

namespace hushtally {
namespace {

using testing::awaited;
using testing::failureCode;
using testing::succeeded;

CloudZoneID zone() { return CloudZoneID{"DevicePreferencesV1"}; }

CloudRecord plainRecord(const std::string& name, std::int64_t value) {
    CloudRecord record{CloudRecordID{name, zone()}, "Plain", {}, std::nullopt};
    record.fields.emplace("value", value);
    return record;
}

// A file that cannot be opened gives an empty array, just like an empty file, so the tests compare
// the result with content expected to be there.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Does not create folders: the parent must exist. A short write counts as failure.
bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

class CloudDatabaseFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    // The support folder does not exist at first, so opening the database has to create it. A test
    // that writes this file by hand makes the folder itself.
    QString path() const { return folder_.filePath(QStringLiteral("support/CloudDatabase.sqlite")); }

    QTemporaryDir folder_;
};

TEST_F(CloudDatabaseFile, IsPrivateAndWriteAheadLogged) {
    auto database = CloudContainer::openSQLite(path());
    succeeded(database->saveZone(zone()));
    struct stat status {};
    ASSERT_EQ(::stat(path().toLocal8Bit().constData(), &status), 0);
    // The mask keeps the permission bits and drops the file type. 0600 lets the owner alone read
    // and write.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    sqlite3* reader = nullptr;
    // The write-ahead mode is recorded in the database file, so an independent connection can see
    // it.
    ASSERT_EQ(sqlite3_open_v2(path().toLocal8Bit().constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(reader, "PRAGMA journal_mode", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(reader);
}

// Repeats the race between separate processes, where no lock or state inside one process can
// decide the winner.
TEST_F(CloudDatabaseFile, TwoProcessesSavingOneNewRecordLeaveExactlyOneWinner) {
    succeeded(CloudContainer::openSQLite(path())->saveZone(zone()));
    for (int round = 0; round < 3; ++round) {
        const QString name = QStringLiteral("race%1").arg(round);
        QProcess left;
        QProcess right;
        for (auto* process : {&left, &right}) {
            // The arguments are the database, the record name and the value, 1 for the left
            // process and 2 for the right.
            process->start(QStringLiteral(HUSHTALLY_CLOUD_TEST_HELPER),
                           {path(), name, QString::number(process == &left ? 1 : 2)});
        }
        // Both helpers must report ready before either is told to go; otherwise the faster start
        // would decide the race. Reading the line here also leaves just the outcome in the output
        // collected later.
        for (auto* process : {&left, &right}) {
            while (!process->canReadLine()) ASSERT_TRUE(process->waitForReadyRead(20000));
            ASSERT_EQ(process->readLine().trimmed(), "ready");
        }
        for (auto* process : {&left, &right}) process->write("go\n");
        QStringList outcomes;
        for (auto* process : {&left, &right}) {
            ASSERT_TRUE(process->waitForFinished(20000));
            outcomes.append(QString::fromUtf8(process->readAllStandardOutput().trimmed()));
        }
        // Either process may win, so the outcomes are sorted: "item 14" comes before "saved". The
        // word "item" shows that the loser's request went through and its record was refused; a
        // failed request would print "request".
        outcomes.sort();
        EXPECT_EQ(outcomes, (QStringList{QStringLiteral("item 14"), QStringLiteral("saved")}));
    }
}

TEST_F(CloudDatabaseFile, WriterWaitingPastTheBusyTimeoutGetsZoneBusy) {
    CloudDatabaseOptions options;
    // Short, so that the blocked save gives up soon.
    options.busyTimeout = std::chrono::milliseconds(100);
    auto database = CloudContainer::openSQLite(path(), options);
    succeeded(database->saveZone(zone()));

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path().toLocal8Bit().constData(), &holder), SQLITE_OK);
    // IMMEDIATE takes the write lock at once. A plain BEGIN would take no lock until its first
    // statement, and the save would not be blocked.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(failureCode(database->modifyRecords({plainRecord("r", 1)}, {})), 23);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // The same database object works again once the lock is gone, without being reopened.
    EXPECT_TRUE(succeeded(database->modifyRecords({plainRecord("r", 1)}, {})).saved.at(0).result.has_value());
}

TEST_F(CloudDatabaseFile, UnreadableOrNewerFileIsRefusedAndLeftAsItIs) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // Filled with x, the file lacks the header of a SQLite database.
    ASSERT_TRUE(writeFile(path(), QByteArray(8192, 'x')));
    const auto garbage = awaited(CloudContainer::openSQLite(path())->saveZone(zone()));
    ASSERT_FALSE(garbage.has_value());
    EXPECT_EQ(garbage.error().code, CloudErrorCode::serverRejectedRequest);
    ASSERT_TRUE(garbage.error().underlying.has_value());
    EXPECT_EQ(garbage.error().underlying->domain, "SQLite");
    EXPECT_EQ(contentOf(path()), QByteArray(8192, 'x'));

    ASSERT_TRUE(QFile::remove(path()));
    succeeded(CloudContainer::openSQLite(path())->saveZone(zone()));
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path().toLocal8Bit().constData(), &writer), SQLITE_OK);
    // The checkpoint moves the new version from the write-ahead log into the main file. Without it
    // the snapshot taken next could miss the change, and a later checkpoint would alter the file.
    ASSERT_EQ(sqlite3_exec(writer, "PRAGMA user_version = 2; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(writer);
    const QByteArray before = contentOf(path());

    auto database = CloudContainer::openSQLite(path());
    const auto newer = awaited(database->modifyRecords({plainRecord("r", 1)}, {}));
    ASSERT_FALSE(newer.has_value());
    EXPECT_EQ(newer.error().code, CloudErrorCode::serverRejectedRequest);
    ASSERT_TRUE(newer.error().underlying.has_value());
    // The underlying code equals the user_version written above.
    EXPECT_EQ(newer.error().underlying->code, 2);
    EXPECT_EQ(failureCode(database->fetchZoneChanges(zone(), std::nullopt)), 15);
    // Closing comes before the comparison, because SQLite may still write to the file when its
    // last connection closes.
    database.reset();
    EXPECT_EQ(contentOf(path()), before);
}

TEST_F(CloudDatabaseFile, ConfigurationChoosesTheBackendAndItsChangeIsAnAccountChange) {
    const AppPaths paths = AppPaths::under(folder_.path());
    auto database = CloudContainer::open(paths);
    succeeded(database->saveZone(zone()));
    EXPECT_TRUE(QFileInfo::exists(CloudContainer::databaseFile(paths)));
    EXPECT_EQ(CloudContainer::configurationFile(paths), folder_.filePath(QStringLiteral("config/Hushtally/cloud-database.conf")));

    int changes = 0;
    QObject::connect(database.get(), &CloudDatabase::accountChanged, [&] { ++changes; });
    // The signal is waited for by running the event loop in slices of up to 20 ms, for about 5
    // seconds at most. It returns early once the count is reached.
    const auto waitForChange = [&](int count) {
        QElapsedTimer timer;
        timer.start();
        while (changes < count && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return changes >= count;
    };
    // A configuration that refuses to open: the new database reports it, the old one the change.
    ASSERT_TRUE(writeFile(CloudContainer::configurationFile(paths), "# the server\nhost=/nowhere password=secret\n"));
    EXPECT_TRUE(waitForChange(1));
    // open() still returns a database object for a bad configuration; the error comes with the
    // first request.
    const auto refused = awaited(CloudContainer::open(paths)->accountStatus());
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().code, CloudErrorCode::badContainer);
    // The description may be shown or logged, so the password from the configuration must not
    // appear in it.
    EXPECT_EQ(refused.error().description.find("secret"), std::string::npos);

    // Removing the file is the second change. Without a configuration, open() is back at the
    // SQLite file and the account is available.
    ASSERT_TRUE(QFile::remove(CloudContainer::configurationFile(paths)));
    EXPECT_TRUE(waitForChange(2));
    EXPECT_EQ(succeeded(CloudContainer::open(paths)->accountStatus()), CloudAccountStatus::available);
}

// A named pipe in the configuration's place: opening it for reading would wait for a writer, for ever
// if none comes. It is an unreadable configuration, which counts as naming a server that cannot be
// reached, and is left as it is.
TEST_F(CloudDatabaseFile, APipeInPlaceOfTheConfigurationIsUnreadable) {
    const AppPaths paths = AppPaths::under(folder_.path());
    const QString configuration = CloudContainer::configurationFile(paths);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(configuration).path()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(configuration).constData(), 0600), 0);
    // Stays in scope to the end of the test, so it covers both namesServer and open.
    const testing::HangWatch watch("the cloud database configuration read from a named pipe", std::chrono::seconds(10));
    EXPECT_TRUE(CloudContainer::namesServer(paths));
    const auto status = awaited(CloudContainer::open(paths)->accountStatus());
    ASSERT_FALSE(status.has_value());
    EXPECT_EQ(status.error().code, CloudErrorCode::badContainer);
    // No local database is created as a fallback, which would split the records between two
    // stores.
    EXPECT_FALSE(QFileInfo::exists(CloudContainer::databaseFile(paths)));
    // A pipe is not a regular file, so this fails if a regular configuration file was written in
    // its place.
    EXPECT_FALSE(QFileInfo(configuration).isFile());
}

}  // namespace
}  // namespace hushtally
