/*
 * Checks how listening records become per-device page data and how sessions are spread over
 * calendar buckets. Records from the shared helpers, with times given as hours from testDay(), go
 * through DevicePageAnalyzer, and the tests look at the device order, catalog, labels and JSON
 * form that come out. DeviceOverviewTimeline gets hand-made sessions instead, so its results don't
 * depend on the analyzer. The two table-driven tests run their cases through one loop each, and
 * SCOPED_TRACE names the case that failed. No state passes from one test to the next.
 */
#include "preview/DeviceOverviewTimeline.h"
#include "preview/DevicePageAnalyzer.h"
#include "PreviewSupport.h"

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using namespace hushtally::testing;

// Reduces a catalog to its keys in iteration order, so that two analyses can be compared without
// comparing the entries.
std::vector<std::string> catalogKeys(const DevicePageAnalysis& analysis) {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : analysis.catalog) {
        keys.push_back(key);
    }
    return keys;
}

TEST(DevicePageAnalyzer, Analyze) {
    const DateInterval today{testDay(), 86400};
    const Date now = hour(20);
    struct Case {
        std::string name;
        std::vector<ListeningRecord> records;
        DateInterval interval;
        // With nullopt the analyzer works out the order itself; a value is taken as it stands.
        std::optional<std::vector<std::string>> order;
        std::vector<std::string> expectedOrder;
        // Seconds of listening inside the interval, not over all the records.
        double expectedDuration;
    };
    // In the older-data case pro has 5 h on an earlier day and max 2 h today, so pro leads
    // although the day's total is just max's 7200 s. In the tie case alpha and zeta have an hour
    // each and sort by key, while beta lies at 25 to 26, past both the day and now, and comes last
    // with 0.
    const std::vector<Case> cases{
        {"nothing", {}, today, std::nullopt, {}, 0},
        {"the interval spans all data: its summary orders",
         {record("a", "pro", 1, 2), record("b", "max", 3, 5)}, today, std::nullopt, {"max", "pro"}, 3 * 3600},
        {"older data: the all-time fit orders, not the interval's summary",
         {record("a", "pro", -30, -25), record("b", "max", 3, 5)}, today, std::nullopt, {"pro", "max"}, 2 * 3600},
        {"equal durations by ascending key; a key without time counts 0",
         {record("a", "zeta", 1, 2), record("b", "alpha", 3, 4), record("c", "beta", 25, 26)}, today, std::nullopt,
         {"alpha", "zeta", "beta"}, 2 * 3600},
        {"a given order stands, even lacking keys",
         {record("a", "pro", 1, 2), record("b", "max", 3, 5)}, today, std::vector<std::string>{"pro"}, {"pro"},
         3 * 3600},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto analysis = DevicePageAnalyzer::analyze(testCase.records, testCase.interval, now, testCase.order,
                                                          Cancellation::never());
        EXPECT_EQ(analysis.orderedDeviceKeys, testCase.expectedOrder);
        EXPECT_EQ(analysis.summary.duration, testCase.expectedDuration);
        // Holds because no case uses a device key twice; records of one device share a catalog
        // entry.
        EXPECT_EQ(analysis.catalog.size(), testCase.records.size());
    }
}

TEST(DevicePageAnalyzer, CatalogTakesTheLaterOfEqualEnds) {
    auto first = record("a", "pro", 1, 2);
    // Both records end at hour 2, so the end alone can't decide which name is kept. The second
    // starts later and also stands later in the list.
    auto second = record("b", "pro", 1.5, 2);
    // One headphone under its application id, renamed between the two records.
    const auto id = *UUID::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    first.deviceInfo = HeadphoneDevice{"First", std::nullopt, std::nullopt, std::nullopt, id};
    second.deviceInfo = HeadphoneDevice{"Second", std::nullopt, std::nullopt, std::nullopt, id};
    // With different keys the records would fill two catalog entries, and the name checks below
    // would say nothing about which one wins.
    ASSERT_EQ(first.deviceKey(), second.deviceKey());
    const auto analysis = DevicePageAnalyzer::analyze(std::vector{first, second}, {testDay(), 86400}, hour(20),
                                                      std::nullopt, Cancellation::never());
    ASSERT_EQ(catalogKeys(analysis), (std::vector{first.deviceKey()}));
    EXPECT_EQ(analysis.catalog.begin()->second.info->name, "Second");
    EXPECT_EQ(analysis.catalog.begin()->second.name, "Second");
    // 1 to 2 and 1.5 to 2 overlap on the same device, so they count as one session.
    EXPECT_EQ(analysis.sessions.size(), 1u);
}

TEST(DevicePageAnalyzer, JsonRoundTripAndRequiredKeys) {
    const auto analysis = DevicePageAnalyzer::analyze(std::vector{record("a", "pro", 1, 2)}, {testDay(), 86400},
                                                      hour(20), std::nullopt, Cancellation::never());
    const auto text = Json::encode(analysis);
    ASSERT_TRUE(text.has_value());
    const auto decoded = Json::decode<DevicePageAnalysis>(*text);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->orderedDeviceKeys, analysis.orderedDeviceKeys);
    EXPECT_EQ(decoded->summary.duration, analysis.summary.duration);
    EXPECT_EQ(decoded->summary.devices, analysis.summary.devices);
    EXPECT_EQ(decoded->sessions, analysis.sessions);
    EXPECT_EQ(catalogKeys(*decoded), catalogKeys(analysis));
    // Every round starts from a fresh parse, so exactly one key is absent at a time. Decoding has
    // to fail then, not fill in a default.
    for (const std::string key : {"catalog", "summary", "sessions", "orderedDeviceKeys"}) {
        auto object = nlohmann::json::parse(*text);
        object.erase(key);
        EXPECT_FALSE(Json::decode<DevicePageAnalysis>(object.dump()).has_value()) << key;
    }
}

TEST(DevicePageAnalyzer, PeriodStatisticsNamesDevicesByLabel) {
    auto named = record("a", "pro", 1, 2);
    // The record was built with the key pro, so a label of Kitchen Buds can only have come from
    // the device's name.
    named.deviceInfo = HeadphoneDevice{"Kitchen Buds", std::nullopt, std::nullopt, std::string("id-9"), std::nullopt};
    const auto stats = DevicePageAnalyzer::periodStatistics(std::vector{named}, {testDay(), 86400}, false,
                                                            Calendar::gregorianUTC(), hour(20), std::nullopt, false,
                                                            Cancellation::never());
    ASSERT_EQ(stats.dailyDeviceCatalog.size(), 1u);
    EXPECT_EQ(stats.dailyDeviceCatalog.begin()->second.name, DevicePageAnalyzer::recordLabel(named));
    // The comparison above would also pass if both sides gave the same wrong label; this fixes the
    // text itself.
    EXPECT_EQ(DevicePageAnalyzer::recordLabel(named), "Kitchen Buds");
}

TEST(DeviceOverviewTimeline, Buckets) {
    const auto calendar = Calendar::gregorianUTC();
    // The duration follows from the bounds, so 23 to 25 gives 7200 s.
    const auto session = [](std::string key, double from, double to) {
        return ListeningSession{std::move(key), hour(from), hour(to), (to - from) * 3600, std::nullopt, std::nullopt};
    };
    const DateInterval threeDays{testDay(), 3 * 86400};
    struct Case {
        std::string name;
        std::vector<ListeningSession> sessions;
        DateInterval interval;
        CalendarComponent component;
        std::vector<DeviceOverviewTimeline::Bucket> expected;
    };
    // Sessions are cut at bucket and interval edges: max from 70 to 75 is cut at 72 and leaves 2
    // h, pro from -2 to 1 leaves 1 h. Days without listening still get a bucket, with an empty
    // map. The month bucket starts on 1 March although the interval begins later in that month,
    // and adds 2 h and 1 h to 3 h.
    const std::vector<Case> cases{
        {"a session over midnight credits each day",
         {session("pro", 23, 25)},
         threeDays,
         CalendarComponent::day,
         {{hour(0), {{"pro", 3600}}}, {hour(24), {{"pro", 3600}}}, {hour(48), {}}}},
        {"only the part inside the interval counts",
         {session("max", 70, 75), session("pro", -2, 1)},
         threeDays,
         CalendarComponent::day,
         {{hour(0), {{"pro", 3600}}}, {hour(24), {}}, {hour(48), {{"max", 2 * 3600}}}}},
        {"an empty interval has no buckets", {session("pro", 1, 2)}, {testDay(), 0}, CalendarComponent::day, {}},
        {"a month collects its days",
         {session("pro", 23, 25), session("pro", 30, 31)},
         threeDays,
         CalendarComponent::month,
         {{*calendar.date(DateComponents{.year = 2026, .month = 3, .day = 1}), {{"pro", 3 * 3600}}}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(DeviceOverviewTimeline::buckets(testCase.sessions, testCase.interval, testCase.component, calendar,
                                                  Cancellation::never()),
                  testCase.expected);
    }
}

TEST(DeviceOverviewTimeline, SevenDayInterval) {
    const auto utc = Calendar::gregorianUTC();
    // Wednesday 2026-03-11 noon: from Thursday 03-05 to the end of that Wednesday.
    EXPECT_EQ(DeviceOverviewTimeline::sevenDayInterval(hour(36), utc), DateInterval::between(hour(-120), hour(48)));

    // Santiago skips midnight on Sunday 2026-09-06 (clocks go from 00:00 to 01:00), so that day starts
    // at 01:00. Stepping six days back from it in wall time would land at 01:00 of 08-31, an hour
    // into a day that began at midnight.
    const auto santiago = Calendar::gregorian("America/Santiago").value();
    // Dereferences the date without a check, so it may only be asked for times that exist in
    // Santiago; 00:00 on 6 September doesn't.
    const auto at = [&](int month, int day, int hourOfDay) {
        return *santiago.date(DateComponents{.year = 2026, .month = month, .day = day, .hour = hourOfDay});
    };
    // Confirms that the time zone data in use has the gap. Without it the two expectations below
    // would be ordinary weeks.
    ASSERT_EQ(santiago.startOfDay(at(9, 6, 12)), at(9, 6, 1));
    EXPECT_EQ(DeviceOverviewTimeline::sevenDayInterval(at(9, 6, 12), santiago),
              DateInterval::between(at(8, 31, 0), at(9, 7, 0)));
    // Seven calendar days across the change, starting at the first moment of the gap day.
    EXPECT_EQ(DeviceOverviewTimeline::sevenDayInterval(at(9, 12, 12), santiago),
              DateInterval::between(at(9, 6, 1), at(9, 13, 0)));
}

}  // namespace
}  // namespace hushtally
