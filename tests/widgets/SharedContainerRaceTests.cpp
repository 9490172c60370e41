/*
 * Reads the widget's shared files while something else is changing them, once by replacement from
 * another process and once by cutting the file in place from a thread. In both tests a flag keeps
 * the background loops running until the main thread clears it and joins them. A read may come
 * back old, new or, for the cut archive, empty, but not mixed.
 */
#include "widgetstorage/WidgetStorageSupport.h"

#include "widgets/SnapshotProvider.h"
#include "widgetstorage/WidgetAppGroupStorage.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace hushtally {
namespace {

namespace Storage = WidgetAppGroupStorage;

// Another process replaces the snapshot a thousand times while two providers keep reading it: every
// read is one whole version, never a torn file taken for no snapshot.
TEST(SharedContainerRace, ProvidersSeeOneWholeVersionWhileTheSnapshotIsReplaced) {
    QTemporaryDir root;
    const QString container = root.filePath(QStringLiteral("group.hushtally.Hushtally"));
    ASSERT_TRUE(Storage::writeSnapshot(testing::sampleSnapshot(1000, 3), Storage::snapshotURL(container)));
    QProcess writer;
    writer.start(QStringLiteral(HUSHTALLY_WIDGET_WRITER),
                 {QStringLiteral("replace"), *Storage::snapshotURL(container), QStringLiteral("1000")});
    ASSERT_TRUE(writer.waitForStarted());

    std::atomic<bool> writing = true;
    std::atomic<long> reads = 0;
    std::atomic<long> wrong = 0;
    // Runs on two threads at once, each with a provider of its own; they share only the atomics,
    // and failures are counted here and judged after the join.
    const auto read = [&] {
        const SnapshotProvider provider(container);
        const auto calendar = Calendar::gregorianUTC();
        while (writing) {
            const auto timeline = provider.timeline(Date{1500}, calendar);
            const auto& entry = timeline.entries.front();
            // The date and the number of days must belong together: 1000 with 3 or 2000 with 45.
            // The state is tested first, as an entry without content may have no snapshot to look
            // into.
            const bool whole = entry.state == WidgetEntryState::content &&
                               ((entry.snapshot->generatedAt == Date{1000} && entry.snapshot->days.size() == 3) ||
                                (entry.snapshot->generatedAt == Date{2000} && entry.snapshot->days.size() == 45));
            if (!whole) ++wrong;
            ++reads;
        }
    };
    std::thread first(read);
    std::thread second(read);
    const bool finished = writer.waitForFinished(120000);
    writing = false;
    // Both threads are joined before the next ASSERT, which returns on failure; destroying a
    // std::thread still joinable would end the process.
    first.join();
    second.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(writer.exitCode(), 0);
    // Without some reads, zero wrong ones would prove nothing.
    EXPECT_GT(reads.load(), 10);
    EXPECT_EQ(wrong.load(), 0);
}

// The archive cut short in place while it is read: a reader gets nothing or a whole decode, never a
// crash (a mapped file cut under its reader ends the process with SIGBUS).
TEST(SharedContainerRace, AnArchiveTruncatedInPlaceWhileReadNeverCrashes) {
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("widget-archive-v1.json"));
    WidgetArchiveAssets assets;
    assets.devices = std::vector<WidgetArchiveAssets::Device>{
        {"a", 0x112233, Bytes(3 * 1024 * 1024, 7), std::nullopt, std::nullopt, std::nullopt}};
    ASSERT_TRUE(Storage::writeArchive(assets, path));
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray whole = original.readAll();
    original.close();

    std::atomic<bool> cutting = true;
    std::thread cutter([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite)) return;
        while (cutting) {
            // The same file is shortened and refilled with the same bytes, so a reader finds a
            // beginning of the archive or the whole of it. The seek is needed because the last
            // write left the position at the end.
            file.resize(whole.size() / 3);
            file.seek(0);
            file.write(whole);
            file.flush();
        }
    });
    const WidgetArchiveAssets::Selection selection{WidgetArchiveAssets::Selection::Artwork{{"a"}}};
    int decoded = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto read = Storage::readArchive(path, selection);
        if (read) {
            ++decoded;
            ASSERT_TRUE(read->devices);
            EXPECT_EQ(read->devices->front().artworkPNG, assets.devices->front().artworkPNG);
        }
    }
    cutting = false;
    cutter.join();
    // How many reads succeed depends on timing, so the number is reported and not checked.
    SUCCEED() << decoded << " whole reads";
}

}  // namespace
}  // namespace hushtally
