// Two computers with their own settings, clocks and listening history, syncing through one real
// PostgreSQL server as one role: last writer wins on both, nothing is lost, nothing is uploaded twice,
// another role's data never mixes in, and a server that stops answering leaves no pass hanging.
#include "support/CloudTestSupport.h"
#include "support/PostgresTestCluster.h"
#include "support/SyncFakes.h"

#include "monitoring/MacOutputHistory.h"
#include "monitoring/MacOutputRecorder.h"
#include "platform/EventHub.h"
#include "platform/L10n.h"
#include "platform/defaults/UserDefaults.h"
#include "store/MacHeadphoneStore.h"
#include "sync/CloudContainer.h"
#include "sync/DeviceCloudSync.h"
#include "sync/MacSyncBinding.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace hushtally {
namespace {

using testing::PostgresTestCluster;
using Field = DeviceSyncEntry::Field;

// Forwards to the real database, counting what a pass asks for, and lets a test write as another
// computer just before a save.
class ObservedDatabase final : public CloudDatabase {
public:
    // Takes ownership of the real database and passes its accountChanged signal on, because
    // listeners connect to this wrapper and would otherwise miss it.
    explicit ObservedDatabase(std::unique_ptr<CloudDatabase> inner) : inner_(std::move(inner)) {
        connect(inner_.get(), &CloudDatabase::accountChanged, this, &CloudDatabase::accountChanged);
    }
    // The counters go up before the request is forwarded, so a request that fails is counted as
    // well.
    int fetches = 0;
    int saves = 0;
    int conflicts = 0;
    // Runs once, just before the next save goes out, and is then gone.
    std::function<void()> beforeSave;

    QFuture<CloudResult<CloudAccountStatus>> accountStatus() override { return inner_->accountStatus(); }
    QFuture<CloudResult<std::string>> userRecordName() override { return inner_->userRecordName(); }
    QFuture<CloudResult<CloudZoneID>> saveZone(const CloudZoneID& zone) override { return inner_->saveZone(zone); }
    QFuture<CloudResult<void>> deleteZone(const CloudZoneID& zone) override { return inner_->deleteZone(zone); }
    QFuture<CloudResult<CloudZoneChanges>> fetchZoneChanges(const CloudZoneID& zone,
                                                            std::optional<CloudChangeToken> token) override {
        ++fetches;
        return inner_->fetchZoneChanges(zone, std::move(token));
    }
    // Unlike the other requests, this one waits for the answer itself and returns a finished
    // future, because it has to look into the result to count conflicts.
    QFuture<CloudResult<CloudModifyResult>> modifyRecords(std::vector<CloudRecord> save,
                                                          std::vector<CloudRecordID> remove) override {
        ++saves;
        // The hook is emptied before it is called, so a save made while it runs, or a repeated
        // save after a conflict, doesn't set it off again.
        if (beforeSave) std::exchange(beforeSave, {})();
        auto result = testing::awaited(inner_->modifyRecords(std::move(save), std::move(remove)));
        if (result) {
            for (const auto& saved : result->saved) {
                // A request can succeed as a whole while single records in it are refused, so this
                // counts refused records and not requests.
                if (!saved.result && saved.result.error().code == CloudErrorCode::serverRecordChanged) ++conflicts;
            }
        }
        return QtFuture::makeReadyFuture(std::move(result));
    }

private:
    std::unique_ptr<CloudDatabase> inner_;
};

class FixedHistory final : public OutputHistoryForSync {
public:
    // Filled in directly by a test; the store reads it through historyForSync.
    MacOutputHistory history;
    MacOutputHistory historyForSync() override { return history; }
};

// One computer: its own defaults, store, clocks, history and sync object.
struct Machine {
    // The functions created here hold on to this object and to the server, so a Machine must stay
    // where it was made and the server must outlive it. Tests therefore declare the server first.
    Machine(const testing::PostgresTestDatabase& server, int role, std::string name) : name(std::move(name)), role(role) {
        // Edits are dated by the machine's own "now", which a test can set to any time. That is
        // separate from syncClock, which is handed to the sync object.
        store = std::make_unique<MacHeadphoneStore>(
            *defaults, events,
            DeviceSyncClock{[this] { return Date{now}; }, [this] { return UUID::random(); }}, "UTC");
        store->setOutputHistory(&history);
        DeviceCloudSync::Platform platform = MacSyncBinding::platform({});
        sync = std::make_unique<DeviceCloudSync>(
            DeviceCloudSync::Services{*store, *defaults, events, syncClock,
                                      [this, &server] {
                                          // The deadline of 1.5 seconds per request is what lets a
                                          // pass end when the server goes silent, well within the
                                          // 15 seconds the tests wait.
                                          CloudDatabaseOptions options;
                                          options.pageSize = 50;
                                          options.requestDeadline = std::chrono::milliseconds(1500);
                                          // The role is read at the moment of opening, so a test
                                          // can change it and have the next opening log in as
                                          // someone else.
                                          auto opened = std::make_shared<ObservedDatabase>(
                                              CloudContainer::openPostgres(server.connectionString(this->role), options));
                                          // Points to the database opened last. A new opening
                                          // brings a new object, so its counters start at zero
                                          // again.
                                          database = opened;
                                          return std::shared_ptr<CloudDatabase>(opened);
                                      }},
            std::move(platform));
        sync->setEnabled(true);
    }

    // One pass, waited for on the event loop.
    void pass() {
        auto task = sync->sync();
        QElapsedTimer timer;
        timer.start();
        while (sync->isSyncing() && timer.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The wait above gives up after 15 seconds, so a hanging pass fails here instead of
        // blocking the run. An error message fails too, which is why tests that expect one run the
        // event loop themselves.
        EXPECT_FALSE(sync->isSyncing()) << name;
        EXPECT_FALSE(sync->errorMessage()) << name << ": " << sync->errorMessage().value_or(QString()).toStdString();
    }
    std::optional<std::string> deviceName(const std::string& key) const { return store->playbackDeviceName(key); }

    std::string name;
    int role;
    double now = 800000000;
    // The order of these members matters: the store refers to the defaults, events and history,
    // and the sync object refers to the store. They are destroyed from the bottom up, so the sync
    // object goes first while everything it uses still exists.
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    EventHub events;
    testing::FakeSyncClock syncClock;
    FixedHistory history;
    std::unique_ptr<MacHeadphoneStore> store;
    // Set when the sync object opens its database, so tests use it only after a pass.
    std::shared_ptr<ObservedDatabase> database;
    std::unique_ptr<DeviceCloudSync> sync;
};

class CloudSyncTwoMachines : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running without a server.
    void SetUp() override { ASSERT_TRUE(server.isReady()); }

    // Both settle: each passes twice, so each sees what the other uploaded.
    void converge(Machine& first, Machine& second) {
        for (int round = 0; round < 2; ++round) {
            first.pass();
            second.pass();
        }
    }
    // Settled means that nothing is waiting to be uploaded, both machines have the same picture of
    // the cloud, and one more pass on each sends no save at all. The last point catches two
    // machines that keep answering each other's uploads.
    void expectSettled(Machine& a, Machine& b) {
        EXPECT_TRUE(a.store->journal().pending.entries.empty());
        EXPECT_TRUE(b.store->journal().pending.entries.empty());
        EXPECT_EQ(a.store->journal().remote, b.store->journal().remote);
        const int saves = a.database->saves + b.database->saves;
        a.pass();
        b.pass();
        EXPECT_EQ(a.database->saves + b.database->saves, saves);
    }

    // Two roles, numbered 0 and 1; a role stands for an iCloud account here.
    testing::PostgresTestDatabase server{2};
};

TEST_F(CloudSyncTwoMachines, TheLaterRenameWinsOnBothWhateverTheOrderOfPasses) {
    for (const bool laterPassesFirst : {false, true}) {
        SCOPED_TRACE(laterPassesFirst);
        // A database of its own for each order, because the name left by the first round would
        // otherwise take part in the second.
        testing::PostgresTestDatabase fresh(1);
        ASSERT_TRUE(fresh.isReady());
        Machine a(fresh, 0, "a");
        Machine b(fresh, 0, "b");
        // A renames at second 100 and B at second 200, so B's name has to win even when B passes
        // first and A uploads afterwards with the older date.
        a.now = 800000100;
        ASSERT_TRUE(a.store->setPlaybackDeviceName("Desk A", "desk"));
        b.now = 800000200;
        ASSERT_TRUE(b.store->setPlaybackDeviceName("Desk B", "desk"));
        if (laterPassesFirst) {
            converge(b, a);
        } else {
            converge(a, b);
        }
        EXPECT_EQ(a.deviceName("desk"), "Desk B");
        EXPECT_EQ(b.deviceName("desk"), "Desk B");
        expectSettled(a, b);
    }
}

TEST_F(CloudSyncTwoMachines, EditsOfDifferentSettingsAreAllKeptAndDurationsCrossOver) {
    Machine a(server, 0, "a");
    Machine b(server, 0, "b");
    ASSERT_TRUE(a.store->setPlaybackDeviceName("Desk", "desk"));
    ASSERT_TRUE(b.store->setPlaybackDeviceName("Lounge", "lounge"));
    const std::string removedKey = "hushtally-headphone:33333333-3333-3333-3333-333333333333";
    // Done on B alone; the check on A further down shows that removals travel like other edits.
    ASSERT_TRUE(b.store->removeHeadphone(removedKey, "Old", std::nullopt));

    // Listening today (the clocks stand at 800000000, midnight UTC is 799977600).
    const auto listened = [](Machine& machine, const char* recordID, const char* outputID, const char* syncID) {
        MacOutputDevice output;
        output.id = outputID;
        output.name = std::string("Headphones of ") + machine.name;
        output.syncID = UUID::parse(syncID);
        ListeningRecord record;
        record.id = recordID;
        // The session starts 2400 seconds after midnight and lasts 1000 seconds. The stores are
        // set to UTC and their clocks stand 22400 seconds after midnight, so it falls on the
        // current day for both.
        record.start = Date{799980000};
        record.end = Date{799981000};
        record.device = SharedText(std::string(outputID));
        machine.history.history.devices = {output};
        machine.history.history.records = {record};
    };
    listened(a, "A0000000-0000-0000-0000-00000000000A", "mac-output:a", "AAAAAAAA-AAAA-AAAA-AAAA-AAAAAAAAAAAA");
    listened(b, "B0000000-0000-0000-0000-00000000000B", "mac-output:b", "BBBBBBBB-BBBB-BBBB-BBBB-BBBBBBBBBBBB");

    converge(a, b);
    for (Machine* machine : {&a, &b}) {
        SCOPED_TRACE(machine->name);
        EXPECT_EQ(machine->deviceName("desk"), "Desk");
        EXPECT_EQ(machine->deviceName("lounge"), "Lounge");
        EXPECT_TRUE(machine->store->removedKeys({}).contains(removedKey));
    }
    const auto othersRecord = [](Machine& machine, const std::string& ownID) {
        // The machine's own record is excluded by its ID, so whatever is left must have come from
        // the other one.
        return machine.store->syncedOutputRecords({}, {ownID}, Date{800000000});
    };
    const auto onA = othersRecord(a, "A0000000-0000-0000-0000-00000000000A");
    const auto onB = othersRecord(b, "B0000000-0000-0000-0000-00000000000B");
    ASSERT_EQ(onA.size(), 1u);
    ASSERT_EQ(onB.size(), 1u);
    EXPECT_EQ(onA[0].end, Date{799981000});
    // Different IDs show that each side got the other's session, not one session handed to both.
    EXPECT_NE(onA[0].id, onB[0].id);
    expectSettled(a, b);
}

TEST_F(CloudSyncTwoMachines, AnEditMadeAfterSeeingTheOtherWinsEvenWithAClockBehind) {
    Machine a(server, 0, "a");
    Machine b(server, 0, "b");
    a.now = 800009000;
    ASSERT_TRUE(a.store->setPlaybackDeviceName("From A", "desk"));
    a.pass();
    // B has to see A's name before it edits; that is what separates this case from two independent
    // edits, where the later date wins.
    b.pass();
    ASSERT_EQ(b.deviceName("desk"), "From A");
    b.now = 800000000;  // nine thousand seconds behind
    // By its bare clock this edit would be dated 800000000, 9000 seconds before the one it
    // replaces, and would lose. An edit made on top of a known value has to count as later than
    // that value.
    ASSERT_TRUE(b.store->setPlaybackDeviceName("From B", "desk"));
    converge(b, a);
    EXPECT_EQ(a.deviceName("desk"), "From B");
    EXPECT_EQ(b.deviceName("desk"), "From B");
    expectSettled(a, b);
}

TEST_F(CloudSyncTwoMachines, AWriteBetweenReadAndSaveGivesOneConflictResolvedByTheRule) {
    struct Case {
        const char* name;
        double otherDate;
        const char* expected;
    };
    // A's edit is dated 800000100. The other edit at 800000500 is newer and wins; at 800000050 it
    // is older, and A's name has to survive although B's reached the server first.
    for (const Case& test : {Case{"other newer", 800000500, "Other"}, Case{"other older", 800000050, "Mine"}}) {
        SCOPED_TRACE(test.name);
        testing::PostgresTestDatabase fresh(1);
        ASSERT_TRUE(fresh.isReady());
        Machine a(fresh, 0, "a");
        Machine b(fresh, 0, "b");
        a.pass();  // pins the account and makes the zone
        b.pass();
        a.now = 800000100;
        ASSERT_TRUE(a.store->setPlaybackDeviceName("Mine", "desk"));
        b.now = test.otherDate;
        ASSERT_TRUE(b.store->setPlaybackDeviceName("Other", "desk"));
        // B's upload lands after A read the zone and before A saves.
        a.database->beforeSave = [&] { b.pass(); };
        a.pass();
        // Exactly one: the hook ran once, so what A does after the refusal meets no further
        // change.
        EXPECT_EQ(a.database->conflicts, 1);
        converge(a, b);
        EXPECT_EQ(a.deviceName("desk"), test.expected);
        EXPECT_EQ(b.deviceName("desk"), test.expected);
        expectSettled(a, b);
    }
}

TEST_F(CloudSyncTwoMachines, AnotherRoleIsAnotherAccountAndNothingOfItIsTouched) {
    Machine a(server, 0, "a");
    ASSERT_TRUE(a.store->setPlaybackDeviceName("Desk", "desk"));
    a.pass();
    // The role has to change before the account change is announced, so that the database opened
    // next logs in as role 1.
    a.role = 1;
    a.sync->handleAccountChange();
    // This edit is made while the wrong account is active. It has to wait in the journal and go up
    // once the first role is back.
    ASSERT_TRUE(a.store->setPlaybackDeviceName("Desk 2", "desk"));
    // Run by hand because pass() would fail on the error message expected here.
    auto task = a.sync->sync();
    QElapsedTimer timer;
    timer.start();
    while (a.sync->isSyncing() && timer.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(a.sync->errorMessage(), description(SyncError::differentAccount));
    // The database was opened anew for role 1, so zero means that the pass stopped at the account
    // check, before it read or wrote a record there.
    EXPECT_EQ(a.database->fetches, 0);
    EXPECT_EQ(a.database->saves, 0);
    // The other role's zone was never made.
    auto other = CloudContainer::openPostgres(server.connectionString(1));
    EXPECT_EQ(testing::failureCode(other->fetchZoneChanges(CloudRecordSchema::zoneID(), std::nullopt)), 2);

    a.role = 0;
    a.sync->handleAccountChange();
    // Back on the first role, the account matches the pinned one again, and the waiting edit is
    // uploaded without being made a second time.
    a.pass();
    EXPECT_TRUE(a.sync->lastSync());
    EXPECT_TRUE(a.store->journal().pending.entries.empty());
}

TEST_F(CloudSyncTwoMachines, TwoRolesSyncingAtOnceEachKeepTheirOwnSettings) {
    // Two machines per role, every first pass at the same moment: each role's place is made once,
    // by one of its machines, while the other role makes its own.
    Machine alice1(server, 0, "alice 1");
    Machine alice2(server, 0, "alice 2");
    Machine bob1(server, 1, "bob 1");
    Machine bob2(server, 1, "bob 2");
    ASSERT_TRUE(alice1.store->setPlaybackDeviceName("Alice's desk", "desk"));
    ASSERT_TRUE(alice2.store->setPlaybackDeviceName("Alice's lounge", "lounge"));
    // The same key as Alice's desk but with another value: if the roles shared any data, one of
    // the two names would be overwritten.
    ASSERT_TRUE(bob1.store->setPlaybackDeviceName("Bob's desk", "desk"));
    ASSERT_TRUE(bob2.store->setPlaybackDeviceName("Bob's car", "car"));
    const std::vector<Machine*> machines = {&alice1, &alice2, &bob1, &bob2};
    // Machines that pass at the same moment can miss each other's uploads, so later rounds are
    // needed to fetch them.
    for (int round = 0; round < 3; ++round) {
        std::vector<QCoro::Task<>> tasks;
        // All four passes are started before the event loop is run here, so they overlap instead
        // of following one another.
        for (Machine* machine : machines) tasks.push_back(machine->sync->sync());
        QElapsedTimer timer;
        timer.start();
        while (std::ranges::any_of(machines, [](Machine* machine) { return machine->sync->isSyncing(); }) &&
               timer.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        for (Machine* machine : machines) {
            EXPECT_FALSE(machine->sync->isSyncing()) << machine->name;
            EXPECT_FALSE(machine->sync->errorMessage())
                << machine->name << ": " << machine->sync->errorMessage().value_or(QString()).toStdString();
        }
    }
    for (Machine* machine : {&alice1, &alice2}) {
        SCOPED_TRACE(machine->name);
        EXPECT_EQ(machine->deviceName("desk"), "Alice's desk");
        EXPECT_EQ(machine->deviceName("lounge"), "Alice's lounge");
        // The other role's key has to be absent altogether, not just hold a different value.
        EXPECT_EQ(machine->deviceName("car"), std::nullopt);
    }
    for (Machine* machine : {&bob1, &bob2}) {
        SCOPED_TRACE(machine->name);
        EXPECT_EQ(machine->deviceName("desk"), "Bob's desk");
        EXPECT_EQ(machine->deviceName("car"), "Bob's car");
        EXPECT_EQ(machine->deviceName("lounge"), std::nullopt);
    }
}

TEST(CloudSyncServerRestart, ThePassAfterTheServerRestartedSucceeds) {
    // A cluster of the test's own: the restart cuts every connection to it.
    testing::PrivatePostgresCluster cluster;
    ASSERT_FALSE(cluster.socketFolder().empty());
    testing::PostgresTestDatabase server(1, cluster.socketFolder());
    ASSERT_TRUE(server.isReady());
    Machine a(server, 0, "a");
    Machine b(server, 0, "b");
    // These passes open the connections that the restart then cuts, so the next pass begins with a
    // dead one.
    a.pass();
    b.pass();

    ASSERT_TRUE(cluster.restartImmediately());
    ASSERT_TRUE(a.store->setPlaybackDeviceName("Desk", "desk"));
    // One pass has to be enough: pass() accepts no error message, so the lost connection must be
    // replaced within it.
    a.pass();
    EXPECT_TRUE(a.store->journal().pending.entries.empty());
    b.pass();
    EXPECT_EQ(b.deviceName("desk"), "Desk");
}

// Lets the server process go on, however the test ends.
struct ContinueAtEnd {
    int process;
    // Runs on an early return from a failed ASSERT too. Sending SIGCONT to a process that is
    // already running does no harm, so it may follow the one sent in the test.
    ~ContinueAtEnd() { ::kill(process, SIGCONT); }
};

TEST_F(CloudSyncTwoMachines, AServerThatStopsAnsweringEndsThePassWithTheNetworkMessage) {
    Machine a(server, 0, "a");
    a.pass();
    // Looked up after a first pass, when the role's connection and the server process behind it
    // exist.
    const int backend = PostgresTestCluster::backendProcess(server.name(), server.role(0));
    // Must hold before any signal is sent: kill() with 0 would hit the test's own process group,
    // and with -1 every process it may signal.
    ASSERT_GT(backend, 0);
    // Declared before the process is stopped, and after the Machine, so it is destroyed first and
    // the server runs again before the Machine closes its connection.
    ContinueAtEnd continueAtEnd{backend};
    ASSERT_TRUE(a.store->setPlaybackDeviceName("Desk", "desk"));
    // A stopped process keeps its socket open, so the client gets neither an answer nor an error.
    // Only the request deadline can end the pass.
    ASSERT_EQ(::kill(backend, SIGSTOP), 0);
    auto task = a.sync->sync();
    QElapsedTimer timer;
    timer.start();
    while (a.sync->isSyncing() && timer.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(a.sync->isSyncing());
    // Just the ending is compared, because the front of the message names the operation and the
    // code.
    EXPECT_TRUE(a.sync->errorMessage() &&
                a.sync->errorMessage()->endsWith(L10n::string("网络当前不可用。")))
        << a.sync->errorMessage().value_or(QString()).toStdString();
    // The edit stays in the journal after the failed pass, which is what lets the next one send
    // it.
    EXPECT_FALSE(a.store->journal().pending.entries.empty());

    ::kill(backend, SIGCONT);
    a.pass();
    EXPECT_TRUE(a.sync->lastSync());
    EXPECT_TRUE(a.store->journal().pending.entries.empty());
    // A new machine with an empty store can get the name only from the server, so this proves that
    // the upload really arrived.
    Machine b(server, 0, "b");
    b.pass();
    EXPECT_EQ(b.deviceName("desk"), "Desk");
}

}  // namespace
}  // namespace hushtally
