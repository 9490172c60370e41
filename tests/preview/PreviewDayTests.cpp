/*
 * Tests what a ListeningPreview reports about the day it was made for: totals, hourly figures and
 * sessions, where history starts, lookups by device, and the scope an analysis is keyed by. Times
 * are hours from midnight of testDay(), negative for earlier days, and now is 20:00 except in the
 * test with a clock set back. Previews are built directly from record lists; the history tests
 * also go through withCaches(), whose answer has to match the one worked out without it.
 */
#include "preview/ListeningPreview.h"
#include "PreviewSupport.h"
#include "support/EquivalentTexts.h"

#include "base/Text.h"
#include "platform/L10n.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace hushtally {
namespace {

using namespace hushtally::testing;

// The argument order differs from the constructor's: manual records come before the samples here,
// after them there. Only "pro" is a known headphone, and the preview starts at revision 3, which
// the scope test at the end relies on.
ListeningPreview uncached(std::vector<ListeningRecord> health, std::vector<ListeningRecord> mac = {},
                          std::vector<ListeningRecord> manual = {},
                          std::vector<PhoneSoundReductionSample> samples = {}) {
    return ListeningPreview(Calendar::gregorianUTC(), hour(20), {PreviewHeadphone{"pro", "AirPods Pro"}},
                            makeSharedRecords(std::move(health)), makeSharedRecords(std::move(mac)),
                            std::make_shared<const std::vector<PhoneSoundReductionSample>>(std::move(samples)),
                            makeSharedRecords(std::move(manual)), nullptr, {}, 3, false);
}

// p1 runs from 23:00 yesterday to 01:00 and keeps one hour; p2 runs from 19:00 to 21:00 and is cut
// at now, keeping one more. With an hour from the Mac and half an hour by hand the combined total
// is 3.5 hours, a plain sum because no two records overlap.
TEST(PreviewDay, CountsOnlyTodayUpToNow) {
    const auto preview = uncached({record("p1", "pro", -1, 1, 70), record("p2", "pro", 19, 21, 60)},
                                  {record("m1", "max", 10, 11)}, {record("manual-1", "pro", 12, 12.5)});
    const auto day = preview.today();
    EXPECT_EQ(day.health.duration, 2 * 3600);
    EXPECT_EQ(day.mac.duration, 3600);
    EXPECT_EQ(day.manual.duration, 1800);
    EXPECT_EQ(day.combined.duration, 3.5 * 3600);
    ASSERT_EQ(day.healthHourly.size(), 24u);
    EXPECT_EQ(day.healthHourly[0].duration, 3600);
    EXPECT_EQ(day.healthHourly[19].duration, 3600);
    EXPECT_EQ(day.healthHourly[20].duration, 0);

    // Each source's segments run from the earliest; the sessions over all sources from the newest.
    std::vector<std::string> segmentIds;
    for (const auto& segment : day.segments) {
        segmentIds.push_back(segment.id());
    }
    // An id is made of source, device key and start in seconds. p1 appears at hour 0, not −1, so
    // the id carries the clipped start. The Mac's 10:00 piece follows the 19:00 health piece
    // because the sources are listed one after the other.
    const auto at = [](double hours) { return Text::secondsText(hour(hours).timeIntervalSinceReferenceDate); };
    EXPECT_EQ(segmentIds, (std::vector<std::string>{"health:pro@" + at(0), "health:pro@" + at(19), "mac:max@" + at(10),
                                                    "manual:pro@" + at(12)}));
    ASSERT_EQ(day.sessions.size(), 4u);
    EXPECT_EQ(day.sessions.front().start, hour(19));
    EXPECT_EQ(day.sessions.back().start, testDay());
    // coverage() joins touching pieces of one device, so this holds even if a record is cut in two
    // on the way.
    EXPECT_EQ(coverage(day.combinedIntervals).size(), 4u);
}

TEST(PreviewDay, HistoryStartTakesTheEarliestRecordOrSample) {
    // Now is 20:00 of the test day; hours count from its midnight.
    const auto sample = [](double fromHour) {
        return PhoneSoundReductionSample{hour(fromHour), hour(fromHour + 0.5), 20, std::nullopt};
    };
    // Samples left unset become a null pointer, which is a different input from an empty list; the
    // cases cover both.
    struct Case {
        const char* what;
        std::vector<ListeningRecord> records;
        std::optional<std::vector<PhoneSoundReductionSample>> samples;
        Date expected;
    };
    const Date day = testDay();
    // −30 h is 18:00 two days back, −70 h is 02:00 three days back; 37 and 39 fall on the next day
    // and 61 on the one after. With a record and a sample present the earlier start wins, even if
    // it lies after now. With one list empty or absent, now takes its place and beats anything
    // later, which gives the test day itself.
    const Case cases[] = {
        {"nothing at all", {}, std::vector<PhoneSoundReductionSample>{}, day},
        {"no sample list", {}, std::nullopt, day},
        {"an older record", {record("p1", "pro", -30, -29)}, std::vector<PhoneSoundReductionSample>{}, day - 2 * 86400},
        {"a sample older than the record", {record("p1", "pro", -30, -29)}, std::vector{sample(-70)}, day - 3 * 86400},
        // A list without starts stands in with now.
        {"a record after now, no sample list", {record("p1", "pro", 37, 38)}, std::nullopt, day},
        {"record and sample after now", {record("p1", "pro", 37, 38)}, std::vector{sample(39)}, day + 86400},
        {"a sample after now, earlier than the record", {record("p1", "pro", 61, 62)}, std::vector{sample(39)},
         day + 86400},
        {"only a sample after now", {}, std::vector{sample(39)}, day},
        {"a record after now, an older sample", {record("p1", "pro", 37, 38)}, std::vector{sample(-70)},
         day - 3 * 86400},
    };
    for (const auto& c : cases) {
        const auto samples =
            c.samples ? std::make_shared<const std::vector<PhoneSoundReductionSample>>(*c.samples) : nullptr;
        const ListeningPreview preview(Calendar::gregorianUTC(), hour(20), {PreviewHeadphone{"pro", "AirPods Pro"}},
                                       makeSharedRecords(c.records), makeSharedRecords({}), samples,
                                       makeSharedRecords({}), nullptr, {}, 3, false);
        EXPECT_EQ(preview.historyStart(), c.expected) << c.what;
        // The cached start is a separate path to the same answer, so each case checks both.
        EXPECT_EQ(preview.withCaches().cachedHistoryStart(), c.expected) << c.what;
    }
}

TEST(PreviewDay, HistoryStartAfterRemovingTheEarliestDevice) {
    // A clock set back: the day before every start is now. Removing the only device that started
    // earlier leaves the start on the day of what is left.
    const auto calendar = Calendar::gregorianUTC();
    const Date now = *calendar.date(DateComponents{.year = 2024, .month = 5, .day = 9, .hour = 8});
    const auto at = [&](int day, int hour) {
        return *calendar.date(DateComponents{.year = 2024, .month = 5, .day = day, .hour = hour});
    };
    // record() counts hours from testDay(), which is another year, so both ends are overwritten
    // with one hour from the given date.
    const auto recordAt = [&](std::string id, std::string device, int day, int hour) {
        auto result = record(std::move(id), std::move(device), 0, 0);
        result.start = at(day, hour);
        result.end = result.start + 3600;
        return result;
    };
    const auto later = recordAt("p1", "pro", 10, 13);
    const auto earlier = recordAt("m1", "max", 9, 9);
    const auto samples = std::make_shared<const std::vector<PhoneSoundReductionSample>>(
        std::vector{PhoneSoundReductionSample{at(10, 15), at(10, 16), 20, std::nullopt}});
    const auto preview = ListeningPreview(calendar, now, {}, makeSharedRecords({later, earlier}), makeSharedRecords({}),
                                          samples, makeSharedRecords({}), nullptr, {}, 1, false)
                             .withCaches();
    EXPECT_EQ(preview.historyStart(), at(9, 0));
    // What is left starts on 10 May, the record at 13:00 and the sample at 15:00. Falling back to
    // now or keeping the start from before the removal would both give 9 May.
    EXPECT_EQ(preview.removingDevices({"max"}).historyStart(), at(10, 0));
}

TEST(PreviewDay, QueriesOfThePreview) {
    auto preview = uncached({record("p1", "pro", 1, 2)});
    // The interval spans the full 24 hours, although the day's figures stop at now.
    EXPECT_EQ(preview.todayInterval(), (DateInterval{testDay(), 86400}));
    EXPECT_FALSE(preview.isOutputOnly());
    EXPECT_EQ(preview.allRecords().size(), 1u);
    EXPECT_EQ(preview.sourceText("日均佩戴时长", "日均输出时长"), L10n::string("日均佩戴时长"));
    EXPECT_EQ(uncached({}, {record("m1", "max", 1, 2)}).sourceText("日均佩戴时长", "日均输出时长"),
              L10n::string("日均输出时长"));

    ASSERT_NE(preview.headphone("pro"), nullptr);
    EXPECT_EQ(preview.headphone("max"), nullptr);
    // A known headphone gives its own name, "Mac" stands for itself, and a key in neither group
    // gets the localised fallback.
    EXPECT_EQ(preview.deviceName("pro"), "AirPods Pro");
    EXPECT_EQ(preview.deviceName("Mac"), "Mac");
    EXPECT_EQ(preview.deviceName("max"), L10n::string("未知耳机"));

    preview.setSyncedMoods({{ListeningMoods::dayKey(testDay(), preview.calendar()), ListeningMood::tired}});
    // A mood belongs to a calendar day: 23:30 finds it although that is after now, while 00:30 of
    // the next day does not.
    EXPECT_EQ(preview.mood(hour(23.5)), ListeningMood::tired);
    EXPECT_EQ(preview.mood(hour(24.5)), std::nullopt);
}

// The preview's headphones and records carry composed keys; a page may ask with either spelling.
TEST(PreviewDay, HeadphonesAndRemovalsTakeEitherSpelling) {
    for (const auto& spelling : textSpellings()) {
        SCOPED_TRACE(spelling.what);
        const std::string key = Text::canonical("hkdevice:" + spelling.first);
        const ListeningPreview preview(Calendar::gregorianUTC(), hour(20), {PreviewHeadphone{key, "Buds"}},
                                       makeSharedRecords({record("p1", key, 1, 2)}), makeSharedRecords({}), nullptr,
                                       makeSharedRecords({}), nullptr, {}, 1, false);
        const std::string asked = "hkdevice:" + spelling.second;
        // The pairs include spellings that are not equivalent. For those the lookup must miss and
        // the removal must leave both the record and the headphone in place.
        EXPECT_EQ(preview.headphone(asked) != nullptr, spelling.equivalent);
        const auto removed = preview.removingDevices({asked});
        EXPECT_EQ(removed.allRecords().empty(), spelling.equivalent);
        EXPECT_EQ(removed.headphones().empty(), spelling.equivalent);
    }
}

TEST(AnalysisScope, EqualityAndHash) {
    auto preview = uncached({});
    const DateInterval range{testDay() - 86400 * 7, 86400 * 7};
    const auto scope = preview.analysisScope(range);
    EXPECT_EQ(scope, (ListeningPreview::AnalysisScope{range, testDay(), 3}));

    preview.setRevision(4);
    const auto newer = preview.analysisScope(range);
    EXPECT_NE(scope, newer);
    // Preferences change how devices are shown but leave the scope equal, unlike a new revision.
    const auto withPreferences = preview.applyingPreferences({{"pro", HeadphonePreferences{.displayName = "x"}}});
    EXPECT_EQ(withPreferences.analysisScope(range), newer);

    // Three scopes go in and two stay, which needs equal scopes to hash alike as well as compare
    // equal.
    std::unordered_set<ListeningPreview::AnalysisScope> scopes{scope, newer, withPreferences.analysisScope(range)};
    EXPECT_EQ(scopes.size(), 2u);
}

}  // namespace
}  // namespace hushtally
