// The sync service over a fake database and clock: the switch and scheduling, one pass, the zone read,
// the upload with its conflicts, and deleting the cloud copy.
#include "support/SyncFixture.h"

#include "platform/L10n.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using namespace std::chrono_literals;
using testing::entry;
using testing::failureText;
using testing::Field;
using testing::Policy;
using testing::settle;
using testing::StateChange;

// Returned by the read() and upload() helpers when their coroutine has not finished after
// settle(), so an unfinished call shows up as a failed assertion instead of a read from an empty
// optional.
const SyncFailure cancelled{SyncCancelled{}};

// --- switch, scheduling, foreground ------------------------------------------------------------------

class CloudSyncLifecycle : public testing::SyncFixture {};

// The generation is the service's measure of staleness: it goes up on a real change of the switch,
// and work that started under an older number has to end without effect.
TEST_F(CloudSyncLifecycle, TheSwitchIsStoredAndOnlyARealChangeMakesWorkStale) {
    auto& service = make();
    EXPECT_FALSE(service.isEnabled());
    // The numbers are running totals, not differences. The repeated true step expects the same 1,
    // 1, 1 as the first one, so a repeat that raised the generation or posted again would fail
    // here.
    struct Step {
        bool on;
        std::int64_t generation;
        int posts;
        std::size_t stateChanges;
    };
    // Turning on twice changes nothing the second time; off is a change again.
    for (const Step& step : {Step{true, 1, 1, 1}, Step{true, 1, 1, 1}, Step{false, 2, 2, 2}, Step{false, 2, 2, 2}}) {
        service.setEnabled(step.on);
        EXPECT_EQ(service.generation(), step.generation);
        EXPECT_EQ(posts, step.posts);
        EXPECT_EQ(stateChanges.size(), step.stateChanges);
        EXPECT_EQ(defaults->boolValue(DeviceCloudSync::enabledKey), step.on);
    }
    EXPECT_EQ(stateChanges.front(), (StateChange{StateChange::Kind::settingChanged, true, false, false}));
    // A new object reads the stored switch.
    ASSERT_TRUE(defaults->set(DeviceCloudSync::enabledKey, true));
    // The loop left the stored switch off, and the line above writes it straight to the defaults,
    // past the service. The new object can therefore be on only if it reads the defaults when it
    // is built.
    EXPECT_TRUE(make().isEnabled());
}

// Checks that each request restarts the one-second delay, so a burst of edits costs a single pass.
TEST_F(CloudSyncLifecycle, RequestsWithinASecondGiveOnePassASecondAfterTheLast) {
    auto& service = enabled();
    clock.advance(1500ms);  // the pass of turning on
    ASSERT_EQ(store.prepares, 1);
    // The requests fall at 0, 100, ... 900 ms. If the delay ran from the first one, a pass would
    // already start while the loop is still going.
    for (int request = 0; request < 10; ++request) {
        service.scheduleSync();
        clock.advance(100ms);
    }
    // The loop ended 100 ms after the last request, so this step reaches 900 ms after it, still
    // too early, and the next one reaches 1100 ms.
    clock.advance(800ms);
    EXPECT_EQ(store.prepares, 1);
    clock.advance(200ms);
    EXPECT_EQ(store.prepares, 2);
    // Nine of the ten requests must have left no timer behind; five seconds is ample for a
    // leftover one to fire.
    clock.advance(5s);
    EXPECT_EQ(store.prepares, 2);
}

// A request made while a pass runs is remembered and turned into a new timer when that pass ends.
// Both rounds matter because a pass that failed has to honour the remembered request just like one
// that succeeded.
TEST_F(CloudSyncLifecycle, RequestsDuringAPassGiveOneFollowUpPassASecondAfterIt) {
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing);
        store.reset();
        // New defaults and a new database keep the first round's switch, pinned owner and zone out
        // of the second round.
        defaults = UserDefaults::inMemory();
        database = std::make_shared<testing::FakeCloudDatabase>();
        if (failing) database->fetchFailures.push_back(CloudErrors::make(CloudErrorCode::networkFailure, "down"));
        auto& service = enabled();
        // Holding starts before the clock reaches the pass, so the pass stops at a database
        // request and is still running when the requests below arrive.
        database->holding = true;
        clock.advance(1000ms);
        ASSERT_TRUE(service.isSyncing());
        service.scheduleSync();
        service.scheduleSync();
        // No timer may run yet: the delay is counted from the end of the running pass, not from
        // the moment of the request.
        EXPECT_EQ(clock.sleepers(), 0u);
        // A direct request while the pass runs is not remembered.
        auto direct = service.sync();
        database->holding = false;
        // Each release lets the waiting request go on, and settle() gives the resumed pass the
        // chance to run before the next look. The clock stands still here, so the pass ends at the
        // same fake time at which it began.
        while (database->heldRequests() > 0) {
            database->release();
            settle();
        }
        ASSERT_FALSE(service.isSyncing());
        EXPECT_EQ(store.prepares, 1);
        // 900 ms after the end of the pass there is still no follow-up; the next step reaches 1100
        // ms and finds exactly one, although two requests were made.
        clock.advance(900ms);
        EXPECT_EQ(store.prepares, 1);
        clock.advance(200ms);
        EXPECT_EQ(store.prepares, 2);
        // Neither the second request nor the direct sync() call may lead to a third pass.
        clock.advance(3s);
        EXPECT_EQ(store.prepares, 2);
    }
}

// The counterpart of the test above: here the request comes before the running pass began, so when
// its timer fires it is dropped rather than remembered.
TEST_F(CloudSyncLifecycle, AScheduledPassThatWakesDuringAnotherPassIsDropped) {
    auto& service = enabled();
    clock.advance(1000ms);
    // This timer is due 1000 ms from now. The direct pass below starts before that and is held, so
    // it is still running when the timer fires at that point within the 1500 ms step.
    service.scheduleSync();
    database->holding = true;
    auto direct = service.sync();  // the sync button
    settle();
    ASSERT_TRUE(service.isSyncing());
    clock.advance(1500ms);  // the scheduled pass wakes and finds one running
    database->holding = false;
    while (database->heldRequests() > 0) {
        database->release();
        settle();
    }
    clock.advance(5s);
    // Two passes in all: the one from turning on and the one from the button. A third would mean
    // the woken pass had been queued behind the running one.
    EXPECT_EQ(store.prepares, 2);
}

// Becoming active does two things: it requests a pass after the usual second, and it starts a
// refresh that repeats each minute until the app leaves the foreground.
TEST_F(CloudSyncLifecycle, TheForegroundRefreshesEveryMinuteWhileActive) {
    auto& service = enabled();
    clock.advance(1000ms);
    ASSERT_EQ(store.prepares, 1);
    service.setForeground(true);
    clock.advance(1000ms);
    EXPECT_EQ(store.prepares, 2);
    // This brings the clock to 59 s after activation. The minute is counted from activation and
    // not from the pass at 1 s, and the refresh at 60 s runs without another second of delay.
    clock.advance(58s);
    EXPECT_EQ(store.prepares, 2);
    clock.advance(1s);  // a minute after becoming active
    EXPECT_EQ(store.prepares, 3);
    clock.advance(60s);
    EXPECT_EQ(store.prepares, 4);
    service.setForeground(false);
    // Three minutes would hold three refreshes if the repeating timer had outlived the foreground.
    clock.advance(180s);
    EXPECT_EQ(store.prepares, 4);
    // Switched off while in front: no refresh either.
    service.setForeground(true);
    // The switch goes off before the second that follows activation is over, so the unchanged
    // count covers the pass requested by activation as well as the minute refreshes.
    service.setEnabled(false);
    clock.advance(180s);
    EXPECT_EQ(store.prepares, 4);
}

// Observers are filtered by sender, and start() may be called repeatedly without registering a
// second time.
TEST_F(CloudSyncLifecycle, TriggersScheduleOnlyFromTheStoreAndOnlyOnceRegistered) {
    auto& service = enabled();
    clock.advance(1000ms);
    int extraCalls = 0;
    // Stands for the observers a caller can add; it has no connections to hand over, so it returns
    // an empty list and just counts how often it is asked.
    const auto extraObservers = [&] {
        ++extraCalls;
        return std::vector<QMetaObject::Connection>{};
    };
    service.start(extraObservers);
    service.start(extraObservers);
    // This count is what proves the single registration. Doubled observers would not show in the
    // number of passes, because two requests at the same moment are merged into one pass.
    EXPECT_EQ(extraCalls, 1);

    QObject stranger;
    // The name is right but the sender is not the store, so no pass may follow. The same post from
    // the store further down does lead to one.
    events.post(QString::fromUtf8(NotificationName::deviceStateChanged), &stranger);
    clock.advance(2s);
    EXPECT_EQ(store.prepares, 1);
    events.post(QString::fromUtf8(NotificationName::deviceStateChanged), &store);
    clock.advance(2s);
    EXPECT_EQ(store.prepares, 2);
}

// An account change raises the generation and drops the last sync time whether the switch is on or
// off; a new pass is scheduled only when it is on.
TEST_F(CloudSyncLifecycle, AnAccountChangeMakesWorkStaleAndSchedulesOnlyWhenOn) {
    auto& service = make();
    service.start();
    service.handleAccountChange();
    // The switch has not been touched, so the step from 0 to 1 comes from the account change
    // alone.
    EXPECT_EQ(service.generation(), 1);
    EXPECT_EQ(stateChanges.back(), (StateChange{StateChange::Kind::accountChanged, false, false, false}));
    clock.advance(3s);
    EXPECT_EQ(store.prepares, 0);

    service.setEnabled(true);
    clock.advance(1000ms);
    ASSERT_TRUE(service.lastSync());
    // The database reports the change of its configuration; the next request opens it anew.
    const int opened = containersOpened;
    // The signal has to have the same effect as a direct call of handleAccountChange(), which
    // shows that the service listens to the database it has opened.
    emit database->accountChanged();
    // The time belongs to the previous account's data, so it is cleared at once, before the
    // scheduled pass has run.
    EXPECT_FALSE(service.lastSync());
    EXPECT_EQ(stateChanges.back(), (StateChange{StateChange::Kind::accountChanged, true, false, false}));
    clock.advance(1000ms);
    EXPECT_EQ(store.prepares, 2);
    EXPECT_EQ(containersOpened, opened + 1);
}

// Deleting checks the pinned owner first, then deletes the zone, and runs the caller's local reset
// after that. A failure at one step keeps the later ones from running, so local data is not reset
// while the cloud copy is still there.
TEST_F(CloudSyncLifecycle, DeletingTheCloudCopy) {
    // An empty expected means success. resetRuns is kept apart from it because a reset can run and
    // still fail, as in the last case, where its error becomes the result.
    struct Case {
        const char* name;
        bool zoneExists;
        std::optional<std::string> owner;
        std::optional<CloudError> deleteFailure;
        bool resetFails;
        std::optional<SyncFailure> expected;
        bool resetRuns;
    };
    const CloudError busy = CloudErrors::make(CloudErrorCode::serviceUnavailable, "busy");
    const ForeignError resetError{"Test", 1, "cannot reset"};
    const std::vector<Case> cases{
        {"zone present", true, std::nullopt, std::nullopt, false, std::nullopt, true},
        {"zone already gone", false, std::nullopt, std::nullopt, false, std::nullopt, true},
        {"pinned to this account", true, "_alice", std::nullopt, false, std::nullopt, true},
        {"pinned to another account", true, "_bob", std::nullopt, false, SyncFailure{SyncError::differentAccount}, false},
        {"server busy", true, std::nullopt, busy, false, SyncFailure{busy}, false},
        {"reset fails", true, std::nullopt, std::nullopt, true, SyncFailure{resetError}, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        database = std::make_shared<testing::FakeCloudDatabase>();
        defaults = UserDefaults::inMemory();
        if (test.zoneExists) cloudHolds({entry(Field::name, "k", 1, "a")});
        if (test.owner) {
            // The pin is stored before the service is switched on, since a first pass would
            // otherwise pin the fake's own account, _alice.
            ASSERT_TRUE(defaults->set(DeviceCloudSync::ownerKey, *test.owner));
        }
        database->deleteFailure = test.deleteFailure;
        auto& service = enabled();
        clock.advance(1000ms);
        // Leaves a pass waiting for its second, so that the end of the loop can check that the
        // deletion cancelled it.
        service.scheduleSync();
        bool resetRan = false;
        const int postsBefore = posts;
        const auto lastSyncBefore = service.lastSync();
        // An empty optional means the deletion has not finished, which is different from finishing
        // with a failure; the ASSERT further down tells the two apart before the result is read.
        std::optional<std::expected<void, SyncFailure>> result;
        // Holding the database stops the deletion halfway, so isSyncing() can be seen as true
        // while it works.
        database->holding = true;
        // The coroutine reads its captures after each wait: the lambda must outlive it.
        const auto deleting = [&]() -> QCoro::Task<> {
            result = co_await service.deleteCloudData([&]() -> std::expected<void, ForeignError> {
                resetRan = true;
                if (test.resetFails) return std::unexpected(resetError);
                return {};
            });
        };
        auto deletion = deleting();
        settle();
        EXPECT_TRUE(service.isSyncing());
        database->holding = false;
        while (database->heldRequests() > 0) {
            database->release();
            settle();
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(result->has_value(), !test.expected);
        if (test.expected) {
            EXPECT_EQ(failureText(result->error()), failureText(*test.expected));
        }
        EXPECT_EQ(resetRan, test.resetRuns);
        EXPECT_FALSE(service.isSyncing());
        // The deletion posts exactly twice whether it succeeds or fails, so observers hear of the
        // end in both cases.
        EXPECT_EQ(posts - postsBefore, 2);
        // Success clears the time, because there is no cloud copy left that it could describe. A
        // failure keeps what was there, even when it is the local reset that failed.
        EXPECT_EQ(service.lastSync(), test.expected ? lastSyncBefore : std::nullopt);
        // Failures go to the caller, not to the status.
        if (!test.owner || *test.owner == "_alice") {
            // The _bob case is left out because the pass from turning on has already failed on the
            // pin and left its own message.
            EXPECT_FALSE(service.errorMessage());
        }
        // The pass requested before was cancelled.
        const int prepares = store.prepares;
        // Longer than the one-second delay, so the pass requested before the deletion would have
        // run by now if it were still waiting.
        clock.advance(2s);
        EXPECT_EQ(store.prepares, prepares);
        if (!test.expected) {
            // Looked at after the two seconds, so it also shows that no later pass has made the
            // zone again.
            EXPECT_FALSE(database->zones.contains(std::string(CloudRecordSchema::zoneName)));
        }
    }
}

// --- one pass ----------------------------------------------------------------------------------------

class CloudSyncPass : public testing::SyncFixture {};

// With nothing on either side the pass still has to run to its end, because the pinned owner and
// the sync time are set by a pass that succeeds.
TEST_F(CloudSyncPass, AnEmptyZoneAndAnEmptyStoreSucceedWithoutUploads) {
    auto& service = enabled();
    pass();
    EXPECT_EQ(service.lastSync(), clock.now());
    EXPECT_FALSE(service.errorMessage());
    EXPECT_EQ(database->saveRequests, 0);
    // The store is called once with an empty list, which is not the same as no call: it has to
    // learn that the cloud holds nothing.
    EXPECT_EQ(store.replaced, (std::vector<std::vector<DeviceSyncEntry>>{{}}));
    EXPECT_EQ(database->zoneSaves, 1);  // made when the first read found it missing
    EXPECT_EQ(defaults->stringValue(DeviceCloudSync::ownerKey), "_alice");
}

// Follows four journaled entries through one pass: one equal to the cloud's copy, one with a
// greater revision, one the cloud lacks, and a battery entry, which the store's journal may not
// send.
TEST_F(CloudSyncPass, UploadsOnlyJournaledEntriesTheCloudDoesNotHoldAsTheyAre) {
    const auto same = entry(Field::name, "same", 10, "r1");
    const auto newRevision = entry(Field::color, "k", 10, "r2");
    const auto fresh = entry(Field::mood, "2026-01-01", 10, "r1");
    const auto batteryInStore = entry(Field::macBattery, "k", 10, "r1");
    const auto batteryInCloud = entry(Field::macBattery, "other", 5, "b");
    // The color record has the same date as the local entry, 10, but revision r1 against r2, so
    // the revision alone decides that it must be written.
    cloudHolds({same, entry(Field::color, "k", 10, "r1"), batteryInCloud});
    for (const auto& local : {same, newRevision, fresh, batteryInStore}) store.pending.merge(local);
    auto& service = enabled();
    pass();
    ASSERT_TRUE(service.lastSync());
    // The two saves are the color entry and the mood entry. The equal name entry needs none, and
    // the battery entry is not uploaded from the journal.
    EXPECT_EQ(database->saveRequests, 2);
    EXPECT_EQ(cloudEntry(newRevision), newRevision);
    EXPECT_EQ(cloudEntry(fresh), fresh);
    EXPECT_FALSE(cloudEntry(batteryInStore));
    // Battery entries reach the extras, never the store.
    ASSERT_EQ(store.replaced.size(), 1u);
    // The cloud held three entries; the store gets the name and the color, while the extras
    // further down see all three.
    EXPECT_EQ(store.replaced[0].size(), 2u);
    for (const auto& given : store.replaced[0]) EXPECT_NE(given.field, Field::macBattery);
    ASSERT_EQ(cloudSeenByExtras.size(), 1u);
    EXPECT_EQ(cloudSeenByExtras[0].size(), 3u);
    EXPECT_TRUE(store.pending.entries.contains(batteryInStore.id()));
    // The journal lets go of an entry once the cloud holds it, and that includes the equal one
    // that needed no save. The battery entry was not sent, so it stays.
    EXPECT_EQ(store.pending.entries.size(), 1u);
}

// Extras come from outside the store, so their upload is not merged back into it. The second pass
// reads the uploaded copy, finds it equal and saves nothing.
TEST_F(CloudSyncPass, ExtraEntriesAreUploadedAfterTheStoresAndNotAgainWhenUnchanged) {
    extras = {entry(Field::macBattery, "hushtally-headphone:A", 20, "digest", "{}")};
    auto& service = enabled();
    pass();
    ASSERT_TRUE(service.lastSync());
    EXPECT_EQ(database->saveRequests, 1);
    EXPECT_EQ(cloudEntry(extras[0]), extras[0]);
    EXPECT_TRUE(store.merged.empty());
    pass();
    EXPECT_EQ(database->saveRequests, 1);
}

TEST_F(CloudSyncPass, AWriteOverACloudRecordIsThatRecordWithTheLocalEntryFilledIn) {
    // The pass keeps only what it decoded of each record; what it writes back must still be the stored
    // record (its version, the fields a later version added) with the local entry in the schema's fields.
    const auto older = entry(Field::name, "k", 9, "a");
    // An entry without a payload stands for a setting that was cleared: its record remains and is
    // marked as deleted.
    const auto cleared = entry(Field::name, "k", 9, "a", std::nullopt);
    struct Case {
        const char* name;
        DeviceSyncEntry cloud;
        // Alters the record after the schema has built it and before it is stored, to imitate what
        // another version may have written.
        std::function<void(CloudRecord&)> storedAs;
        DeviceSyncEntry local;
    };
    const std::vector<Case> cases{
        {"plain record", older, [](CloudRecord&) {}, entry(Field::name, "k", 10, "b")},
        {"fields of a later version kept", older,
         [](CloudRecord& record) {
             // Neither name belongs to the schema. They must come through the write untouched, or
             // an older version would strip data that a later one has added.
             record.fields.insert_or_assign("note", std::string("kept"));
             record.fields.insert_or_assign("zzz", CloudAsset{Bytes{1, 2}});
         },
         entry(Field::name, "k", 10, "b")},
        {"old schema version, number as double", older,
         [](CloudRecord& record) {
             // Both values have to be accepted when read. If they made the record undecodable, the
             // pass would refuse to write over it and no save would happen.
             record.fields.insert_or_assign(std::string(CloudRecordSchema::Key::schemaVersion), std::int64_t{0});
             record.fields.insert_or_assign(std::string(CloudRecordSchema::Key::deleted), 0.0);
         },
         entry(Field::name, "k", 10, "b")},
        {"cleared over a payload", older, [](CloudRecord&) {}, entry(Field::name, "k", 10, "b", std::nullopt)},
        {"payload over a cleared copy that kept its payload field", cleared,
         [](CloudRecord& record) { record.fields.insert_or_assign("payload", CloudAsset{Bytes{9}}); },
         entry(Field::name, "k", 10, "b", "\"new\"")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        store.reset();
        database = std::make_shared<testing::FakeCloudDatabase>();
        cloudHolds({});
        CloudRecord stored = CloudRecordSchema::newRecord(test.cloud);
        test.storedAs(stored);
        database->put(stored);
        // Read back from the fake rather than taken from the local variable, so the expectation
        // starts from the record as the database holds it; fill() then applies the local entry in
        // place.
        CloudRecord expected = *database->stored(stored.recordID.recordName);
        CloudRecordSchema::fill(expected, test.local);
        store.pending.merge(test.local);
        auto& service = enabled();
        pass();
        ASSERT_TRUE(service.lastSync());
        // One save: written with the stored version, so no conflict.
        EXPECT_EQ(database->saveRequests, 1);
        const auto* written = database->stored(stored.recordID.recordName);
        ASSERT_NE(written, nullptr);
        // The whole field map is compared, so a lost unknown field fails the test as surely as a
        // leftover payload.
        EXPECT_EQ(written->fields, expected.fields);
        EXPECT_EQ(written->recordType, expected.recordType);
        EXPECT_EQ(cloudEntry(test.local), test.local);
    }
}

// The first pass that succeeds stores the account as owner. After that a pass under another
// account stops before it reads or writes, and returning to the pinned account works again.
TEST_F(CloudSyncPass, TheAccountIsPinnedToTheFirstOneThatSyncs) {
    auto& service = enabled();
    pass();
    ASSERT_TRUE(service.lastSync());
    database->account = "_bob";
    service.handleAccountChange();
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Gives each attempt something to upload, with dates 100 and 101, so that zero saves means
        // the pass refused and not that it had no work. Two attempts show that the refusal does
        // not move the pin to the new account.
        store.pending.merge(entry(Field::name, "k", 100 + attempt, "r"));
        const int fetches = database->fetches;
        pass();
        EXPECT_EQ(service.errorMessage(), description(SyncError::differentAccount));
        EXPECT_FALSE(service.lastSync());
        EXPECT_EQ(stateChanges.back(), (StateChange{StateChange::Kind::failed, true, true, false}));
        // An unchanged fetch count shows that the owner is compared before the zone is read, so no
        // data of the other account reaches the store.
        EXPECT_EQ(database->fetches, fetches);
        EXPECT_EQ(database->saveRequests, 0);
    }
    database->account = "_alice";
    service.handleAccountChange();
    pass();
    EXPECT_TRUE(service.lastSync());
    // A pass that succeeds also removes the message the refused ones left.
    EXPECT_FALSE(service.errorMessage());
    EXPECT_EQ(defaults->stringValue(DeviceCloudSync::ownerKey), "_alice");
}

TEST_F(CloudSyncPass, ThisComputersOwnFileIsNotPinned) {
    // Built by hand because the last callback has to answer false here. With that answer no owner
    // is stored, and a later change of account is accepted.
    sync = std::make_unique<DeviceCloudSync>(
        DeviceCloudSync::Services{store, *defaults, events, clock,
                                  [this] { return std::shared_ptr<CloudDatabase>(database); }, [] { return false; }},
        DeviceCloudSync::Platform{});
    sync->setEnabled(true);
    pass();
    ASSERT_TRUE(sync->lastSync());
    // Asks for the raw value, so a stored but empty owner would fail as well.
    EXPECT_FALSE(defaults->value(DeviceCloudSync::ownerKey));
    database->account = "_bob";
    sync->handleAccountChange();
    pass();
    EXPECT_TRUE(sync->lastSync());
    EXPECT_FALSE(sync->errorMessage());
}

// The expected messages are built with the calls the service's own wording comes from, so the test
// fixes which failure and which step are shown, not the text itself.
TEST_F(CloudSyncPass, FailuresShowTheirMessageWithTheStepTheyHappenedIn) {
    const CloudError network = CloudErrors::make(CloudErrorCode::networkFailure, "down");
    const ForeignError unreadable{"Hushtally.MacHeadphoneStore", 1, "journal unreadable"};
    struct Case {
        const char* name;
        // Runs on the new database before the service is switched on, so the prepared failure is
        // already waiting when the first pass gets there.
        std::function<void(testing::SyncFixture&)> arrange;
        QString message;
        bool accountRelated;
    };
    const std::vector<Case> cases{
        {"no account", [](auto& f) { f.database->status = CloudAccountStatus::noAccount; },
         description(SyncError::noAccount), true},
        {"read fails", [&](auto& f) { f.database->fetchFailures.push_back(network); },
         cloudKitMessage(SyncFailure{network}, L10n::string("读取云端记录")), false},
        {"store cannot prepare", [&](auto& f) { f.store.prepareFailure = unreadable; },
         cloudKitMessage(SyncFailure{unreadable}, QString()), false},
        {"upload fails",
         [&](auto& f) {
             // The journaled entry is needed for the failure to be reached: without it the pass
             // would make no save. The step in the message names the entry's field, order.
             f.store.pending.merge(entry(Field::order, "all", 1, "r"));
             f.database->saveFailures.push_back(network);
         },
         cloudKitMessage(SyncFailure{network}, L10n::format("上传 %@", "order")), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        store.reset();
        stateChanges.clear();
        database = std::make_shared<testing::FakeCloudDatabase>();
        test.arrange(*this);
        auto& service = enabled();
        pass();
        EXPECT_EQ(service.errorMessage(), test.message);
        EXPECT_FALSE(service.isSyncing());
        EXPECT_FALSE(service.lastSync());
        ASSERT_FALSE(stateChanges.empty());
        // Only the missing account is marked as account related; the network and store failures
        // are not.
        EXPECT_EQ(stateChanges.back(), (StateChange{StateChange::Kind::failed, true, test.accountRelated, false}));
    }
}

// A pass compares the generation it began with against the current one after its waits. Once they
// differ it stops, and what the server answered, here a failure, is not reported.
TEST_F(CloudSyncPass, SupersededPassesEndSilently) {
    struct Case {
        const char* name;
        std::function<void(DeviceCloudSync&)> supersede;
    };
    const std::vector<Case> cases{
        {"switched off", [](DeviceCloudSync& service) { service.setEnabled(false); }},
        {"switched off and on", [](DeviceCloudSync& service) {
             // The switch ends as it began, so looking at it would not reveal the change. Each of
             // the two calls raises the generation by one, so a pass that began at n finds n + 2
             // and knows it is stale.
             service.setEnabled(false);
             service.setEnabled(true);
         }},
        {"account changed", [](DeviceCloudSync& service) { service.handleAccountChange(); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        store.reset();
        stateChanges.clear();
        database = std::make_shared<testing::FakeCloudDatabase>();
        cloudHolds({});
        // Three entries give a stale pass more to send. If it carried on after the first answer,
        // the save count would go beyond 1.
        for (const auto& key : {"a", "b", "c"}) store.pending.merge(entry(Field::name, key, 5, "r"));
        auto& service = enabled();
        stateChanges.clear();
        // The server's answer to the first upload, a failure, arrives after the pass went stale.
        database->saveFailures.push_back(CloudErrors::make(CloudErrorCode::networkFailure, "down"));
        database->holding = true;
        auto running = service.sync();
        settle();
        // Past the read, waiting for the first upload.
        while (database->saveRequests == 0) {
            database->release();
            settle();
        }
        test.supersede(service);
        EXPECT_FALSE(service.lastSync());
        // Holding is lifted before the release so that further saves by the stale pass would go
        // straight through and be counted, rather than sit unseen in the queue.
        database->holding = false;
        database->release();
        settle();
        EXPECT_FALSE(service.isSyncing());
        EXPECT_EQ(database->saveRequests, 1);
        EXPECT_FALSE(service.lastSync());
        EXPECT_FALSE(service.errorMessage());
        // Other changes are allowed, since superseding the pass reports its own; what must not
        // appear is a failure.
        for (const auto& change : stateChanges) EXPECT_NE(change.kind, StateChange::Kind::failed);
    }
}

// Three records cannot be used, each for its own reason: one lacks its revision, one has a later
// schema version, and one the database itself could not read. The pass leaves them alone and
// succeeds with the rest.
TEST_F(CloudSyncPass, UndecodableRecordsAreSkippedAndCounted) {
    testing::LogCapture log;
    // This policy counts a record the database could not read and goes on. Under
    // recoverMissingZone the same record ends the read with invalidData.
    auto& service = enabled(Policy::createZoneBeforeReading);
    const auto good = entry(Field::name, "good", 1, "r");
    // Shares its record name with the broken cloud record, so the pass meets a journaled entry
    // whose cloud copy it cannot compare.
    const auto local = entry(Field::name, "broken", 5, "r");
    auto broken = CloudRecordSchema::newRecord(local);
    broken.fields.erase(std::string(CloudRecordSchema::Key::revision));
    auto future = CloudRecordSchema::newRecord(entry(Field::name, "future", 1, "r"));
    future.fields.insert_or_assign(std::string(CloudRecordSchema::Key::schemaVersion), std::int64_t{2});
    cloudHolds({good});
    database->put(broken);
    database->put(future);
    store.pending.merge(local);
    // The answer is scripted because a damaged row has no record that could be put into the fake.
    // The stored records are copied in, so that the page agrees with the zone.
    CloudZoneChanges page;
    for (const auto& [name, record] : database->zones[std::string(CloudRecordSchema::zoneName)].records) {
        page.changedRecords.push_back(record);
    }
    page.unreadableRecords.push_back(
        {CloudRecordID{"damaged", CloudRecordSchema::zoneID()}, CloudErrors::make(CloudErrorCode::internalError, "bad row")});
    database->scriptedPages.push_back(page);
    pass();
    EXPECT_TRUE(service.lastSync());
    // The local entry is not written over a record this version cannot read.
    EXPECT_EQ(database->saveRequests, 0);
    EXPECT_EQ(store.replaced, (std::vector<std::vector<DeviceSyncEntry>>{{good}}));
    // The 3 is broken, future and damaged together, so both kinds of skipping share one count; the
    // 1 is the good record.
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Skipped %1 unsupported cloud record(s); continuing with 1").arg(3)));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Skipped unreadable cloud record damaged: bad row")));
    // The entry is named as private in the log, so the key of a user's setting does not end up
    // there.
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Skipped upload for <private>: remote record is unsupported")));
}

// --- the zone read -----------------------------------------------------------------------------------

class CloudSyncRead : public testing::SyncFixture {
protected:
    // Runs the zone read on its own, without the rest of a pass. enabled() must have been called
    // first, because it works on the service held in sync, and it passes the current generation so
    // the read does not count as stale.
    std::expected<DeviceCloudSync::Snapshot, SyncFailure> read() {
        std::optional<std::expected<DeviceCloudSync::Snapshot, SyncFailure>> result;
        const auto reading = [&]() -> QCoro::Task<> {
            result = co_await sync->fetchSnapshot(sync->generation(), SyncTaskToken{});
        };
        auto task = reading();
        settle();
        if (!result) return std::unexpected(cancelled);
        return *result;
    }
    // The missing zone is reported inside a partial failure, listed under the zone's ID, so the
    // read has to look into partialErrors and cannot go by the outer code.
    static CloudError zoneMissing() {
        CloudError error = CloudErrors::make(CloudErrorCode::partialFailure, "Partial failure");
        error.partialErrors.push_back(CloudItemError{CloudRecordSchema::zoneID(),
                                                     CloudErrors::zoneNotFound(CloudRecordSchema::zoneID())});
        return error;
    }
    // The error that makes the read open a new container and try once more under
    // recoverMissingZone; the underlying error is what it carries beyond a plain internal error.
    static CloudError clientValidation() {
        return CloudErrors::make(CloudErrorCode::internalError, "validation",
                                 CloudUnderlyingError{"CKInternalErrorDomain", 2005, "client validation"});
    }
};

// Pages are applied in order, so a record's last mention decides: a later copy replaces the
// earlier one and a deletion removes it.
TEST_F(CloudSyncRead, PagesAreJoinedAndLaterCopiesAndDeletionsWin) {
    const auto a = entry(Field::name, "a", 1, "r");
    const auto b = entry(Field::name, "b", 1, "r");
    const auto c = entry(Field::name, "c", 1, "r");
    const auto newerB = entry(Field::name, "b", 2, "s");
    const auto record = [](const DeviceSyncEntry& of) { return CloudRecordSchema::newRecord(of); };
    // Keeps the record name of c but loses its revision, so it replaces the good copy and cannot
    // be decoded. The older entry must go too, or the pass would work with a value the cloud no
    // longer holds.
    auto brokenC = record(c);
    brokenC.fields.erase(std::string(CloudRecordSchema::Key::revision));
    // The last argument tells the read whether to ask for another page; the token can be the same
    // each time because the scripted pages are handed out in order.
    const auto page = [](std::vector<CloudRecord> changed, std::vector<CloudRecordID> deleted, bool more) {
        return CloudZoneChanges{std::move(changed), {}, std::move(deleted), CloudChangeToken{"t"}, more};
    };
    struct Case {
        const char* name;
        std::vector<CloudZoneChanges> pages;
        // A changed entry moves to the end. With a, b, c on page one and a newer b on page two the
        // result is a, c, newerB.
        std::vector<DeviceSyncEntry> entries;  // in arrival order
        std::size_t undecodable;
    };
    const std::vector<Case> cases{
        {"one page", {page({record(a), record(b)}, {}, false)}, {a, b}, 0},
        {"deleted later", {page({record(a), record(b)}, {}, true), page({}, {record(a).recordID}, false)}, {b}, 0},
        {"changed later", {page({record(a), record(b), record(c)}, {}, true), page({record(newerB)}, {}, false)},
         {a, c, newerB}, 0},
        {"deleted and written again", {page({record(a), record(b)}, {}, true), page({}, {record(a).recordID}, true),
                                        page({record(a)}, {}, false)},
         {b, a}, 0},
        {"replaced by a record that cannot be read", {page({record(c), record(a)}, {}, true), page({brokenC}, {}, false)},
         {a}, 1},
        {"deletion of a record never read", {page({record(a)}, {record(c).recordID}, false)}, {a}, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        database = std::make_shared<testing::FakeCloudDatabase>();
        cloudHolds({});
        database->scriptedPages.assign(test.pages.begin(), test.pages.end());
        enabled();
        const auto snapshot = read();
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->entries, test.entries);
        // Records that cannot be decoded keep their place among the records but have no entry. In
        // the case with brokenC there is one entry and one undecodable record, two records in all.
        EXPECT_EQ(snapshot->records.size(), test.entries.size() + test.undecodable);
        // Each record name leads to its own entry.
        std::size_t undecodable = 0;
        // Guards the positions after a removal. When b leaves a, b, c, the entry c goes from
        // position 2 to 1, and its record must point to 1, or an upload would be compared with the
        // wrong entry.
        for (const auto& [name, copy] : snapshot->records) {
            if (!copy.entry) {
                ++undecodable;
                continue;
            }
            // Stops the test before the next line could index past the end of the entries.
            ASSERT_LT(*copy.entry, snapshot->entries.size());
            EXPECT_EQ(CloudRecordSchema::recordName(snapshot->entries[*copy.entry]), name);
        }
        EXPECT_EQ(undecodable, test.undecodable);
    }
}

// Both retries are limited to one: a zone reported missing is made and read again, and a client
// validation error gets a new container. A second failure of the same kind ends the read.
TEST_F(CloudSyncRead, MissingZonesUnreadableRecordsAndTheContainerRetryByPolicy) {
    const CloudError network = CloudErrors::make(CloudErrorCode::networkFailure, "down");
    // The record's own error is a network failure, but where the policy does not accept unreadable
    // records the read reports invalidData instead.
    const CloudZoneChanges unreadablePage{
        {}, {{CloudRecordID{"x", CloudRecordSchema::zoneID()}, network}}, {}, CloudChangeToken{"1"}, false};
    struct Case {
        const char* name;
        Policy policy;
        // The answers are used up one per read. A case with fewer answers than reads goes on to
        // the fake's own zone, which is empty and readable.
        std::vector<CloudResult<CloudZoneChanges>> pages;
        std::optional<SyncFailure> expected;
        int unreadable;
        // createZoneBeforeReading saves the zone up front, so its cases show 1 even when the read
        // then fails. recoverMissingZone saves it only after it was reported missing.
        int zoneSaves;
        // 2 stands for the second container opened after a client validation error.
        int containers;
    };
    const std::vector<Case> cases{
        {"missing zone made once", Policy::recoverMissingZone, {std::unexpected(zoneMissing())}, std::nullopt, 0, 1, 1},
        {"missing again after making it", Policy::recoverMissingZone,
         {std::unexpected(zoneMissing()), std::unexpected(zoneMissing())},
         SyncFailure{CloudErrors::zoneNotFound(CloudRecordSchema::zoneID())}, 0, 1, 1},
        {"unreadable record fails", Policy::recoverMissingZone, {unreadablePage}, SyncFailure{SyncError::invalidData}, 0, 0, 1},
        {"unreadable record counted", Policy::createZoneBeforeReading, {unreadablePage}, std::nullopt, 1, 1, 1},
        {"zone saved before reading", Policy::createZoneBeforeReading, {}, std::nullopt, 0, 1, 1},
        {"client validation retried once", Policy::recoverMissingZone, {std::unexpected(clientValidation())},
         std::nullopt, 0, 0, 2},
        {"client validation twice", Policy::recoverMissingZone,
         {std::unexpected(clientValidation()), std::unexpected(clientValidation())}, SyncFailure{clientValidation()}, 0, 0, 2},
        {"no retry for other policy", Policy::createZoneBeforeReading, {std::unexpected(clientValidation())},
         SyncFailure{clientValidation()}, 0, 1, 1},
        {"other errors end the read", Policy::recoverMissingZone, {std::unexpected(network)}, SyncFailure{network}, 0, 0, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        containersOpened = 0;
        database = std::make_shared<testing::FakeCloudDatabase>();
        cloudHolds({});
        for (const auto& page : test.pages) database->scriptedPages.push_back(page);
        nextDatabase = database;
        // Keeps hold of the database the read begins with, so its zone saves can be counted
        // whatever the fixture's member points to afterwards.
        const auto before = database;
        enabled(test.policy);
        const auto snapshot = read();
        EXPECT_EQ(snapshot.has_value(), !test.expected);
        if (test.expected && !snapshot) {
            EXPECT_EQ(failureText(snapshot.error()), failureText(*test.expected));
        }
        if (snapshot) {
            EXPECT_EQ(snapshot->unreadable, test.unreadable);
        }
        EXPECT_EQ(before->zoneSaves, test.zoneSaves);
        EXPECT_EQ(containersOpened, test.containers);
    }
}

// --- the upload --------------------------------------------------------------------------------------

class CloudSyncUpload : public testing::SyncFixture {
protected:
    // Runs the upload of one entry on its own, handing over the fake's current record as the copy
    // a pass would have read. It works on the service in sync, so enabled() has to come first.
    std::expected<void, SyncFailure> upload(const DeviceSyncEntry& local) {
        std::optional<CloudRecord> server;
        // A copy, not a pointer: a write that slips in later changes the database but not this
        // record, which is how the conflict tests get an outdated version.
        if (const auto* held = database->stored(CloudRecordSchema::recordName(local))) server = *held;
        std::optional<std::expected<void, SyncFailure>> result;
        const auto uploading = [&]() -> QCoro::Task<> {
            result = co_await sync->upload(local, server, sync->generation(), SyncTaskToken{});
        };
        auto task = uploading();
        settle();
        if (!result) return std::unexpected(cancelled);
        return *result;
    }
};

// The later date wins, and on equal dates the greater revision. On a full tie the local entry is
// written, even if the payloads differ.
TEST_F(CloudSyncUpload, WritesExactlyWhenTheServerCopyIsNotNewer) {
    struct Case {
        const char* name;
        DeviceSyncEntry local;
        std::optional<DeviceSyncEntry> server;
        // Not simply the opposite of serverMerged: for a newer battery copy both are false, since
        // nothing is written and the store does not take battery entries.
        bool written;
        bool serverMerged;
    };
    const std::vector<Case> cases{
        {"new record", entry(Field::name, "k", 10, "b"), std::nullopt, true, false},
        {"server older", entry(Field::name, "k", 10, "a"), entry(Field::name, "k", 9, "z"), true, false},
        {"equal date, greater revision", entry(Field::name, "k", 10, "b"), entry(Field::name, "k", 10, "a"), true, false},
        {"full tie, other payload", entry(Field::name, "k", 10, "a", "\"mine\""), entry(Field::name, "k", 10, "a", "\"theirs\""),
         true, false},
        {"equal date, smaller revision", entry(Field::name, "k", 10, "a"), entry(Field::name, "k", 10, "b"), false, true},
        {"server newer", entry(Field::name, "k", 10, "z"), entry(Field::name, "k", 11, "a"), false, true},
        {"cleared setting over a payload", entry(Field::name, "k", 10, "b", std::nullopt), entry(Field::name, "k", 9, "a"),
         true, false},
        {"battery written as built", entry(Field::macBattery, "k", 10, "b"), entry(Field::macBattery, "k", 9, "a"), true,
         false},
        {"newer battery copy left alone", entry(Field::macBattery, "k", 10, "b"), entry(Field::macBattery, "k", 11, "a"),
         false, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        store.reset();
        database = std::make_shared<testing::FakeCloudDatabase>();
        cloudHolds(test.server ? std::vector{*test.server} : std::vector<DeviceSyncEntry>{});
        // A journaled entry must be in the store, because the upload takes its value from there
        // and writes nothing if it is gone. A battery entry has no such source and is written as
        // it was passed in.
        if (DeviceSyncEntry::isJournaled(test.local.field)) store.pending.merge(test.local);
        enabled();
        ASSERT_TRUE(upload(test.local));
        EXPECT_EQ(database->saveRequests, test.written ? 1 : 0);
        EXPECT_EQ(cloudEntry(test.local), test.written ? test.local : test.server);
        if (test.written) {
            const auto* record = database->stored(CloudRecordSchema::recordName(test.local));
            // A cleared setting is stored as deleted = 1 with no payload field at all, so the old
            // payload does not stay behind in the record.
            EXPECT_EQ(*record->valueAs<std::int64_t>(CloudRecordSchema::Key::deleted), test.local.payload ? 0 : 1);
            EXPECT_EQ(record->value(CloudRecordSchema::Key::payload) != nullptr, test.local.payload.has_value());
        }
        const bool journaled = DeviceSyncEntry::isJournaled(test.local.field);
        // The store hears of the outcome either way: it merges the server's entry when that one
        // wins, and its own entry once it is written. For date 10, revision a against b, the
        // server's b is merged.
        std::vector<DeviceSyncEntry> expectedMerges;
        if (test.serverMerged) expectedMerges.push_back(*test.server);
        if (test.written && journaled) expectedMerges.push_back(test.local);
        EXPECT_EQ(store.merged, expectedMerges);
    }
}

// After a conflict the upload compares again with the record the server sent back, so it may write
// once more or give way. It stops after three saves.
TEST_F(CloudSyncUpload, ConflictsAreResolvedAgainstTheServersCurrentCopy) {
    const auto local = entry(Field::name, "k", 10, "m");
    struct Case {
        const char* name;
        int racingWrites;              // writes by another machine just before our saves
        double racingDate;             // the date those writes carry
        std::optional<SyncFailure> expected;
        int saves;
        std::optional<DeviceSyncEntry> finalCloud;
    };
    // With a racing date of 9 the local 10 is still newer, so each conflict costs one more save:
    // one race makes 2, two make 3. With 11 the server wins after the first save. Three races use
    // up all three attempts and end in the conflict error.
    const std::vector<Case> cases{
        {"one conflict, still newer", 1, 9, std::nullopt, 2, local},
        {"one conflict, server now newer", 1, 11, std::nullopt, 1, entry(Field::name, "k", 11, "race1")},
        {"two conflicts", 2, 9, std::nullopt, 3, local},
        {"three conflicts", 3, 9, SyncFailure{SyncError::conflict}, 3, entry(Field::name, "k", 9, "race3")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        store.reset();
        database = std::make_shared<testing::FakeCloudDatabase>();
        cloudHolds({});
        store.pending.merge(local);
        int racing = 0;
        // Called before the fake handles a save. Putting a record there changes the stored version
        // after the upload has read it, so that save has to conflict.
        database->beforeSave = [&] {
            if (racing == test.racingWrites) return;
            ++racing;
            // The number in the revision shows which racing write survived: race3 in the last case
            // means that the third save did not get through either.
            database->put(CloudRecordSchema::newRecord(entry(Field::name, "k", test.racingDate, "race" + std::to_string(racing))));
        };
        enabled();
        const auto result = upload(local);
        EXPECT_EQ(result.has_value(), !test.expected);
        if (test.expected && !result) {
            EXPECT_EQ(failureText(result.error()), failureText(*test.expected));
        }
        EXPECT_EQ(database->saveRequests, test.saves);
        EXPECT_EQ(cloudEntry(local), test.finalCloud);
    }
}

// The steps share one service, store and database, so their order matters: each later step
// journals a later date, 12, 13, then 14, to have something newer than the cloud's copy to write.
TEST_F(CloudSyncUpload, EdgesOfTheAttempt) {
    const auto local = entry(Field::name, "k", 10, "m");
    enabled();
    cloudHolds({});

    // The entry left the store meanwhile: nothing written.
    EXPECT_TRUE(upload(local));
    EXPECT_EQ(database->saveRequests, 0);

    // The store's latest value is written, not the one the pass held.
    const auto newer = entry(Field::name, "k", 12, "n");
    store.pending.merge(newer);
    EXPECT_TRUE(upload(local));
    // local and newer have the same field and key and so the same record name, which is why
    // looking up local finds the value dated 12.
    EXPECT_EQ(cloudEntry(local), newer);

    // A 14 without the server's record is that error.
    store.pending.merge(entry(Field::name, "k", 13, "o"));
    // Without the server's record there is nothing to compare the local entry with, so the upload
    // cannot settle the conflict and hands the error back.
    database->saveFailures.push_back(CloudErrors::serverRecordChanged(std::nullopt));
    const auto bare = upload(local);
    ASSERT_FALSE(bare);
    EXPECT_EQ(cloudKitMessage(bare.error(), QStringLiteral("X")),
              cloudKitMessage(SyncFailure{CloudErrors::serverRecordChanged(std::nullopt)}, QStringLiteral("X")));

    // A save whose answer does not name the record.
    database->saveFailures.clear();
    // The save itself meets no error, but its answer leaves the record out. The upload must not
    // take that for success, since nothing confirms that the entry was stored.
    database->omitResults = true;
    store.pending.merge(entry(Field::name, "k", 14, "p"));
    const auto unnamed = upload(local);
    ASSERT_FALSE(unnamed);
    EXPECT_EQ(failureText(unnamed.error()), failureText(SyncError::invalidData));
}

// --- messages ------------------------------------------------------------------------------------------

}  // namespace
}  // namespace hushtally
