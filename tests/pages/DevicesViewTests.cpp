/*
 * Drives a DevicesView through previews, periods, selections and enable switches, and checks which
 * reports and histories it computes, keeps or drops. PageFixture builds the view with a hand-fired
 * timer and counting wrappers around the real analysers. A report needs only settle() to finish,
 * while a history waits behind the timer, so a test settles, calls fire() and settles again before
 * it reads one. Checks placed before a settle() show what the view does at once, inside the
 * setter. The later tests read hero texts, tiles, session pages and playback device names from the
 * same view.
 */
#include "pages/DevicesView.h"
#include "pages/support/TodayFixtures.h"
#include "platform/support/LanguageFixture.h"
#include "pages/support/DevicesFixtures.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>

namespace hushtally {
namespace {

using testing::settle;

using testing::FixtureDay;
using testing::FixtureSources;
using testing::fixturePreview;
using testing::LanguageFixture;
using testing::listened;

// Fires only when the test says so: no test waits for the real delay.
class FakeDelayTimer final : public DelayTimer {
public:
    // A second start replaces the waiting callback, so at most one is held at a time. The delay is
    // only recorded, for a test to compare with the view's constant.
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override {
        lastDelay = delay;
        fire_ = std::move(fire);
        ++starts;
    }
    void stop() override { fire_ = nullptr; }
    bool pending() const { return static_cast<bool>(fire_); }
    // Moves the callback out before running it, so code inside it may call start() again without
    // overwriting the function being executed. After stop() there is nothing to run and the call
    // has no effect.
    void fire() {
        if (auto fire = std::move(fire_)) fire();
    }

    std::chrono::milliseconds lastDelay{0};
    int starts = 0;

private:
    std::function<void()> fire_;
};

// Counts what the page asks the analysers for, then runs the real ones.
struct Counting {
    // Atomic, and the list below has a mutex, so the builders may run on another thread while the
    // test reads the results.
    std::atomic<int> reports = 0;
    std::mutex mutex;
    std::vector<std::string> histories;

    // The returned function captures this, so the Counting object must outlive the view that holds
    // it. PageFixture ensures that by declaring counting before view.
    DevicesView::BuildReport report() {
        return [this](const ListeningPreview& preview, DevicePeriod period,
                      const ListeningPreview::AnalysisScope& analysis, const CancellationPredicate& cancellation) {
            // Counted on entry, so a build that is cancelled midway still counts.
            ++reports;
            return makePeriodReport(preview, period, analysis, cancellation);
        };
    }
    DevicesView::BuildHistory history() {
        return [this](const ListeningPreview& preview, const HistoryRequest& request,
                      const CancellationPredicate& cancellation) {
            {
                // The inner block releases the lock before the analysis, so a test can read the
                // list while a history is being built.
                const std::lock_guard lock(mutex);
                histories.push_back(request.scope.deviceID);
            }
            const std::vector<ListeningRecord> records = preview.allRecords();
            // The device and the start come from the request, but the calendar and the current
            // time come from the preview, which keeps results independent of the machine's clock.
            return DeviceHistoryAnalyzer::build(records, request.scope.deviceID, request.scope.start, std::nullopt,
                                                preview.calendar(), preview.now(), cancellation);
        };
    }
};

// The callbacks given to the view capture this, so the fixture must stay at one address. The mutex
// in Counting already makes it neither copyable nor movable.
struct PageFixture {
    FixtureDay day{"UTC", 2025, 6, 10};
    Counting counting;
    // Not owned: the timer itself passes to the view through its services, so this pointer is good
    // only while view lives.
    FakeDelayTimer* timer = nullptr;
    std::unique_ptr<DevicesView> view;
    std::vector<std::string> selections;

    explicit PageFixture(bool enabled = true) {
        auto fake = std::make_unique<FakeDelayTimer>();
        // Has to be read before std::move hands the timer over in the initializer below.
        timer = fake.get();
        view = std::make_unique<DevicesView>(DevicesView::Services{
            .openSettings = {},
            .select = [this](const std::string& id) { selections.push_back(id); },
            .names = nullptr,
            .nameModels = {},
            .artwork = nullptr,
            .timer = std::move(fake),
            .buildReport = counting.report(),
            .buildHistory = counting.history(),
        });
        view->setEnabled(enabled);
    }

    // One hour on "pro" (08:00 to 09:00) and one on "max" (10:00 to 11:00), both on 10 June 2025.
    // dayOffset moves only the current time: with 1 it is noon on 11 June and the records stay
    // where they are.
    ListeningPreview preview(std::int64_t revision = 1, int dayOffset = 0) const {
        auto preview = fixturePreview(
            day, day.at(12, 0, 0, dayOffset),
            FixtureSources{.mac = {listened("1", "pro", day.at(8, 0), day.at(9, 0)),
                                   listened("2", "max", day.at(10, 0), day.at(11, 0))}});
        preview.setRevision(revision);
        return preview;
    }
    std::vector<std::string> histories() {
        const std::lock_guard lock(counting.mutex);
        return counting.histories;
    }
};

// Neither a preview nor a period change may start work on a disabled page. The idle timer shows
// that no history was queued either.
TEST(DevicesViewTasks, DisabledComputesNothing) {
    PageFixture page(false);
    page.view->setPreview(page.preview());
    page.view->setPeriod(DevicePeriod::month);
    settle();
    EXPECT_EQ(page.counting.reports, 0);
    EXPECT_TRUE(page.view->periodReports().empty());
    EXPECT_FALSE(page.timer->pending());
}

// Builds one report and one history, then switches the page off and on. Both results must survive
// that, so the counts stay at one and the timer is not started again.
TEST(DevicesViewTasks, ReenabledWithUnchangedDataComputesNothing) {
    PageFixture page;
    page.view->setPreview(page.preview());
    settle();
    ASSERT_EQ(page.counting.reports, 1);
    ASSERT_TRUE(page.view->currentReport());
    ASSERT_TRUE(page.timer->pending());
    EXPECT_EQ(page.timer->lastDelay, DevicesView::historyDelay);
    page.timer->fire();
    settle();
    // No selection was set, so this is the history of the headphone the view chose by itself.
    ASSERT_EQ(page.histories(), std::vector<std::string>{"pro"});
    EXPECT_TRUE(page.view->shownHistory());

    page.view->setEnabled(false);
    page.view->setEnabled(true);
    settle();
    EXPECT_EQ(page.counting.reports, 1);
    EXPECT_FALSE(page.timer->pending());
    EXPECT_EQ(page.histories().size(), 1u);
}

TEST(DevicesViewTasks, DisablingCancelsTheWaitingHistory) {
    PageFixture page;
    page.view->setPreview(page.preview());
    settle();
    ASSERT_TRUE(page.timer->pending());
    page.view->setEnabled(false);
    EXPECT_FALSE(page.timer->pending());
}

// A new revision on the same day leaves the old report on show until its replacement is ready. A
// new day hides the report at once, even though the revision is unchanged, so figures from the day
// before are not shown while waiting.
TEST(DevicesViewTasks, ARevisionKeepsTheOldReportAndMidnightHidesIt) {
    PageFixture page;
    page.view->setPreview(page.preview(1));
    settle();
    ASSERT_TRUE(page.view->currentReport());

    page.view->setPreview(page.preview(2));
    ASSERT_TRUE(page.view->currentReport());
    // Read before settle(), so the report for revision 1 must still be the one on show.
    EXPECT_EQ(page.view->currentReport()->scope.revision, 1);
    settle();
    EXPECT_EQ(page.counting.reports, 2);
    EXPECT_EQ(page.view->currentReport()->scope.revision, 2);

    page.view->setPreview(page.preview(2, 1));
    EXPECT_FALSE(page.view->currentReport());
    EXPECT_EQ(page.view->heroState(), "waiting");
    settle();
    EXPECT_TRUE(page.view->currentReport());
}

// The view starts on the week, so the preview builds that report and the switch to all builds a
// second. Going back to the week finds the first one still stored: two builds, two stored reports.
TEST(DevicesViewTasks, ACachedPeriodCostsNothing) {
    PageFixture page;
    page.view->setPreview(page.preview());
    settle();
    page.view->setPeriod(DevicePeriod::all);
    settle();
    page.view->setPeriod(DevicePeriod::week);
    settle();
    EXPECT_EQ(page.counting.reports, 2);
    EXPECT_EQ(page.view->periodReports().size(), 2u);
}

// The timer holds a single callback, and by the time it fires "pro" is selected again, so "max"
// never reaches the analyser.
TEST(DevicesViewTasks, TwoHeadphonesWithinTheWaitAnalyseOnlyTheSecond) {
    PageFixture page;
    page.view->setPreview(page.preview());
    settle();
    page.view->setSelection(std::string("max"));
    page.view->setSelection(std::string("pro"));
    page.timer->fire();
    settle();
    EXPECT_EQ(page.histories(), std::vector<std::string>{"pro"});
}

// A history belongs to the start it was computed from. Changing that preference hides it inside
// setPreview() and queues a new one, while the report is kept.
TEST(DevicesViewTasks, AChangedHistoryStartRecomputes) {
    PageFixture page;
    auto preview = page.preview();
    page.view->setPreview(preview);
    settle();
    page.timer->fire();
    settle();
    ASSERT_TRUE(page.view->shownHistory());

    auto headphones = preview.headphones();
    // The front headphone has to be the one on show, "pro", or nothing would be hidden below. The
    // new start is midnight three days before the fixture day, 7 June.
    headphones.front().preferences.historyStart = page.day.at(0, 0, 0, -3);
    preview.setHeadphones(headphones);
    page.view->setPreview(preview);
    EXPECT_FALSE(page.view->shownHistory());
    ASSERT_TRUE(page.timer->pending());
    page.timer->fire();
    settle();
    // The list logs requests, not devices: "pro" appears twice, once for each start.
    EXPECT_EQ(page.histories().size(), 2u);
    ASSERT_TRUE(page.view->shownHistory());
    EXPECT_EQ(page.view->histories().at("pro").request.scope.start, page.day.at(0, 0, 0, -3));
    EXPECT_EQ(page.counting.reports, 1);  // new preferences are no new revision
}

TEST(DevicesViewTasks, ReactionsRunOnChangesOnly) {
    PageFixture page;
    auto preview = page.preview();
    page.view->setPreview(preview);
    settle();
    page.timer->fire();
    settle();
    page.view->setSelection(std::string("max"));
    page.timer->fire();
    settle();
    ASSERT_EQ(page.view->histories().size(), 2u);

    // Reordering keeps every history; removing one drops exactly that one.
    auto headphones = preview.headphones();
    std::ranges::reverse(headphones);
    preview.setHeadphones(headphones);
    page.view->setPreview(preview);
    // There is no settle() or fire() in between, so a count of two means the histories were kept,
    // not rebuilt.
    EXPECT_EQ(page.view->histories().size(), 2u);
    preview.setHeadphones({headphones.front()});
    page.view->setPreview(preview);
    EXPECT_EQ(page.view->histories().size(), 1u);
    EXPECT_TRUE(page.view->histories().contains(headphones.front().id));
}

TEST(DevicesViewTasks, TheSessionPageReturnsToTheFirstOnANewScope) {
    PageFixture page;
    auto preview = page.preview();
    std::vector<ListeningRecord> records;
    for (int i = 0; i < 25; ++i) {
        // One-minute sessions starting ten minutes apart, so the gaps keep them separate. The
        // last, i = 24, asks for minute 240, which relies on at() carrying minutes into hours and
        // gives 04:00, well before the preview's noon.
        records.push_back(listened("s" + std::to_string(i), "pro", page.day.at(0, i * 10), page.day.at(0, i * 10 + 1)));
    }
    preview = fixturePreview(page.day, page.day.at(12, 0), FixtureSources{.mac = records});
    page.view->setPreview(preview);
    settle();
    ASSERT_EQ(page.view->sessionCount(), 25);
    int reveals = 0;
    QObject::connect(page.view.get(), &DevicesView::revealSessions, [&] { ++reveals; });
    page.view->nextSessionPage();
    page.view->nextSessionPage();
    page.view->nextSessionPage();  // already on the last page
    EXPECT_EQ(page.view->shownSessionPage(), 2);
    // Three calls but two signals: a call that cannot move the page must not emit revealSessions.
    EXPECT_EQ(reveals, 2);
    // A page holds ten rows, so 25 sessions fill pages 0 and 1 and leave five on page 2.
    EXPECT_EQ(page.view->sessionRows().size(), 5);

    page.view->setPeriod(DevicePeriod::month);
    // Checked before settle(): the setter itself resets the page, without waiting for the new
    // report.
    EXPECT_EQ(page.view->rawSessionPage(), 0u);
    settle();
    // Leaves the first page again, so that the selection change has something to reset.
    page.view->nextSessionPage();
    page.view->setSelection(std::string("max"));
    EXPECT_EQ(page.view->rawSessionPage(), 0u);
}

// An unknown selection makes the view fall back to "pro" for display without telling the select
// service. Only an explicit select() reaches that callback.
TEST(DevicesViewTasks, ThePageNeverWritesTheSelection) {
    PageFixture page;
    page.view->setSelection(std::string("gone"));
    page.view->setPreview(page.preview());
    settle();
    EXPECT_EQ(page.view->shownID(), "pro");
    EXPECT_TRUE(page.selections.empty());
    page.view->select("max");
    EXPECT_EQ(page.selections, std::vector<std::string>{"max"});
}

TEST(DevicesViewSections, HeroStatesAndTiles) {
    // Declared before page, so the language is in place when the view is built and outlasts it.
    // The expected texts below depend on it.
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    PageFixture page;
    auto preview = page.preview();
    auto headphones = preview.headphones();
    headphones.push_back(PreviewHeadphone{"mac-output:usb", "USB Phones"});
    headphones.push_back(PreviewHeadphone{"cloud-only", "Elsewhere"});
    headphones.back().cloudKey = "c1";
    preview.setHeadphones(headphones);
    page.view->setPreview(preview);
    EXPECT_EQ(page.view->heroState(), "waiting");
    EXPECT_EQ(page.view->subtitle(), "4 副耳机");
    // No value means that no report is there yet, which differs from a report with zero durations.
    EXPECT_FALSE(page.view->carousel()->durations().has_value());
    settle();
    EXPECT_EQ(page.view->heroState(), "report");
    EXPECT_EQ(page.view->heroSeconds(), 3600);
    // "pro" has 3600 of the 7200 seconds in the period, hence 50%.
    EXPECT_EQ(page.view->heroShareText(), "近 7 天 · 占 50%");
    EXPECT_EQ(page.view->subtitle(), "4 副耳机 · 总时长 2小时 0分钟");
    EXPECT_TRUE(page.view->showsDetail());
    EXPECT_FALSE(page.view->historyReady());
    const auto& durations = page.view->carousel()->durations();
    ASSERT_TRUE(durations.has_value());
    std::vector<std::string> ids;
    for (const auto& entry : *durations) ids.push_back(entry.first);
    // "cloud-only" gets no entry, while the USB output is listed although it has no records.
    EXPECT_EQ(ids, (std::vector<std::string>{"mac-output:usb", "max", "pro"}));

    page.view->setSelection(std::string("mac-output:usb"));
    EXPECT_TRUE(page.view->isMacOutput());
    // A Mac output without records counts as zero seconds, whereas the next headphone has no
    // figure at all and shows as unsynced.
    EXPECT_EQ(page.view->heroSeconds(), 0);
    page.view->setSelection(std::string("cloud-only"));
    EXPECT_EQ(page.view->heroState(), "unsynced");
    EXPECT_FALSE(page.view->showsDetail());

    page.view->setSelection(std::string("pro"));
    page.timer->fire();
    settle();
    ASSERT_TRUE(page.view->historyReady());
    QVariantList tiles = page.view->tileList();
    ASSERT_EQ(tiles.size(), 6);
    EXPECT_EQ(tiles[0].toMap().value("seconds").toDouble(), 3600);
    EXPECT_EQ(tiles[0].toMap().value("detail").toString(), "1 个有记录日");
    EXPECT_EQ(tiles[1].toMap().value("value").toString(), "—");  // no level
    EXPECT_EQ(tiles[2].toMap().value("title").toString(), "累计输出");
    EXPECT_EQ(tiles[2].toMap().value("value").toString(), "1");
    EXPECT_EQ(tiles[2].toMap().value("detail").toString(), "平均 1小时 0分钟");
    EXPECT_EQ(tiles[4].toMap().value("title").toString(), "第一次输出");
    // Compared only with the dash, so the test does not pin the date format.
    EXPECT_NE(tiles[4].toMap().value("value").toString(), "—");

    // A headphone without records: no sessions, no dates.
    page.view->setSelection(std::string("mac-output:usb"));
    page.timer->fire();
    settle();
    ASSERT_TRUE(page.view->historyReady());
    tiles = page.view->tileList();
    EXPECT_EQ(tiles[2].toMap().value("value").toString(), "0");
    EXPECT_EQ(tiles[2].toMap().value("unit").toString(), "次");
    // Without sessions there is no average to give, so the detail is empty while the count still
    // reads "0".
    EXPECT_EQ(tiles[2].toMap().value("detail").toString(), "");
    EXPECT_EQ(tiles[4].toMap().value("value").toString(), "—");
    EXPECT_EQ(tiles[5].toMap().value("value").toString(), "—");
    EXPECT_TRUE(page.view->rankingRows().isEmpty());
    EXPECT_EQ(page.view->sessionCount(), 0);
}

// PageFixture passes no names service, so a rename here can only end up in the view's own
// demoPlaybackNames().
TEST(PlaybackDeviceNames, DemoNamesLiveInThePage) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    PageFixture page;
    page.view->setPreview(ListeningPreview::demo());
    settle();
    page.timer->fire();
    settle();
    ASSERT_TRUE(page.view->shownHistory());
    const auto& devices = page.view->shownHistory()->playbackDevices;
    ASSERT_FALSE(devices.empty());
    // A copy, so the key and the name stay readable if the view replaces its history during the
    // edits.
    const auto usage = devices.front();
    const QString key = QString::fromStdString(usage.key);

    page.view->editPlaybackDevice(key);
    ASSERT_TRUE(page.view->isEditingName());
    EXPECT_FALSE(page.view->editHadCustomName());
    EXPECT_EQ(page.view->editInitialText(), QString::fromStdString(usage.name));
    // Committing trims the blanks around the name and closes the edit.
    EXPECT_TRUE(page.view->commitPlaybackName("  Desk  "));
    EXPECT_FALSE(page.view->isEditingName());
    EXPECT_EQ(page.view->customPlaybackDeviceName(usage.key), "Desk");
    EXPECT_EQ(page.view->rankingRows().front().toMap().value("name").toString(), "Desk");
    // The tooltip keeps the device's own name; the accessible name the shown one.
    EXPECT_EQ(page.view->rankingRows().front().toMap().value("tooltip").toString(),
              "重命名播放设备：" + QString::fromStdString(usage.name));
    EXPECT_EQ(page.view->rankingRows().front().toMap().value("accessibleName").toString(), "重命名 Desk");

    // Reopened, the sheet starts from the demo name and offers the default back.
    page.view->editPlaybackDevice(key);
    EXPECT_TRUE(page.view->editHadCustomName());
    EXPECT_EQ(page.view->editInitialText(), "Desk");
    EXPECT_TRUE(page.view->restoreDefaultPlaybackName());
    EXPECT_FALSE(page.view->customPlaybackDeviceName(usage.key));
    // Restoring removes the entry instead of storing the device's own name as a custom one.
    EXPECT_TRUE(page.view->demoPlaybackNames().empty());

    // Blanks only, or the device's own name, clear it as well.
    ASSERT_TRUE(page.view->savePlaybackDeviceName(std::string("Desk"), usage.key));
    page.view->editPlaybackDevice(key);
    EXPECT_TRUE(page.view->commitPlaybackName(" \n "));
    EXPECT_TRUE(page.view->demoPlaybackNames().empty());
}

}  // namespace
}  // namespace hushtally
