/*
 * Drives the recorder with hand-made samples and a settable clock, so hours of listening pass in
 * an instant, and checks its records, saved file, upload requests and status text. A
 * RecorderFixture supplies the services the recorder needs and builds it on first use. A test then
 * calls start, feeds samples through applySample together with the recorder's generation number,
 * and reads what came of them. The order matters: files, stored settings and an early read have to
 * be in place before the recorder starts. The last three tests let the recorder probe for itself,
 * against a slow prober, a throwing one and a real audio server.
 */
#include "monitoring/MacOutputRecorder.h"
#include "monitoring/PulseOutputFacts.h"
#include "monitoring/PulseTestDaemon.h"
#include "monitoring/support/MonitoringTestSupport.h"

#include "platform/L10n.h"
#include "platform/SleepNotifier.h"
#include "platform/defaults/UserDefaults.h"
#include "support/HeldDefaultsWrite.h"
#include "support/LoggedLines.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>

namespace hushtally {
namespace {

using testing::FileVersion;
using testing::NumberedUUIDs;

// 2026-03-10 12:00:00 UTC.
constexpr Date noon{794836800.0};

// Answers with no output and no sound, so that what a test feeds by hand is the sole source of
// playback.
class IdleProber final : public OutputProber {
public:
    OutputProbeResult probe(bool, const std::set<std::string>&) override { return {}; }
};

// Counts the requests instead of syncing. A test can flip "enabled" while the recorder runs, since
// the recorder asks for it again.
class CountingSync final : public OutputSyncRequests {
public:
    bool enabled = true;
    int requests = 0;
    bool isEnabled() const override { return enabled; }
    void scheduleSync() override { ++requests; }
};

// An output counts as removed if either its local id or its cloud key is in the set.
class FakeRemovals final : public RemovedOutputs {
public:
    // Holds both kinds of name: one test inserts a cloud key, another a local id.
    std::set<std::string> removed;
    bool isRemoved(const std::string& deviceID, const std::optional<std::string>& cloudKey) const override {
        return removed.contains(deviceID) || (cloudKey && removed.contains(*cloudKey));
    }
};

// The suffix alone makes the id, so two calls with the same suffix mean the same output, even
// under different names.
ProbedOutput phones(std::string suffix = "hp", std::string name = "Phones") {
    return ProbedOutput{"mac-output:" + suffix, std::move(name), std::nullopt};
}

// The second value tells whether sound is playing; a quiet output is still the current one.
OutputProbeResult playing(const ProbedOutput& device) { return {device, true}; }
OutputProbeResult quiet(const ProbedOutput& device) { return {device, false}; }

// A recorder over a temporary support folder and shared container, with a settable clock.
class RecorderFixture {
public:
    // Settings live in memory unless a test passes its own, as the one about failing writes does.
    explicit RecorderFixture(std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory())
        : defaults_(std::move(defaults)) {}

    // Built at the first call and not in the constructor, so a test can first place a history file
    // or set storedRead. The clock is read through a lambda holding this fixture's address, so
    // later changes of it reach the recorder and the fixture must stay where it is.
    MacOutputRecorder& recorder() {
        if (!recorder_) {
            recorder_ = std::make_unique<MacOutputRecorder>(MacOutputRecorder::Services{
                *defaults_, std::make_shared<IdleProber>(), MacOutputHistoryFile(historyPath()),
                MacOutputIdentities(folder_.filePath("group/mac-output-identities.json")), removals, sync, &sleep,
                [this] { return clock; }, [] { return Calendar::gregorianUTC(); }, uuids.source(), nullptr, storedRead});
        }
        return *recorder_;
    }

    // One sample at `at`, as if the probe answered `result`.
    void sampleAt(Date at, const OutputProbeResult& result) {
        // The clock moves first, because the sample itself carries no time. The current generation
        // makes the sample count as fresh; tests of late answers pass an older number to
        // applySample themselves. The clock then stays at this time.
        clock = at;
        recorder().applySample(result, recorder().generation());
    }

    // Samples every 2 s from `from` to `to` (both included), the output playing throughout.
    void play(const ProbedOutput& device, double from, double to) {
        // The end is included when it lies a whole number of steps from the start: 2 to 14 gives
        // seven samples, the last at 14.
        for (double at = from; at <= to; at += 2) sampleAt(noon.addingTimeInterval(at), playing(device));
    }

    // The "support" folder is not there at first; the first save or the test's own write creates
    // it.
    QString historyPath() const { return folder_.filePath("support/mac-output.json"); }
    QByteArray historyBytes() const { return testing::contents(historyPath()); }
    std::optional<FileVersion> historyVersion() const { return FileVersion::of(historyPath()); }
    UserDefaults& defaults() { return *defaults_; }

    Date clock = noon;
    // Handed over when the recorder is built, so it has to be set before the first call of
    // recorder().
    std::optional<QFuture<MacOutputHistoryFile::ReadResult>> storedRead;
    CountingSync sync;
    FakeRemovals removals;
    // A test emits this object's signals itself to put the recorder to sleep and wake it.
    SleepNotifier sleep;
    NumberedUUIDs uuids;

private:
    QTemporaryDir folder_;
    std::unique_ptr<UserDefaults> defaults_;
    // Declared last, so it is destroyed first, while the settings, the folder and the services
    // above that it uses still exist.
    std::unique_ptr<MacOutputRecorder> recorder_;
};

// Lengths in seconds, in the order of the records. Tests use whole seconds, so exact comparison of
// doubles holds.
std::vector<double> durations(const std::vector<ListeningRecord>& records) {
    std::vector<double> result;
    for (const auto& record : records) result.push_back(record.end.timeIntervalSince(record.start));
    return result;
}

TEST(MacOutputRecorder, FirstLaunchWritesNothingUntilSomethingChanges) {
    RecorderFixture fixture;
    fixture.recorder().start();
    EXPECT_FALSE(fixture.recorder().error());
    EXPECT_FALSE(fixture.historyVersion());
    // Two empty samples 18 s apart, longer than the ten seconds between saves: with nothing
    // changed, time alone does not cause a write.
    fixture.sampleAt(noon.addingTimeInterval(2), {});
    fixture.sampleAt(noon.addingTimeInterval(20), {});
    EXPECT_FALSE(fixture.historyVersion());
    // At 22 s the output is known in memory and already has an identity, but there is no file yet;
    // the sample at 30 s writes it.
    fixture.sampleAt(noon.addingTimeInterval(22), quiet(phones()));
    // A headphone output enters the device list as soon as it is the default output, and the file
    // with the next save.
    ASSERT_EQ(fixture.recorder().history().devices.size(), 1u);
    EXPECT_TRUE(fixture.recorder().history().devices[0].syncID);
    EXPECT_FALSE(fixture.historyVersion());
    fixture.sampleAt(noon.addingTimeInterval(30), quiet(phones()));
    EXPECT_TRUE(fixture.historyVersion());
    EXPECT_EQ(fixture.recorder().devices().size(), 1u);
    EXPECT_EQ(fixture.recorder().revision(), 1);
}

TEST(MacOutputRecorder, AnOpenRecordInTheFileIsClosedAtItsStoredEnd) {
    RecorderFixture fixture;
    {
        // A separate recorder makes the file, so its form is the real one. Its bytes are copied
        // while the record is still open.
        RecorderFixture writer;
        writer.recorder().start();
        writer.sampleAt(noon, quiet(phones()));
        writer.play(phones(), 2, 14);  // saved with the open record at 2 and 12
        ASSERT_TRUE(writer.recorder().history().active);
        ASSERT_TRUE(Files::writeAtomically(fixture.historyPath(), writer.historyBytes()));
    }
    // An hour has passed, and the writer itself had reached 14 s. Neither counts: the file knows
    // the record from 2 to 12, so it closes with 10 s.
    fixture.clock = noon.addingTimeInterval(3600);
    fixture.recorder().start();
    EXPECT_FALSE(fixture.recorder().history().active);
    EXPECT_EQ(durations(fixture.recorder().records()), std::vector<double>{10});
    // Closing the record found in the file is a change like others and raises the revision.
    EXPECT_EQ(fixture.recorder().revision(), 1);
    // Saved at once: the file holds the closed record.
    RecorderFixture reader;
    ASSERT_TRUE(Files::writeAtomically(reader.historyPath(), fixture.historyBytes()));
    reader.recorder().start();
    EXPECT_EQ(durations(reader.recorder().records()), std::vector<double>{10});
}

// The read of the history file begun at the program's start, before the recorder existed, is the
// recorder's own read: its records, or its failure, which keeps the file from ever being written.
TEST(MacOutputRecorder, AnEarlyReadOfTheHistoryIsTheRecordersOwn) {
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable);
        RecorderFixture fixture;
        if (readable) {
            RecorderFixture writer;
            writer.recorder().start();
            writer.sampleAt(noon, quiet(phones()));
            writer.play(phones(), 2, 14);  // saved with the open record at 2 and 12
            ASSERT_TRUE(Files::writeAtomically(fixture.historyPath(), writer.historyBytes()));
        } else {
            // JSON cut off in the middle: the file exists but does not decode.
            ASSERT_TRUE(Files::writeAtomically(fixture.historyPath(), QByteArray("{\"devices\": [")));
        }
        // Started before the first call of recorder(), which then takes the future along as it is
        // built.
        fixture.storedRead = QtConcurrent::run(&MacOutputHistoryFile::readAt, fixture.historyPath(),
                                                 MacOutputHistoryFile::largestFile);
        // The read has to be over before the file is removed below, or it could find nothing.
        fixture.storedRead->waitForFinished();
        ASSERT_TRUE(QFile::remove(fixture.historyPath()));  // what the recorder shows came from the early read
        int loadedSignals = 0;
        // Connected before start, which is where the signal comes.
        QObject::connect(&fixture.recorder(), &MacOutputRecorder::historyLoaded, [&] { ++loadedSignals; });
        EXPECT_FALSE(fixture.recorder().hasLoadedHistory());
        fixture.recorder().start();
        EXPECT_TRUE(fixture.recorder().hasLoadedHistory());
        // Once in both cases: a failed read ends the loading too.
        EXPECT_EQ(loadedSignals, 1);
        if (readable) {
            EXPECT_EQ(durations(fixture.recorder().records()), std::vector<double>{10});
        } else {
            EXPECT_EQ(fixture.recorder().statusText(), L10n::string("无法读取本机记录"));
            // Playing for 20 s would normally save when the record opens and again after ten
            // seconds. After a failed read neither happens, even though the broken file is no
            // longer there.
            fixture.sampleAt(noon, playing(phones()));
            fixture.sampleAt(noon.addingTimeInterval(20), playing(phones()));
            EXPECT_FALSE(fixture.historyVersion());
        }
    }
}

TEST(MacOutputRecorder, PlayingFor25SecondsSavesEveryTenSecondsAndUploadsSparingly) {
    RecorderFixture fixture;
    fixture.recorder().start();
    // Well before the steps, so the upload request for the new device falls outside the count
    // taken below.
    fixture.sampleAt(noon.addingTimeInterval(-100), quiet(phones()));  // the device is known
    fixture.clock = noon;
    const int requestsBefore = fixture.sync.requests;
    struct Step {
        double at;
        bool playing;
        std::int64_t revision;
        int requests;  // since the device became known
        bool written;
    };
    // Saves fall at 0, 10 and 20 s, each ten seconds after the one before. The request at 10 s
    // holds back the one at 20 s, but not the one at 26 s: a closed record goes out without
    // waiting for the 60 s to pass.
    const std::vector<Step> steps{
        {0, true, 1, 0, true},     // opens: no length yet, nothing closed: no upload
        {2, true, 1, 0, false},    {4, true, 1, 0, false}, {8, true, 1, 0, false},
        {10, true, 2, 1, true},    // ten seconds: saved, the first upload
        {12, true, 2, 1, false},   {20, true, 3, 1, true},  // within 60 s of the last request
        {24, true, 3, 1, false},   {26, false, 4, 2, true},  // closes: at once
    };
    for (const auto& step : steps) {
        // A save shows as changed bytes, since the open record's end has moved on since the save
        // before.
        const auto before = fixture.historyBytes();
        fixture.sampleAt(noon.addingTimeInterval(step.at), step.playing ? playing(phones()) : quiet(phones()));
        EXPECT_EQ(fixture.recorder().revision(), step.revision) << step.at;
        EXPECT_EQ(fixture.sync.requests - requestsBefore, step.requests) << step.at;
        EXPECT_EQ(fixture.historyBytes() != before, step.written) << step.at;
    }
    // Closed by the silent sample 2 s after its last extension, at that sample.
    EXPECT_EQ(durations(fixture.recorder().records()), std::vector<double>{26});
}

TEST(MacOutputRecorder, SyncOffLeavesTheRequestTimeAlone) {
    RecorderFixture fixture;
    fixture.sync.enabled = false;
    fixture.recorder().start();
    // Saved at 10 s with a length, which would have been a request with sync on. Had it been
    // counted as one, the save at 20 s would fall within its 60 s and the count below would be 0.
    fixture.play(phones(), 0, 10);
    fixture.sync.enabled = true;
    // The first request with sync on is not held back by the saves made while it was off.
    fixture.play(phones(), 12, 20);
    EXPECT_EQ(fixture.sync.requests, 1);
}

TEST(MacOutputRecorder, AClockSetBackSavesAtOnceAndHoldsUploadsToTheLaterTime) {
    RecorderFixture fixture;
    fixture.recorder().start();
    fixture.sampleAt(noon.addingTimeInterval(-100), quiet(phones()));
    fixture.play(phones(), 0, 10);
    ASSERT_EQ(fixture.sync.requests, 2);  // the device list, then the first length
    // One hour before the last sample, so 3590 s before noon.
    const Date back = noon.addingTimeInterval(10 - 3600);
    const auto before = fixture.historyBytes();
    // The closed record has 10 s and is asked for at once, which makes the third request, although
    // the clock shows an earlier time than for the second.
    fixture.sampleAt(back, playing(phones()));
    // The gap is negative: the record closed at its end and a new one opened, saved at once.
    EXPECT_NE(fixture.historyBytes(), before);
    EXPECT_EQ(fixture.sync.requests, 3);
    // By the end the clock is still almost an hour behind noon. The wait is measured from the
    // later time, so the save with a new length stays without request.
    for (double at = 2; at <= 12; at += 2) fixture.sampleAt(back.addingTimeInterval(at), playing(phones()));
    // Saved ten seconds later with a length, but within 60 s of the later request time.
    EXPECT_EQ(fixture.sync.requests, 3);
}

TEST(MacOutputRecorder, MidnightWithoutPlaybackMovesTheDayWithoutWriting) {
    RecorderFixture fixture;
    fixture.recorder().start();
    fixture.sampleAt(noon, quiet(phones()));
    const auto version = fixture.historyVersion();
    // Made after the first sample, so it counts just what the step over midnight causes.
    QSignalSpy revisions(&fixture.recorder(), &MacOutputRecorder::revisionChanged);
    // One second past midnight. The fixture's calendar is UTC, so the day changes here whatever
    // the machine's time zone.
    const Date nextDay = noon.addingTimeInterval(12 * 3600 + 1);
    fixture.sampleAt(nextDay, quiet(phones()));
    // now() has to follow the new day although nothing was recorded.
    EXPECT_EQ(fixture.recorder().now(), nextDay);
    EXPECT_EQ(fixture.historyVersion(), version);
    EXPECT_EQ(revisions.count(), 0);
}

TEST(MacOutputRecorder, PauseEndsTheRecordAndResumeOpensANewOne) {
    RecorderFixture fixture;
    fixture.recorder().start();
    fixture.sampleAt(noon, playing(phones()));
    fixture.sampleAt(noon.addingTimeInterval(6), playing(phones()));
    // 3 s after the last extension, which is near enough for the record to run on to the pause
    // itself: 9 s and not 6.
    fixture.clock = noon.addingTimeInterval(9);
    fixture.recorder().setPaused(true);
    EXPECT_EQ(durations(fixture.recorder().records()), std::vector<double>{9});
    EXPECT_EQ(fixture.recorder().statusText(), L10n::string("记录已暂停"));
    // A probe taken before the pause is dropped.
    fixture.recorder().applySample(playing(phones()), fixture.recorder().generation() - 1);
    EXPECT_FALSE(fixture.recorder().activeDeviceID());
    fixture.recorder().setPaused(false);
    fixture.play(phones(), 30, 32);

    // Long after the last extension the record ends at that extension.
    fixture.clock = noon.addingTimeInterval(60);
    fixture.recorder().setPaused(true);
    EXPECT_EQ(durations(fixture.recorder().records()), (std::vector<double>{9, 2}));
}

TEST(MacOutputRecorder, SleepEndsTheRecordAtItsLastExtensionAndDropsTheProbeInFlight) {
    RecorderFixture fixture;
    fixture.recorder().start();
    fixture.sampleAt(noon, playing(phones()));
    fixture.sampleAt(noon.addingTimeInterval(4), playing(phones()));
    // Kept from before the sleep, as a probe under way would keep it.
    const auto generation = fixture.recorder().generation();
    // Sleep comes ten minutes after the last sample, and the record still ends at 4 s.
    fixture.clock = noon.addingTimeInterval(600);
    emit fixture.sleep.willSleep();
    EXPECT_EQ(durations(fixture.recorder().records()), std::vector<double>{4});
    // Dropped for its old number. The next one has the current number and is dropped because the
    // recorder is asleep, so both guards are needed.
    fixture.recorder().applySample(playing(phones()), generation);
    fixture.recorder().applySample(playing(phones()), fixture.recorder().generation());  // still asleep
    EXPECT_FALSE(fixture.recorder().history().active);
    emit fixture.sleep.didWake();
    fixture.sampleAt(noon.addingTimeInterval(700), playing(phones()));
    EXPECT_TRUE(fixture.recorder().history().active);
}

TEST(MacOutputRecorder, ExcludingAndIncludingOutputs) {
    RecorderFixture fixture;
    fixture.recorder().start();
    const auto a = phones("a", "A");
    const auto b = phones("b", "B");
    // "b" is seen first, which is why it stands at index 0 below and "a" at index 1.
    fixture.sampleAt(noon, quiet(b));
    fixture.sampleAt(noon.addingTimeInterval(2), playing(a));
    fixture.sampleAt(noon.addingTimeInterval(4), playing(a));
    // Copies, so they stay the same whatever the calls below do to the recorder's list.
    const MacOutputDevice deviceB = fixture.recorder().devices().at(0);
    const MacOutputDevice deviceA = fixture.recorder().devices().at(1);

    // The open record belongs to "a" and goes on; excluding touches a record just when it is the
    // excluded output's own.
    ASSERT_TRUE(fixture.recorder().setRecordsDevice(false, deviceB));  // not the open record's device
    EXPECT_EQ(fixture.recorder().activeDeviceID(), a.id);
    EXPECT_EQ(fixture.defaults().arrayValue("mac.excludedRecordingDeviceIDs"), DefaultsArray{DefaultsValue("mac-output:b")});

    // The record opened at 2 s and is closed at the moment of the switch, 6 s: 4 s in all, though
    // its last sample was at 4 s.
    fixture.clock = noon.addingTimeInterval(6);
    ASSERT_TRUE(fixture.recorder().setRecordsDevice(false, deviceA));
    EXPECT_FALSE(fixture.recorder().activeDeviceID());
    EXPECT_EQ(durations(fixture.recorder().records()), std::vector<double>{4});
    // Stored sorted by id and not in the order of excluding, which was "b" before "a".
    EXPECT_EQ(fixture.defaults().arrayValue("mac.excludedRecordingDeviceIDs"),
              (DefaultsArray{DefaultsValue("mac-output:a"), DefaultsValue("mac-output:b")}));
    fixture.sampleAt(noon.addingTimeInterval(8), playing(a));
    EXPECT_FALSE(fixture.recorder().activeDeviceID());
    // The output is still shown while it is excluded, here without an identity.
    EXPECT_EQ(fixture.recorder().output(), (MacOutputDevice{a.id, a.name, std::nullopt, std::nullopt}));
    EXPECT_EQ(fixture.recorder().statusText(), L10n::string("当前耳机记录已关闭"));

    ASSERT_TRUE(fixture.recorder().setRecordsDevice(true, deviceA));
    // "b" is still excluded, so including "a" brings back "a" alone.
    EXPECT_EQ(fixture.recorder().recordedDeviceIDs(), std::set<std::string>{a.id});
}

TEST(MacOutputRecorder, MigratesTheOlderListOfRecordedOutputsOnlyWhenTheNewKeyIsAbsent) {
    // "excluded" is what stands under the new key before the start, and "expected" the array read
    // from it afterwards.
    struct Case {
        const char* name;
        std::optional<DefaultsValue> excluded;
        std::optional<DefaultsArray> expected;
    };
    // The older list names what to record and the new one what to leave out, so the new one is the
    // rest: of the known "a" and "b", with "a" recorded, it is "b". An empty array counts as
    // present and stops the migration. So does a text, which stays and therefore reads as no
    // array.
    const std::vector<Case> cases{
        {"absent", std::nullopt, DefaultsArray{DefaultsValue("mac-output:b")}},
        {"an empty array", DefaultsValue(DefaultsArray{}), DefaultsArray{}},
        {"another kind", DefaultsValue("text"), std::nullopt},
    };
    for (const auto& testCase : cases) {
        RecorderFixture writer;
        writer.recorder().start();
        writer.sampleAt(noon, quiet(phones("a", "A")));
        // 12 s later, so that the second output reaches the file too; the migration needs both
        // outputs to work out the rest.
        writer.sampleAt(noon.addingTimeInterval(12), quiet(phones("b", "B")));

        RecorderFixture fixture;
        ASSERT_TRUE(Files::writeAtomically(fixture.historyPath(), writer.historyBytes()));
        // The older key has to be set before start, which is when the lists are compared.
        ASSERT_TRUE(fixture.defaults().set("mac.recordedDeviceIDs", DefaultsArray{DefaultsValue("mac-output:a")}));
        if (testCase.excluded) {
            ASSERT_TRUE(fixture.defaults().set("mac.excludedRecordingDeviceIDs", *testCase.excluded));
        }
        fixture.recorder().start();
        EXPECT_EQ(fixture.defaults().arrayValue("mac.excludedRecordingDeviceIDs"), testCase.expected) << testCase.name;
        // The older list stays in the settings, whether it was used or not.
        EXPECT_TRUE(fixture.defaults().value("mac.recordedDeviceIDs")) << testCase.name;
    }
}

// A switch's change the settings refuse at once changes nothing. One they take and then fail to store
// (the disk full by its turn) is undone as soon as they say so: the record it let open is closed
// there, the recorder goes on as the next start would, and it says so.
TEST(MacOutputRecorder, FollowsTheStoredSwitchesWhenAChangeIsNotStored) {
    // "later" tells when the failure comes: false for a change refused in the call itself, true
    // for one accepted first and lost when it is its turn to be written.
    struct Case {
        const char* name;
        bool later;
        bool outputSwitch;  // the output's own switch, else the main one
        const char* status;
    };
    for (const Case& c : {Case{"main switch, refused at once", false, false, "记录已关闭"},
                          Case{"main switch, not stored at its turn", true, false, "记录已关闭"},
                          Case{"output's switch, refused at once", false, true, "当前耳机记录已关闭"},
                          Case{"output's switch, not stored at its turn", true, true, "当前耳机记录已关闭"}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        // Settings in a real file, since the test needs writes that wait their turn and can fail.
        RecorderFixture f(UserDefaults::open(folder.filePath("defaults.sqlite")).value());
        if (c.outputSwitch) {
            // Both switches start off, so switching on is the change that will not be stored.
            ASSERT_TRUE(f.defaults().set("mac.excludedRecordingDeviceIDs", DefaultsArray{DefaultsValue(phones().id)}));
        } else {
            ASSERT_TRUE(f.defaults().set("mac.recordOutput", false));
        }
        f.recorder().start();
        f.sampleAt(noon, quiet(phones()));
        // What was set above has to be stored before writes begin to fail, since it is the state
        // the recorder must return to.
        f.defaults().waitUntilWritten();
        // Each switch has its own signal; the spy listens to the one this case should bring.
        QSignalSpy told(&f.recorder(), c.outputSwitch ? &MacOutputRecorder::excludedIDsNotStored : &MacOutputRecorder::enabledNotStored);
        // Returns whether the settings accepted the change, which is not yet a promise that it was
        // stored.
        const auto switchOn = [&] {
            return c.outputSwitch ? f.recorder().setRecordsDevice(true, *f.recorder().output()) : f.recorder().setEnabled(true);
        };
        if (c.later) {
            // Occupies the writing, so the switch's change has to queue behind it and stays
            // accepted but not stored.
            testing::HeldWrite held(f.defaults(), "held", "held");
            ASSERT_TRUE(held.waitUntilHeld());
            ASSERT_TRUE(switchOn());
            // The record opens at 2 s, on the strength of a change that is still waiting.
            f.play(phones(), 2, 12);
            EXPECT_EQ(f.recorder().activeDeviceID(), phones().id) << "recording while the change is taken";
            // Set while the change waits and before the held write is let go; the other way round,
            // the change could be stored first.
            f.defaults().setFailsWrites(true);
            ASSERT_TRUE(held.finish());
            // The clock is moved before the failure is waited for. The record closes at that
            // moment: 13 − 2 = 11 s.
            f.clock = noon.addingTimeInterval(13);
            f.defaults().waitUntilWritten();
        } else {
            f.defaults().setFailsWrites(true);
            // Refused in the call itself: it returns false, the switch stays off, and the playback
            // after it opens no record.
            EXPECT_FALSE(switchOn());
            f.play(phones(), 2, 12);
        }
        EXPECT_FALSE(f.recorder().activeDeviceID());
        EXPECT_EQ(f.recorder().statusText(), L10n::string(c.status));
        EXPECT_EQ(durations(f.recorder().records()), c.later ? std::vector<double>{11} : std::vector<double>{});
        // A refusal at once is told by the return value, so the signal comes just for the failure
        // that follows later.
        EXPECT_EQ(told.count(), c.later ? 1 : 0);
        f.play(phones(), 14, 20);
        EXPECT_FALSE(f.recorder().activeDeviceID()) << "nothing recorded after";
    }
}

TEST(MacOutputRecorder, AnUnreadableHistoryIsNeverWritten) {
    RecorderFixture fixture;
    // Cut-off JSON. A later save over it would destroy what could perhaps still be recovered by
    // hand.
    ASSERT_TRUE(Files::writeAtomically(fixture.historyPath(), QByteArray("{\"devices\": [")));
    const auto bytes = fixture.historyBytes();
    const auto version = fixture.historyVersion();
    fixture.recorder().start();
    EXPECT_EQ(fixture.recorder().statusText(), L10n::string("无法读取本机记录"));
    // From here to stop, each step would save with a readable history: a record opening and
    // growing, the switch going off and on, and the end.
    fixture.sampleAt(noon, playing(phones()));
    fixture.sampleAt(noon.addingTimeInterval(20), playing(phones()));
    ASSERT_TRUE(fixture.recorder().setEnabled(false));
    ASSERT_TRUE(fixture.recorder().setEnabled(true));
    fixture.recorder().stop();
    // The failed read still decides the text after stop, ahead of what the switches would say.
    EXPECT_EQ(fixture.recorder().statusText(), L10n::string("无法读取本机记录"));
    EXPECT_TRUE(fixture.recorder().records().empty());
    EXPECT_TRUE(fixture.recorder().devices().empty());
    EXPECT_EQ(fixture.sync.requests, 0);
    // The bytes and the version both have to match, so the file has not been written again with
    // the same text either.
    EXPECT_EQ(fixture.historyBytes(), bytes);
    EXPECT_EQ(fixture.historyVersion(), version);
}

// At an end whose window thread does not answer, another thread keeps what stop keeps: the open
// record, grown since the last save, closed at the moment of the end in the history as last saved;
// before the history was read, or when it cannot be, nothing is written.
TEST(MacOutputRecorder, AtAnEndAnotherThreadClosesTheOpenRecordAsStopDoes) {
    enum class History { read, notReadYet, unreadable };
    struct Case {
        const char* name;
        History history;
    };
    for (const Case& testCase :
         {Case{"read", History::read}, Case{"not read yet", History::notReadYet}, Case{"unreadable", History::unreadable}}) {
        SCOPED_TRACE(testCase.name);
        RecorderFixture fixture;
        if (testCase.history == History::unreadable) {
            ASSERT_TRUE(Files::writeAtomically(fixture.historyPath(), QByteArray("{\"devices\": [")));
        }
        // Taken before anything runs. With no file it holds the text for an unreadable one, and
        // the comparison below then shows that none was created.
        const auto bytes = fixture.historyBytes();
        if (testCase.history != History::notReadYet) {
            fixture.recorder().start();
            // Saved as it opens at 0 and at 10 s; grown to 16 s since.
            fixture.play(phones(), 0, 16);
        }
        // This thread waits in join and runs no events, so the save has to finish without its
        // help. The time is passed in and not read from the clock, which still stands at the last
        // sample.
        std::thread([&] { fixture.recorder().saveAtTheEnd(noon.addingTimeInterval(17)); }).join();
        if (testCase.history != History::read) {
            EXPECT_EQ(fixture.historyBytes(), bytes);
            continue;
        }
        // Read directly and not through a second recorder, which would close an open record on its
        // own start and hide that the file still had one.
        MacOutputHistoryFile file(fixture.historyPath());
        const auto stored = file.read();
        // Two layers: the read succeeded, and there was a history to read.
        ASSERT_TRUE(stored && *stored);
        EXPECT_FALSE((*stored)->active);
        // From 0 to the moment of the end at 17 s, past the last sample at 16 s and the last save
        // at 10 s.
        EXPECT_EQ(durations((*stored)->records), std::vector<double>{17});
    }
}

// The save of an end that fails (no room, a folder in the file's place): the window that would show it
// is going, so the program's log says it, once, without the file's path.
TEST(MacOutputRecorder, ASaveThatFailsAtAnEndIsALineInTheLog) {
    for (const bool windowAnswers : {true, false}) {
        SCOPED_TRACE(windowAnswers ? "the quit's save" : "the save of an end the window's thread does not answer");
        RecorderFixture fixture;
        fixture.recorder().start();
        // Leaves an open record that has grown since its last save, so both ways of ending have
        // something to write.
        fixture.play(phones(), 0, 16);
        // The file was saved during playback; a folder now takes its place, and the file cannot be
        // written over it.
        ASSERT_TRUE(QFile::remove(fixture.historyPath()));
        ASSERT_TRUE(QDir().mkpath(fixture.historyPath()));
        // Listens from here on, so just what the end itself logs is counted.
        const testing::LoggedLines log;
        if (windowAnswers) {
            fixture.clock = noon.addingTimeInterval(17);
            fixture.recorder().stop();
        } else {
            // The clock is not moved here, because saveAtTheEnd takes its time as an argument
            // while stop reads the clock.
            std::thread([&] { fixture.recorder().saveAtTheEnd(noon.addingTimeInterval(17)); }).join();
        }
        const QStringList lines = log.containing(QStringLiteral("The listening history was not saved as the program ended: "));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_FALSE(lines.front().contains(fixture.historyPath())) << lines.front().toStdString();
        // The path is replaced by a marker and not just left out.
        EXPECT_TRUE(lines.front().contains(QStringLiteral("<private>"))) << lines.front().toStdString();
    }
}

TEST(MacOutputRecorder, AFailedWriteKeepsEverythingAndTheNextSaveRecovers) {
    RecorderFixture fixture;
    fixture.recorder().start();
    // A folder where the file should be: the atomic replacement fails.
    ASSERT_TRUE(QDir().mkpath(fixture.historyPath()));
    // Opening a record saves at once, so the failure shows with the first playing sample.
    fixture.sampleAt(noon, playing(phones()));
    EXPECT_EQ(fixture.recorder().statusText(), L10n::string("暂时无法保存本机记录"));
    fixture.sampleAt(noon.addingTimeInterval(2), playing(phones()));
    // With the folder gone the next save can succeed. It comes with the sample at 10 s and needs
    // no restart.
    ASSERT_TRUE(QDir(fixture.historyPath()).removeRecursively());
    fixture.sampleAt(noon.addingTimeInterval(10), playing(phones()));
    EXPECT_FALSE(fixture.recorder().error());
    // The record stayed open through the failure, so the text goes straight back to recording.
    EXPECT_EQ(fixture.recorder().statusText(), L10n::format("正在记录 · %@", std::string("Phones")));
    // A file that can be read is there again.
    EXPECT_NE(fixture.historyBytes(), QByteArray("<unreadable>"));
}

// From here on each change adds a stronger rule while the weaker ones still hold: removed beats
// excluded, paused beats removed, and switched off beats paused.
TEST(MacOutputRecorder, StatusTakesTheFirstRuleThatApplies) {
    RecorderFixture fixture;
    fixture.recorder().start();
    auto& recorder = fixture.recorder();
    EXPECT_EQ(recorder.statusText(), L10n::string("等待耳机输出"));
    fixture.sampleAt(noon, quiet(phones()));
    EXPECT_EQ(recorder.statusText(), L10n::format("等待播放 · %@", std::string("Phones")));
    fixture.sampleAt(noon.addingTimeInterval(2), playing(phones()));
    EXPECT_EQ(recorder.statusText(), L10n::format("正在记录 · %@", std::string("Phones")));

    // Removed and excluded: the removal is named.
    QSignalSpy status(&recorder, &MacOutputRecorder::statusTextChanged);
    // Changing the set tells the recorder nothing, so refreshStatus has to be called for the text
    // to follow. The cloud key is used here, not the local id.
    fixture.removals.removed.insert(*recorder.devices().at(0).cloudKey());
    recorder.refreshStatus();
    EXPECT_EQ(status.count(), 1);
    ASSERT_TRUE(recorder.setRecordsDevice(false, recorder.devices().at(0)));
    EXPECT_EQ(recorder.statusText(), L10n::string("当前耳机已删除"));
    // The output is still removed and excluded, so the text shows that the pause comes first.
    recorder.setPaused(true);
    EXPECT_EQ(recorder.statusText(), L10n::string("记录已暂停"));
    ASSERT_TRUE(recorder.setEnabled(false));
    EXPECT_EQ(recorder.statusText(), L10n::string("记录已关闭"));
    // Switching off also ends the pause, so switching on later does not come back paused.
    EXPECT_FALSE(recorder.isPaused());
    EXPECT_EQ(fixture.defaults().boolValue("mac.recordOutput"), false);
}

TEST(MacOutputRecorder, ARemovedOutputIsShownButNotRecorded) {
    RecorderFixture fixture;
    fixture.recorder().start();
    // By local id, and before the first sample, so the recorder never sees the output as one it
    // may record.
    fixture.removals.removed.insert("mac-output:hp");
    fixture.sampleAt(noon, playing(phones()));
    fixture.sampleAt(noon.addingTimeInterval(4), playing(phones()));
    // Still the current output, but it enters neither the records nor the list of devices.
    EXPECT_TRUE(fixture.recorder().output());
    EXPECT_FALSE(fixture.recorder().activeDeviceID());
    EXPECT_TRUE(fixture.recorder().devices().empty());
}

TEST(MacOutputRecorder, StopClosesAndAStartAfterItDoesNothing) {
    RecorderFixture fixture;
    fixture.recorder().start();
    fixture.sampleAt(noon, playing(phones()));
    // 5 s after the only sample: the record runs to the moment of the stop.
    fixture.clock = noon.addingTimeInterval(5);
    fixture.recorder().stop();
    EXPECT_EQ(durations(fixture.recorder().records()), std::vector<double>{5});
    EXPECT_FALSE(fixture.recorder().isSampling());
    // Stop is final: start does not begin sampling again, and a sample given by hand opens
    // nothing.
    fixture.recorder().start();
    EXPECT_FALSE(fixture.recorder().isSampling());
    fixture.sampleAt(noon.addingTimeInterval(6), playing(phones()));
    EXPECT_FALSE(fixture.recorder().activeDeviceID());
}

TEST(MacOutputRecorder, AQuietMinuteNotifiesNobodyAndWritesNothing) {
    RecorderFixture fixture;
    fixture.recorder().start();
    // The output becomes known before the spies are made, so its own signals are not counted.
    fixture.sampleAt(noon, quiet(phones()));
    const auto version = fixture.historyVersion();
    auto& recorder = fixture.recorder();
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // One list can hold these because the signals have the same type; one with a parameter would
    // have to be watched separately.
    for (auto signal : {&MacOutputRecorder::isEnabledChanged, &MacOutputRecorder::isPausedChanged,
                        &MacOutputRecorder::outputChanged, &MacOutputRecorder::activeDeviceIDChanged,
                        &MacOutputRecorder::recordsChanged, &MacOutputRecorder::devicesChanged,
                        &MacOutputRecorder::excludedIDsChanged, &MacOutputRecorder::revisionChanged,
                        &MacOutputRecorder::nowChanged, &MacOutputRecorder::errorChanged,
                        &MacOutputRecorder::statusTextChanged}) {
        // Held by pointer, since a QSignalSpy cannot be copied or moved into the vector.
        spies.push_back(std::make_unique<QSignalSpy>(&recorder, signal));
    }
    // Thirty quiet samples. Neither the passing time, the device list nor the status may give a
    // signal, or listeners would be woken every 2 s for nothing.
    for (int second = 2; second <= 60; second += 2) fixture.sampleAt(noon.addingTimeInterval(second), quiet(phones()));
    for (const auto& spy : spies) EXPECT_EQ(spy->count(), 0);
    EXPECT_EQ(fixture.historyVersion(), version);
}

TEST(MacOutputRecorder, ALateProbeAnswerNeverReachesADestroyedRecorder) {
    // Answers after 300 ms with a playing output, long after the recorder below has gone. An
    // answer that got through would open a record and save it.
    class SlowProber final : public OutputProber {
    public:
        OutputProbeResult probe(bool, const std::set<std::string>&) override {
            QThread::msleep(300);
            return {phones(), true};
        }
    };
    auto defaults = UserDefaults::inMemory();
    QTemporaryDir folder;
    CountingSync sync;
    FakeRemovals removals;
    NumberedUUIDs uuids;
    // A pool of its own, so the test can wait for exactly this probe.
    QThreadPool pool;
    {
        MacOutputRecorder recorder(MacOutputRecorder::Services{
            *defaults, std::make_shared<SlowProber>(), MacOutputHistoryFile(folder.filePath("h.json")),
            MacOutputIdentities(), removals, sync, nullptr, [] { return noon; }, [] { return Calendar::gregorianUTC(); },
            uuids.source(), &pool});
        // The recorder is destroyed right after its start, while the probe may still be sleeping.
        recorder.start();
    }
    // First the probe has to finish, then the events it may have posted are delivered; checking
    // earlier would prove nothing.
    pool.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(folder.filePath("h.json")));
}

TEST(MacOutputRecorder, AProbeThatThrowsIsASampleNotTakenAndSamplingGoesOn) {
    // Throws on its first call and answers normally from the second on.
    class FailingOnceProber final : public OutputProber {
    public:
        std::function<void()> failure;
        // Atomic, since the probe can run on another thread while the test reads the count.
        std::atomic<int> probes = 0;
        OutputProbeResult probe(bool, const std::set<std::string>&) override {
            // The count goes up before the failure is thrown, so the second call sees 1 and goes
            // on to the answer.
            if (probes++ == 0) failure();
            return {phones(), true};
        }
    };
    // One standard exception for lack of memory and one ordinary one, so catching just one kind
    // would not do.
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"out of memory", [] { throw std::bad_alloc(); }},
        {"any other", [] { throw std::runtime_error("broken"); }},
    };
    for (const auto& [name, failure] : failures) {
        SCOPED_TRACE(name);
        auto defaults = UserDefaults::inMemory();
        QTemporaryDir folder;
        CountingSync sync;
        FakeRemovals removals;
        NumberedUUIDs uuids;
        auto prober = std::make_shared<FailingOnceProber>();
        prober->failure = failure;
        MacOutputRecorder recorder(MacOutputRecorder::Services{
            *defaults, prober, MacOutputHistoryFile(folder.filePath("h.json")), MacOutputIdentities(), removals, sync,
            nullptr, [] { return noon; }, [] { return Calendar::gregorianUTC(); }, uuids.source()});
        recorder.start();
        // Time for three periods: one for the probe that fails, one for the next, and one to
        // spare.
        const auto deadline = std::chrono::steady_clock::now() + MacOutputRecorder::samplingPeriod * 3;
        while (!recorder.activeDeviceID() && std::chrono::steady_clock::now() < deadline) {
            // The timer and the probe's answer both come through the event loop, so it has to run
            // while the test waits.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        // At least two probes: the failed one did not stop the sampling.
        EXPECT_GE(prober->probes, 2);
        EXPECT_TRUE(recorder.activeDeviceID().has_value());
    }
}

// The whole road on a real audio server: a tone plays for 20 s into a USB headset.
TEST(MacOutputRecorder, RecordsATonePlayedIntoARealHeadset) {
    // The two cases differ in the form factor alone: both are USB outputs with the same name, but
    // just the headphone may be recorded.
    struct Case {
        const char* properties;
        bool recorded;
    };
    for (const Case& testCase : {Case{"device.description=TestPhones device.form_factor=headphone device.bus=usb", true},
                                 Case{"device.description=TestPhones device.form_factor=speaker device.bus=usb", false}}) {
        // A new server for each case, with its output described by these properties.
        testing::PulseTestDaemon daemon(testCase.properties);
        auto defaults = UserDefaults::inMemory();
        QTemporaryDir folder;
        CountingSync sync;
        FakeRemovals removals;
        const QString identitiesPath = folder.filePath("group/mac-output-identities.json");
        MacOutputRecorder recorder(MacOutputRecorder::Services{
            *defaults, std::make_shared<PulseOutputProber>(), MacOutputHistoryFile(folder.filePath("mac-output.json")),
            MacOutputIdentities(identitiesPath), removals, sync, nullptr,
            [] { return Date::fromUnixSeconds(QDateTime::currentMSecsSinceEpoch() / 1000.0); },
            [] { return Calendar::gregorianUTC(); }, [] { return UUID::random(); }});
        recorder.start();
        const pid_t player = daemon.play(20);
        // Twice the length of the tone, so a player that hangs fails the test and does not block
        // it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        bool played = false;
        while (std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
            int status = 0;
            // Asks without blocking, so the event loop keeps running and samples are taken while
            // the tone plays. It also collects the ended process.
            if (waitpid(player, &status, WNOHANG) == player) {
                played = true;
                break;
            }
        }
        ASSERT_TRUE(played);
        // Two more samples see the silence and close the record.
        const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < settle) QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        recorder.stop();
        if (!testCase.recorded) {
            // The speaker leaves no trace: no record, and no entry in the list of devices.
            EXPECT_TRUE(recorder.records().empty());
            EXPECT_TRUE(recorder.devices().empty());
            continue;
        }
        ASSERT_EQ(recorder.records().size(), 1u);
        const auto& record = recorder.records()[0];
        // The record begins and ends at samples and not at the tone's own edges, so 2 s either way
        // are allowed.
        EXPECT_NEAR(record.end.timeIntervalSince(record.start), 20, 2);
        // The id is the prefix plus the server's name for the output, while the shown name comes
        // from its description.
        EXPECT_EQ(*record.device, "mac-output:hp_test");
        ASSERT_EQ(recorder.devices().size(), 1u);
        EXPECT_EQ(recorder.devices()[0].name, "TestPhones");
        // Recording also offered the output to the shared identities file, which had not existed
        // before.
        EXPECT_TRUE(testing::contents(identitiesPath).contains("mac-output:hp_test"));
    }
}

}  // namespace
}  // namespace hushtally
