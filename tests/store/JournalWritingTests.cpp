// Storing the journal on the writer thread: the same stored bytes, journal and counters as storing it
// at once, the newest state stored last, quitting while a write runs leaves the newest state, and
// large journals (photos) are never encoded or written on the calling thread.
#include "support/HeldDefaultsWrite.h"
#include "support/StoreSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <ostream>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace hushtally {
namespace {

const PreviewHeadphone desk{.id = "hushtally-headphone:A", .modelName = "AirPods 4"};

// The store operations a user and a sync pass make, in order.
const std::vector<std::pair<const char*, std::function<std::expected<void, StoreError>(MacHeadphoneStore&)>>>& steps() {
    static const std::vector<std::pair<const char*, std::function<std::expected<void, StoreError>(MacHeadphoneStore&)>>>
        all{
            {"rename", [](MacHeadphoneStore& s) { return s.setPreferences({.displayName = "Desk"}, desk, std::nullopt); }},
            {"colour", [](MacHeadphoneStore& s) { return s.setPreferences({.displayName = "Desk", .cardColor = 255}, desk, std::nullopt); }},
            {"playback name", [](MacHeadphoneStore& s) { return s.setPlaybackDeviceName("Phone", "k"); }},
            {"local removal", [](MacHeadphoneStore& s) { return s.removeHeadphone("mac-output:x", "X", std::nullopt); }},
            {"synced removal", [](MacHeadphoneStore& s) { return s.removeHeadphone("hushtally-headphone:B", "B", std::nullopt); }},
            {"cloud entries",
             [](MacHeadphoneStore& s) {
                 return s.applyRemoteEntries({entry(Field::macOutput, "U", 1, "r", "{}"),
                                              entry(Field::name, "hushtally-headphone:C", 2, "r", "\"Cloud\"")},
                                             false);
             }},
            {"restore", [](MacHeadphoneStore& s) { return s.restoreHeadphone("hushtally-headphone:B"); }},
            {"same cloud entries again",
             [](MacHeadphoneStore& s) {
                 return s.applyRemoteEntries({entry(Field::macOutput, "U", 1, "r", "{}"),
                                              entry(Field::name, "hushtally-headphone:C", 2, "r", "\"Cloud\"")},
                                             true);
             }},
        };
    return all;
}

TEST(JournalWriting, InTheBackgroundStoresWhatStoringAtOnceStores) {
    StoreFixture atOnce;
    StoreFixture background;
    background.store().setBackgroundWriteBytes(0);
    QSignalSpy atOnceChanges(&atOnce.store(), &MacHeadphoneStore::journalChanged);
    QSignalSpy backgroundChanges(&background.store(), &MacHeadphoneStore::journalChanged);
    for (const auto& [name, step] : steps()) {
        ASSERT_TRUE(step(atOnce.store())) << name;
        ASSERT_TRUE(step(background.store())) << name;
        // Read at once, before the write ends: the change is in force.
        EXPECT_EQ(background.store().journal(), atOnce.store().journal()) << name;
        EXPECT_EQ(background.store().preferences(desk, std::nullopt), atOnce.store().preferences(desk, std::nullopt)) << name;
        EXPECT_EQ(background.store().outgoingEntries(), atOnce.store().outgoingEntries()) << name;
        EXPECT_EQ(background.store().durationRevision(), atOnce.store().durationRevision()) << name;
        EXPECT_EQ(background.store().presentationRevision(), atOnce.store().presentationRevision()) << name;
        EXPECT_EQ(backgroundChanges.count(), atOnceChanges.count()) << name;
        EXPECT_EQ(background.posts(), atOnce.posts()) << name;
        background.store().waitUntilStored();
        EXPECT_FALSE(background.store().isStoring()) << name;
        EXPECT_EQ(background.storedJournal(), atOnce.storedJournal()) << name;
    }
}

// Holds every defaults write made off the test's thread before its commit until the test lets it go,
// and counts the writes and tells the threads they ran on. A write on the test's own thread goes
// through: held, it would hold the test for good.
class WriteGate {
public:
    explicit WriteGate(UserDefaults& defaults) {
        defaults.setBeforeCommitHook([this] {
            std::unique_lock lock(mutex_);
            ++writes_;
            threads_.push_back(std::this_thread::get_id());
            changed_.notify_all();
            if (std::this_thread::get_id() != test_) changed_.wait(lock, [this] { return open_; });
        });
    }
    // False when they have not come within ten seconds.
    bool waitForWrites(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return writes_ >= count; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int writes() {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    bool wroteOnTheTestsThread() {
        std::lock_guard lock(mutex_);
        return std::ranges::find(threads_, test_) != threads_.end();
    }

private:
    const std::thread::id test_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable changed_;
    int writes_ = 0;
    std::vector<std::thread::id> threads_;
    bool open_ = false;
};

TEST(JournalWriting, TheNewestStateIsStoredLastAndStatesInBetweenAreSkipped) {
    StoreFixture fixture;
    auto& store = fixture.store();
    store.setBackgroundWriteBytes(0);
    WriteGate gate(*fixture.defaults);
    ASSERT_TRUE(store.setPreferences({.displayName = "First"}, desk, std::nullopt));
    ASSERT_TRUE(gate.waitForWrites(1));
    // While the first write is held, three more states arrive; only the newest needs writing.
    for (const char* name : {"Second", "Third", "Fourth"}) {
        ASSERT_TRUE(store.setPreferences({.displayName = name}, desk, std::nullopt)) << name;
    }
    EXPECT_TRUE(store.isStoring());
    gate.open();
    store.waitUntilStored();
    EXPECT_EQ(gate.writes(), 2);
    EXPECT_EQ(fixture.storedJournal(), Json::encode(store.journal()).value());
    fixture.defaults->setBeforeCommitHook({});
}

// A headphone's own photo, cut-out and original, as the editor stores it: a few of them make a
// journal of megabytes and a handful of entries.
DeviceArtwork photo(int seed) {
    constexpr std::size_t bytes = 160 * 1024;
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    Bytes cutOut(bytes);
    for (auto& byte : cutOut) byte = static_cast<std::uint8_t>(random());
    Bytes original(cutOut.rbegin(), cutOut.rend());
    return DeviceArtwork{std::move(cutOut), std::move(original), true, 1};
}

TEST(JournalWriting, QuittingWhileWritingLeavesTheNewestStateWhole) {
    struct Case {
        const char* name;
        int changes;
        bool quitWhileHeld;  // the store goes away while its first write runs and newer states wait
        bool photos;  // each change saves a photo too, with the store's own choice of where to write
    };
    for (const Case& testCase : {Case{"one change", 1, false, false}, Case{"many changes", 40, false, false},
                                 Case{"quit while the first write still runs", 5, true, false},
                                 Case{"quit while a photo save runs", 3, true, true}}) {
        auto defaults = UserDefaults::inMemory();
        EventHub events;
        std::string newest;
        // Outlives the store, whose writer passes through it on quitting.
        std::optional<WriteGate> gate;
        {
            MacHeadphoneStore store(*defaults, events, fixedClock(), "UTC");
            if (!testCase.photos) store.setBackgroundWriteBytes(0);
            if (testCase.quitWhileHeld) gate.emplace(*defaults);
            for (int i = 0; i < testCase.changes; ++i) {
                HeadphonePreferences change{.displayName = "Name " + std::to_string(i)};
                if (testCase.photos) change.customArtwork = photo(i);
                ASSERT_TRUE(store.setPreferences(change, desk, std::nullopt));
                if (gate && i == 0) {
                    ASSERT_TRUE(gate->waitForWrites(1));
                }
            }
            newest = Json::encode(store.journal()).value();
            if (gate) gate->open();
        }
        defaults->setBeforeCommitHook({});
        const auto stored = defaults->dataValue(MacHeadphoneStore::journalKey);
        ASSERT_TRUE(stored) << testCase.name;
        EXPECT_EQ(text(*stored), newest) << testCase.name;
        MacHeadphoneStore reopened(*defaults, events, fixedClock(), "UTC");
        EXPECT_FALSE(reopened.loadError()) << testCase.name;
        EXPECT_EQ(reopened.preferences(desk, std::nullopt).displayName, "Name " + std::to_string(testCase.changes - 1))
            << testCase.name;
        if (testCase.photos) {
            EXPECT_EQ(reopened.preferences(desk, std::nullopt).customArtwork, photo(testCase.changes - 1)) << testCase.name;
        }
    }
}

// Where a save is written is decided by the journal's size in bytes, not its number of entries: with
// photos stored, a photo save and a rename alike are encoded and written by the writer thread, and the
// caller goes on while that write is still held before its commit. Each change is in force at once.
TEST(JournalWriting, SavesOfAJournalWithPhotosAreWrittenOffTheCallingThread) {
    StoreFixture fixture;
    auto& store = fixture.store();
    WriteGate gate(*fixture.defaults);
    const PreviewHeadphone second{.id = "hushtally-headphone:B", .modelName = "AirPods Max"};
    const std::vector<std::pair<const char*, std::function<std::expected<void, StoreError>()>>> saves{
        {"first photo", [&] { return store.setPreferences({.customArtwork = photo(1)}, desk, std::nullopt); }},
        {"second photo", [&] { return store.setPreferences({.customArtwork = photo(2)}, second, std::nullopt); }},
        {"rename", [&] { return store.setPlaybackDeviceName("Phone", "k"); }},
    };
    for (const auto& [name, save] : saves) {
        ASSERT_TRUE(save()) << name;
        EXPECT_TRUE(store.isStoring()) << name;
        ASSERT_TRUE(gate.waitForWrites(1)) << name;
    }
    EXPECT_LT(store.journal().pending.entries.size(), 10u);
    EXPECT_EQ(store.preferences(second, std::nullopt).customArtwork, photo(2));
    EXPECT_EQ(store.playbackDeviceName("k"), "Phone");
    gate.open();
    ASSERT_TRUE(store.waitUntilStored());
    fixture.defaults->setBeforeCommitHook({});
    EXPECT_FALSE(gate.wroteOnTheTestsThread());
    EXPECT_EQ(gate.writes(), 2);
    EXPECT_EQ(fixture.storedJournal(), Json::encode(store.journal()).value());
}

// The size the choice is made by, told without encoding, against the encoded text.
TEST(JournalWriting, TellsAJournalsEncodedSizeWithoutEncodingIt) {
    const auto many = [] {
        HeadphoneJournal journal;
        for (int i = 0; i < 5000; ++i) {
            journal.remote.merge(entry(Field::macOutput, "output-" + std::to_string(i), 7e8 + i * 3600.5,
                                       "3F2504E0-4F89-11D3-9A0C-0305E82C" + std::to_string(1000 + i),
                                       R"({"start":700000000,"end":700001800})"));
        }
        journal.queuedOutputEnds.emplace();
        for (int i = 0; i < 2000; ++i) (*journal.queuedOutputEnds)["record-" + std::to_string(i)] = Date{7e8 + i};
        return journal;
    };
    const auto photos = [] {
        HeadphoneJournal journal;
        for (int i = 0; i < 3; ++i) {
            journal.pending.merge(DeviceSyncEntry{Field::artwork, "hushtally-headphone:" + std::to_string(i), Date{8e8},
                                                  "r", journal::encodePayload(photo(i))});
        }
        journal.links = {{"hkdevice:1", "hushtally-headphone:0"}};
        journal.artworkSelections = std::map<std::string, std::string>{{"hkdevice:1", "custom"}};
        return journal;
    };
    const std::vector<std::pair<const char*, HeadphoneJournal>> journals{
        {"empty", HeadphoneJournal{}}, {"many small entries", many()}, {"photos", photos()}};
    for (const auto& [name, journal] : journals) {
        const double encoded = static_cast<double>(Json::encode(journal).value().size());
        EXPECT_TRUE(journal::encodesToAtLeast(journal, static_cast<std::size_t>(encoded * 0.9))) << name;
        EXPECT_FALSE(journal::encodesToAtLeast(journal, static_cast<std::size_t>(encoded * 1.1) + 1)) << name;
    }
}

TEST(JournalWriting, AFailedBackgroundWriteKeepsTheChangeForTheNextWrite) {
    StoreFixture fixture;
    auto& store = fixture.store();
    store.setBackgroundWriteBytes(0);
    fixture.defaults->setFailsWrites(true);
    ASSERT_TRUE(store.setPreferences({.displayName = "Lost for now"}, desk, std::nullopt));
    store.waitUntilStored();
    EXPECT_FALSE(fixture.storedJournal());
    EXPECT_EQ(store.preferences(desk, std::nullopt).displayName, "Lost for now");
    fixture.defaults->setFailsWrites(false);
    ASSERT_TRUE(store.setPlaybackDeviceName("Phone", "k"));
    store.waitUntilStored();
    EXPECT_EQ(fixture.storedJournal(), Json::encode(store.journal()).value());
}

// A write on the writer thread that the defaults refuse reaches the window (on the store's thread) and
// a caller waiting for it, with the error a write made at once returns; the next write stored, in the
// background or at once, ends it.
TEST(JournalWriting, AFailedBackgroundWriteIsReportedUntilALaterWriteIsStored) {
    struct Case {
        const char* name;
        std::size_t backgroundWriteBytes;  // for the write after the failure
    };
    for (const Case& testCase : {Case{"next in the background", 0}, Case{"next at once", MacHeadphoneStore::backgroundWriteBytes}}) {
        StoreFixture fixture;
        auto& store = fixture.store();
        store.setBackgroundWriteBytes(0);
        std::vector<std::pair<QString, QThread*>> told;
        QObject::connect(&store, &MacHeadphoneStore::journalStoreFailed, &store,
                         [&](const QString& message) { told.emplace_back(message, QThread::currentThread()); });
        fixture.defaults->setFailsWrites(true);
        ASSERT_TRUE(store.setPreferences({.displayName = "Refused"}, desk, std::nullopt)) << testCase.name;
        const auto waited = store.waitUntilStored();
        ASSERT_FALSE(waited) << testCase.name;
        EXPECT_EQ(waited.error().kind, StoreError::Kind::defaultsWriteFailed) << testCase.name;
        EXPECT_EQ(store.storeError(), waited.error()) << testCase.name;
        QCoreApplication::processEvents();
        ASSERT_EQ(told.size(), 1u) << testCase.name;
        EXPECT_EQ(told[0].first.toStdString(), waited.error().message) << testCase.name;
        EXPECT_EQ(told[0].second, store.thread()) << testCase.name;

        fixture.defaults->setFailsWrites(false);
        store.setBackgroundWriteBytes(testCase.backgroundWriteBytes);
        ASSERT_TRUE(store.setPlaybackDeviceName("Phone", "k")) << testCase.name;
        EXPECT_TRUE(store.waitUntilStored()) << testCase.name;
        EXPECT_EQ(store.storeError(), std::nullopt) << testCase.name;
        EXPECT_EQ(fixture.storedJournal(), Json::encode(store.journal()).value()) << testCase.name;
        // Undone when the window was told: the later write stores what the user saw then.
        EXPECT_EQ(store.preferences(desk, std::nullopt).displayName, std::nullopt) << testCase.name;
        EXPECT_EQ(store.playbackDeviceName("k"), "Phone") << testCase.name;
    }
}

// The window is told whether what a refused write undid is names of playback devices and nothing
// else, which the rename sheet's alert says, or other settings too, which the headphones' alert says.
TEST(JournalWriting, ARefusedWriteTellsWhetherItUndidPlaybackDeviceNamesOnly) {
    using Change = std::function<bool(MacHeadphoneStore&)>;
    const Change rename = [](MacHeadphoneStore& store) { return bool(store.setPlaybackDeviceName("Kitchen iPad", "ipad")); };
    const Change renameAgain = [](MacHeadphoneStore& store) { return bool(store.setPlaybackDeviceName(std::nullopt, "phone")); };
    const Change headphoneName = [](MacHeadphoneStore& store) {
        return bool(store.setPreferences({.displayName = "Commute"}, desk, std::nullopt));
    };
    const Change removal = [](MacHeadphoneStore& store) { return bool(store.removeHeadphone("mac-output:old", "Old", std::nullopt)); };
    struct Case {
        const char* name;
        std::vector<Change> refused;
        bool playbackNamesOnly;
    };
    const std::vector<Case> cases{
        {"a rename", {rename}, true},
        {"two renames, one clearing a name", {rename, renameAgain}, true},
        {"a headphone's name", {headphoneName}, false},
        {"a rename and a headphone's name", {rename, headphoneName}, false},
        {"a rename and a removal", {rename, removal}, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        StoreFixture fixture;
        auto& store = fixture.store();
        store.setBackgroundWriteBytes(0);
        ASSERT_TRUE(store.setPlaybackDeviceName("Phone", "phone"));
        ASSERT_TRUE(store.waitUntilStored());
        std::vector<bool> told;
        QObject::connect(&store, &MacHeadphoneStore::journalStoreFailed, &store,
                         [&](const QString&, bool playbackNamesOnly) { told.push_back(playbackNamesOnly); });
        fixture.defaults->setFailsWrites(true);
        for (const Change& change : testCase.refused) ASSERT_TRUE(change(store));
        store.waitUntilStored();
        QCoreApplication::processEvents();
        EXPECT_EQ(told, std::vector<bool>{testCase.playbackNamesOnly});
        EXPECT_EQ(store.playbackDeviceName("phone"), "Phone") << "undone";
    }
}

// What the window and the pages read of a store: the journal in force, its counters, its signals and
// posts, and what it says failed.
struct Seen {
    std::optional<std::string> name;
    std::int64_t presentationRevision;
    int journalChanges;
    int posts;
    int failuresTold;

    friend bool operator==(const Seen&, const Seen&) = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << "{name " << seen.name.value_or("(none)") << ", presentation " << seen.presentationRevision
               << ", changes " << seen.journalChanges << ", posts " << seen.posts << ", told " << seen.failuresTold
               << "}";
}

// A change the writer thread could not store is undone wherever it shows once the store hears of it,
// so that nothing is shown that the next start would not show, and the window is told once; a change
// whose newer state was stored is not lost, and the user is not told of it.
TEST(JournalWriting, AChangeTheWriterCouldNotStoreIsUndoneAndTold) {
    struct Case {
        const char* name;
        std::vector<const char*> refused;  // names saved while writes fail
        const char* storedAfter;           // a name saved once writes work again, before the store hears
        Seen seen;                         // once the store's thread heard of every write
    };
    // The fixture stores "Desk" first: one journal change, one post, presentation revision 1.
    const std::vector<Case> cases{
        {"one change refused", {"Commute"}, nullptr, {"Desk", 3, 3, 3, 1}},
        {"two changes refused, the second while the first is written", {"Commute", "Office"}, nullptr, {"Desk", 4, 4, 4, 1}},
        {"a refused change whose newer state is stored", {"Commute"}, "Office", {"Office", 3, 3, 3, 0}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        StoreFixture fixture;
        auto& store = fixture.store();
        store.setBackgroundWriteBytes(0);
        int journalChanges = 0;
        int told = 0;
        QObject::connect(&store, &MacHeadphoneStore::journalChanged, &store, [&] { ++journalChanges; });
        QObject::connect(&store, &MacHeadphoneStore::journalStoreFailed, &store, [&] { ++told; });
        ASSERT_TRUE(store.setPreferences({.displayName = "Desk"}, desk, std::nullopt));
        ASSERT_TRUE(store.waitUntilStored());
        const auto storedBefore = fixture.storedJournal();

        fixture.defaults->setFailsWrites(true);
        PreviewHeadphone shown = desk;
        shown.preferences.displayName = "Desk";
        for (const char* name : testCase.refused) {
            ASSERT_TRUE(store.setPreferences({.displayName = name}, shown, std::nullopt));
            shown.preferences.displayName = name;
            // Answered as made: in force at once.
            EXPECT_EQ(store.preferences(desk, std::nullopt).displayName, name);
        }
        store.waitUntilStored();
        fixture.defaults->setFailsWrites(false);
        if (testCase.storedAfter) {
            ASSERT_TRUE(store.setPreferences({.displayName = testCase.storedAfter}, shown, std::nullopt));
            ASSERT_TRUE(store.waitUntilStored());
        }
        QCoreApplication::processEvents();

        const Seen seen{store.preferences(desk, std::nullopt).displayName, store.presentationRevision(), journalChanges,
                        fixture.posts(), told};
        EXPECT_EQ(seen, testCase.seen);
        EXPECT_EQ(fixture.storedJournal(), Json::encode(store.journal()).value()) << "shown as stored";
        if (!testCase.storedAfter) {
            EXPECT_EQ(fixture.storedJournal(), storedBefore);
        }

        // A later save stores everything then shown.
        ASSERT_TRUE(store.setPlaybackDeviceName("Phone", "k"));
        ASSERT_TRUE(store.waitUntilStored());
        QCoreApplication::processEvents();
        MacHeadphoneStore restarted(*fixture.defaults, fixture.events, fixedClock(), "Asia/Shanghai");
        EXPECT_EQ(restarted.journal(), store.journal());
    }
}

// The settings file replaced by rename under the running store (a restore from a backup): every write
// is refused from then on. A rename of a headphone with a photo, written by the writer thread, is
// undone and told; what the store then shows is what a start on the replaced file's predecessor read.
// The headphone store over a settings file, as the program has it, and what it told of failed saves.
struct FileStoreRun {
    FileStoreRun() {
        auto opened = UserDefaults::open(path());
        EXPECT_TRUE(opened) << opened.error().message;
        if (opened) defaults = std::move(*opened);
        store = std::make_unique<MacHeadphoneStore>(*defaults, events, fixedClock(), "UTC");
        QObject::connect(store.get(), &MacHeadphoneStore::journalStoreFailed, store.get(),
                         [this](const QString& message) { told << message; });
    }
    QString path() const { return folder.filePath(QStringLiteral("defaults.sqlite")); }

    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    EventHub events;
    std::unique_ptr<MacHeadphoneStore> store;
    QStringList told;
};

TEST(JournalWriting, ARenameOfAHeadphoneWithAPhotoAfterTheFileWasReplacedIsUndone) {
    FileStoreRun run;
    ASSERT_TRUE(run.defaults);
    MacHeadphoneStore& store = *run.store;
    const QStringList& told = run.told;
    const QString staged = run.folder.filePath(QStringLiteral("backup.sqlite"));
    ASSERT_TRUE(store.setPreferences({.displayName = "Desk", .customArtwork = photo(1)}, desk, std::nullopt));
    ASSERT_TRUE(store.waitUntilStored());
    QCoreApplication::processEvents();
    ASSERT_TRUE(told.isEmpty());
    const std::int64_t revision = store.presentationRevision();
    {
        auto backup = UserDefaults::open(staged);
        ASSERT_TRUE(backup) << backup.error().message;
        ASSERT_TRUE((*backup)->set("restored", true));
    }
    ASSERT_EQ(std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(run.path()).constData()), 0);

    PreviewHeadphone shown = desk;
    shown.preferences = {.displayName = "Desk", .customArtwork = photo(1)};
    // Answered as made, since the writer thread writes it; a write made at once would have failed here.
    ASSERT_TRUE(store.setPreferences({.displayName = "Commute", .customArtwork = photo(1)}, shown, std::nullopt));
    EXPECT_EQ(store.preferences(desk, std::nullopt).displayName, "Commute");
    const auto waited = store.waitUntilStored();
    ASSERT_FALSE(waited);
    EXPECT_EQ(waited.error().kind, StoreError::Kind::defaultsWriteFailed);
    QCoreApplication::processEvents();
    EXPECT_EQ(store.preferences(desk, std::nullopt).displayName, "Desk");
    EXPECT_EQ(store.preferences(desk, std::nullopt).customArtwork, photo(1));
    EXPECT_EQ(store.presentationRevision(), revision + 2) << "the change and its undoing";
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.front().toStdString(), waited.error().message);
}

// On the window's thread the settings file only queues a write and answers at once; a small change
// whose write then fails at its turn (the disk full by then) is undone and told all the same.
TEST(JournalWriting, ASmallChangeTheSettingsFileCouldNotStoreAtItsTurnIsUndoneAndTold) {
    FileStoreRun run;
    ASSERT_TRUE(run.defaults);
    MacHeadphoneStore& store = *run.store;
    UserDefaults& defaults = *run.defaults;
    ASSERT_TRUE(store.setPreferences({.displayName = "Desk"}, desk, std::nullopt));
    ASSERT_TRUE(store.waitUntilStored());
    defaults.waitUntilWritten();
    QCoreApplication::processEvents();
    ASSERT_TRUE(run.told.isEmpty());

    // The settings' writer is held inside an earlier write while the change is handed in.
    testing::HeldWrite held(defaults, "mac.animateAura", "held");
    ASSERT_TRUE(held.waitUntilHeld());
    PreviewHeadphone shown = desk;
    shown.preferences = {.displayName = "Desk"};
    ASSERT_TRUE(store.setPreferences({.displayName = "Commute"}, shown, std::nullopt));
    EXPECT_EQ(store.preferences(desk, std::nullopt).displayName, "Commute");
    defaults.setFailsWrites(true);
    ASSERT_TRUE(held.finish());

    (void)store.waitUntilStored();
    defaults.waitUntilWritten();
    QCoreApplication::processEvents();
    EXPECT_EQ(store.preferences(desk, std::nullopt).displayName, "Desk");
    EXPECT_EQ(run.told.size(), 1);
}

}  // namespace
}  // namespace hushtally
