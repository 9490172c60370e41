// A record that claims to span ten thousand years, as a broken or hostile peer can send one, next to
// one ordinary record. Every analysis refuses the long one (fitting does not take records longer than
// a week), so each gives exactly the figures of the ordinary record alone, at the cost of two records.
#include "formats/WatchDeviceHistory.h"
#include "sessions/SessionBuilder.h"
#include "stats/DeviceHistoryAnalyzer.h"
#include "stats/ListeningHighlights.h"
#include "stats/StatsAnalyzer.h"

#include "core/support/WallClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hushtally {
namespace {

// Seconds in 10000 mean Gregorian years, about 3.16e11.
constexpr double tenThousandYears = 10000 * 365.2425 * 86400;

// `now` is computed from `calendar`, and members are initialised in declaration order, so
// `calendar` has to come first.
struct Histories {
    Calendar calendar = Calendar::gregorian("Europe/Berlin").value();
    Date now = fixtures::wallClock(calendar, 2024, 3, 10, 20);
    std::vector<ListeningRecord> ordinary;
    std::vector<ListeningRecord> withLongRecord;
};

// Both records get the same device and level, so device filtering cannot be what keeps the long
// one out.
ListeningRecord onBuds(std::string id, Date start, Date end) {
    ListeningRecord record{.id = std::move(id), .start = start, .end = end, .decibels = 70.0};
    record.device = std::string("Buds");
    return record;
}

Histories histories() {
    Histories made;
    const Date morning = fixtures::wallClock(made.calendar, 2024, 3, 10, 8);
    // Runs from 08:00 to 09:30, the 5400 seconds that later tests expect. The second list puts the
    // long record in front of this same record, so the two lists differ by the long one alone.
    made.ordinary = {onBuds("ordinary", morning, morning + 5400)};
    // Ends on the evening before, inside every recent window.
    made.withLongRecord = {onBuds("long", morning - tenThousandYears, morning - 12 * 3600), made.ordinary.front()};
    return made;
}

TEST(LongRecord, HighlightsCountOnlyTheOrdinaryRecord) {
    const auto h = histories();
    const auto build = [&](const std::vector<ListeningRecord>& records) {
        return ListeningHighlightsAnalyzer::build(records, h.calendar, h.now, Cancellation::never());
    };
    const auto expected = build(h.ordinary);
    // Without this, two empty results would compare equal and the test would pass without counting
    // anything.
    ASSERT_TRUE(expected.longestDay);
    EXPECT_EQ(build(h.withLongRecord), expected);
}

// Reduces the recent days to their durations for comparison. The optional element type allows a
// day without a duration to stay distinct from a day of zero.
std::vector<std::optional<double>> recentDurations(const DeviceHistoryAnalysis& history) {
    std::vector<std::optional<double>> durations;
    for (const auto& day : history.recentDays) {
        durations.push_back(day.duration);
    }
    return durations;
}

TEST(LongRecord, DeviceHistoryCountsOnlyTheOrdinaryRecord) {
    const auto h = histories();
    const auto build = [&](const std::vector<ListeningRecord>& records) {
        return DeviceHistoryAnalyzer::build(records, "Buds", std::nullopt, std::nullopt, h.calendar, h.now,
                                            Cancellation::never());
    };
    const auto expected = build(h.ordinary);
    const auto analysed = build(h.withLongRecord);
    // Pins the baseline to a known figure, since the comparisons that follow only show that both
    // lists give the same result.
    EXPECT_EQ(expected.summary.duration, 5400);
    EXPECT_EQ(Json::encode(analysed.summary).value(), Json::encode(expected.summary).value());
    EXPECT_EQ(analysed.sessionCount, expected.sessionCount);
    EXPECT_EQ(analysed.recordedDays, expected.recordedDays);
    EXPECT_EQ(recentDurations(analysed), recentDurations(expected));
    EXPECT_EQ(analysed.hourlyDistribution, expected.hourlyDistribution);
    EXPECT_EQ(analysed.first, expected.first);

    // `process` is a separate entry point with its own results, so its daily durations and
    // intervals are compared as well.
    const auto process = [&](const std::vector<ListeningRecord>& records) {
        return DeviceHistoryAnalyzer::process(records, "Buds", std::nullopt, h.calendar, h.now,
                                              Cancellation::never());
    };
    const auto processed = process(h.withLongRecord);
    EXPECT_EQ(processed.dailyDuration, process(h.ordinary).dailyDuration);
    EXPECT_EQ(processed.intervals, process(h.ordinary).intervals);
}

TEST(LongRecord, StatisticsCountOnlyTheOrdinaryRecord) {
    const auto h = histories();
    // Uses the calendar week that contains `now`, which includes the ordinary record from that
    // morning.
    const auto week = h.calendar.dateInterval(CalendarComponent::weekOfYear, h.now).value();
    const auto build = [&](const std::vector<ListeningRecord>& records) {
        // Encoding to JSON compares the encoded statistics in one step. The callback gives every
        // record the same name, so any time taken from the long record could not hide behind a
        // different label.
        return Json::encode(StatsAnalyzer::build(
                                records, week, false, h.calendar, h.now, std::nullopt, true,
                                [](const ListeningRecord&) { return std::string("Buds"); }, Cancellation::never()))
            .value();
    };
    EXPECT_EQ(build(h.withLongRecord), build(h.ordinary));
}

TEST(LongRecord, WatchSummaryCountsOnlyTheOrdinaryRecord) {
    const auto h = histories();
    const auto summarize = [&](const std::vector<ListeningRecord>& records) {
        return WatchDeviceHistory::summarize(
            records, h.now, h.calendar,
            [](const ListeningRecord&) { return WatchDeviceHistory::Presentation{.name = "Buds"}; },
            Cancellation::never());
    };
    const auto expected = summarize(h.ordinary);
    // The total is looked up by the name that the callback returns, and it must hold the ordinary
    // record's 5400 seconds before the two summaries are compared.
    EXPECT_EQ(expected.total.at("Buds"), 5400);
    EXPECT_EQ(summarize(h.withLongRecord), expected);
}

// The limit is inclusive: a record of exactly `longestRecord` is kept, and one a millisecond
// longer is dropped completely, not shortened to fit.
TEST(LongRecord, FittingTakesRecordsUpToAWeek) {
    // Near this value neighbouring doubles lie about 1e-7 apart, so the extra 0.001 seconds
    // survives being added to the start.
    const Date start{736214400};
    const struct {
        double length;
        bool fitted;
    } cases[] = {
        {SessionBuilder::longestRecord, true},
        {SessionBuilder::longestRecord + 0.001, false},
        {tenThousandYears, false},
    };
    for (const auto& test : cases) {
        const std::vector records{onBuds("r", start, start + test.length)};
        // The window of 1e12 seconds is wider than the longest case, about 3.16e11, so no case is
        // rejected for reaching outside it.
        const auto fitted = SessionBuilder::fittedIntervals(records, DateInterval::between(start, start + 1e12),
                                                            Date::distantFuture(), Cancellation::never());
        EXPECT_EQ(!fitted.empty(), test.fitted) << test.length;
    }
}

}  // namespace
}  // namespace hushtally
