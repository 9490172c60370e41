/*
 * Checks the rules behind the devices page as plain functions and values, without a window.
 * Fixture records become a preview, its analysis scope and a period give a DevicePeriodReport, and
 * the derived rules then decide from report, scope and headphone what is shown, requested or kept.
 * Layout widths, session paging and playback device names are checked separately from that path.
 * Most tests walk a table of cases with non-fatal expectations, so one failing row does not hide
 * the others, and the row's name or input is printed with the failure.
 */
#include "pages/DevicePeriod.h"
#include "pages/DevicePeriodReport.h"
#include "pages/DeviceSessionPaging.h"
#include "pages/DevicesRules.h"
#include "pages/PlaybackDeviceRules.h"
#include "pages/support/TodayFixtures.h"
#include "sessions/SessionBuilder.h"
#include "stats/PlaybackDeviceNames.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hushtally {
namespace {

using testing::FixtureDay;
using testing::FixtureSources;
using testing::fixturePreview;
using testing::listened;

// The text has to match exactly: a trailing space, missing inner spaces or an empty string give no
// period instead of a nearest guess.
TEST(DevicesViewPeriods, RawValuesAreExact) {
    struct Case {
        const char* text;
        std::optional<DevicePeriod> period;
    };
    for (const Case& testCase : {Case{"近 7 天", DevicePeriod::week}, Case{"近 30 天", DevicePeriod::month},
                                 Case{"总共", DevicePeriod::all}, Case{"总共 ", std::nullopt},
                                 Case{"近7天", std::nullopt}, Case{"", std::nullopt}}) {
        EXPECT_EQ(devicePeriod(testCase.text), testCase.period) << testCase.text;
    }
}

// Both periods count today as one of their days, so a week goes back 6 days (10 June to 4 June)
// and a month 29 (10 June to 12 May). The steps are calendar days, not blocks of 24 hours: in
// Santiago, 144 hours before 14 September 00:00 is 7 September 23:00, because the clock moved
// forward in between, and the week would then begin on the wrong day.
TEST(DevicesViewPeriods, IntervalsEndWithTodayAndStartAtADayStart) {
    struct Case {
        const char* name;
        const char* zone;
        int year, month, day;
        DevicePeriod period;
        int startMonth, startDay, startHour;
    };
    for (const Case& testCase : {
             Case{"week", "UTC", 2025, 6, 10, DevicePeriod::week, 6, 4, 0},
             Case{"month", "UTC", 2025, 6, 10, DevicePeriod::month, 5, 12, 0},
             // Today began at 01:00 (its midnight skipped); the first day of the week began at 00:00.
             Case{"week from a day without midnight", "America/Santiago", 2024, 9, 8, DevicePeriod::week, 9, 2, 0},
             Case{"month from a day without midnight", "America/Santiago", 2024, 9, 8, DevicePeriod::month, 8, 10, 0},
             // The week's first day is the one without midnight: it starts at 01:00.
             Case{"week onto a day without midnight", "America/Santiago", 2024, 9, 14, DevicePeriod::week, 9, 8, 1},
         }) {
        const FixtureDay day(testCase.zone, testCase.year, testCase.month, testCase.day);
        const auto preview = fixturePreview(day, day.at(12, 0), {});
        const DateInterval range = interval(testCase.period, preview);
        // The expected start is built from calendar components in the fixture's zone, which is why
        // the hour is part of the case: on 8 September 2024 there is no hour 0 to ask for.
        const Date expectedStart = *day.calendar().date(DateComponents{
            .year = testCase.year, .month = testCase.startMonth, .day = testCase.startDay, .hour = testCase.startHour});
        EXPECT_EQ(range.start, expectedStart) << testCase.name;
        // The end is the end of today, not the preview's current time of 12:00.
        EXPECT_EQ(range.end(), preview.todayInterval().end()) << testCase.name;
    }
}

TEST(DevicesViewPeriods, AllStartsAtTheHistoryStart) {
    const FixtureDay day("Asia/Shanghai", 2025, 6, 10);
    const auto preview = fixturePreview(
        day, day.at(12, 0), FixtureSources{.mac = {listened("a", "pro", day.at(9, 0, 0, -40), day.at(10, 0, 0, -40))}});
    const DateInterval range = interval(DevicePeriod::all, preview);
    // The only record begins at 09:00 forty days back, and the range opens at that day's midnight,
    // so the first day is covered whole. The last argument of at() is the offset in days.
    EXPECT_EQ(range.start, day.at(0, 0, 0, -40));
    // The end is exclusive of nothing recorded today: it is the start of tomorrow, as for the
    // shorter periods.
    EXPECT_EQ(range.end(), day.at(0, 0, 0, 1));
}

// Two headphones over three days: "pro" twice today, "max" yesterday and 40 days ago.
ListeningPreview reportFixture(const FixtureDay& day) {
    // The hour between the end of this record and the start of the next keeps them two separate
    // sessions.
    auto first = listened("1", "pro", day.at(8, 0), day.at(9, 0), 70);
    // The product type is what later gives the 08:00 session a playback source; the 10:00 record
    // is left without one here.
    first.sourceProductType = std::string("iPhone15,2");
    auto second = listened("2", "pro", day.at(10, 0), day.at(10, 30));
    return fixturePreview(day, day.at(12, 0),
                          FixtureSources{.health = {first, second},
                                         .mac = {listened("3", "max", day.at(20, 0, 0, -1), day.at(21, 0, 0, -1)),
                                                 listened("4", "max", day.at(20, 0, 0, -40), day.at(21, 0, 0, -40))}});
}

TEST(DevicesViewReport, FixtureWeek) {
    const FixtureDay day("Asia/Shanghai", 2025, 6, 10);
    const auto preview = reportFixture(day);
    const auto scope = DevicesRules::analysisScope(preview);
    const DevicePeriodReport report = makePeriodReport(preview, DevicePeriod::week, scope, Cancellation::never());
    EXPECT_EQ(report.scope, scope);
    // In seconds: 3600 and 1800 for "pro" today plus 3600 for "max" yesterday. The hour 40 days
    // back is left out.
    EXPECT_EQ(report.summary.duration, 9000);
    EXPECT_EQ(report.summary.devices, (std::map<std::string, double, std::less<>>{{"max", 3600}, {"pro", 5400}}));
    ASSERT_EQ(report.sessions.size(), 2u);
    const auto& pro = report.sessions.at("pro");
    ASSERT_EQ(pro.size(), 2u);
    EXPECT_EQ(pro[0].start, day.at(10, 0));  // newest first
    EXPECT_EQ(pro[1].start, day.at(8, 0));
    // Index 1 is the older session, the one whose record carries a product type.
    ASSERT_TRUE(pro[1].playbackSources);
    EXPECT_EQ(report.sessions.at("max").size(), 1u);
    // The record 40 days back lies outside the week but its key counts.
    EXPECT_EQ(report.recordedDeviceIDs, (std::set<std::string, std::less<>>{"max", "pro"}));

    const DevicePeriodReport all = makePeriodReport(preview, DevicePeriod::all, scope, Cancellation::never());
    // The whole history adds the hour from 40 days back to yesterday's: 3600 + 3600.
    EXPECT_EQ(all.summary.devices.at("max"), 7200);
    EXPECT_EQ(all.sessions.at("max").size(), 2u);
}

TEST(DevicesViewReport, EmptyPreview) {
    // A preview without records still gives a complete report, with zero duration and empty
    // containers, so readers need no special case for it.
    const FixtureDay day("UTC", 2025, 6, 10);
    const auto preview = fixturePreview(day, day.at(12, 0), {});
    const auto report =
        makePeriodReport(preview, DevicePeriod::month, DevicesRules::analysisScope(preview), Cancellation::never());
    EXPECT_EQ(report.summary.duration, 0);
    EXPECT_TRUE(report.summary.devices.empty());
    EXPECT_TRUE(report.sessions.empty());
    EXPECT_TRUE(report.recordedDeviceIDs.empty());
}

TEST(DevicesViewReport, ACancellationAtAnyCheckReturnsNothing) {
    const FixtureDay day("UTC", 2025, 6, 10);
    // More than 2048 records, so that the key pass asks twice.
    std::vector<ListeningRecord> records;
    // One-second records start every two seconds and alternate between the two devices. The last
    // one ends at second 4199, shortly before 01:10, so they fit into today before the preview's
    // 23:00.
    for (int i = 0; i < 2100; ++i) {
        records.push_back(listened("r" + std::to_string(i), i % 2 ? "pro" : "max", day.at(0, 0, i * 2),
                                   day.at(0, 0, i * 2 + 1)));
    }
    const auto preview = fixturePreview(day, day.at(23, 0), FixtureSources{.mac = records});
    const auto scope = DevicesRules::analysisScope(preview);
    // The first run never cancels and only counts how often the work asks. The second loop uses
    // that count to stop at every one of those points, so a check added later is covered without
    // changing the test.
    int checks = 0;
    (void)makePeriodReport(preview, DevicePeriod::week, scope, [&] {
        ++checks;
        return false;
    });
    ASSERT_GE(checks, 4);  // key pass twice, the fitting, after the fitting
    for (int stopAt = 1; stopAt <= checks; ++stopAt) {
        int asked = 0;
        // Comparing with >= keeps the answer true once it has turned true, as a real cancellation
        // would. Stopping even at the last check has to throw: a finished or partial report must
        // not come back.
        EXPECT_THROW((void)makePeriodReport(preview, DevicePeriod::week, scope, [&] { return ++asked >= stopAt; }),
                     CancellationError)
            << "stopping at check " << stopAt;
    }
}

// The report's lists are the merge's sessions grouped by device, whether the records share one stored
// device text (as decoded ones do), repeat it in storage of their own, or alternate devices mid-run.
TEST(DevicesViewReport, SessionsAreTheMergeGroupedByDevice) {
    const FixtureDay day("UTC", 2025, 6, 10);
    // These two are never part of the preview. They only lend their device text to the odd records
    // below.
    const ListeningRecord sharedPro = listened("", "pro", {}, {});
    const ListeningRecord sharedMax = listened("", "max", {}, {});
    std::vector<ListeningRecord> records;
    for (int i = 0; i < 40; ++i) {
        // Runs of touching records, a device change every third record, a gap every fifth.
        ListeningRecord record = listened("r" + std::to_string(i), i % 3 == 2 ? "max" : "pro", day.at(1, 0, i * 60),
                                          day.at(1, 0, i * 60 + (i % 5 == 4 ? 30 : 60)), 60 + i % 7);
        // Odd records take over the lender's device, even ones keep the text they were built with,
        // so both kinds of storage meet within one run and must still count as the same device.
        if (i % 2) record.device = (i % 3 == 2 ? sharedMax : sharedPro).device;
        // Every fourth record names another source, which changes the sources inside a run without
        // changing its device.
        record.sourceName = std::string(i % 4 ? "Phone A" : "Phone B");
        records.push_back(std::move(record));
    }
    const auto preview = fixturePreview(day, day.at(23, 0), FixtureSources{.mac = records});
    const auto report =
        makePeriodReport(preview, DevicePeriod::week, DevicesRules::analysisScope(preview), Cancellation::never());

    std::map<std::string, std::vector<ListeningSession>> expected;
    // The expected lists are made the long way, from the same fitted records through the builder's
    // general merge. The report may take a shorter path, but has to end with equal sessions.
    const auto fitted = SessionBuilder::fittedIntervals(preview.allRecords(), interval(DevicePeriod::week, preview),
                                                        Date::distantFuture(), Cancellation::never());
    for (ListeningSession& session : SessionBuilder::merge(fitted, true, true)) {
        // The key is looked up or inserted before push_back moves the session away, so reading
        // deviceKey in the same statement is sound. Appending keeps the merge's order within each
        // device, and the comparison by index below checks that order too.
        expected[session.deviceKey].push_back(std::move(session));
    }
    // Equal sizes together with at(), which throws for a missing key, show that the report has
    // exactly the expected devices.
    ASSERT_EQ(report.sessions.size(), expected.size());
    for (const auto& [key, sessions] : expected) {
        const DeviceSessions& kept = report.sessions.at(key);
        ASSERT_EQ(kept.size(), sessions.size()) << key;
        for (std::size_t index = 0; index < sessions.size(); ++index) {
            EXPECT_EQ(kept[index], sessions[index]) << key << " " << index;
        }
    }
}

TEST(DevicesViewReport, DeviceSessionsReadNewestFirstEachWithItsOwnSources) {
    using Source = ListeningSession::PlaybackSource;
    const auto phone = [](int n) { return Source{.productType = "iPhone15," + std::to_string(n), .sourceName = {}}; };
    // Twelve phones taking turns, more than are compared before a list is held again, then two at once
    // and a session without a source.
    std::vector<std::vector<Source>> lists;
    // The second round brings each phone back after eleven others, so a list seen long ago has to
    // read back as correctly as a recent one.
    for (int round = 0; round < 2; ++round) {
        for (int n = 0; n < 12; ++n) lists.push_back({phone(n)});
    }
    lists.push_back({phone(1), phone(2)});
    lists.push_back({});
    // The device key is given once for the whole list; appendNewest does not take it, yet each
    // session read back must carry it.
    DeviceSessions sessions("pro");
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // Sessions go in oldest first, ten seconds apart and five long. Odd ones have a level and
        // even ones none, so a value that slips to a neighbouring session would show.
        sessions.appendNewest(Date{i * 10.0}, Date{i * 10.0 + 5}, 5, i % 2 ? std::optional(60.0) : std::nullopt,
                              lists[i]);
    }
    ASSERT_EQ(sessions.size(), lists.size());
    for (std::size_t index = 0; index < sessions.size(); ++index) {
        // Reading runs against the order of adding. With 26 lists, index 0 is the one added last
        // (25, without sources) and index 25 the one added first (0).
        const std::size_t added = lists.size() - 1 - index;
        const ListeningSession session = sessions[index];
        EXPECT_EQ(session.deviceKey, "pro");
        EXPECT_EQ(session.start, Date{added * 10.0}) << index;
        EXPECT_EQ(session.level, added % 2 ? std::optional(60.0) : std::nullopt) << index;
        // An empty source list reads back as no value, not as an empty vector; code that reads
        // sessions can rely on this one form.
        EXPECT_EQ(session.playbackSources, lists[added].empty() ? std::nullopt : std::optional(lists[added])) << index;
    }
    EXPECT_TRUE(DeviceSessions().empty());
}

TEST(DevicesViewDerived, HistoryRequestAndLocalHistory) {
    const FixtureDay day("UTC", 2025, 6, 10);
    auto preview = fixturePreview(day, day.at(12, 0), {});
    const auto today = DevicesRules::analysisScope(preview);
    DevicePeriodReport report{.scope = today};
    // The report knows only "pro". A case without records uses the id "other", which is found
    // neither among the recorded ids nor in the summary.
    report.recordedDeviceIDs = {"pro"};
    report.summary.devices = {{"pro", 60}};
    struct Case {
        const char* name;
        bool hasReport;
        bool cloud;
        bool recorded;
        bool requests;
        // Three answers are possible: none while there is no report to judge by, false for a cloud
        // headphone without records here, and true otherwise.
        std::optional<bool> local;
        std::optional<double> carousel;  // none: left out of the carousel's durations
    };
    for (const Case& testCase : {
             Case{"no report", false, false, true, false, std::nullopt, std::nullopt},
             Case{"no report, cloud", false, true, false, false, std::nullopt, std::nullopt},
             Case{"local, recorded", true, false, true, true, true, 60.0},
             Case{"local, no records", true, false, false, true, true, 0.0},
             Case{"cloud, recorded", true, true, true, true, true, 60.0},
             Case{"cloud, no records", true, true, false, false, false, std::nullopt},
         }) {
        // Following "cloud, no records": the id is "other" and a cloud key is set, so there is no
        // local history, hence no request and no carousel entry. Without the cloud key the same
        // headphone counts as local, is requested, and appears in the carousel with 0.
        PreviewHeadphone headphone{testCase.recorded ? "pro" : "other", "Phones"};
        if (testCase.cloud) headphone.cloudKey = "cloud-1";
        // A start of its own shows that the request's scope carries the headphone's preference and
        // not just its id.
        headphone.preferences.historyStart = day.at(0, 0, 0, -3);
        preview.setHeadphones({headphone});
        const DevicePeriodReport* shown = testCase.hasReport ? &report : nullptr;
        const auto request = DevicesRules::historyRequest(&headphone, shown, today);
        EXPECT_EQ(request.has_value(), testCase.requests) << testCase.name;
        if (request) {
            EXPECT_EQ(request->scope, (HistoryScope{headphone.id, headphone.preferences.historyStart}))
                << testCase.name;
            EXPECT_EQ(request->analysis, today) << testCase.name;
        }
        EXPECT_EQ(DevicesRules::hasLocalHistory(headphone, shown), testCase.local) << testCase.name;
        if (shown) {
            const auto durations = DevicesRules::carouselDurations(preview, report);
            const auto found = durations.find(headphone.id);
            // A missing entry and an entry of 0 mean different things, so the lookup is turned
            // into an optional before comparing.
            EXPECT_EQ(found == durations.end() ? std::nullopt : std::optional(found->second), testCase.carousel)
                << testCase.name;
        }
    }
    // With no headphone to show there is nothing to request, even though a report exists.
    EXPECT_FALSE(DevicesRules::historyRequest(nullptr, &report, today));
}

TEST(DevicesViewDerived, CurrentReportComparesTheDayOnlyAndTheCacheTheWholeScope) {
    const FixtureDay day("UTC", 2025, 6, 10);
    const auto preview = fixturePreview(day, day.at(12, 0), {});
    const auto today = DevicesRules::analysisScope(preview);
    PeriodReports reports;
    // Only the week is stored, so asking for the month below has to find nothing.
    reports[DevicePeriod::week] = DevicePeriodReport{.scope = today};
    auto newerRevision = today;
    newerRevision.revision += 1;
    auto tomorrow = today;
    tomorrow.day = day.at(0, 0, 0, 1);
    // A report from an older revision of the same day may still be shown, while the check below
    // says that it no longer answers a request for the new revision. The two rules have to stay
    // apart: were display as strict as the cache, the page would lose its report with each new
    // revision.
    EXPECT_TRUE(DevicesRules::currentReport(reports, DevicePeriod::week, newerRevision));
    EXPECT_FALSE(DevicesRules::currentReport(reports, DevicePeriod::week, tomorrow));
    EXPECT_FALSE(DevicesRules::currentReport(reports, DevicePeriod::month, today));
    EXPECT_TRUE(DevicesRules::answers(reports, PeriodRequest{DevicePeriod::week, today}));
    EXPECT_FALSE(DevicesRules::answers(reports, PeriodRequest{DevicePeriod::week, newerRevision}));
}

TEST(DevicesViewDerived, ShownHeadphoneFallsBackToTheFirst) {
    const FixtureDay day("UTC", 2025, 6, 10);
    auto preview = fixturePreview(day, day.at(12, 0), {});
    EXPECT_EQ(DevicesRules::shownHeadphone(preview, std::string("max"))->id, "max");
    // An id that is no longer listed is handled like no selection at all: the first headphone is
    // taken.
    EXPECT_EQ(DevicesRules::shownHeadphone(preview, std::string("gone"))->id, "pro");
    EXPECT_EQ(DevicesRules::shownHeadphone(preview, std::nullopt)->id, "pro");
    preview.setHeadphones({});
    // Null comes back once the list is empty, so callers have to check before using the result.
    EXPECT_FALSE(DevicesRules::shownHeadphone(preview, std::string("max")));
}

TEST(DevicesViewDerived, ShownHistoryNeedsTheHeadphonesStartAndToday) {
    const FixtureDay day("UTC", 2025, 6, 10);
    const auto preview = fixturePreview(day, day.at(12, 0), {});
    const auto today = DevicesRules::analysisScope(preview);
    // No history start is set, which matches the requests below that carry std::nullopt.
    PreviewHeadphone headphone{"pro", "AirPods Pro"};
    auto olderRevision = today;
    olderRevision.revision -= 1;
    auto yesterday = today;
    yesterday.day = day.at(0, 0, 0, -1);
    const Date start = day.at(0, 0, 0, -5);
    struct Case {
        const char* name;
        HistoryRequest request;
        bool shown;
    };
    for (const Case& testCase : {
             Case{"same scope", {{"pro", std::nullopt}, today}, true},
             Case{"older revision of today", {{"pro", std::nullopt}, olderRevision}, true},
             Case{"yesterday", {{"pro", std::nullopt}, yesterday}, false},
             Case{"another start", {{"pro", start}, today}, false},
         }) {
        Histories histories;
        histories["pro"] = HistoryEntry{testCase.request, {}};
        // Only the day is passed in, so the revision cannot influence the answer. The stored scope
        // must still match the headphone's present start: a history counted from another start
        // would show figures for the wrong span.
        EXPECT_EQ(DevicesRules::shownHistory(histories, headphone, today.day) != nullptr, testCase.shown)
            << testCase.name;
    }
}

TEST(DevicesViewDerived, PruningKeepsTheListedIDsWhateverTheirOrder) {
    Histories histories;
    for (const char* id : {"a", "b", "c"}) histories[id] = HistoryEntry{};
    // The ids are unsorted on purpose. A lookup that assumed sorted input, such as a binary
    // search, could drop an entry that is still listed.
    DevicesRules::pruneHistories(histories, {"c", "a", "b"});
    EXPECT_EQ(histories.size(), 3u);
    DevicesRules::pruneHistories(histories, {"c", "a"});
    EXPECT_EQ(histories.size(), 2u);
    EXPECT_FALSE(histories.contains("b"));
}

TEST(DevicesViewDerived, ShareOfThePeriod) {
    DevicePeriodReport report;
    report.summary.duration = 7200;
    report.summary.devices = {{"pro", 5400}};
    // 5400 of 7200 seconds is 0.75. A device missing from the summary gets 0 for both values
    // instead of failing.
    EXPECT_EQ(DevicesRules::share(report, "pro"), (DevicesRules::HeadphoneShare{5400, 0.75}));
    EXPECT_EQ(DevicesRules::share(report, "max"), (DevicesRules::HeadphoneShare{0, 0}));
    report.summary.duration = 0;
    // Without listening the division would be 0 / 0 and give a NaN, which would not compare equal
    // to 0; the rule has to return 0 itself.
    EXPECT_EQ(DevicesRules::share(report, "max").fraction, 0);
}

TEST(DevicesViewLayout, Widths) {
    // The margins take 54 in total: 53 would leave -1 and is held at 0, 600 leaves 546, and 1275
    // would leave 1221 but is capped at 1220.
    EXPECT_EQ(DevicesLayoutRules::contentWidth(53), 0);
    EXPECT_EQ(DevicesLayoutRules::contentWidth(600), 546);
    EXPECT_EQ(DevicesLayoutRules::contentWidth(1275), 1220);
    struct Case {
        const char* name;
        double left;  // the width less the detail column and the spacing
        DevicesLayout layout;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& testCase : {
             Case{"exactly the minimum", 215, {.wide = true, .carouselWidth = 215}},
             Case{"one point less", 214, {.wide = false, .carouselWidth = 306, .carouselHeight = 448}},
             Case{"past the maximum", 300, {.wide = true, .carouselWidth = 270}},
         }) {
        // Adding 362 turns the width left for the carousel back into the full width. At 215 + 362
        // = 577 both columns just fit; at 576 the layout turns compact. When 300 is left, the
        // carousel stops growing at 270.
        EXPECT_EQ(DevicesLayoutRules::arrangement(testCase.left + 362, 500), testCase.layout) << testCase.name;
    }
    // Comparisons with NaN are false, so the choice of the wide layout must be one that a failed
    // comparison does not select. The height of 30 is too small for a carousel and tests the lower
    // limit at the same time.
    const DevicesLayout notANumber = DevicesLayoutRules::arrangement(nan, 30);
    EXPECT_FALSE(notANumber.wide);
    EXPECT_EQ(notANumber.carouselHeight, 0);  // never negative
    // The compact carousel is 306 wide where there is room, but never wider than the space it
    // gets.
    EXPECT_EQ(DevicesLayoutRules::arrangement(200, 500).carouselWidth, 200);
}

TEST(DevicesViewLayout, PeriodSegmentsGrowToTheirTitles) {
    QFont font;
    font.setPixelSize(13);
    // Measured with the very font that is passed to segmentWidths, so the bounds hold whichever
    // family the machine provides.
    const QFontMetricsF metrics(font);
    const QStringList titles{QStringLiteral("近 7 天"), QStringLiteral("Letzte 30 Tage"), QString(),
                             QStringLiteral("Depuis toujours, tous les enregistrements")};
    const std::vector<double> widths = DevicesLayoutRules::segmentWidths(titles, font);
    ASSERT_EQ(widths.size(), 4u);
    EXPECT_EQ(widths[0], 70) << "a short title keeps the minimum";
    EXPECT_EQ(widths[2], 70);
    // The two long titles need their text width plus 12. The upper bound leaves less than 2 for
    // rounding, so a segment that grows far beyond its title fails as well.
    for (std::size_t k : {1u, 3u}) {
        EXPECT_GE(widths[k], metrics.horizontalAdvance(titles[static_cast<qsizetype>(k)]) + 12) << k;
        EXPECT_LT(widths[k], metrics.horizontalAdvance(titles[static_cast<qsizetype>(k)]) + 14) << k;
    }
}

TEST(DeviceSessionListPaging, Pages) {
    struct Case {
        std::size_t sessions, bound;
        // The values are the number of pages, the page shown, and the first and past-the-last
        // session index. With ten to a page, 25 sessions on page 2 give 3 pages and the range 20
        // to 25. An empty list still has one page, with the empty range 0 to 0.
        SessionPaging paging;
    };
    for (const Case& testCase : {
             Case{0, 0, {1, 0, 0, 0}},
             Case{10, 0, {1, 0, 0, 10}},
             Case{11, 1, {2, 1, 10, 11}},
             Case{25, 2, {3, 2, 20, 25}},
             Case{5, 2, {1, 0, 0, 5}},  // shrunk from 25: the first page shows at once
         }) {
        // The bound page may be out of date when the list has shrunk. The result already uses the
        // corrected page, so its range never points past the end of the list.
        const SessionPaging paging = SessionPaging::of(testCase.sessions, testCase.bound);
        EXPECT_EQ(paging, testCase.paging) << testCase.sessions << " sessions, page " << testCase.bound;
    }
    EXPECT_FALSE(SessionPaging::of(11, 1).hasNext());
    EXPECT_TRUE(SessionPaging::of(11, 1).hasPrevious());
    // Page 2 no longer exists when there is one page, so it falls back to 0.
    EXPECT_EQ(correctedPage(2, 1), 0u);
    EXPECT_EQ(correctedPage(1, 3), 1u);  // a growing list leaves the page alone
}

TEST(DeviceSessionListPaging, PlaybackNames) {
    using Source = ListeningSession::PlaybackSource;
    struct Case {
        const char* name;
        std::optional<std::vector<Source>> sources;
        std::vector<std::string> names;
    };
    // The lookup is asked with either a product type or a source name, so one function serves
    // sources that lack the other.
    const PlaybackNameLookup custom = [](const std::string& key) -> std::optional<std::string> {
        if (key == "iPhone15,2") return "Work phone";
        if (key == "Kitchen iPad") return "Kitchen";
        return std::nullopt;
    };
    // A custom name found by product type wins over the source's own name. A source that yields no
    // name is left out, so "Speaker" alone gives an empty list. In the last case two sources both
    // become "Work phone", which is listed once at its first place, and the iPad without a custom
    // name falls back to its model's name.
    for (const Case& testCase : {
             Case{"no sources", std::nullopt, {}},
             Case{"nothing named", std::vector<Source>{{std::nullopt, "Speaker"}}, {}},
             Case{"custom by product type", std::vector<Source>{{"iPhone15,2", "Anna's iPhone"}}, {"Work phone"}},
             Case{"custom by source name", std::vector<Source>{{std::nullopt, "Kitchen iPad"}}, {"Kitchen"}},
             Case{"the same name once",
                  std::vector<Source>{{"iPhone15,2", std::nullopt}, {"iPhone15,2", "x"}, {"iPad13,1", std::nullopt}},
                  {"Work phone", *DeviceHistoryAnalyzer::playbackDeviceName("iPad13,1", std::nullopt, true)}},
         }) {
        ListeningSession session{.deviceKey = "pro", .playbackSources = testCase.sources};
        EXPECT_EQ(sessionPlaybackNames(session, custom), testCase.names) << testCase.name;
    }
}

TEST(PlaybackDeviceNames, Icons) {
    using Usage = DeviceHistoryAnalysis::PlaybackDeviceUsage;
    struct Case {
        Usage usage;
        const char* icon;
    };
    // The key is tried before the name, so "MacBookAir10,1" decides although the name mentions a
    // phone. "k" matches nothing and hands the decision on to the next text. Letter case does not
    // matter, and MacBooks have to be told apart from other Macs. If no text matches, the question
    // mark is used.
    for (const Case& testCase : {
             Case{{"iPad13,1", "Anna's iPhone", "iPad Air"}, "ipad"},  // the model comes first
             Case{{"Watch6,1", "Anna's", std::nullopt}, "applewatch"},
             Case{{"k", "MacBook Pro", std::nullopt}, "laptopcomputer"},
             Case{{"k", "iMac", std::nullopt}, "desktopcomputer"},
             Case{{"k", "Mac mini", std::nullopt}, "desktopcomputer"},
             Case{{"iPod9,1", "x", std::nullopt}, "ipodtouch"},
             Case{{"k", "IPHONE", std::nullopt}, "iphone"},
             Case{{"k", "Speaker", "Sound Bar"}, "questionmark.square"},
             // The first candidate with a match decides, even when a later one names another kind.
             Case{{"MacBookAir10,1", "Anna's iPhone", std::nullopt}, "laptopcomputer"},
         }) {
        EXPECT_EQ(PlaybackDeviceRules::iconName(testCase.usage), testCase.icon) << testCase.usage.name;
    }
}

TEST(PlaybackDeviceNames, Commit) {
    struct Case {
        const char* typed;
        std::optional<std::string> saved;
    };
    // White space is trimmed at both ends first, including the wide space U+3000, and kept inside
    // the name. What remains is saved unless it is empty or equals the default: " iPhone \n"
    // becomes "iPhone" and gives no custom name, while "iPhone 2" differs and is kept.
    for (const Case& testCase : {Case{"  Desk  ", "Desk"}, Case{" \n\t ", std::nullopt}, Case{"", std::nullopt},
                                 Case{" iPhone \n", std::nullopt}, Case{"iPhone 2", "iPhone 2"},
                                 Case{"\u3000书房\u3000", "书房"}}) {
        EXPECT_EQ(PlaybackDeviceRules::committedName(testCase.typed, "iPhone"), testCase.saved) << testCase.typed;
    }
}

}  // namespace
}  // namespace hushtally
