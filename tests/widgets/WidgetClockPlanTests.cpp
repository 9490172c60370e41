#include "WidgetTestSupport.h"
#include "widgetstorage/WidgetStorageSupport.h"

#include "widgets/WidgetClockPlan.h"
#include "widgetstorage/WidgetAppGroupStorage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace hushtally {
namespace {

using testing::at;
using testing::zone;

// Nine widgets over 48 hours of virtual time, some with a snapshot and some without: the one alarm
// wakes only at an entry date or a reload date, and every wake has something to do.
TEST(WidgetClockPlan, NineWidgetsWakeOnlyAtEntryAndReloadInstants) {
    QTemporaryDir root;
    const QString withSnapshot = root.filePath(QStringLiteral("with"));
    const QString without = root.filePath(QStringLiteral("without"));
    const auto berlin = zone("Europe/Berlin");
    Date now = at(berlin, 2025, 3, 29, 13, 7, 11);
    ASSERT_TRUE(WidgetAppGroupStorage::writeSnapshot(testing::sampleSnapshot(now.timeIntervalSinceReferenceDate, 3),
                                                     WidgetAppGroupStorage::snapshotURL(withSnapshot)));
    std::map<int, SnapshotProvider> providers;
    for (int id = 1; id <= 9; ++id) providers.emplace(id, SnapshotProvider(id % 3 == 0 ? without : withSnapshot));

    std::map<int, WidgetTimeline> timelines;
    std::map<int, Date> shown;
    for (auto& [id, provider] : providers) {
        timelines[id] = provider.timeline(now, berlin);
        shown[id] = timelines[id].entries.front().date;
    }
    const Date end = now + 48 * 3600;
    int wakes = 0;
    int requests = 0;
    while (true) {
        const auto wake = WidgetClockPlan::nextWake(timelines, now);
        ASSERT_TRUE(wake);
        ASSERT_GT(*wake, now);
        if (*wake > end) break;
        std::set<double> instants;
        for (const auto& [id, timeline] : timelines) {
            instants.insert(timeline.reload.timeIntervalSinceReferenceDate);
            for (const auto& entry : timeline.entries) instants.insert(entry.date.timeIntervalSinceReferenceDate);
        }
        EXPECT_TRUE(instants.contains(wake->timeIntervalSinceReferenceDate)) << *wake;
        now = *wake;
        ++wakes;
        const auto due = WidgetClockPlan::due(timelines, shown, now);
        EXPECT_FALSE(due.reload.empty() && due.redraw.empty()) << "a wake with nothing to do at " << now;
        for (const int id : due.reload) {
            timelines[id] = providers.at(id).timeline(now, berlin);
            shown[id] = timelines[id].entries.front().date;
            ++requests;
        }
        for (const int id : due.redraw) shown[id] = currentEntry(timelines[id].entries, now)->date;
    }
    // The widgets without a snapshot ask every quarter of an hour, the others at the full hours, which
    // fall on quarters too: one wake a quarter hour, no more.
    EXPECT_LE(wakes, 48 * 4 + 1);
    EXPECT_GE(wakes, 48 * 4 - 1);
    EXPECT_GT(requests, 48 * 6);
}

TEST(PassCoalescer, ABurstOfRequestsMakesAtMostTwoPasses) {
    PassCoalescer passes;
    int started = 0;
    for (int signal = 0; signal < 1000; ++signal) started += passes.request() ? 1 : 0;
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(passes.finish());
    ++started;
    for (int signal = 0; signal < 3; ++signal) EXPECT_FALSE(passes.request());
    EXPECT_TRUE(passes.finish());
    EXPECT_FALSE(passes.finish());
    EXPECT_FALSE(passes.isRunning());
    EXPECT_EQ(started, 2);
    EXPECT_TRUE(passes.request());
}

}  // namespace
}  // namespace hushtally
