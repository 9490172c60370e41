/*
 * Drives a StatsView through its asynchronous life: a preview or a period change makes a request,
 * a worker analyses it, and the event loop brings the result back to the view. The analyses are
 * wrapped so that a test can hold, fail and count them, and then run the real analyzers, so the
 * figures are real too. The tests check which result may replace the one on screen, what happens
 * to the pin and the banner meanwhile, and that a hidden page starts nothing. Shared state must
 * outlive the workers, so teardown opens the gate, destroys the view and then waits for the pool.
 */
#include "pages/MacMonthlyListeningCalendar.h"
#include "pages/StatsView.h"
#include "pages/support/TodayFixtures.h"
#include "platform/support/LanguageFixture.h"

#include "preview/DevicePageAnalyzer.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace hushtally {
namespace {

using testing::FixtureDay;
using testing::FixtureSources;
using testing::fixturePreview;
using testing::LanguageFixture;
using testing::listened;

// Analyses that a test can hold at a gate, fail and count. Shared with the workers, which may outlive
// the view for a moment.
struct FakeAnalyses {
    // What one call was asked for. Only the number of records is kept, because the span they
    // arrive in is a view and owns nothing.
    struct PeriodCall {
        DateInterval range;
        bool annual = false;
        std::optional<DateInterval> comparison;
        bool trendHours = false;
        std::size_t records = 0;
    };

    // Written by the test and read by workers, hence atomic. Open by default, so tests that never
    // touch the gate run straight through.
    std::atomic<bool> gateOpen{true};
    std::atomic<bool> failing{false};
    // Counts calls that have begun, including those later stopped or failed. It rises before the
    // gate, so waiting for 2 means that the second call is running, not that its result is there.
    std::atomic<int> periodCalls{0};
    std::atomic<int> periodStopped{0};
    std::atomic<int> highlightCalls{0};
    std::atomic<bool> highlightsFailing{false};
    std::mutex mutex;
    std::vector<PeriodCall> calls;
    std::vector<std::size_t> highlightRecords;

    // Waits at the gate; a stop while waiting ends the call as the core's analyses end it.
    void pass(const CancellationPredicate& cancellation) {
        // The predicate is asked only while the gate is closed. A call that finds the gate open
        // goes straight on, and a stop after that is left to the real analysis, which
        // periodStopped does not count.
        while (!gateOpen) {
            if (cancellation()) {
                ++periodStopped;
                throw CancellationError();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

StatsView::Analyzers fakeAnalyzers(const std::shared_ptr<FakeAnalyses>& fake) {
    return StatsView::Analyzers{
        [fake](std::span<const ListeningRecord> records, DateInterval range, bool annual, Calendar calendar, Date now,
               std::optional<DateInterval> comparison, bool trendHours, const CancellationPredicate& cancellation) {
            ++fake->periodCalls;
            {
                const std::lock_guard lock(fake->mutex);
                fake->calls.push_back({range, annual, comparison, trendHours, records.size()});
            }
            fake->pass(cancellation);
            // Read after the gate, so a test can still decide the outcome of a call that is being
            // held.
            if (fake->failing) throw std::runtime_error("analysis failed");
            return DevicePageAnalyzer::periodStatistics(records, range, annual, std::move(calendar), now, comparison,
                                                        trendHours, cancellation);
        },
        [fake](std::span<const ListeningRecord> records, Calendar calendar, Date now,
               const CancellationPredicate& cancellation) {
            // The highlights neither wait at the gate nor look at failing, so a held or failing
            // report does not hold them back.
            ++fake->highlightCalls;
            {
                const std::lock_guard lock(fake->mutex);
                fake->highlightRecords.push_back(records.size());
            }
            if (fake->highlightsFailing) throw std::runtime_error("highlights failed");
            return ListeningHighlightsAnalyzer::build(records, std::move(calendar), now, cancellation);
        }};
}

class StatsViewTasks : public ::testing::Test {
protected:
    // The order matters. An open gate lets held workers leave, the view goes before the members it
    // was built from, and the wait then keeps leftover workers of the global pool from running on
    // into the next test.
    ~StatsViewTasks() override {
        fake->gateOpen = true;
        view.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    // Setting the preview already starts the first request, so a test that wants to hold it must
    // close the gate before calling this. A second call would destroy the view that earlier
    // references point to.
    StatsView& make(const ListeningPreview& preview) {
        view = std::make_unique<StatsView>(StatsView::Services{fakeAnalyzers(fake), {}, nullptr});
        view->setPreview(preview);
        return *view;
    }

    // Lets the event loop deliver until the condition holds.
    static bool settle(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
    // Looks at the period alone. If a report of the same period is already on screen this is true
    // at once, so tests that expect a new range or revision wait for that instead.
    bool reportShown(StatsPeriod period) {
        return settle([&] { return view->display() && view->display()->request.period == period; });
    }
    // Enough turns of the event loop for a result on its way to arrive.
    static void drain() {
        // The pool comes first, so that finished workers have posted their results before the loop
        // turns deliver them. A call still held at a closed gate and not cancelled would block
        // here forever.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(20);
    }

    const LanguageFixture chinese{"zh-Hans-CN", "CN"};
    const FixtureDay day{"Europe/Berlin", 2025, 12, 10};
    std::shared_ptr<FakeAnalyses> fake = std::make_shared<FakeAnalyses>();
    std::unique_ptr<StatsView> view;

    ListeningPreview preview(std::int64_t revision = 1) const {
        FixtureSources sources;
        // The first record lies on 31 October and gives the history room to step back. The second,
        // 5400 s on 9 December, is the only one in the running week and month, so pinning that day
        // leaves the total at 5400.
        sources.mac = {listened("a", "Mac", day.at(9, 0, 0, -40), day.at(10, 0, 0, -40)),
                       listened("b", "Mac", day.at(9, 0, 0, -1), day.at(10, 30, 0, -1))};
        auto value = fixturePreview(day, day.at(15, 0), std::move(sources));
        value.setRevision(revision);
        return value;
    }
};

TEST_F(StatsViewTasks, FirstShowIsTheRunningWeek) {
    StatsView& page = make(preview());
    EXPECT_EQ(page.period(), StatsPeriod::week);
    EXPECT_FALSE(page.hasReport());
    ASSERT_TRUE(reportShown(StatsPeriod::week));
    EXPECT_EQ(page.display()->request.scope.range, DateInterval::between(day.at(0, 0, 0, -2), day.at(0, 0, 0, 5)));
    EXPECT_EQ(page.periodLabel(), "2025年12月8日 – 12月10日");
    EXPECT_EQ(page.banner(), "");
    EXPECT_EQ(page.total(), 5400);
    ASSERT_EQ(fake->calls.size(), 1u);
    EXPECT_TRUE(fake->calls[0].trendHours);
    EXPECT_FALSE(fake->calls[0].annual);
    // Both records are passed although one lies outside the week; the range does the selecting.
    EXPECT_EQ(fake->calls[0].records, 2u);
}

TEST_F(StatsViewTasks, LateWeekIsDroppedAndTheMonthClearsThePin) {
    StatsView& page = make(preview());
    ASSERT_TRUE(reportShown(StatsPeriod::week));
    page.setPinnedDuration(day.at(0, 0, 0, -1));
    EXPECT_EQ(page.total(), 5400);
    EXPECT_EQ(page.comparison(), "");

    // A new revision holds the week's new report at the gate; the user moves to the month meanwhile.
    fake->gateOpen = false;
    // The gate has to be closed before this, or the new report could arrive before the period
    // changes. The wait below makes sure that the week's call is really under way.
    page.setPreview(preview(2));
    ASSERT_TRUE(settle([&] { return fake->periodCalls == 2; }));
    // Only the revision differs: the old figures stay without a notice, the pin with them.
    EXPECT_EQ(page.banner(), "");
    page.selectPeriod(StatsPeriod::month);
    // The banner names the range of the figures still on screen, not of the month that was asked
    // for.
    EXPECT_EQ(page.banner(), "正在更新，当前显示 2025年12月8日 – 12月10日");
    fake->gateOpen = true;
    ASSERT_TRUE(reportShown(StatsPeriod::month));
    EXPECT_EQ(page.display()->request.scope.revision, 2);
    EXPECT_FALSE(page.pinnedDuration());
    EXPECT_EQ(page.banner(), "");
    drain();
    // The week's report never replaced anything.
    EXPECT_EQ(page.display()->request.period, StatsPeriod::month);
}

TEST_F(StatsViewTasks, StaleResultIsDroppedEvenWhenNotCancelled) {
    StatsView& page = make(preview());
    ASSERT_TRUE(reportShown(StatsPeriod::week));
    page.setPinnedDuration(day.at(0, 0, 0, -1));
    fake->gateOpen = false;
    page.step(-1);
    ASSERT_TRUE(settle([&] { return fake->periodCalls == 2; }));
    EXPECT_EQ(page.banner(), "正在更新，当前显示 2025年12月8日 – 12月10日");
    EXPECT_EQ(page.periodLabel(), "2025年12月1日 – 12月7日");
    fake->gateOpen = true;
    // Both reports are weeks, so the start has to tell them apart: nine days before 10 December is
    // Monday the 1st. The new range is also what clears the pin.
    ASSERT_TRUE(settle([&] { return page.display()->request.scope.range.start == day.at(0, 0, 0, -9); }));
    EXPECT_FALSE(page.pinnedDuration());
    EXPECT_EQ(page.banner(), "");
    EXPECT_TRUE(page.canStepForward());
}

TEST_F(StatsViewTasks, NewRevisionKeepsThePin) {
    StatsView& page = make(preview());
    ASSERT_TRUE(reportShown(StatsPeriod::week));
    page.setPinnedDuration(day.at(0, 0, 0, -1));
    const int charts = page.chartsId();
    page.setPreview(preview(2));
    ASSERT_TRUE(settle([&] { return page.display()->request.scope.revision == 2; }));
    EXPECT_EQ(page.pinnedDuration(), day.at(0, 0, 0, -1));
    EXPECT_EQ(page.total(), 5400);
    // The same range keeps the chart cards; another one makes them afresh.
    EXPECT_EQ(page.chartsId(), charts);
    // A later now in the same day asks nothing new.
    auto later = preview(2);
    // Rebuilt by hand to move now from 15:00 to 16:00 under the same revision. The count of 2
    // below stands for one call per revision and none for the later hour.
    page.setPreview(ListeningPreview(later.calendar(), day.at(16, 0), later.headphones(),
                                     makeSharedRecords(later.healthRecords()), makeSharedRecords(later.macRecords()),
                                     nullptr, makeSharedRecords(later.manualRecords()), nullptr, {}, 2, false));
    drain();
    EXPECT_EQ(fake->periodCalls, 2);
    page.step(-1);
    ASSERT_TRUE(settle([&] { return page.display()->request.scope.range.start == day.at(0, 0, 0, -9); }));
    EXPECT_EQ(page.chartsId(), charts + 1);
}

TEST_F(StatsViewTasks, DisablingStopsTheRunningCallAndStoresNothing) {
    fake->gateOpen = false;
    StatsView& page = make(preview());
    ASSERT_TRUE(settle([&] { return fake->periodCalls == 1; }));
    page.setEnabled(false);
    // Must be seen before the gate opens. Opened earlier, the call could pass the gate without
    // noticing the stop, and periodStopped would stay at 0.
    ASSERT_TRUE(settle([&] { return fake->periodStopped == 1; }));
    fake->gateOpen = true;
    drain();
    EXPECT_FALSE(page.hasReport());

    // Enabled again, the same request runs once more: nothing answered it.
    page.setEnabled(true);
    ASSERT_TRUE(reportShown(StatsPeriod::week));
    EXPECT_EQ(fake->periodCalls, 2);
    // The highlights may have been stopped with the report: they too are answered before going on.
    ASSERT_TRUE(settle([&] { return page.highlights().has_value(); }));
    // Taken as it stands and not as a fixed number, because the first highlights call may or may
    // not have finished before the page was disabled.
    const int highlightCalls = fake->highlightCalls;

    // Now answered: hiding and showing the page calls nothing.
    page.setEnabled(false);
    page.setEnabled(true);
    drain();
    EXPECT_EQ(fake->periodCalls, 2);
    EXPECT_EQ(fake->highlightCalls, highlightCalls);

    // Hidden, a period change starts nothing until the page shows again.
    page.setEnabled(false);
    page.selectPeriod(StatsPeriod::month);
    drain();
    EXPECT_EQ(fake->periodCalls, 2);
    page.setEnabled(true);
    ASSERT_TRUE(reportShown(StatsPeriod::month));
    EXPECT_EQ(fake->periodCalls, 3);
}

TEST_F(StatsViewTasks, Failures) {
    fake->failing = true;
    StatsView& page = make(preview());
    ASSERT_TRUE(settle([&] { return page.showsFailure(); }));
    EXPECT_EQ(page.failedRequest(), page.currentRequest());
    EXPECT_FALSE(page.hasReport());

    // Another period runs afresh: the failure goes with its request.
    fake->gateOpen = false;
    page.selectPeriod(StatsPeriod::month);
    EXPECT_FALSE(page.failedRequest());
    EXPECT_FALSE(page.showsFailure());
    // Changed while the month's call is held and before the gate opens; the other way round, that
    // call could still read true and fail.
    fake->failing = false;
    fake->gateOpen = true;
    ASSERT_TRUE(reportShown(StatsPeriod::month));

    // With a report on screen a failure of the next revision shows as the banner, the report stays.
    fake->failing = true;
    page.setPreview(preview(2));
    ASSERT_TRUE(settle([&] { return page.failedRequest().has_value(); }));
    EXPECT_EQ(page.display()->request.scope.revision, 1);
    // showsFailure is for a page with nothing to show. Here the report of revision 1 stays, so the
    // failure goes to the banner, which names the range still displayed.
    EXPECT_FALSE(page.showsFailure());
    EXPECT_EQ(page.banner(), "更新失败，仍显示 2025年12月1日 – 12月10日");
}

TEST_F(StatsViewTasks, PeriodsAndAnchors) {
    StatsView& page = make(preview());
    page.step(+1);  // the running week: nothing later
    EXPECT_FALSE(page.anchor());
    page.step(-1);
    const auto stepped = page.anchor();
    ASSERT_TRUE(stepped);
    page.selectPeriod(StatsPeriod::week);  // reselecting keeps the stepped-back week
    EXPECT_EQ(page.anchor(), stepped);
    page.selectPeriod(StatsPeriod::year);
    EXPECT_FALSE(page.anchor());
    page.selectPeriod(StatsPeriod::week);
    EXPECT_FALSE(page.anchor());
    page.selectPeriod(StatsPeriod::all);
    EXPECT_FALSE(page.canStepBack());
    EXPECT_FALSE(page.canStepForward());
    page.step(-1);
    EXPECT_FALSE(page.anchor());
    ASSERT_TRUE(reportShown(StatsPeriod::all));
    // Calls of the superseded requests may start after this one: find the one on screen.
    const auto last = std::find_if(fake->calls.begin(), fake->calls.end(), [&](const auto& call) {
        return call.range == page.display()->request.scope.range;
    });
    ASSERT_NE(last, fake->calls.end());
    // The whole history is analysed as annual, without a previous period to compare with and
    // without trend hours, the reverse of the flags for the first week.
    EXPECT_TRUE(last->annual);
    EXPECT_FALSE(last->comparison);
    EXPECT_FALSE(last->trendHours);
}

TEST_F(StatsViewTasks, HighlightsFollowTheDataNotThePeriod) {
    auto withHealth = preview();
    withHealth.setManualRecords(makeSharedRecords({}));
    StatsView& page = make(withHealth);
    ASSERT_TRUE(settle([&] { return page.highlights().has_value() && page.hasReport(); }));
    EXPECT_EQ(fake->highlightCalls, 1);
    page.selectPeriod(StatsPeriod::month);
    ASSERT_TRUE(reportShown(StatsPeriod::month));
    EXPECT_EQ(fake->highlightCalls, 1);
    ASSERT_EQ(fake->highlightRecords.size(), 1u);
    EXPECT_EQ(fake->highlightRecords[0], 2u);  // all records without Apple Health

    // Apple Health alone once there is any; a failure keeps the highlights on screen.
    FixtureSources sources;
    sources.health = {listened("h", "pro", day.at(8, 0), day.at(8, 30))};
    sources.mac = {listened("b", "Mac", day.at(9, 0, 0, -1), day.at(10, 30, 0, -1))};
    auto health = fixturePreview(day, day.at(15, 0), sources);
    health.setRevision(2);
    page.setPreview(health);
    ASSERT_TRUE(settle([&] { return page.highlights()->scope.revision == 2; }));
    // One record and not two: once there are health records, the Mac record in the same preview is
    // left out of the highlights.
    EXPECT_EQ(fake->highlightRecords.back(), 1u);
    EXPECT_EQ(page.mostWorn()->caption, "戴得最久的耳机");

    fake->highlightsFailing = true;
    health.setRevision(3);
    page.setPreview(health);
    ASSERT_TRUE(settle([&] { return fake->highlightCalls == 3; }));
    // A failed call changes nothing that could be waited for, so the test waits for the call to
    // begin and then gives its result time to arrive.
    drain();
    EXPECT_EQ(page.highlights()->scope.revision, 2);
}

// The calendar in the last section analyses only while the page is shown, whichever came first.
TEST_F(StatsViewTasks, CalendarFollowsThePagePreviewAndEnabledFlag) {
    auto monthCalls = std::make_shared<std::atomic<int>>(0);
    const auto countingCalendar = [monthCalls] {
        MacMonthlyListeningCalendar::Services services;
        services.analysis = [monthCalls](const ListeningPreview& preview, DateInterval month,
                                         const CancellationPredicate& cancellation) {
            ++*monthCalls;
            return CalendarRules::monthStatistics(preview, month, cancellation);
        };
        return std::make_unique<MacMonthlyListeningCalendar>(std::move(services));
    };

    StatsView& page = make(preview());
    page.setEnabled(false);
    QSignalSpy attached(&page, &StatsView::calendarChanged);
    // Preview and disabled state were both set before the calendar existed, so attaching has to
    // hand over both. The page takes ownership, and the test gets the calendar back as a plain
    // pointer.
    page.setCalendar(countingCalendar());
    EXPECT_EQ(attached.count(), 1);
    auto* calendar = qobject_cast<MacMonthlyListeningCalendar*>(page.calendar());
    ASSERT_TRUE(calendar);
    EXPECT_TRUE(calendar->hasPreview());
    EXPECT_FALSE(calendar->isEnabled());
    drain();
    EXPECT_EQ(*monthCalls, 0);

    page.setEnabled(true);
    EXPECT_TRUE(calendar->isEnabled());
    ASSERT_TRUE(settle([&] { return calendar->loadingState().isReady(); }));
    EXPECT_EQ(*monthCalls, 1);

    // Hidden, new data reaches the calendar but starts nothing until the page shows again.
    page.setEnabled(false);
    EXPECT_FALSE(calendar->isEnabled());
    page.setPreview(preview(2));
    drain();
    EXPECT_EQ(*monthCalls, 1);
    page.setEnabled(true);
    // Ready alone could still mean revision 1, so the revision is checked too; scope is read only
    // after isReady has passed.
    ASSERT_TRUE(settle([&] { return calendar->loadingState().isReady() && calendar->loadingState().scope->revision == 2; }));
    EXPECT_EQ(*monthCalls, 2);
}

TEST(StatsReport, Demo) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    auto fake = std::make_shared<FakeAnalyses>();
    {
        StatsView page(StatsView::Services{fakeAnalyzers(fake), {}, nullptr});
        const ListeningPreview demo = ListeningPreview::demo();
        const Calendar& calendar = demo.calendar();
        const auto at = [&](int month, int day, int hour = 0, int minute = 0) {
            return *calendar.date({.year = 2026, .month = month, .day = day, .hour = hour, .minute = minute});
        };
        page.setPreview(demo);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.hasReport(); }, 5000));
        EXPECT_EQ(page.periodLabel(), "2026年11月23日 – 11月29日");
        EXPECT_EQ(page.bars()->content().bars.size(), 7u);
        EXPECT_FALSE(page.canStepForward());
        EXPECT_TRUE(page.canStepBack());
        ASSERT_EQ(fake->calls.size(), 1u);
        // The comparison stops at 20:42 on 22 November and not at the end of that week, so the
        // running week is not set against a full one.
        EXPECT_EQ(fake->calls[0].comparison, DateInterval::between(at(11, 16), at(11, 22, 20, 42)));
        EXPECT_EQ(page.cardTitle(), "累计佩戴时长");
        EXPECT_NE(page.comparison(), "");

        page.selectPeriod(StatsPeriod::all);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.display()->request.period == StatsPeriod::all; }, 5000));
        EXPECT_EQ(page.display()->request.scope.range.start, *calendar.date({.year = 2025, .month = 9, .day = 1}));
        EXPECT_EQ(page.comparison(), "");
        // One bar per begun month, each over its own month.
        const auto bars = page.bars()->content().bars;
        // September to December 2025 are 4 months and January to November 2026 are 11, which makes
        // 15.
        ASSERT_EQ(bars.size(), 15u);
        ASSERT_TRUE(bars.front().span);
        EXPECT_EQ(bars.front().span->first, calendar.date({.year = 2025, .month = 9, .day = 1})->timeIntervalSinceReferenceDate);
        EXPECT_EQ(bars.front().span->second, calendar.date({.year = 2025, .month = 10, .day = 1})->timeIntervalSinceReferenceDate);
    }
    // The block above has already destroyed the page, so this waits only for workers still
    // finishing, as the fixture's teardown does.
    QThreadPool::globalInstance()->waitForDone();
}

}  // namespace
}  // namespace hushtally
