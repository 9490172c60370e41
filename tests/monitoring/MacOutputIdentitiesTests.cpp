/*
 * Checks how the outputs of a listening history and a shared JSON file agree on one identity for
 * each output key. A test places a file in a temporary folder, builds a history in memory, calls
 * refreshSyncIDs, identifiedDevice or reconcile, and then compares the history, the return value
 * and the file's text. The identity with the earlier first record wins, and the file wins ties.
 * Where the file cannot be read, locked or written, the local map has to come back as it was
 * offered. New identities come from a numbered source, so a number in an expectation tells where
 * an identity came from. The last test runs real processes against one file to show that no update
 * is lost.
 */
#include "monitoring/MacOutputIdentities.h"
#include "platform/Files.h"
#include "support/MonitoringTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace hushtally {
namespace {

using testing::contents;
using testing::FileVersion;
using testing::numberedUUID;
using testing::NumberedUUIDs;
using Identity = MacOutputIdentities::Identity;
using Map = MacOutputIdentities::Map;

// The name is built from the key, so two outputs made for one key differ at most in their identity
// and can be compared whole.
MacOutputDevice output(std::string key, std::optional<UUID> syncID = std::nullopt) {
    return MacOutputDevice{"mac-output:" + key, "Phones " + key, std::nullopt, syncID};
}

// The id comes from the start alone, so two records with the same start would share one. The
// device gets the same prefix as in output(), which is what ties a record to its output.
ListeningRecord recordOn(std::string key, double start, double end) {
    ListeningRecord record;
    record.id = std::to_string(start);
    record.start = Date{start};
    record.end = Date{end};
    record.device = "mac-output:" + key;
    return record;
}

class MacOutputIdentitiesTest : public ::testing::Test {
protected:
    // The "group" folder does not exist when a test begins, so the first write has to create it.
    QString path() const { return QDir(folder_.path()).filePath(QStringLiteral("group/mac-output-identities.json")); }
    // Gives a new object on each call. What one call leaves for the next therefore has to pass
    // through the file, not through the object.
    MacOutputIdentities identities() const { return MacOutputIdentities(path()); }

    // Returns a value, so it cannot use ASSERT. Text that does not decode marks the test as failed
    // and goes on with an empty map.
    Map stored() const {
        const auto decoded = Json::decode<Map>(contents(path()).toStdString());
        EXPECT_TRUE(decoded.has_value()) << contents(path()).toStdString();
        return decoded.value_or(Map{});
    }
    // A failed ASSERT here leaves this helper alone; the calling test runs on, with the failure
    // recorded.
    void store(const Map& identities) const {
        ASSERT_TRUE(Files::writeAtomically(path(), QByteArray::fromStdString(Json::encode(identities).value())));
    }

    // Both members are new for each test, so the folder starts empty and the numbering at 1.
    QTemporaryDir folder_;
    NumberedUUIDs uuids_;
};

TEST_F(MacOutputIdentitiesTest, OutputsWithoutIdentityGetFreshOnesAndTheFileIsCreated) {
    // The later record of "a" stands first in the list, so the expected 20.5 has to be the
    // smallest start and not the first one found. "b" has no record and gets an identity without a
    // date.
    MacOutputHistory history{
        {output("a"), output("b")}, {recordOn("a", 50, 60), recordOn("a", 20.5, 30)}, std::nullopt};
    ASSERT_TRUE(refreshSyncIDs(history, false, identities(), uuids_.source()));
    // Numbers are drawn in the order of the devices: "a" takes 1 and "b" takes 2.
    EXPECT_EQ(history.devices, (std::vector{output("a", numberedUUID(1)), output("b", numberedUUID(2))}));
    EXPECT_EQ(stored(), (Map{{"mac-output:a", Identity{numberedUUID(1), Date{20.5}}},
                             {"mac-output:b", Identity{numberedUUID(2), std::nullopt}}}));
    // The exact text is part of the check: a missing first record leaves its field out instead of
    // writing null, and 20.5 keeps its fraction.
    EXPECT_EQ(contents(path()).toStdString(),
              R"({"mac-output:a":{"id":"00000000-0000-0000-0000-000000000001","firstRecordedAt":20.5},)"
              R"("mac-output:b":{"id":"00000000-0000-0000-0000-000000000002"}})");
    // The mask covers the read, write and execute bits of group and others, so the owner alone has
    // access to the file.
    EXPECT_EQ(QFile::permissions(path()) & 0x0077, 0);

    // A second run with nothing new changes nothing and leaves the file as it was.
    const auto version = FileVersion::of(path());
    EXPECT_FALSE(refreshSyncIDs(history, false, identities(), uuids_.source()));
    EXPECT_EQ(FileVersion::of(path()), version);
}

TEST_F(MacOutputIdentitiesTest, TheEarlierFirstRecordWinsAndATieGoesToTheFile) {
    // 50 and 60 lie far from the source's numbers, which begin at 1, so a new identity could not
    // be mistaken for either.
    const UUID mine = numberedUUID(50);
    const UUID theirs = numberedUUID(60);
    struct Case {
        std::string name;
        std::optional<Date> fileFirst;
        std::vector<ListeningRecord> records;
        std::optional<ListeningRecord> active;
        UUID expectedID;
        std::optional<Date> expectedFileFirst;
    };
    // In the first row the file's 10 is earlier than the history's 20, so the file's identity and
    // date stay. In the second the file's 25 loses to 20, and both the identity and the date in
    // the file are replaced. A record from 15 to 15 has no length and gives no first record, so
    // the file's 25 stands.
    const std::vector<Case> cases{
        {"the file knows an earlier first record", Date{10}, {recordOn("a", 20, 30)}, std::nullopt, theirs, Date{10}},
        {"the history knows an earlier first record", Date{25}, {recordOn("a", 20, 30)}, std::nullopt, mine, Date{20}},
        {"equal first records", Date{20}, {recordOn("a", 20, 30)}, std::nullopt, theirs, Date{20}},
        {"both without first record", std::nullopt, {}, std::nullopt, theirs, std::nullopt},
        {"only the file has a first record", Date{99}, {}, std::nullopt, theirs, Date{99}},
        {"any first record is earlier than none",
         std::nullopt,
         {recordOn("a", 9e8, 9e8 + 1)},
         std::nullopt,
         mine,
         Date{9e8}},
        {"an open record with a length counts", Date{25}, {}, recordOn("a", 15, 17), mine, Date{15}},
        {"an open record without length does not", Date{25}, {}, recordOn("a", 15, 15), theirs, Date{25}},
        {"records of other outputs do not count", Date{25}, {recordOn("b", 1, 2)}, std::nullopt, theirs, Date{25}},
    };
    for (const auto& c : cases) {
        // Written anew for each case, since a case the history wins changes the file. The "other"
        // entry belongs to no output here and has to survive each rewrite.
        store(Map{{"mac-output:a", Identity{theirs, c.fileFirst}},
                  {"mac-output:other", Identity{numberedUUID(70), Date{1}}}});
        MacOutputHistory history{{output("a", mine)}, c.records, c.active};
        // The result tells whether the history changed, not whether the file did: when "mine" wins
        // the call returns false although the file has been rewritten.
        EXPECT_EQ(refreshSyncIDs(history, false, identities(), uuids_.source()), c.expectedID != mine) << c.name;
        EXPECT_EQ(history.devices[0].syncID, c.expectedID) << c.name;
        EXPECT_EQ(stored(), (Map{{"mac-output:a", Identity{c.expectedID, c.expectedFileFirst}},
                                 {"mac-output:other", Identity{numberedUUID(70), Date{1}}}}))
            << c.name;
    }
    // The output had an identity in each case, so none was ever drawn from the source.
    EXPECT_EQ(uuids_.used(), 0);
}

TEST_F(MacOutputIdentitiesTest, OutputsSharingAKeyOfferTheFirstAndBothTakeTheResult) {
    store(Map{{"mac-output:a", Identity{numberedUUID(60), Date{5}}}});
    // Two outputs share the key "a" but hold 50 and 51, and neither has a record. The file's entry
    // with a date beats them, so both end with 60, while "b" takes the first new number.
    MacOutputHistory history{
        {output("a", numberedUUID(50)), output("b"), output("a", numberedUUID(51))}, {}, std::nullopt};
    EXPECT_TRUE(refreshSyncIDs(history, false, identities(), uuids_.source()));
    EXPECT_EQ(history.devices[0].syncID, numberedUUID(60));
    EXPECT_EQ(history.devices[1].syncID, numberedUUID(1));
    EXPECT_EQ(history.devices[2].syncID, numberedUUID(60));

    // Without an entry in the file the first output's identity is written, and the second takes it.
    MacOutputHistory fresh{{output("c", numberedUUID(52)), output("c", numberedUUID(53))}, {}, std::nullopt};
    // True because of the second output alone, which goes from 53 to 52; the first keeps what it
    // had.
    EXPECT_TRUE(refreshSyncIDs(fresh, false, identities(), uuids_.source()));
    EXPECT_EQ(fresh.devices[1].syncID, numberedUUID(52));
    EXPECT_EQ(stored().at("mac-output:c").id, numberedUUID(52));
}

TEST_F(MacOutputIdentitiesTest, NothingIsOfferedWithoutStorageOrOutputs) {
    MacOutputHistory history{{output("a")}, {}, std::nullopt};
    // With the second argument true the call ends early: the output stays without identity,
    // although the identities object has a usable path.
    EXPECT_FALSE(refreshSyncIDs(history, true, identities(), uuids_.source()));
    EXPECT_EQ(history.devices[0].syncID, std::nullopt);
    MacOutputHistory empty;
    EXPECT_FALSE(refreshSyncIDs(empty, false, identities(), uuids_.source()));
    EXPECT_FALSE(QFileInfo::exists(path()));
    // No lock file either, so both calls returned before they tried to lock.
    EXPECT_FALSE(QFileInfo::exists(FileLock::lockPath(path())));

    // Without a shared container the identities live only in the history.
    EXPECT_TRUE(refreshSyncIDs(history, false, MacOutputIdentities(), uuids_.source()));
    // The number is 1, which also shows that the two calls above drew nothing from the source.
    EXPECT_EQ(history.devices[0].syncID, numberedUUID(1));
    const Map local{{"mac-output:a", Identity{numberedUUID(1), Date{3}}}};
    // An object without a path hands the map back unchanged, dates included.
    EXPECT_EQ(MacOutputIdentities().reconcile(local), local);
    const auto paths = AppPaths::under(folder_.path());
    EXPECT_EQ(MacOutputIdentities::in(paths).path(),
              QDir(paths.sharedContainer).filePath(QStringLiteral("mac-output-identities.json")));
}

TEST_F(MacOutputIdentitiesTest, AnUnusableFileGivesTheLocalMapBackAndStaysAsItWas) {
    struct Case {
        std::string name;
        testing::Placement place;
    };
    // One bad entry refuses the whole file, not just that entry. An empty file is refused as well,
    // unlike a missing one, which is created.
    const std::vector<Case> cases{
        {"not JSON", testing::fileWith("{\"mac-output:a\":")},
        {"an array", testing::fileWith("[]")},
        {"a bad id", testing::fileWith(R"({"mac-output:a":{"id":"0000"}})")},
        {"a wrong type",
         testing::fileWith(R"({"mac-output:a":{"id":"00000000-0000-0000-0000-000000000009","firstRecordedAt":"x"}})")},
        {"an empty file", testing::fileWith("")},
        {"a folder at the path", testing::folderAt},
    };
    const Map local{{"mac-output:a", Identity{numberedUUID(1), std::nullopt}},
                    {"mac-output:b", Identity{numberedUUID(2), Date{4}}}};
    for (const auto& c : cases) {
        // A folder of its own for each case, because a placement leaves a file or a folder at the
        // path.
        QTemporaryDir folder;
        const QString at = QDir(folder.path()).filePath(QStringLiteral("mac-output-identities.json"));
        c.place(at);
        const QByteArray before = contents(at);
        const auto version = FileVersion::of(at);
        // Both local entries come back and "b" is not added to the file, so an unusable file is
        // not replaced by a good one.
        EXPECT_EQ(MacOutputIdentities(at).reconcile(local), local) << c.name;
        EXPECT_EQ(contents(at), before) << c.name;
        EXPECT_EQ(FileVersion::of(at), version) << c.name;

        // The same through the history: the output keeps 7, and the call reports no change.
        MacOutputHistory history{{output("a", numberedUUID(7))}, {}, std::nullopt};
        EXPECT_FALSE(refreshSyncIDs(history, false, MacOutputIdentities(at), uuids_.source())) << c.name;
        EXPECT_EQ(history.devices[0].syncID, numberedUUID(7)) << c.name;
    }
}

TEST_F(MacOutputIdentitiesTest, ALowerCaseIdentityReadsAndIsWrittenBackInUpperCase) {
    ASSERT_TRUE(Files::writeAtomically(
        path(), R"({"mac-output:a":{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","firstRecordedAt":1.5}})"));
    const auto reconciled = identities().reconcile(Map{{"mac-output:b", Identity{numberedUUID(1), std::nullopt}}});
    // The answer holds just the keys that were offered. "a" is in the file but was not asked for,
    // so the size is 1 and not 2.
    EXPECT_EQ(reconciled.size(), 1U);
    // Adding "b" rewrites the whole file, and "a" goes through decoding and encoding on the way:
    // its letters become upper case, its date stays 1.5.
    EXPECT_EQ(contents(path()).toStdString(),
              R"({"mac-output:a":{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","firstRecordedAt":1.5},)"
              R"("mac-output:b":{"id":"00000000-0000-0000-0000-000000000001"}})");
}

// A file that would not encode, or that a later read would refuse as too long, is not written.
TEST_F(MacOutputIdentitiesTest, AFileThatCannotBeWrittenSendsTheWholeResultBack) {
    const struct {
        const char* name;
        std::string key;
        Identity identity;
    } cases[] = {
        {"a number JSON cannot hold", "mac-output:b", Identity{numberedUUID(2), Date{std::numeric_limits<double>::quiet_NaN()}}},
        {"an entry longer than a read takes in", "mac-output:" + std::string(MacOutputIdentities::largestFile, 'b'),
         Identity{numberedUUID(2), std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Map file{{"mac-output:a", Identity{numberedUUID(60), std::nullopt}}};
        store(file);
        const auto before = contents(path());
        // The new entry cannot be written; "a" would otherwise take the file's identity.
        const Map local{{"mac-output:a", Identity{numberedUUID(1), std::nullopt}}, {c.key, c.identity}};
        const auto reconciled = identities().reconcile(local);
        // The answer is all or nothing: "a" keeps the local 1 although the file's 60 could be read
        // and would have won the tie.
        EXPECT_EQ(reconciled.at("mac-output:a").id, numberedUUID(1));
        EXPECT_EQ(reconciled.at(c.key).id, numberedUUID(2));
        EXPECT_EQ(contents(path()), before);
    }
}

TEST_F(MacOutputIdentitiesTest, IdentifiedDevice) {
    // "known" has a first record in the file, so a device offered without one cannot win against
    // it.
    store(Map{{"mac-output:known", Identity{numberedUUID(60), Date{5}}}});
    const MacOutputHistory history{{output("a", numberedUUID(40)), output("b")}, {}, std::nullopt};
    const auto version = FileVersion::of(path());
    struct Case {
        std::string name;
        MacOutputDevice device;
        std::optional<MacOutputDevice> current;
        UUID expected;
        bool touchesFile;
    };
    // The rows follow the order of the search: the history, then the current output if its key is
    // the same, then the file. The device's own 41 loses to the history's 40. "b" has no identity
    // in the history, so the current output's 42 is taken. "c" is found nowhere and gets a new
    // one.
    const std::vector<Case> cases{
        {"the history's identity", output("a", numberedUUID(41)), std::nullopt, numberedUUID(40), false},
        {"the current output's identity", output("b"), output("b", numberedUUID(42)), numberedUUID(42), false},
        {"a current output of another key does not count", output("c"), output("b", numberedUUID(42)), numberedUUID(1),
         true},
        {"the file's identity wins over the device's own", output("known", numberedUUID(43)), std::nullopt,
         numberedUUID(60), true},
    };
    for (const auto& c : cases) {
        // A new source for each case, so a fresh identity is 1 whatever the cases before it drew.
        NumberedUUIDs uuids;
        const auto identified = identifiedDevice(c.device, history, c.current, identities(), uuids.source());
        auto expected = c.device;
        expected.syncID = c.expected;
        EXPECT_EQ(identified, expected) << c.name;
        // The version was taken before the loop, so cases that leave the file alone have to come
        // before those that write it. For the others nothing is checked here.
        if (!c.touchesFile) {
            EXPECT_EQ(FileVersion::of(path()), version) << c.name;
        }
    }
    // A device the file did not know is added to it without first record.
    EXPECT_EQ(stored().at("mac-output:c"), (Identity{numberedUUID(1), std::nullopt}));
    EXPECT_EQ(stored().at("mac-output:known"), (Identity{numberedUUID(60), Date{5}}));
}

TEST_F(MacOutputIdentitiesTest, ALockHeldElsewhereGivesTheLocalMapBackWithinTheWait) {
    // Held until the test ends, so the reconcile below cannot get the lock at any point of its
    // wait.
    const auto held = FileLock::acquire(path(), FileLock::Mode::exclusive);
    ASSERT_TRUE(held.has_value());
    const Map local{{"mac-output:a", Identity{numberedUUID(1), std::nullopt}}};
    constexpr int waitMs = 300;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(MacOutputIdentities(path(), std::chrono::milliseconds(waitMs)).reconcile(local), local);
    // The lower bound shows that the call waited its full time instead of giving up at once; the
    // upper one leaves 1.5 s for a slow machine.
    EXPECT_GE(timer.elapsed(), waitMs);
    EXPECT_LT(timer.elapsed(), waitMs + 1500);
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_EQ(MacOutputIdentities::defaultLockWait, std::chrono::milliseconds(2000));
}

// Two processes reconcile 200 times each against one file while this process keeps reading it.
TEST_F(MacOutputIdentitiesTest, TwoProcessesReconcilingAtOnceLeaveOneValidFile) {
    constexpr int calls = 200;
    // The folder is there before either writer starts, so the race is about the file and not about
    // creating its folder.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath()));
    std::array<QProcess, 2> writers;
    for (int process = 0; process < 2; ++process) {
        writers[process].start(
            QStringLiteral(HUSHTALLY_TEST_HELPER),
            {QStringLiteral("reconcile-many"), path(), QString::number(process), QString::number(calls)});
    }
    // Every version the reader sees decodes: a writer replaces the file whole, never in place.
    int versionsSeen = 0;
    QByteArray lastSeen;
    // A process that never started also counts as not running; the count of output lines below
    // would catch it.
    const auto allFinished = [&] {
        return std::ranges::all_of(writers, [](QProcess& p) { return p.state() == QProcess::NotRunning; });
    };
    while (!allFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // The short waits let each QProcess notice its end, and leave the loop free to read the
        // file often.
        for (auto& writer : writers) writer.waitForFinished(1);
        const QByteArray now = contents(path());
        // Until the first write there is nothing to read, and text already seen needs no second
        // decoding.
        if (now == "<unreadable>" || now == lastSeen) continue;
        lastSeen = now;
        ++versionsSeen;
        EXPECT_TRUE(Json::decode<Map>(now.toStdString()).has_value()) << now.toStdString();
    }
    // Without this the loop could pass by never having read a version.
    EXPECT_GT(versionsSeen, 0);

    std::set<std::string> sharedAnswers;
    std::optional<std::pair<double, std::string>> earliestOffer;
    for (auto& writer : writers) {
        ASSERT_EQ(writer.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        const auto lines = QString::fromUtf8(writer.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), calls);
        for (const auto& line : lines) {
            // Each line holds the identity answered for the shared key, the identity offered for
            // "earliest" and the first record offered with it.
            const auto parts = line.split(u' ');
            ASSERT_EQ(parts.size(), 3);
            sharedAnswers.insert(parts[0].toStdString());
            const double first = parts[2].toDouble();
            // The identity is kept with its date, since the two have to win together in the file.
            if (!earliestOffer || first < earliestOffer->first) earliestOffer = {first, parts[1].toStdString()};
        }
    }
    const Map file = stored();
    // Offered without first record, the shared key got one identity for all 400 calls: the file's.
    ASSERT_EQ(sharedAnswers.size(), 1U);
    EXPECT_EQ(file.at("mac-output:shared").id.uuidString(), *sharedAnswers.begin());
    // No update was lost: each call's own key is in the file.
    for (int process = 0; process < 2; ++process) {
        for (int call = 0; call < calls; ++call) {
            EXPECT_TRUE(file.contains("mac-output:p" + std::to_string(process) + "-" + std::to_string(call)));
        }
    }
    // 2 × 200 keys of the calls' own, plus "shared" and "earliest": 402.
    EXPECT_EQ(file.size(), 2U * calls + 2);
    // The earliest first record offered by either process is the one that stayed.
    ASSERT_TRUE(earliestOffer.has_value());
    EXPECT_EQ(file.at("mac-output:earliest").firstRecordedAt, Date{earliestOffer->first});
    EXPECT_EQ(file.at("mac-output:earliest").id.uuidString(), earliestOffer->second);
}

}  // namespace
}  // namespace hushtally
