// Storing the journal on the writer thread: the same stored bytes, journal and counters as storing it
// at once, the newest state stored last, and quitting while a write runs leaves the newest state.
#include "support/StoreSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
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
    background.store().setBackgroundWriteEntries(0);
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

// Holds every defaults write before its commit until the test lets it go, and counts the writes.
class WriteGate {
public:
    explicit WriteGate(UserDefaults& defaults) {
        defaults.setBeforeCommitHook([this] {
            std::unique_lock lock(mutex_);
            ++writes_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
        });
    }
    void waitForWrites(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return writes_ >= count; });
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

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int writes_ = 0;
    bool open_ = false;
};

TEST(JournalWriting, TheNewestStateIsStoredLastAndStatesInBetweenAreSkipped) {
    StoreFixture fixture;
    auto& store = fixture.store();
    store.setBackgroundWriteEntries(0);
    WriteGate gate(*fixture.defaults);
    ASSERT_TRUE(store.setPreferences({.displayName = "First"}, desk, std::nullopt));
    gate.waitForWrites(1);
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

TEST(JournalWriting, QuittingWhileWritingLeavesTheNewestStateWhole) {
    struct Case {
        const char* name;
        int changes;
        bool quitWhileHeld;  // the store goes away while its first write runs and newer states wait
    };
    for (const Case& testCase : {Case{"one change", 1, false}, Case{"many changes", 40, false},
                                 Case{"quit while the first write still runs", 5, true}}) {
        auto defaults = UserDefaults::inMemory();
        EventHub events;
        std::string newest;
        // Outlives the store, whose writer passes through it on quitting.
        std::optional<WriteGate> gate;
        {
            MacHeadphoneStore store(*defaults, events, fixedClock(), "UTC");
            store.setBackgroundWriteEntries(0);
            if (testCase.quitWhileHeld) gate.emplace(*defaults);
            for (int i = 0; i < testCase.changes; ++i) {
                ASSERT_TRUE(store.setPreferences({.displayName = "Name " + std::to_string(i)}, desk, std::nullopt));
                if (gate && i == 0) gate->waitForWrites(1);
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
    }
}

TEST(JournalWriting, AFailedBackgroundWriteKeepsTheChangeForTheNextWrite) {
    StoreFixture fixture;
    auto& store = fixture.store();
    store.setBackgroundWriteEntries(0);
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
        std::size_t backgroundWriteEntries;  // for the write after the failure
    };
    for (const Case& testCase : {Case{"next in the background", 0}, Case{"next at once", 1000}}) {
        StoreFixture fixture;
        auto& store = fixture.store();
        store.setBackgroundWriteEntries(0);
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
        store.setBackgroundWriteEntries(testCase.backgroundWriteEntries);
        ASSERT_TRUE(store.setPlaybackDeviceName("Phone", "k")) << testCase.name;
        EXPECT_TRUE(store.waitUntilStored()) << testCase.name;
        EXPECT_EQ(store.storeError(), std::nullopt) << testCase.name;
        EXPECT_EQ(fixture.storedJournal(), Json::encode(store.journal()).value()) << testCase.name;
        EXPECT_EQ(store.preferences(desk, std::nullopt).displayName, "Refused") << testCase.name;
    }
}

}  // namespace
}  // namespace hushtally
