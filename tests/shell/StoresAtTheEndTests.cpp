// Every end of the program beside another program that keeps a read open on the settings file for
// good (a `sqlite3` shell, a backup): with a journal of photos whose saves have filled the log to its
// bound, a quit and the display's loss each end within their time, with the newest journal and every
// queued setting stored; and the next start finds the log back within its bound.
#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/defaults/UserDefaultsCheckpointer.h"
#include "platform/defaults/UserDefaultsOutsideReader.h"
#include "shell/StoresAtTheEnd.h"
#include "store/MacHeadphoneStore.h"
#include "store/support/StoreSupport.h"
#include "support/LoggedLines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace hushtally {
namespace {

using namespace std::chrono_literals;

const PreviewHeadphone desk{.id = "hushtally-headphone:A", .modelName = "AirPods 4"};

// A photo of the headphone, cut-out and original: about 32 MB of journal text.
DeviceArtwork largePhoto() {
    constexpr std::size_t bytes = std::size_t{12} << 20;
    std::mt19937 random(7);
    Bytes cutOut(bytes);
    for (auto& byte : cutOut) byte = static_cast<std::uint8_t>(random());
    Bytes original(cutOut.rbegin(), cutOut.rend());
    return DeviceArtwork{std::move(cutOut), std::move(original), true, 1};
}

// Turns the event loop until `condition` holds or `ms` have passed; whether it held.
bool turnUntil(const std::function<bool()>& condition, qint64 ms) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() >= ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

qint64 logBytes(const QString& path) { return QFileInfo(path + QStringLiteral("-wal")).size(); }

std::optional<std::string> storedName(UserDefaults& settings) {
    EventHub events;
    MacHeadphoneStore store(settings, events, fixedClock(), "UTC");
    if (store.loadError()) return std::nullopt;
    return store.preferences(desk, std::nullopt).displayName;
}

TEST(StoresAtTheEnd, EveryEndBesideAReadHeldForGoodStoresTheNewestJournal) {
    enum class End { quit, displayLost };
    constexpr int saves = 6;
    const DeviceArtwork photo = largePhoto();
    for (const End end : {End::quit, End::displayLost}) {
        SCOPED_TRACE(end == End::quit ? "a quit" : "the display lost");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("defaults.sqlite"));
        auto settings = std::move(UserDefaults::open(path).value());
        EventHub events;
        auto store = std::make_unique<MacHeadphoneStore>(*settings, events, fixedClock(), "UTC");
        ASSERT_TRUE(store->setPreferences({.displayName = "Name 0", .customArtwork = photo}, desk, std::nullopt));
        ASSERT_TRUE(store->waitUntilStored());
        settings->waitUntilWritten();
        testing::OutsideReader reader;
        ASSERT_TRUE(reader.begin(path));

        for (int save = 1; save <= saves; ++save) {
            ASSERT_TRUE(store->setPreferences({.displayName = "Name " + std::to_string(save), .customArtwork = photo}, desk,
                                              std::nullopt));
            turnUntil([] { return false; }, 100);
        }
        ASSERT_TRUE(settings->set("appLanguage", "fr"));
        // The saves fill the log to its larger bound, where the writer waits for the reader.
        qint64 last = -1;
        while (logBytes(path) != last) {
            last = logBytes(path);
            turnUntil([] { return false; }, 1000);
        }
        ASSERT_TRUE(store->isStoring());
        EXPECT_LE(logBytes(path), defaults::keptLogLimitBytes);

        StoresAtTheEnd ends(*settings, nullptr);
        QElapsedTimer ending;
        ending.start();
        std::future<void> ended;
        if (end == End::quit) {
            // As the program's quit: the end begins, then the store and the settings go.
            ended = std::async(std::launch::async, [&] {
                ends.begin();
                store.reset();
                settings.reset();
            });
        } else {
            // As the display's loss: nothing is destroyed, the process ends once the save returns.
            ended = std::async(std::launch::async, [&] { EXPECT_TRUE(ends.storeWhatIsQueued(store.get(), 10s)); });
        }
        const bool inTime = ended.wait_for(10s) == std::future_status::ready;
        EXPECT_TRUE(inTime) << "the end waited for the other program's read";
        if (!inTime) {
            (void)reader.end();
            ended.wait();
            continue;
        }
        const qint64 took = ending.elapsed();
        const qint64 logAfterTheEnd = logBytes(path);
        // Read as the next start reads it, beside the reader that still keeps its read.
        {
            auto next = std::move(UserDefaults::open(path).value());
            EXPECT_EQ(storedName(*next), "Name " + std::to_string(saves));
            EXPECT_EQ(next->stringValue("appLanguage"), "fr");
        }
        store.reset();
        settings.reset();
        ASSERT_TRUE(reader.end());
        auto next = std::move(UserDefaults::open(path).value());
        EXPECT_EQ(storedName(*next), "Name " + std::to_string(saves));
        EXPECT_TRUE(turnUntil([&] { return logBytes(path) == 0; }, 10000)) << logBytes(path);
        std::printf("%s beside a read held for good: ended in %lld ms, the log at %.0f MiB\n",
                    end == End::quit ? "quit" : "display lost", static_cast<long long>(took),
                    static_cast<double>(logAfterTheEnd) / (1 << 20));
    }
}

// When the display's end cannot wait any longer, the program's log says what the process takes with
// it: each setting still queued.
TEST(StoresAtTheEnd, WhatIsNotStoredInTimeIsALineInTheLog) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.sqlite"));
    auto settings = std::move(UserDefaults::open(path).value());
    ASSERT_TRUE(settings->set("before", true));
    settings->waitUntilWritten();
    testing::OutsideReader writer;
    ASSERT_TRUE(writer.begin(path, true));
    testing::LoggedLines log;
    ASSERT_TRUE(settings->set("mac.showMenuBarIcon", false));
    ASSERT_TRUE(settings->set("appLanguage", "fr"));
    StoresAtTheEnd ends(*settings, nullptr);
    EXPECT_FALSE(ends.storeWhatIsQueued(nullptr, 500ms));
    EXPECT_EQ(log.containing(QStringLiteral("not all stored in time")).size(), 1);
    for (const char* key : {"mac.showMenuBarIcon", "appLanguage"}) {
        EXPECT_EQ(log.containing(QStringLiteral("A setting was not stored in time as the program ended: %1").arg(QLatin1String(key))).size(), 1)
            << key;
    }
    // The process would end here, the end's waiting left running: it still reaches the settings.
    (void)settings.release();
}

}  // namespace
}  // namespace hushtally
