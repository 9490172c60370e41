/*
 * Drives the widget snapshot writer from a scheduled preview through the debounce and the build to
 * the written file and the reload. Most tests use the fixture's fake clock, held executor and
 * counting reloader, so time moves and builds finish only when a test says so. A preview has to be
 * scheduled, the clock advanced by the debounce and the build released, in that order, before a
 * file can appear. The last tests swap in real parts: a private D-Bus, the worker pool, and
 * finally the system clock as well.
 */
#include "WriterSupport.h"
#include "models/AuraTone.h"
#include "preview/MacWidgetSnapshotWriter.h"
#include "support/PrivateBus.h"
#include "support/ReloadListener.h"
#include "widgetstorage/SessionBusWidgetReloader.h"
#include "widgetstorage/WidgetAppGroupStorage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using namespace hushtally::testing;
using namespace std::chrono_literals;

// The timings below are written in terms of this value, so they follow it if it changes. They need
// it to be longer than 1 ms and, because of the reload spacing sums, shorter than 50 s.
constexpr auto debounce = MacWidgetSnapshotWriter::debounce;

class MacWidgetSnapshotWriterTest : public ::testing::Test {
protected:
    QTemporaryDir root_;
    // QTemporaryDir creates only the root, so this path doesn't exist when a test starts.
    QString container_ = root_.filePath(QStringLiteral("group.hushtally.Hushtally"));
    QString location_ = *WidgetAppGroupStorage::snapshotURL(container_);
    TestLanguage language_;
    FakeWriterClock clock_;
    // Holds each build back until releaseOldest, which lets a test slip a newer preview in while
    // one is pending.
    HeldBuildExecutor executor_;
    CountingReloader reloader_;
    // Has to stay the last member: it is built from the ones above, which are initialised in the
    // order of declaration and destroyed in reverse.
    MacWidgetSnapshotWriter writer_{{location_, language_.preferences, reloader_, clock_, executor_}};

    // Schedules the preview, lets the debounce pass and releases the build.
    void publish(const ListeningPreview& preview) {
        // Moves the fake clock on by one debounce, which callers subtract when they need an exact
        // distance from a reload. The assertion inside leaves only this helper, so after a failure
        // the calling test runs on.
        writer_.schedule(preview);
        clock_.advance(debounce);
        ASSERT_EQ(executor_.heldCount(), 1u);
        executor_.releaseOldest();
    }

    // Identifies the file on disk by the time of the preview it was built from; nullopt when no
    // snapshot can be read.
    std::optional<Date> writtenAt() const {
        const auto snapshot = WidgetAppGroupStorage::readSnapshot(location_);
        return snapshot ? std::optional(snapshot->generatedAt) : std::nullopt;
    }
};

TEST_F(MacWidgetSnapshotWriterTest, ABurstOfPreviewsBuildsOnlyTheLast) {
    writer_.schedule(previewAt(hour(10)));
    clock_.advance(100ms);
    writer_.schedule(previewAt(hour(11)));
    clock_.advance(100ms);
    writer_.schedule(previewAt(hour(12)));
    // 200 ms have passed since the first preview. A debounce counted from there would have fired
    // by now, so an empty queue shows that each new preview restarts the wait.
    clock_.advance(debounce - 1ms);
    EXPECT_EQ(executor_.heldCount(), 0u);
    clock_.advance(1ms);
    ASSERT_EQ(executor_.heldCount(), 1u);
    executor_.releaseOldest();
    EXPECT_EQ(writtenAt(), hour(12));
    EXPECT_EQ(reloader_.count, 1);
}

TEST_F(MacWidgetSnapshotWriterTest, ABuildOvertakenByANewerPreviewIsNeverWritten) {
    writer_.schedule(previewAt(hour(10)));
    clock_.advance(debounce);
    ASSERT_EQ(executor_.heldCount(), 1u);
    writer_.schedule(previewAt(hour(11)));
    executor_.releaseOldest();  // the older build ends after the newer request: dropped
    EXPECT_FALSE(QFile::exists(location_));
    // A dropped build leaves no trace: no file, no published snapshot and no reload.
    EXPECT_FALSE(writer_.published());
    EXPECT_EQ(reloader_.count, 0);

    clock_.advance(debounce);
    executor_.releaseOldest();
    EXPECT_EQ(writtenAt(), hour(11));
    EXPECT_EQ(reloader_.count, 1);
}

TEST_F(MacWidgetSnapshotWriterTest, SameDayWritesShareOneReloadPerSpacing) {
    publish(previewAt(hour(10)));
    EXPECT_EQ(reloader_.count, 1) << "the first write since launch reloads at once";

    // The first reload happened at the moment publish ended. Taking off the debounce that the next
    // publish adds puts the second write exactly 100 s after it.
    clock_.advance(100s - debounce);
    publish(previewAt(hour(10.1)));  // 100 s after the reload
    EXPECT_EQ(reloader_.count, 1);
    EXPECT_TRUE(writer_.hasDeferredReload());
    clock_.advance(50s);
    publish(previewAt(hour(10.2)));
    clock_.advance(50s);
    publish(previewAt(hour(10.3)));
    // The debounce waits have all fired by now, so what still waits on the clock is the reload
    // alone, shared by three writes.
    EXPECT_EQ(clock_.waitingCount(), 1u) << "one waiting reload at most";

    // The writes so far end at 200 s plus two debounces after the reload. This step brings the
    // clock to 299.999 s, 1 ms short of the spacing.
    clock_.advance(200s - 100s - 2 * debounce - 1ms);
    EXPECT_EQ(reloader_.count, 1);
    clock_.advance(1ms);
    EXPECT_EQ(reloader_.count, 2) << "300 s after the last reload";
    EXPECT_EQ(writtenAt(), hour(10.3)) << "and the newest file is the one shown";
    EXPECT_FALSE(writer_.hasDeferredReload());
}

TEST_F(MacWidgetSnapshotWriterTest, ANewDayReloadsAtOnceAndCancelsTheWaitingReload) {
    publish(previewAt(hour(23)));
    publish(previewAt(hour(23.5)));
    ASSERT_TRUE(writer_.hasDeferredReload());
    // Hour 24.1 is past midnight. The day is judged by the preview's own time, since the fake
    // clock has moved by no more than a few debounces.
    publish(previewAt(hour(24.1)));
    EXPECT_EQ(reloader_.count, 2);
    EXPECT_FALSE(writer_.hasDeferredReload());
    // Runs well past the 300 s spacing, so a waiting reload that had not been cancelled would show
    // up as a third.
    clock_.advance(600s);
    EXPECT_EQ(reloader_.count, 2);
}

TEST_F(MacWidgetSnapshotWriterTest, AWriteLongAfterTheLastReloadReloadsWithoutWaiting) {
    publish(previewAt(hour(10)));
    clock_.advance(400s);
    writer_.schedule(previewAt(hour(10.2)));
    clock_.advance(debounce);
    executor_.releaseOldest();
    // More than 300 s have passed, so nothing is left to wait for, yet the reload still goes
    // through the clock as a wait of zero length. It runs at the next advance, not inside the
    // delivery of the build.
    EXPECT_EQ(reloader_.count, 1);
    EXPECT_TRUE(writer_.hasDeferredReload());
    clock_.advance(0ms);
    EXPECT_EQ(reloader_.count, 2);
}

TEST_F(MacWidgetSnapshotWriterTest, AWallClockSetBackDelaysNoReload) {
    // The previews' own times run backwards by an hour on the same day; the spacing is measured on the
    // monotonic clock and ends 300 s after the reload all the same.
    publish(previewAt(hour(12)));
    clock_.advance(100s - debounce);
    publish(previewAt(hour(11)));
    clock_.advance(200s - 1ms);
    EXPECT_EQ(reloader_.count, 1);
    clock_.advance(1ms);
    EXPECT_EQ(reloader_.count, 2);
}

TEST_F(MacWidgetSnapshotWriterTest, AFailedWriteChangesNothingAndTheNextSuccessStillCountsAsTheFirst) {
    // The container's place is taken by a file: the write fails until it is gone.
    QFile blocker(container_);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    publish(previewAt(hour(10)));
    EXPECT_FALSE(writer_.published());
    EXPECT_EQ(reloader_.count, 0);
    EXPECT_FALSE(writer_.hasDeferredReload());

    // With the blocking file gone there is still no directory; the writer has to create it for the
    // next write to succeed.
    ASSERT_TRUE(QFile::remove(container_));
    publish(previewAt(hour(10.1)));
    // Had the failed attempt counted as the first write, this one would be deferred and the count
    // would still be 0.
    EXPECT_EQ(reloader_.count, 1);
    EXPECT_EQ(writtenAt(), hour(10.1));
}

TEST_F(MacWidgetSnapshotWriterTest, WithoutAContainerNothingIsWrittenOrReloaded) {
    MacWidgetSnapshotWriter writer({std::nullopt, language_.preferences, reloader_, clock_, executor_});
    writer.schedule(previewAt(hour(10)));
    clock_.advance(debounce);
    executor_.releaseOldest();
    EXPECT_FALSE(writer.published());
    EXPECT_EQ(reloader_.count, 0);
}

TEST_F(MacWidgetSnapshotWriterTest, ArchiveDevicesTakeTheirHeadphonesAccentColours) {
    PreviewHeadphone carded{"max", "AirPods Max"};
    carded.preferences.cardColor = 0x3366CC;
    PreviewHeadphone toned{"pro", "AirPods Pro"};
    // This one has no card colour, so its accent falls back to the default tone. The expected
    // value is taken from AuraTones, so a changed palette doesn't break the test.
    toned.defaultTone = AuraTone::mint;
    publish(previewAt(hour(12), {record("a", "max", 1, 2), record("b", "pro", 3, 5), record("c", "stranger", 6, 7)},
                      {carded, toned}));
    ASSERT_TRUE(writer_.published() && writer_.published()->archiveDevices);
    const auto& devices = *writer_.published()->archiveDevices;
    // The record of stranger matches no given headphone and gets no entry. Of the other two, pro
    // with 2 h stands before max with 1 h, although max was passed in first.
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].key, "pro");
    EXPECT_EQ(devices[0].accentHex, static_cast<std::int64_t>(AuraTones::color(AuraTone::mint).packed()));
    EXPECT_EQ(devices[1].accentHex, 0x3366CC);
    // The fixed accent for the case that there is no headphone at all.
    EXPECT_EQ(accentHex(nullptr), 0x91A9BE);
    EXPECT_EQ(writer_.published()->languageCode, language_.preferences.effectiveLanguageCode());
}

TEST_F(MacWidgetSnapshotWriterTest, NamesAndMoodsComeFromThePreview) {
    PreviewHeadphone first{"max", "AirPods Max"};
    first.preferences.displayName = "Mine";
    // Two headphones share the id max; the first in the list supplies the name.
    auto preview = previewAt(hour(12), {record("a", "max", 1, 2)}, {first, PreviewHeadphone{"max", "Second"}});
    preview.setSyncedMoods({{ListeningMoods::dayKey(hour(1), preview.calendar()), ListeningMood::calm}});
    publish(preview);
    // The last day is the one the preview was taken on, which is also the day the mood was keyed
    // to.
    const auto& today = writer_.published()->days.back();
    EXPECT_EQ(today.deviceName, "Mine");
    EXPECT_EQ(today.mood, std::string(ListeningMoods::rawValue(ListeningMood::calm)));
}

// Runs the event loop for the whole time instead of stopping at the first signal, so a surplus one
// would be counted too.
void settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST_F(MacWidgetSnapshotWriterTest, AListenerOnTheBusHearsEachPermittedReloadOnce) {
    PrivateBus bus;
    const QString listenerName = QStringLiteral("writer-reload-listener");
    {
        // The inner scope destroys the listener, and its hold on the connection, before the
        // connection is dropped by name below.
        ReloadListener listener(QDBusConnection::connectToBus(QString::fromStdString(bus.address()), listenerName));
        ASSERT_TRUE(listener.subscribed());
        SessionBusWidgetReloader reloader(bus.connection());
        MacWidgetSnapshotWriter writer({location_, language_.preferences, reloader, clock_, executor_});
        const auto publishOnBus = [&](Date now) {
            writer.schedule(previewAt(now));
            clock_.advance(debounce);
            executor_.releaseOldest();
        };
        publishOnBus(hour(10));    // first: at once
        publishOnBus(hour(10.1));  // same day: deferred
        publishOnBus(hour(10.2));  // same day: joins the waiting reload
        clock_.advance(300s);      // the deferred reload
        publishOnBus(hour(30));    // a new day: at once
        settle(300);
        // One at the first write, one for both deferred writes together and one for the new day.
        EXPECT_EQ(listener.count(), 3);
    }
    QDBusConnection::disconnectFromBus(listenerName);
}

TEST(PoolBuildExecutor, BuildsOffTheMainThreadAtALowerPriorityAndDeliversOnIt) {
    PoolBuildExecutor executor;
    // Stays empty until the callback has run, which a plain null pointer could not tell apart from
    // a thread that is null.
    std::optional<QThread*> buildThread;
    int buildNice = 0;
    std::optional<QThread*> deliveryThread;
    std::optional<WidgetSnapshot> delivered;
    std::stop_source stop;
    executor.start(
        [&](std::stop_token) {
            buildThread = QThread::currentThread();
            // On Linux niceness belongs to the thread, so asking by thread id reads the worker's
            // value and not the main thread's. Higher numbers mean lower priority.
            buildNice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
            return std::optional(WidgetSnapshot{hour(1), "en", {}, std::nullopt});
        },
        stop.get_token(),
        [&](std::optional<WidgetSnapshot> snapshot) {
            deliveryThread = QThread::currentThread();
            delivered = std::move(snapshot);
        });
    // The delivery arrives through this thread's event loop, so the loop has to be pumped;
    // sleeping would never see it. After 10 s the test gives up.
    QElapsedTimer timer;
    timer.start();
    while (!deliveryThread && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(deliveryThread && buildThread);
    EXPECT_NE(*buildThread, QThread::currentThread());
    EXPECT_EQ(*deliveryThread, QThread::currentThread());
    EXPECT_GE(buildNice, 10);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->generatedAt, hour(1));
}

// The real worker and timers and the real file: what the widget host reads is a whole snapshot with
// the shape it relies on.
TEST_F(MacWidgetSnapshotWriterTest, EndToEndTheFileDecodesWithTheWidgetsInvariants) {
    SystemWriterClock clock;
    PoolBuildExecutor executor;
    MacWidgetSnapshotWriter writer({location_, language_.preferences, reloader_, clock, executor});
    PreviewHeadphone max{"max", "AirPods Max"};
    max.preferences.cardColor = 0x102030;
    const auto preview = previewAt(hour(12.5),
                                   {record("a", "max", -30, -29, 75), record("b", "max", 1, 2), record("c", "pro", 3, 4, 60)},
                                   {max});
    writer.schedule(preview);
    QElapsedTimer timer;
    timer.start();
    while (reloader_.count == 0 && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The reload comes after a successful write, so once it is counted the file is ready to be
    // read.
    ASSERT_EQ(reloader_.count, 1);

    QFile file(location_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto snapshot = Json::decode<WidgetSnapshot>(file.readAll().toStdString());
    ASSERT_TRUE(snapshot);
    const auto& calendar = preview.calendar();
    EXPECT_EQ(snapshot->generatedAt, preview.now());
    ASSERT_EQ(snapshot->days.size(), 45u);
    EXPECT_EQ(snapshot->days.back().start, calendar.startOfDay(preview.now()));
    for (std::size_t i = 0; i < snapshot->days.size(); ++i) {
        const auto& day = snapshot->days[i];
        EXPECT_EQ(calendar.startOfDay(day.start), day.start);
        if (i > 0) {
            // Stepping by calendar days rather than 86400 s keeps the check right for days of 23
            // or 25 hours.
            EXPECT_EQ(calendar.startOfDayByAdding(1, snapshot->days[i - 1].start), day.start);
        }
        EXPECT_EQ(day.hourly.size(), 24u);
        // A level and the time it was measured over are both present or both absent.
        EXPECT_EQ(day.averageLevel.has_value(), day.levelDuration.has_value());
        if (day.levelDuration) {
            EXPECT_GT(*day.levelDuration, 0);
        }
    }
    // Today holds the records at 1 to 2 and 3 to 4, an hour each. The one without a level still
    // counts as listening time.
    EXPECT_EQ(snapshot->dayOrEmpty(hour(1), calendar).duration, 7200);
    EXPECT_EQ(snapshot->recentWeek(preview.now(), calendar).size(), 7u);
    EXPECT_TRUE(snapshot->day(hour(-29.5), calendar));
    ASSERT_TRUE(snapshot->archiveDevices);
    // Only max was passed as a headphone, so the hour recorded on pro makes no entry here.
    ASSERT_EQ(snapshot->archiveDevices->size(), 1u);
    EXPECT_EQ(snapshot->archiveDevices->front().accentHex, 0x102030);
}

}  // namespace
}  // namespace hushtally
