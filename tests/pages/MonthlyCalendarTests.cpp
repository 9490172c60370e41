/*
 * Tests the monthly calendar from its model down to its rules and its stickers. A preview of
 * records goes into the calendar, which analyses the shown month in the background, fills a grid
 * of day cells and details one day; the tests wait for it to settle before they read figures. The
 * scope of a load decides whether new work starts, and the loading state decides what the texts
 * say meanwhile. The grid and day-detail tests mostly call CalendarRules directly with fixed
 * input. The sticker tests follow a picture from its source through scaling to the set that the
 * card may show.
 */
#include "pages/CalendarStickers.h"
#include "pages/MacMonthlyListeningCalendar.h"
#include "pages/support/CalendarFixtures.h"
#include "pages/support/TodayFixtures.h"
#include "platform/support/LanguageFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <stdexcept>
#include <cstdint>

namespace hushtally {
namespace {

using testing::FakeCatalog;
using testing::filledImage;
using testing::FixtureDay;
using testing::FixtureSources;
using testing::fixturePreview;
using testing::LanguageFixture;
using testing::listened;
using testing::pngBytes;
using testing::settled;
using Kind = CalendarLoadingState::Kind;

// Berlin and Santiago change their clocks in opposite seasons, and Santiago does so at midnight,
// so a day there may lack 00:00. Shanghai has no change and serves as the plain case.
constexpr std::array<const char*, 3> zones{"Europe/Berlin", "America/Santiago", "Asia/Shanghai"};

// The interval is optional and is read unchecked, so call this only once a preview is set.
Date monthStart(const MacMonthlyListeningCalendar& calendar) { return calendar.monthInterval()->start; }

// Blank cells are passed over before the number is compared. If the day is missing, the test is
// marked as failed and an empty static cell is returned, so that callers can still read its fields
// through the reference.
const CalendarCell& dayCell(const MacMonthlyListeningCalendar& calendar, int number) {
    for (const auto& cell : calendar.cellValues()) {
        if (!cell.blank && cell.dayNumber == number) return cell;
    }
    static const CalendarCell none;
    ADD_FAILURE() << "no day " << number;
    return none;
}

// --- The card: months, loads and the selection -------------------------------------------------

TEST(MonthlyCalendar, DemoNovember) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    MacMonthlyListeningCalendar calendar;
    calendar.setPreview(ListeningPreview::demo());
    // First appearance: no figure and the loading line until the month is analysed.
    EXPECT_EQ(calendar.loadingState().kind, Kind::loading);
    EXPECT_FALSE(calendar.hasTotal());
    EXPECT_EQ(calendar.statusLine(), "正在整理本月记录…");
    // Three signs stand for a missing duration: a dot while the month loads, a dash when there is
    // nothing to show, and a space for days to come.
    EXPECT_EQ(dayCell(calendar, 3).shortText, "\u00B7");
    ASSERT_TRUE(settled(calendar));
    ASSERT_EQ(calendar.loadingState().kind, Kind::ready);
    EXPECT_EQ(calendar.statusLine(), "");
    EXPECT_TRUE(calendar.hasTotal());
    EXPECT_EQ(calendar.monthTitle(), "2026年11月");

    const auto& cells = calendar.cellValues();
    // November 2026 starts on a Sunday, the last column of a week that starts on Monday. Six
    // blanks and 30 days make 36 cells, which are filled up to six whole rows of seven.
    ASSERT_EQ(cells.size(), 42u);  // 6 rows
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(cells[k].blank) << k;
    EXPECT_EQ(cells[6].dayNumber, 1);
    EXPECT_TRUE(cells.back().blank);
    const CalendarCell& today = dayCell(calendar, 29);
    // Day 29 is both today and selected, and the stronger ring of the selection wins over the thin
    // one for today.
    EXPECT_TRUE(today.selected);
    EXPECT_TRUE(today.today);
    EXPECT_EQ(today.ringWidth, 1.5);
    EXPECT_EQ(today.ringOpacity, 0.95);
    EXPECT_TRUE(dayCell(calendar, 30).future);
    EXPECT_EQ(dayCell(calendar, 30).shortText, " ");
    EXPECT_EQ(dayCell(calendar, 30).accessibilityValue, "尚未到来");
    EXPECT_EQ(dayCell(calendar, 7).shortText, "\u2014");
    EXPECT_EQ(dayCell(calendar, 18).shortText, "\u2014");
    EXPECT_EQ(dayCell(calendar, 18).tintOpacity, 0);

    ASSERT_TRUE(calendar.detail());
    const CalendarDayDetail& detail = *calendar.detail();
    // The three rows add up to the day: 8280 + 3300 + 1740 = 13320 seconds, or 3 hours 42 minutes.
    // Each row also carries that total, so its share can be worked out from the row alone.
    EXPECT_EQ(detail.duration, 13320);
    EXPECT_EQ(detail.summary, "佩戴 6 次 · 最长 1小时 2分钟");
    ASSERT_EQ(detail.rows.size(), 3u);
    EXPECT_EQ(detail.rows[0].duration, 8280);
    EXPECT_EQ(detail.rows[1].duration, 3300);
    EXPECT_EQ(detail.rows[2].duration, 1740);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(detail.rows[k].rank, k + 1);
        EXPECT_EQ(detail.rows[k].total, 13320);
    }

    // Back to the month that holds the history start, where the way back ends.
    int steps = 0;
    // The limit of 40 ends the loop even if the way back never closes. From November 2026 to
    // September 2025 takes 14 steps.
    while (calendar.canStepBack() && steps < 40) {
        calendar.stepMonth(-1);
        ++steps;
    }
    EXPECT_EQ(calendar.monthTitle(), "2025年9月");
    EXPECT_EQ(steps, 14);
    EXPECT_TRUE(calendar.canReturn());
}

TEST(MonthlyCalendar, DemoNovemberInEnglish) {
    const LanguageFixture english("en-US", "US", "en");
    MacMonthlyListeningCalendar calendar;
    calendar.setPreview(ListeningPreview::demo());
    EXPECT_EQ(calendar.statusLine(), "Gathering this month’s records…");
    ASSERT_TRUE(settled(calendar));
    EXPECT_EQ(calendar.monthTitle(), "Nov 2026");
    // The week still starts on Monday under a US region, because the order of the days comes from
    // the preview's calendar and not from the language settings.
    EXPECT_EQ(calendar.weekdays().join(""), "MTWTFSS");
    EXPECT_EQ(dayCell(calendar, 30).accessibilityValue, "Not yet");
    EXPECT_EQ(dayCell(calendar, 29).label, "Sunday, Nov 29");
    EXPECT_EQ(calendar.detail()->summary, "Worn 6 times · longest 1h 2min");
    EXPECT_EQ(calendar.totalLabel(), "Worn This Month");
}

TEST(MonthlyCalendar, StepsAndReturnInEveryZone) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        const FixtureDay day(zone, 2025, 11, 12);
        const FixtureDay september(zone, 2025, 9, 1);
        // The single record on 1 September sets the start of the history, two months before the
        // current one, so October has neighbours on both sides.
        const auto preview = fixturePreview(day, day.at(15, 0),
                                            FixtureSources{{listened("h", "pro", september.at(9, 0), september.at(10, 0))}});
        MacMonthlyListeningCalendar calendar;
        calendar.setPreview(preview);
        ASSERT_TRUE(settled(calendar));
        EXPECT_FALSE(calendar.canReturn());
        EXPECT_FALSE(calendar.canStepForward());
        EXPECT_TRUE(calendar.canStepBack());
        EXPECT_EQ(calendar.detail()->date, "11月12日星期三");

        // October has no figures yet, so the card goes to loading, unlike a reload of the month
        // already on screen.
        calendar.stepMonth(-1);
        EXPECT_EQ(calendar.loadingState().kind, Kind::loading);
        EXPECT_TRUE(calendar.canReturn());
        EXPECT_TRUE(calendar.canStepForward());
        // A past month details its first day.
        EXPECT_EQ(calendar.detail()->date, "10月1日星期三");
        ASSERT_TRUE(settled(calendar));

        calendar.stepMonth(1);
        // The expected start is built from calendar parts and not from a count of seconds, because
        // Berlin's October has an extra hour.
        EXPECT_EQ(monthStart(calendar), *day.calendar().date(DateComponents{.year = 2025, .month = 11, .day = 1}));
        EXPECT_FALSE(calendar.canReturn());
        ASSERT_TRUE(settled(calendar));
        // No month after the current one.
        calendar.stepMonth(1);
        EXPECT_EQ(calendar.loadingState().kind, Kind::ready);
        EXPECT_EQ(monthStart(calendar), *day.calendar().date(DateComponents{.year = 2025, .month = 11, .day = 1}));

        calendar.stepMonth(-2);
        EXPECT_FALSE(calendar.canStepBack());  // September holds the history start at 00:00 of its first day
        calendar.returnToCurrentMonth();
        // An absent anchor means that the card follows the current month, and the detail goes back
        // to today with it.
        EXPECT_FALSE(calendar.monthAnchor());
        EXPECT_EQ(calendar.detail()->date, "11月12日星期三");
        ASSERT_TRUE(settled(calendar));
    }
}

// The history starts in the current month, so each way out is closed: nothing earlier, nothing
// later and nowhere to return to.
TEST(MonthlyCalendar, HistoryInTheCurrentMonthLeavesNoWayOut) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("Europe/Berlin", 2025, 11, 12);
    const auto preview = fixturePreview(day, day.at(15, 0), FixtureSources{{listened("h", "pro", day.at(9, 0), day.at(10, 0))}});
    MacMonthlyListeningCalendar calendar;
    calendar.setPreview(preview);
    ASSERT_TRUE(settled(calendar));
    EXPECT_FALSE(calendar.canStepBack());
    EXPECT_FALSE(calendar.canStepForward());
    EXPECT_FALSE(calendar.canReturn());
    EXPECT_EQ(calendar.totalValue(), "1小时 0分钟");
}

TEST(MonthlyCalendar, NewRevisionReloadsWithoutLoadingAndKeepsTheSelection) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("America/Santiago", 2025, 11, 12);
    auto preview = fixturePreview(day, day.at(15, 0), FixtureSources{{listened("h", "pro", day.at(9, 0), day.at(10, 0))}});
    MacMonthlyListeningCalendar calendar;
    calendar.setPreview(preview);
    ASSERT_TRUE(settled(calendar));
    // The selection is held as the start of the chosen day. Choosing the same day again does not
    // toggle it off, and the 20th lies after today, the 12th, so it leaves the selection alone.
    calendar.selectDay(3);
    calendar.selectDay(3);  // a second click keeps it
    calendar.selectDay(20);  // a future day takes no click
    EXPECT_EQ(calendar.selectedDay(), FixtureDay("America/Santiago", 2025, 11, 3).start());
    EXPECT_EQ(calendar.total(), 3600);

    auto next = fixturePreview(day, day.at(15, 0), FixtureSources{{listened("h", "pro", day.at(9, 0), day.at(11, 0))}});
    // The revision is part of the scope, so raising it tells the calendar that the records have
    // changed and starts a reload.
    next.setRevision(2);
    calendar.setPreview(next);
    // Loading a month and showing the loading state are two things. During a reload of the same
    // month the state stays ready and the old total of 3600 stands until 7200 replaces it.
    EXPECT_TRUE(calendar.isLoadingMonth());
    EXPECT_EQ(calendar.loadingState().kind, Kind::ready);  // the old month stays on screen
    EXPECT_EQ(calendar.total(), 3600);
    ASSERT_TRUE(settled(calendar));
    EXPECT_EQ(calendar.total(), 7200);
    EXPECT_EQ(calendar.loadingState().scope->revision, 2);
    EXPECT_TRUE(calendar.selectedDay());

    // An equal scope does no work.
    calendar.setPreview(next);
    EXPECT_FALSE(calendar.isLoadingMonth());

    // A selection belongs to its month, so stepping away drops it.
    calendar.stepMonth(-1);
    EXPECT_FALSE(calendar.selectedDay());
    ASSERT_TRUE(settled(calendar));
}

// The load is stopped straight after it starts. The short wait gives a late result time to arrive,
// and the state has to be loading still. Enabling again starts a new load because the month has no
// result yet; after a finished one, the same switch off and on does nothing.
TEST(MonthlyCalendar, DisablingCancelsTheLoadAndEnablingRestartsIt) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("Asia/Shanghai", 2025, 11, 12);
    const auto preview = fixturePreview(day, day.at(15, 0), FixtureSources{{listened("h", "pro", day.at(9, 0), day.at(10, 0))}});
    MacMonthlyListeningCalendar calendar;
    calendar.setPreview(preview);
    calendar.setEnabled(false);
    EXPECT_FALSE(calendar.isLoadingMonth());
    QTest::qWait(50);
    EXPECT_EQ(calendar.loadingState().kind, Kind::loading);
    calendar.setEnabled(true);
    EXPECT_TRUE(calendar.isLoadingMonth());
    ASSERT_TRUE(settled(calendar));
    EXPECT_EQ(calendar.loadingState().kind, Kind::ready);
    // Enabled again with the scope unchanged: nothing to do.
    calendar.setEnabled(false);
    calendar.setEnabled(true);
    EXPECT_FALSE(calendar.isLoadingMonth());
}

TEST(MonthlyCalendar, MidnightIntoANewMonthStartsTheNewMonthAfresh) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("Europe/Berlin", 2025, 11, 30);
    // The same records are used at each of the three times, so just the clock moves between the
    // previews.
    FixtureSources sources{{listened("h", "pro", day.at(9, 0), day.at(10, 0))}};
    MacMonthlyListeningCalendar calendar;
    calendar.setPreview(fixturePreview(day, day.at(12, 0), sources));
    ASSERT_TRUE(settled(calendar));
    calendar.selectDay(12);

    // A new day inside the month keeps the figures on screen while they are renewed.
    calendar.setPreview(fixturePreview(day, day.at(23, 59), sources));
    EXPECT_EQ(calendar.loadingState().kind, Kind::ready);
    EXPECT_TRUE(calendar.selectedDay());
    ASSERT_TRUE(settled(calendar));

    // One minute past midnight falls in December. Figures and selection belong to November, so
    // both go, and the card starts in the loading state instead of keeping old numbers under a new
    // title.
    calendar.setPreview(fixturePreview(day, day.at(0, 1, 0, 1), sources));
    EXPECT_EQ(calendar.loadingState().kind, Kind::loading);
    EXPECT_FALSE(calendar.selectedDay());
    EXPECT_FALSE(calendar.hasTotal());
    EXPECT_EQ(calendar.monthTitle(), "2025年12月");
    EXPECT_EQ(calendar.detail()->status, "正在读取当天记录…");
    ASSERT_TRUE(settled(calendar));
    EXPECT_EQ(calendar.totalValue(), "暂无记录");
    EXPECT_EQ(calendar.detail()->status, "当天暂无耳机佩戴记录");
}

TEST(MonthlyCalendar, FailedMonthShowsItsTextsUntilARetrySucceeds) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("America/Santiago", 2025, 11, 12);
    const FixtureSources sources{{listened("h", "pro", day.at(9, 0), day.at(10, 0))}};
    // Atomic, so that the test can clear it even if the analysis reads it on another thread. It is
    // declared before the calendar, whose analysis function holds a reference to it.
    std::atomic<bool> fails = true;
    MacMonthlyListeningCalendar calendar(MacMonthlyListeningCalendar::Services{
        nullptr, {}, {}, nullptr,
        [&](const ListeningPreview& preview, DateInterval month, const CancellationPredicate& cancellation) {
            // An exception from the analysis has to end as the failed state and not escape from
            // the load.
            if (fails) throw std::runtime_error("disk on fire");
            return CalendarRules::monthStatistics(preview, month, cancellation);
        }});
    calendar.setPreview(fixturePreview(day, day.at(15, 0), sources));
    // Settled means that the work has ended, not that it went well: it is true after a failure
    // too.
    ASSERT_TRUE(settled(calendar));
    EXPECT_EQ(calendar.loadingState().kind, Kind::failed);
    EXPECT_EQ(calendar.statusLine(), "月记录暂不可用，请切换月份后重试");
    EXPECT_EQ(calendar.totalValue(), "记录暂不可用");
    EXPECT_EQ(dayCell(calendar, 12).shortText, "\u2014");
    EXPECT_EQ(dayCell(calendar, 12).accessibilityValue, "记录暂不可用");
    // The failure does not reach days to come: the 13th stays blank and reads as not yet begun,
    // while the 12th shows the dash.
    EXPECT_EQ(dayCell(calendar, 13).shortText, " ");
    EXPECT_EQ(dayCell(calendar, 13).accessibilityValue, "尚未到来");
    EXPECT_EQ(calendar.detail()->status, "记录暂不可用");

    fails = false;
    // The records are the same as before. The raised revision changes the scope, and that starts
    // another attempt.
    auto next = fixturePreview(day, day.at(15, 0), sources);
    next.setRevision(2);
    calendar.setPreview(next);
    ASSERT_TRUE(settled(calendar));
    EXPECT_EQ(calendar.loadingState().kind, Kind::ready);
    EXPECT_EQ(calendar.total(), 3600);
}

// --- The grid ------------------------------------------------------------------------------------

TEST(CalendarGrid, MonthLayouts) {
    struct Case {
        int year, month;
        int blanks, rows, days;
    };
    // Blanks are the weekdays before the 1st, with Monday first. Rows are blanks plus days,
    // divided by 7 and rounded up: March 2026 has 6 + 31 = 37 cells and needs 6 rows, while
    // February 2027 has 28 and fills exactly 4.
    const Case cases[] = {
        {2025, 9, 0, 5, 30},   // starts on a Monday; Santiago's clocks skip midnight on the 7th
        {2026, 3, 6, 6, 31},   // starts on a Sunday; Berlin's clocks go forward on the 29th
        {2027, 2, 0, 4, 28},   // a February of exactly four weeks
        {2024, 2, 3, 5, 29},
    };
    for (const char* zone : zones) {
        const Calendar calendar = Calendar::gregorian(zone).value();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(zone) + " " + std::to_string(c.year) + "-" + std::to_string(c.month));
            // The 15th lies well inside the month, so the interval has to be found from a date
            // that is neither its start nor its end.
            const auto month = CalendarRules::monthInterval(calendar, *calendar.date(DateComponents{.year = c.year, .month = c.month, .day = 15}));
            ASSERT_TRUE(month);
            const auto days = CalendarRules::monthDays(calendar, *month);
            ASSERT_EQ(static_cast<int>(days.size()), c.days);
            EXPECT_EQ(CalendarRules::leadingBlanks(calendar, month->start), c.blanks);
            EXPECT_EQ(CalendarRules::rowCount(c.blanks, c.days), c.rows);
            for (std::size_t k = 0; k < days.size(); ++k) {
                // The days have to be numbered without gaps, and each has to be the real start of
                // its day. In Santiago on 7 September that is not 00:00, so steps of 86400 seconds
                // would go wrong there.
                EXPECT_EQ(calendar.component(CalendarComponent::day, days[k]), static_cast<int>(k) + 1);
                EXPECT_EQ(calendar.startOfDay(days[k]), days[k]);
            }
        }
    }
}

TEST(CalendarGrid, DaylightSavingDaysFindTheirBuckets) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    // The day the clocks skip its first hour, and the day they repeat one.
    const std::pair<FixtureDay, FixtureDay> months[] = {
        {FixtureDay("America/Santiago", 2025, 9, 7), FixtureDay("America/Santiago", 2025, 9, 20)},
        {FixtureDay("Europe/Berlin", 2025, 10, 26), FixtureDay("Europe/Berlin", 2025, 10, 28)},
    };
    for (const auto& [change, today] : months) {
        MacMonthlyListeningCalendar calendar;
        calendar.setPreview(fixturePreview(today, today.at(12, 0),
                                           FixtureSources{{listened("h", "pro", change.at(9, 0), change.at(10, 30))}}));
        ASSERT_TRUE(settled(calendar));
        const auto dayNumber = change.calendar().component(CalendarComponent::day, change.start()).value();
        // A day whose start is worked out wrongly would miss its bucket and show no duration. The
        // record runs from 09:00 to 10:30, after the change, so it is a plain 5400 seconds.
        EXPECT_EQ(dayCell(calendar, dayNumber).duration, 5400) << dayNumber;
        EXPECT_EQ(dayCell(calendar, dayNumber).shortText, "1时30分");
        EXPECT_EQ(dayCell(calendar, dayNumber).tintOpacity, 0.32);
    }
}

TEST(CalendarGrid, ShortDurations) {
    struct Case {
        std::optional<double> seconds;
        bool future;
        Kind kind;
        const char* chinese;
        const char* english;
    };
    // Minutes are rounded down, so 3599 seconds give 59 minutes and the 30 spare seconds of 5430
    // vanish. Above an hour the minutes take two digits. A future day is blank whether the month
    // is loading or ready, and below a minute the text says so instead of showing zero.
    const Case cases[] = {
        {59, false, Kind::ready, "<1分", "<1m"},
        {60, false, Kind::ready, "1分", "1m"},
        {3599, false, Kind::ready, "59分", "59m"},
        {3600, false, Kind::ready, "1时00分", "1h 00m"},
        {5430, false, Kind::ready, "1时30分", "1h 30m"},
        {std::nullopt, true, Kind::ready, " ", " "},
        {std::nullopt, true, Kind::loading, " ", " "},
        {std::nullopt, false, Kind::loading, "\u00B7", "\u00B7"},
        {std::nullopt, false, Kind::ready, "\u2014", "\u2014"},
        {std::nullopt, false, Kind::failed, "\u2014", "\u2014"},
    };
    for (const Case& c : cases) {
        {
            // The inner block ends the Chinese fixture before the English one begins, so the two
            // settings do not overlap.
            const LanguageFixture chinese("zh-Hans-CN", "CN");
            EXPECT_EQ(CalendarRules::shortDuration(c.seconds, c.future, c.kind), QString::fromUtf8(c.chinese));
        }
        const LanguageFixture english("en-US", "US");
        EXPECT_EQ(CalendarRules::shortDuration(c.seconds, c.future, c.kind), QString::fromUtf8(c.english));
    }
}

TEST(CalendarGrid, TintsRingsAndValues) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("Asia/Shanghai", 2025, 11, 12);
    // The last argument of each time moves it by days from the 12th: two hours on the 10th, one
    // hour on the 11th, and moods on the 11th and the 14th. The mood on the 14th is there to be
    // ignored, as that day has not come.
    FixtureSources sources{{listened("a", "pro", day.at(9, 0, 0, -2), day.at(11, 0, 0, -2)),
                            listened("b", "max", day.at(9, 0, 0, -1), day.at(10, 0, 0, -1))},
                           {},
                           {},
                           {{ListeningMoods::dayKey(day.at(9, 0, 0, -1), day.calendar()), ListeningMood::happy},
                            {ListeningMoods::dayKey(day.at(9, 0, 0, 2), day.calendar()), ListeningMood::sad}}};
    MacMonthlyListeningCalendar calendar;
    calendar.setPreview(fixturePreview(day, day.at(15, 0), sources));
    ASSERT_TRUE(settled(calendar));
    // The tint follows the share of the month's longest day. Both values fit 0.07 + 0.25 × share:
    // the full share gives 0.32 and one half gives 0.195. A day without records has no tint at
    // all, not the lowest step.
    EXPECT_DOUBLE_EQ(dayCell(calendar, 10).tintOpacity, 0.32);
    EXPECT_DOUBLE_EQ(dayCell(calendar, 11).tintOpacity, 0.195);
    EXPECT_EQ(dayCell(calendar, 9).tintOpacity, 0);
    EXPECT_EQ(dayCell(calendar, 10).accessibilityValue, "2小时 0分钟，AirPods Pro");
    EXPECT_EQ(dayCell(calendar, 11).accessibilityValue, "1小时 0分钟，AirPods Max，开心");
    EXPECT_EQ(dayCell(calendar, 9).accessibilityValue, "当天暂无耳机佩戴记录");
    // A future day has no mood.
    EXPECT_FALSE(dayCell(calendar, 14).mood);
    EXPECT_EQ(dayCell(calendar, 14).accessibilityValue, "尚未到来");

    // With the selection moved away, today keeps a thinner and fainter ring, and a day that is
    // neither today nor selected has none.
    calendar.selectDay(10);
    EXPECT_EQ(dayCell(calendar, 12).ringWidth, 0.5);
    EXPECT_EQ(dayCell(calendar, 12).ringOpacity, 0.4);
    EXPECT_EQ(dayCell(calendar, 10).ringWidth, 1.5);
    EXPECT_EQ(dayCell(calendar, 10).ringOpacity, 0.95);
    EXPECT_EQ(dayCell(calendar, 11).ringWidth, 0);

    // Output only: the other wording.
    MacMonthlyListeningCalendar output;
    // Records of output alone, with none from the health source, change both the empty-day text
    // and the total's label from wearing to output.
    output.setPreview(fixturePreview(day, day.at(15, 0), FixtureSources{{}, {listened("m", "pro", day.at(9, 0), day.at(10, 0))}}));
    ASSERT_TRUE(settled(output));
    EXPECT_EQ(dayCell(output, 9).accessibilityValue, "当天暂无耳机输出记录");
    EXPECT_EQ(output.totalLabel(), "本月累计输出时长");
    EXPECT_EQ(calendar.totalLabel(), "本月累计佩戴时长");
}

TEST(CalendarGrid, WeekdayHeaders) {
    const Calendar calendar = Calendar::gregorian("Europe/Berlin").value();
    {
        const LanguageFixture chinese("zh-Hans-CN", "CN");
        EXPECT_EQ(CalendarRules::weekdaySymbols(calendar).join(""), "一二三四五六日");
    }
    const LanguageFixture english("en-US", "US");
    EXPECT_EQ(CalendarRules::weekdaySymbols(calendar).join(""), "MTWTFSS");
    // The second argument sets the first weekday, and 1 stands for Sunday. Without it the calendar
    // starts on Monday.
    EXPECT_EQ(CalendarRules::weekdaySymbols(Calendar::gregorian("Europe/Berlin", 1).value()).join(""), "SMTWTFS");
}

// --- The selected day ----------------------------------------------------------------------------

StatsAnalysis::Bucket bucketOf(Date start, std::optional<double> duration) {
    StatsAnalysis::Bucket bucket;
    bucket.start = start;
    // Adds a plain 24 hours, so use it just for days without a clock change, such as the 12
    // November used below.
    bucket.end = start + 86400;
    bucket.duration = duration;
    return bucket;
}

TEST(SelectedDayDetail, StatusLines) {
    const FixtureDay day("Europe/Berlin", 2025, 11, 12);
    const FixtureSources mood{{}, {}, {}, {{ListeningMoods::dayKey(day.start(), day.calendar()), ListeningMood::calm}}};
    FixtureSources worn = mood;
    // The record lies 30 days back, on 13 October, so it decides between the wordings for wearing
    // and output without adding anything to the day under test.
    worn.health.push_back(listened("h", "pro", day.at(1, 0, 0, -30), day.at(2, 0, 0, -30)));
    FixtureSources output = mood;
    output.mac.push_back(listened("m", "pro", day.at(1, 0, 0, -30), day.at(2, 0, 0, -30)));
    StatsAnalysis empty;
    empty.buckets.push_back(bucketOf(day.start(), std::nullopt));
    struct Case {
        const FixtureSources* sources;
        CalendarLoadingState state;
        const char* status;
    };
    // A default state counts as loading. A ready month gives the same text whether the day's
    // bucket has no duration or there is no bucket at all. The mood line does not depend on the
    // analysis and is present in each case.
    const Case cases[] = {
        {&worn, CalendarLoadingState{}, "正在读取当天记录…"},
        {&worn, CalendarLoadingState::failed(), "记录暂不可用"},
        {&worn, CalendarLoadingState::ready({}, empty), "当天暂无耳机佩戴记录"},
        {&output, CalendarLoadingState::ready({}, empty), "当天暂无耳机输出记录"},
        {&output, CalendarLoadingState::ready({}, StatsAnalysis{}), "当天暂无耳机输出记录"},
    };
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const auto preview = fixturePreview(day, day.at(15, 0), *c.sources);
        const auto detail = CalendarRules::dayDetail(preview, day.start(), c.state);
        EXPECT_EQ(detail.date, "11月12日星期三");
        ASSERT_TRUE(detail.moodLine);
        EXPECT_EQ(detail.moodLine->text(), "心情 · 😌 平静");
        EXPECT_EQ(detail.status, QString::fromUtf8(c.status));
        EXPECT_FALSE(detail.duration);
    }
}

// The mood line's emoji comes apart from its words, wherever the language's format puts it, so that
// it is drawn in the emoji font.
TEST(SelectedDayDetail, MoodLineGivesItsEmojiApart) {
    const FixtureDay day("Europe/Berlin", 2025, 11, 12);
    const FixtureSources sources{{}, {}, {}, {{ListeningMoods::dayKey(day.start(), day.calendar()), ListeningMood::calm}}};
    struct Case {
        const char* language;
        CalendarEmojiLine expected;
    };
    const Case cases[] = {
        {"zh-Hans", {"心情 · ", "😌", " 平静"}},
        {"en", {"Mood · ", "😌", " Calm"}},
        {"ja", {"気分 · ", "😌", " 穏やか"}},
    };
    for (const Case& c : cases) {
        // The third argument changes the language while the region stays Chinese, so just the
        // words of the line vary from case to case.
        const LanguageFixture language("zh-Hans-CN", "CN", c.language);
        const auto preview = fixturePreview(day, day.at(15, 0), sources);
        const auto detail = CalendarRules::dayDetail(preview, day.start(), CalendarLoadingState{});
        EXPECT_EQ(detail.moodLine, c.expected) << c.language;
    }
    // If the emoji is not in the text, the whole text becomes the first part and the other two
    // stay empty, so nothing is lost from the line.
    EXPECT_EQ(CalendarEmojiLine::around("Mood: none", "😌"), (CalendarEmojiLine{"Mood: none", "", ""}));
}

TEST(SelectedDayDetail, RowsNamesAndWording) {
    const FixtureDay day("America/Santiago", 2025, 11, 12);
    StatsAnalysis analysis;
    auto bucket = bucketOf(day.start(), 6000);
    bucket.sessionCount = 4;
    bucket.longestSession = 1800;
    // The three usages sum to the 6000 seconds of the bucket. Their names come from different
    // places: the fixture preview knows max, the analysis catalogue names Studio, and gone is in
    // neither, so it gets the text for an unknown headphone.
    bucket.dailyDeviceUsage = {{"max", 3000}, {"Studio", 2000}, {"gone", 1000}};
    analysis.buckets.push_back(bucket);
    analysis.dailyDeviceCatalog.emplace("Studio", DeviceCatalogEntry{"Studio Buds", std::nullopt});
    // The scope is left empty, as the detail is worked out from the analysis handed in.
    const auto state = CalendarLoadingState::ready({}, analysis);

    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const auto worn = fixturePreview(day, day.at(15, 0), FixtureSources{{listened("h", "pro", day.at(9, 0), day.at(10, 0))}});
    const auto detail = CalendarRules::dayDetail(worn, day.start(), state);
    EXPECT_FALSE(detail.status);
    EXPECT_FALSE(detail.moodLine);
    EXPECT_EQ(detail.duration, 6000);
    EXPECT_EQ(detail.summary, "佩戴 4 次 · 最长 30 分钟");
    EXPECT_EQ(detail.rows, (std::vector<CalendarDayRow>{{1, "max", "AirPods Max", 3000, 6000, true},
                                                        {2, "Studio", "Studio Buds", 2000, 6000, false},
                                                        {3, "gone", "未知耳机", 1000, 6000, false}}));
    const auto output = fixturePreview(day, day.at(15, 0), FixtureSources{{}, {listened("m", "pro", day.at(9, 0), day.at(10, 0))}});
    // The same analysis is read again with output records in the preview, so the changed wording
    // comes from the preview and not from the figures.
    EXPECT_EQ(CalendarRules::dayDetail(output, day.start(), state).summary, "输出 4 次 · 最长 30 分钟");
}

// --- Stickers --------------------------------------------------------------------------------------

TEST(CalendarStickers, ScaledSizes) {
    struct Case {
        int width, height;
        int scaledWidth, scaledHeight;
    };
    // Pictures are fitted into 48 × 48 with their proportions kept. 49 × 97 shrinks by 48 / 97, so
    // the width of about 24.2 becomes 24. 10000 × 10 would come out with a height of 0.048, which
    // is raised to 1, and smaller pictures are not enlarged.
    const Case cases[] = {{1000, 500, 48, 24}, {30, 20, 30, 20}, {10000, 10, 48, 1}, {48, 48, 48, 48}, {49, 97, 24, 48}};
    for (const Case& c : cases) {
        const auto scaled = CalendarStickers::scaled(filledImage(c.width, c.height));
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled->size(), QSize(c.scaledWidth, c.scaledHeight)) << c.width << "x" << c.height;
        // The format is checked just for pictures that had to shrink, since the smaller ones need
        // no conversion.
        if (c.width > 48 || c.height > 48) {
            EXPECT_EQ(scaled->format(), QImage::Format_ARGB32_Premultiplied);
        }
    }
}

// The CRC-32 that PNG chunks use, worked out bit by bit: it starts with all ones and is inverted
// at the end.
std::uint32_t crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // Plain char may be signed, and a negative byte would spread ones into the upper bits; the
        // cast keeps it within 0 to 255.
        crc ^= static_cast<std::uint8_t>(byte);
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied just when that bit is set, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its numbers with the highest byte first, so the shift runs from 24 down to 0 on any
// machine.
void appendBigEndian(QByteArray& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

// A PNG that declares 20000 × 20000 pixels and holds none of them.
QByteArray hugeDeclaredPng() {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header("IHDR");
    appendBigEndian(header, 20000);
    appendBigEndian(header, 20000);
    // The length is given because the data holds zero bytes, and the first of them would otherwise
    // end the string.
    header.append("\x08\x06\x00\x00\x00", 5);
    // A chunk's length counts its data without the type name: two sizes of 4 bytes and the 5 bytes
    // above make 13.
    appendBigEndian(png, 13);
    png.append(header);
    // The checksum covers the type name and the data but not the length, which is why the header
    // is built apart. It has to be right, or a reader could turn the file down for that and not
    // for its size.
    appendBigEndian(png, crc32(header));
    return png;
}

TEST(CalendarStickers, Thumbnails) {
    // At four bytes a pixel the declared picture would take 1.6 GB; the answer has to be no
    // thumbnail. The vector file below is turned down as well.
    EXPECT_FALSE(CalendarStickers::thumbnail(hugeDeclaredPng()));
    EXPECT_FALSE(CalendarStickers::thumbnail(QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>")));
    const auto wide = CalendarStickers::thumbnail(pngBytes(filledImage(400, 100)));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size(), QSize(48, 12));
}

// Without a picture the custom artwork stays unset, which is how the tests tell a headphone with
// its own photo from one without.
PreviewHeadphone headphone(std::string id, std::optional<QByteArray> png = std::nullopt) {
    PreviewHeadphone result{std::move(id), "AirPods Max"};
    if (png) result.preferences.customArtwork = DeviceArtwork{Bytes(png->begin(), png->end()), std::nullopt, false, std::nullopt};
    return result;
}

TEST(CalendarStickers, Sources) {
    const FixtureDay day("Europe/Berlin", 2025, 11, 12);
    auto preview = fixturePreview(day, day.at(15, 0), {});
    const QByteArray png = pngBytes(filledImage(4, 4));
    preview.setHeadphones({headphone("own", png), headphone("shop"), headphone("plain")});
    FakeCatalog catalog;
    // The catalogue knows both own and shop, so that a lookup for own would succeed if it were
    // made.
    catalog.pictures = {{"own", filledImage(4, 4)}, {"shop", filledImage(4, 4)}};
    StatsAnalysis analysis;
    // The keys cover each way in: a photo, a catalogue product, neither, a headphone the preview
    // does not list, and a repeat. The stranger is dropped and the second shop adds nothing, which
    // leaves three sources.
    for (const char* key : {"own", "shop", "plain", "stranger", "shop"}) {
        auto bucket = bucketOf(day.start(), 60);
        bucket.mostWornDevice = StatsAnalysis::DailyDevice{key, {}};
        analysis.buckets.push_back(bucket);
    }
    const auto sources = CalendarStickers::sources(analysis, preview, catalog);
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources.at("own").customArtwork, png);
    EXPECT_FALSE(sources.at("own").catalogArtwork);  // a photo rules out the catalog
    EXPECT_EQ(sources.at("shop").catalogArtwork, HeadphoneArtworkSource::Product{"https://catalog.invalid/shop"});
    EXPECT_FALSE(sources.at("plain").catalogArtwork);
    // With no photo and no product, the headphone's built-in asset is what remains to draw from.
    EXPECT_EQ(sources.at("plain").asset, headphone("plain").artworkAsset());
}

// A preparation over hand-made sources, with a counting decoder and fake assets.
struct PreparationFixture {
    FakeCatalog catalog;
    int decodes = 0;
    std::vector<QString> assetLookups;
    // Declared last so that it is destroyed first: its functions reach the catalogue, the counter
    // and the lookup list through this fixture. Because they hold that pointer, the fixture must
    // not be copied or moved.
    StickerPreparation preparation{StickerPreparation::Services{
        &catalog,
        [this](const QByteArray& bytes) {
            ++decodes;
            return CalendarStickers::thumbnail(bytes);
        },
        [this](const QString& name) -> std::optional<QImage> {
            // Noted before the name is looked at, so failed lookups appear in the list too. The
            // blue picture tells an asset apart from the yellow photo and the green catalogue
            // picture.
            assetLookups.push_back(name);
            if (name == "missing") return std::nullopt;
            return filledImage(96, 96, Qt::blue);
        },
        nullptr}};

    // Gives back nothing if the run delivered no set. The callback writes to a local variable, so
    // the wait for the end of the run has to come before the return.
    std::optional<StickerSet> run(const StickerSources& sources, const std::optional<StickerSet>& previous) {
        std::optional<StickerSet> result;
        preparation.start(sources, previous, [&](StickerSet set) { result = std::move(set); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !preparation.isRunning(); }, 10000));
        return result;
    }
};

TEST(CalendarStickers, RuleOrderReuseAndCancellation) {
    PreparationFixture fixture;
    fixture.catalog.pictures = {{"catalog", filledImage(200, 100, Qt::green)}, {"nocatalog", std::nullopt}};
    const QByteArray photo = pngBytes(filledImage(96, 48, Qt::yellow));
    // Each key takes one path through the order of photo, catalogue and asset. A photo that cannot
    // be read falls through to the asset, but a catalogue product without a picture does not.
    const StickerSources sources{
        {"photo", {"asset-photo", photo, std::nullopt}},
        {"broken", {"asset-broken", QByteArray("not a picture"), std::nullopt}},
        {"catalog", {"asset-catalog", std::nullopt, HeadphoneArtworkSource::Product{"https://catalog.invalid/catalog"}}},
        {"nocatalog", {"asset-nocatalog", std::nullopt, HeadphoneArtworkSource::Product{"https://catalog.invalid/nocatalog"}}},
        {"asset", {"asset-plain", std::nullopt, std::nullopt}},
        {"missing", {"missing", std::nullopt, std::nullopt}},
        {"none", {"", std::nullopt, std::nullopt}},
    };
    const auto set = fixture.run(sources, std::nullopt);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->sources, sources);
    EXPECT_EQ(set->thumbnails.at("photo").size(), QSize(48, 24));
    EXPECT_EQ(set->thumbnails.at("photo").pixelColor(10, 10), QColor(Qt::yellow));
    EXPECT_EQ(set->thumbnails.at("broken").pixelColor(10, 10), QColor(Qt::blue));  // the asset after a bad photo
    EXPECT_EQ(set->thumbnails.at("catalog").size(), QSize(48, 24));
    EXPECT_FALSE(set->thumbnails.contains("nocatalog"));  // no catalog picture, and no asset tried
    EXPECT_EQ(set->thumbnails.at("asset").size(), QSize(48, 48));
    EXPECT_FALSE(set->thumbnails.contains("missing"));
    EXPECT_FALSE(set->thumbnails.contains("none"));
    // Both photos count, the broken one included, because the counter goes up before the decoding
    // is tried.
    EXPECT_EQ(fixture.decodes, 2);
    // The lookups come in the order of the keys and not in the order of the list above. The empty
    // name of none is not looked up at all.
    EXPECT_EQ(fixture.assetLookups, (std::vector<QString>{"asset-plain", "asset-broken", "missing"}));
    EXPECT_EQ(fixture.catalog.downloads.size(), 2u);

    // Equal sources: already prepared, nothing decoded, downloaded or stored (not even the keys
    // left without a picture are tried again).
    EXPECT_FALSE(fixture.run(sources, set));
    EXPECT_EQ(fixture.decodes, 2);
    EXPECT_EQ(fixture.catalog.downloads.size(), 2u);
    // An empty month asks for no pictures, so the earlier set is not replaced by an empty one.
    EXPECT_FALSE(fixture.run({}, set));

    // Another month: only the new key is prepared; keys that left are dropped.
    const StickerSources other{{"photo", sources.at("photo")}, {"fresh", {"", pngBytes(filledImage(10, 10)), std::nullopt}}};
    const auto next = fixture.run(other, set);
    ASSERT_TRUE(next);
    EXPECT_EQ(fixture.decodes, 3);
    EXPECT_EQ(next->thumbnails.size(), 2u);

    // A cancelled run delivers nothing.
    bool delivered = false;
    // Cancelled before the event loop runs again. The wait then gives a late result the chance to
    // arrive, so the check proves more than that it was not immediate.
    fixture.preparation.start(sources, std::nullopt, [&](StickerSet) { delivered = true; });
    fixture.preparation.cancel();
    QTest::qWait(100);
    EXPECT_FALSE(delivered);
}

TEST(CalendarStickers, CardShowsThumbnailsOnlyForItsCurrentSources) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("Europe/Berlin", 2025, 11, 12);
    // Day offsets place own on the 12th and shop on the 11th of November, and other on 12 October.
    // The two months share no headphone, so each has to prepare its own pictures.
    FixtureSources records{{listened("h", "own", day.at(9, 0), day.at(10, 0)),
                            listened("s", "shop", day.at(9, 0, 0, -1), day.at(10, 0, 0, -1)),
                            listened("o", "other", day.at(9, 0, 0, -31), day.at(10, 0, 0, -31))},
                           {},
                           {},
                           {{ListeningMoods::dayKey(day.start(), day.calendar()), ListeningMood::happy}}};
    auto preview = fixturePreview(day, day.at(15, 0), records);
    preview.setHeadphones({headphone("own", pngBytes(filledImage(96, 96, Qt::yellow))), headphone("shop"),
                           headphone("late"), headphone("other", pngBytes(filledImage(8, 8)))});
    FakeCatalog catalog;
    catalog.pictures = {{"shop", filledImage(64, 64, Qt::green)}, {"late", filledImage(64, 64, Qt::blue)}};
    int decodes = 0;
    MacMonthlyListeningCalendar calendar(MacMonthlyListeningCalendar::Services{
        &catalog, [&](const QByteArray& bytes) { ++decodes; return CalendarStickers::thumbnail(bytes); }, {}, nullptr});
    calendar.setPreview(preview);
    ASSERT_TRUE(settled(calendar));
    ASSERT_TRUE(calendar.preparedStickers());
    EXPECT_EQ(calendar.shownThumbnails().size(), 2u);
    EXPECT_EQ(dayCell(calendar, 12).mostWornKey, "own");
    EXPECT_EQ(dayCell(calendar, 12).mood, ListeningMood::happy);
    // One decode for two thumbnails: own comes from a photo, while shop arrives as a finished
    // picture from the catalogue.
    EXPECT_EQ(decodes, 1);

    // A past month: its own key only; the current thumbnails are not shown meanwhile.
    calendar.stepMonth(-1);
    EXPECT_TRUE(calendar.shownThumbnails().empty());
    ASSERT_TRUE(settled(calendar));
    EXPECT_EQ(calendar.shownThumbnails().size(), 1u);
    EXPECT_TRUE(calendar.shownThumbnails().contains("other"));
    EXPECT_EQ(decodes, 2);
    calendar.returnToCurrentMonth();
    ASSERT_TRUE(settled(calendar));
    // The October set had dropped November's keys, so coming back decodes own again and downloads
    // shop a second time. Reuse reaches back to the last prepared set and no further.
    EXPECT_EQ(decodes, 3);
    EXPECT_EQ(catalog.downloads.size(), 2u);

    // A new headphone whose picture is slow; the card is disabled while it waits.
    records.health.push_back(listened("l", "late", day.at(9, 0, 0, -2), day.at(10, 0, 0, -2)));
    auto next = fixturePreview(day, day.at(15, 0), records);
    next.setHeadphones(preview.headphones());
    next.setRevision(2);
    // Set before the new preview, so that the download for late is caught waiting. Once it is
    // held, the month itself has been analysed and just the stickers are outstanding.
    catalog.hold = true;
    calendar.setPreview(next);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !catalog.held.empty(); }, 10000));
    // A copy, taken while the download is held, to prove that the late answer leaves the prepared
    // set as it was.
    const StickerSet before = *calendar.preparedStickers();
    calendar.setEnabled(false);
    // The answer arrives after the card was disabled, so it has to be thrown away.
    catalog.release();
    EXPECT_FALSE(calendar.isPreparingStickers());
    EXPECT_EQ(*calendar.preparedStickers(), before);
    EXPECT_TRUE(calendar.shownThumbnails().empty());  // prepared from other sources

    // Released for good before the card is enabled, or the new download would be held as well and
    // the calendar would not settle.
    catalog.hold = false;
    calendar.setEnabled(true);
    ASSERT_TRUE(settled(calendar));
    // The three are own, shop and late. Own and shop are taken over from the earlier set, which
    // survived the cancelled run.
    EXPECT_EQ(calendar.shownThumbnails().size(), 3u);
    EXPECT_EQ(decodes, 3);  // the photo was reused
    EXPECT_EQ(catalog.downloads.size(), 4u);  // only the new headphone's picture, twice
}

}  // namespace
}  // namespace hushtally
