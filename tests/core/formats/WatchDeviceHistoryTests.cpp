/*
 * Tests how listening records become a per-device history and how that history is queried and
 * stored. The summary clips records at a given moment, adds up all-time totals, splits the last
 * thirty calendar days by day, ranks the known devices and asks a callback how to present each
 * one. The stored days then feed the duration queries for a period and the weekly ranking. The
 * cases concentrate on calendar edges, ties, cancellation and the JSON form. Expected times are
 * built with wallClock in a named calendar, so they do not depend on the machine's time zone.
 */
#include "formats/WatchDeviceHistory.h"

#include "core/support/WallClock.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace hushtally {

// Readable failures: the day's start in seconds and its durations.
void PrintTo(const WatchDeviceHistory::Day& day, std::ostream* out) {
    *out << day.start.timeIntervalSinceReferenceDate << " " << ::testing::PrintToString(day.durations);
}

namespace {

using Json::JsonError;
using fixtures::wallClock;
using Durations = WatchDeviceHistory::Durations;

const std::string unknown(ListeningRecord::unknownDeviceKey);

Calendar calendarIn(std::string_view zone) { return Calendar::gregorian(zone).value(); }

// A record whose device key is the stored device text (none: the unknown device); the source name
// tells the presentation which record a fragment came from.
ListeningRecord listening(const std::optional<std::string>& device, Date start, Date end, const std::string& source = "") {
    // The id joins the source and the start time, so records that differ in either have different
    // ids.
    ListeningRecord record{.id = source + std::to_string(start.timeIntervalSinceReferenceDate), .start = start,
                           .end = end, .decibels = 70.0};
    if (device) {
        record.device = *device;
    }
    // An empty source leaves sourceName unset, which the presentation log records as an empty
    // string.
    if (!source.empty()) {
        record.sourceName = source;
    }
    return record;
}

// Names each device after the source of the fragment it is shown with and records every call.
struct PresentationLog {
    std::vector<std::string> sources;
    std::vector<std::thread::id> threads;

    // The returned function captures this, so the log has to outlive its use. A temporary
    // PresentationLog passed straight to summarize is fine, since it lives until the end of that
    // full expression. The vectors have no lock; the calls must not overlap.
    WatchDeviceHistory::PresentationFunction function() {
        return [this](const ListeningRecord& fragment) {
            sources.push_back(fragment.sourceName ? *fragment.sourceName : "");
            threads.push_back(std::this_thread::get_id());
            const std::string name = sources.back();
            // Only gamma gets artwork, so the results cover both a present and an absent value.
            return WatchDeviceHistory::Presentation{
                .name = name, .artwork = name == "gamma" ? std::optional<std::string>("gamma-art") : std::nullopt};
        };
    }
};

TEST(WatchDeviceHistory, SummarizesAllTimeAndThirtyCalendarDaysPerDevice) {
    const auto berlin = calendarIn("Europe/Berlin");
    const auto at = [&](int month, int day, int hour, int minute = 0) {
        return wallClock(berlin, 2024, month, day, hour, minute);
    };
    // Thirty calendar days including May 20 reach back 29 days: ten days from April 21 to 30 plus
    // twenty in May.
    const Date through = at(5, 20, 15);  // the window runs from 2024-04-21 00:00
    // The records are deliberately out of time order. For zulu, the future record adds nothing,
    // the night adds 3600 seconds, the edge 7200, and the latest is cut at 15:00 to 1800, which
    // makes the 12600 expected in the total.
    const std::vector<ListeningRecord> records{
        listening("zulu", at(5, 20, 16), at(5, 20, 17), "zulu-future"),
        listening("zulu", at(5, 10, 23, 30), at(5, 11, 0, 30), "zulu-night"),
        listening("beta", at(4, 10, 10), at(4, 10, 11), "beta"),  // 40 days old
        listening("zulu", at(4, 20, 23), at(4, 21, 1), "zulu-edge"),
        listening("gamma", at(5, 15, 9), at(5, 15, 10), "gamma"),
        listening(std::nullopt, at(5, 20, 8), at(5, 20, 8, 30), "unknown"),
        listening("zulu", at(5, 20, 14, 30), at(5, 20, 15, 30), "zulu-latest"),  // runs past `through`
    };

    PresentationLog log;
    WatchDeviceHistory history;
    std::thread::id worker;
    // Summarizing on another thread lets the test tell the calling thread from the others. The
    // join comes before the checks, so the history, the worker id and the log are complete when
    // they are read.
    std::thread([&] {
        worker = std::this_thread::get_id();
        history = WatchDeviceHistory::summarize(records, through, berlin, log.function(), Cancellation::never());
    }).join();

    EXPECT_EQ(history.total, (Durations{{"beta", 3600}, {"gamma", 3600}, {"zulu", 12600}, {unknown, 1800}}));
    // Most listening first; beta and gamma tie and go by key. Names come from each key's last fragment.
    EXPECT_EQ(history.devices, (std::vector<WatchDeviceHistory::Device>{
                                   {"zulu", "zulu-latest", "zulu-latest", std::nullopt},
                                   {"beta", "beta", "beta", std::nullopt},
                                   {"gamma", "gamma", "gamma", "gamma-art"},
                               }));
    // Days without listening have no entry. The night record is split at midnight into 1800
    // seconds on each day, and of the edge record only the hour after midnight on April 21 lies in
    // the window, although all of it counts in the total.
    EXPECT_EQ(history.recentDays, (std::vector<WatchDeviceHistory::Day>{
                                      {at(4, 21, 0), {{"zulu", 3600}}},
                                      {at(5, 10, 0), {{"zulu", 1800}}},
                                      {at(5, 11, 0), {{"zulu", 1800}}},
                                      {at(5, 15, 0), {{"gamma", 3600}}},
                                      {at(5, 20, 0), {{"zulu", 1800}, {unknown, 1800}}},
                                  }));
    EXPECT_FALSE(history.customArtworkID.has_value());
    // Once per ranked device, never for the unknown device, on the thread that summarized.
    EXPECT_EQ(log.sources, (std::vector<std::string>{"zulu-latest", "beta", "gamma"}));
    EXPECT_EQ(log.threads, std::vector<std::thread::id>(3, worker));
}

TEST(WatchDeviceHistory, NoRecordsOrOnlyUnknownListening) {
    const auto utc = Calendar::gregorianUTC();
    const Date through = wallClock(utc, 2024, 3, 10, 12);
    PresentationLog log;

    // Without records the result equals a default-constructed history.
    const auto empty = WatchDeviceHistory::summarize({}, through, utc, log.function(), Cancellation::never());
    EXPECT_EQ(empty, (WatchDeviceHistory{}));

    // Unknown listening counts in the total and in the day, but it makes no device, so the
    // presentation is never asked.
    const std::vector<ListeningRecord> records{listening(std::nullopt, through - 600, through)};
    const auto unknownOnly = WatchDeviceHistory::summarize(records, through, utc, log.function(), Cancellation::never());
    EXPECT_TRUE(unknownOnly.devices.empty());
    EXPECT_EQ(unknownOnly.total, (Durations{{unknown, 600}}));
    EXPECT_EQ(unknownOnly.recentDays,
              (std::vector<WatchDeviceHistory::Day>{{wallClock(utc, 2024, 3, 10), {{unknown, 600}}}}));
    EXPECT_TRUE(log.sources.empty());
}

// In Santiago the clocks skipped midnight on 2024-09-08: that day starts at 01:00. Counting back
// whole days from it must land on the midnights of the earlier days, or the first hour of the
// window's first day and of the week's first day would be lost.
TEST(WatchDeviceHistory, PeriodsStartAtMidnightWhenTheirLastDayBeginsAfterASkippedMidnight) {
    const auto santiago = calendarIn("America/Santiago");
    const auto at = [&](int month, int day, int hour, int minute = 0) {
        return wallClock(santiago, 2024, month, day, hour, minute);
    };
    const Date through = at(9, 8, 12);
    // Only 11 hours have passed at noon, as the day began at 01:00. This checks the premise first:
    // without the skipped midnight in the zone data, the rest would prove nothing.
    ASSERT_EQ(santiago.startOfDay(through), through - 11 * 3600.0);
    // The window covers August 10 to September 8 and the week starts on September 2. The total
    // takes all three records, 1800 + 3600 + 1800 = 7200; the month drops the first and gives
    // 5400; the week keeps only the last, 1800.
    const std::vector<ListeningRecord> records{
        listening("x", at(8, 9, 23), at(8, 9, 23, 30)),  // the day before the window
        listening("x", at(8, 10, 0), at(8, 10, 1)),       // the window's first hour
        listening("x", at(9, 2, 0), at(9, 2, 0, 30)),     // the week's first hour
    };
    const auto history =
        WatchDeviceHistory::summarize(records, through, santiago, PresentationLog{}.function(), Cancellation::never());

    EXPECT_EQ(history.total, (Durations{{"x", 7200}}));
    EXPECT_EQ(history.recentDays, (std::vector<WatchDeviceHistory::Day>{{at(8, 10, 0), {{"x", 3600}}},
                                                                         {at(9, 2, 0), {{"x", 1800}}}}));
    EXPECT_EQ(history.durations(WatchDeviceRange::month, through, santiago), (Durations{{"x", 5400}}));
    EXPECT_EQ(history.durations(WatchDeviceRange::week, through, santiago), (Durations{{"x", 1800}}));
}

TEST(WatchDeviceHistory, CancelledAtAnyCheckFailsWithoutAskingForPresentation) {
    const auto utc = Calendar::gregorianUTC();
    const Date through = wallClock(utc, 2024, 3, 10, 12);
    // Each record lasts 90 seconds with a gap of 10 before the next, and the newest comes first.
    // The large number makes the summary check for cancellation repeatedly while it works.
    std::vector<ListeningRecord> records;
    for (int i = 0; i < 3000; ++i) {
        records.push_back(listening("k", through - 100.0 * (i + 1), through - 100.0 * i - 10));
    }
    int checks = 0;
    // Counts the checks and never cancels, because the incremented count is never below zero.
    const CancellationPredicate counting = [&] { return ++checks < 0; };
    (void)WatchDeviceHistory::summarize(records, through, utc, PresentationLog{}.function(), counting);
    ASSERT_GT(checks, 3);  // before, during (more than once over 3000 records) and after the fitting

    // Each round lets the first `allowed` checks pass and cancels at the next one, so the loop
    // stops the work once at every check counted above. The log must stay empty even for the last
    // of them, which means that presentation starts only after the final check.
    for (int allowed = 0; allowed < checks; ++allowed) {
        int asked = 0;
        const CancellationPredicate cancelling = [&] { return asked++ >= allowed; };
        PresentationLog log;
        EXPECT_THROW((void)WatchDeviceHistory::summarize(records, through, utc, log.function(), cancelling),
                     CancellationError)
            << "cancelled after " << allowed << " checks";
        EXPECT_TRUE(log.sources.empty());
    }
}

TEST(WatchDeviceHistory, PeriodDurationsCountWholeDaysEndingWithTheGivenDay) {
    const auto utc = Calendar::gregorianUTC();
    // Adding multiples of 86400 seconds is exact here because UTC has no clock changes.
    const auto day = [&](int offset) { return wallClock(utc, 2024, 3, 10) + offset * 86400.0; };
    // The durations of a are powers of two, so a sum shows which days went into it. Days -30 and 1
    // lie just outside the month ending on day 0, and day -7 just outside the week. The total of
    // 999 matches no sum of days, so it can only come from the stored field.
    const WatchDeviceHistory history{
        .devices = {},
        .recentDays =
            {
                {day(-30), {{"a", 1}}},
                {day(-29), {{"a", 2}}},
                {day(-7), {{"a", 4}}},
                {day(-6), {{"a", 8}, {"b", 16}}},
                {day(0), {{"a", 32}, {"c", 0}, {unknown, 64}}},
                {day(1), {{"a", 128}}},
            },
        .total = {{"a", 999}},
    };
    const Date endingOn = day(0) + 18 * 3600.0;

    struct Case {
        WatchDeviceRange range;
        Date endingOn;
        Durations expected;
    };
    // The week takes days -6 to 0, 8 + 32 = 40; the month adds days -29 and -7, 2 + 4 + 40 = 46. A
    // device with zero seconds keeps its entry. The total ignores the end date, while a week
    // ending on day 30 finds no days and is empty.
    const std::vector<Case> cases{
        {WatchDeviceRange::week, endingOn, {{"a", 40}, {"b", 16}, {"c", 0}, {unknown, 64}}},
        {WatchDeviceRange::month, endingOn, {{"a", 46}, {"b", 16}, {"c", 0}, {unknown, 64}}},
        {WatchDeviceRange::total, endingOn, {{"a", 999}}},
        {WatchDeviceRange::week, day(30), {}},
        {WatchDeviceRange::total, day(30), {{"a", 999}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(history.durations(c.range, c.endingOn, utc), c.expected)
            << static_cast<int>(c.range) << " ending " << c.endingOn.timeIntervalSinceReferenceDate;
    }
}

TEST(WatchDeviceHistory, WeeklyRankingKeepsDevicesWithWeekListeningMostFirstTiesById) {
    const auto utc = Calendar::gregorianUTC();
    const Date today = wallClock(utc, 2024, 3, 10);
    const auto device = [](const std::string& id) { return WatchDeviceHistory::Device{id, id + "-name", id, {}}; };
    // The devices are listed in neither the expected order nor id order, so the ranking has to
    // sort them itself. c has zero seconds, d has no entry and the unknown key has no device, so
    // all three drop out despite the 500 seconds of the last.
    const WatchDeviceHistory history{
        .devices = {device("c"), device("d"), device("b"), device("ab"), device("a")},
        .recentDays = {{today - 86400.0, {{"a", 10}, {"b", 16}}},
                       {today, {{"a", 30}, {"ab", 16}, {"c", 0}, {unknown, 500}}}},
        .total = {},
    };

    std::vector<std::pair<std::string, double>> ranked;
    for (const auto& entry : history.weeklyRanking(today + 3600.0, utc)) {
        EXPECT_EQ(entry.device.name, entry.id() + "-name");
        ranked.emplace_back(entry.id(), entry.duration);
    }
    // a has 10 + 30 = 40 seconds; ab and b tie at 16 and go by id.
    EXPECT_EQ(ranked, (std::vector<std::pair<std::string, double>>{{"a", 40}, {"ab", 16}, {"b", 16}}));
    // A week ending eight days later starts two days after today, past both stored days.
    EXPECT_TRUE(history.weeklyRanking(today + 8 * 86400.0, utc).empty());
}

TEST(WatchDeviceHistory, RankingTiesFollowTheComposedTextOrder) {
    const auto utc = Calendar::gregorianUTC();
    const Date through = wallClock(utc, 2024, 3, 10, 12);
    // "e" + U+0301 composes to "é" (U+00E9), which sorts after "f" although its bytes sort before.
    const std::string decomposed = "e\xCC\x81";
    // Both devices listen for 3600 seconds, so the order rests on the tie rule alone.
    const std::vector<ListeningRecord> records{listening(decomposed, through - 7200, through - 3600),
                                               listening("f", through - 3600, through)};
    const auto history =
        WatchDeviceHistory::summarize(records, through, utc, PresentationLog{}.function(), Cancellation::never());
    ASSERT_EQ(history.devices.size(), 2u);
    EXPECT_EQ(history.devices[0].id, "f");
    // Composition is used only for comparing: the id keeps its original decomposed bytes.
    EXPECT_EQ(history.devices[1].id, decomposed);
    const auto weekly = history.weeklyRanking(through, utc);
    ASSERT_EQ(weekly.size(), 2u);
    EXPECT_EQ(weekly[0].id(), "f");
}

TEST(WatchDeviceHistory, JsonFormOfHistoryAndArtwork) {
    WatchDeviceHistory history{
        .devices = {{"k1", "One", "One", "art-1"}, {"k2", "Two", "Two", std::nullopt}},
        .recentDays = {{Date{86400}, {{"k1", 60.5}, {unknown, 30}}}},
        .total = {{"k1", 120.25}, {"k2", 0}, {unknown, 30}},
        .customArtworkID = "custom",
    };
    // An absent artwork leaves out its key, while a zero duration is written as 0.0. The text is
    // compared in full, so key order and number format are fixed too.
    const std::string text = Json::encode(history).value();
    EXPECT_EQ(text, R"({"devices":[{"id":"k1","name":"One","modelName":"One","artwork":"art-1"},)"
                    R"({"id":"k2","name":"Two","modelName":"Two"}],)"
                    R"("recentDays":[{"start":86400.0,"durations":{"k1":60.5,"未知设备":30.0}}],)"
                    R"("total":{"k1":120.25,"k2":0.0,"未知设备":30.0},"customArtworkID":"custom"})");
    EXPECT_EQ(Json::decode<WatchDeviceHistory>(text).value(), history);

    history.customArtworkID.reset();
    const auto withoutCustom = Json::decode<WatchDeviceHistory>(Json::encode(history).value());
    ASSERT_TRUE(withoutCustom.has_value());
    EXPECT_FALSE(withoutCustom->customArtworkID.has_value());

    // The image bytes travel as Base64: 89 50 becomes iVA=, and an image without bytes becomes an
    // empty string that reads back as empty.
    const WatchDeviceArtwork artwork{"set-1", Date{12.5}, {{"case", {0x89, 0x50}}, {"empty", {}}}};
    const std::string artworkText = Json::encode(artwork).value();
    EXPECT_EQ(artworkText, R"({"id":"set-1","generatedAt":12.5,"images":{"case":"iVA=","empty":""}})");
    EXPECT_EQ(Json::decode<WatchDeviceArtwork>(artworkText).value(), artwork);
}

TEST(WatchDeviceHistory, DecodingFailsOnMissingOrMistypedKeys) {
    struct Case {
        std::string text;
        JsonError::Kind kind;
        std::string path;
    };
    // The first device lacks modelName, and the path names the object, not the missing key. A
    // missing artwork would be no error, as the k2 device above shows.
    const std::vector<Case> cases{
        {R"({"devices":[{"id":"k","name":"n"}],"recentDays":[],"total":{}})", JsonError::Kind::keyNotFound,
         "devices[0]"},
        {R"({"devices":[],"recentDays":[{"start":0}],"total":{}})", JsonError::Kind::keyNotFound, "recentDays[0]"},
        {R"({"devices":[],"recentDays":[],"total":{"k":"60"}})", JsonError::Kind::typeMismatch, "total.k"},
        {R"({"devices":[],"recentDays":[]})", JsonError::Kind::keyNotFound, ""},
        {R"({"devices":[],"recentDays":[],"total":{},"customArtworkID":7})", JsonError::Kind::typeMismatch,
         "customArtworkID"},
    };
    for (const auto& c : cases) {
        const auto decoded = Json::decode<WatchDeviceHistory>(c.text);
        ASSERT_FALSE(decoded.has_value()) << c.text;
        EXPECT_EQ(decoded.error().kind, c.kind) << c.text;
        EXPECT_EQ(decoded.error().codingPath, c.path) << c.text;
    }
    // The value is a string, as required, but not valid Base64, so the failure is corrupted data
    // and not a type mismatch.
    const auto badImage = Json::decode<WatchDeviceArtwork>(R"({"id":"s","generatedAt":0,"images":{"a":"***"}})");
    ASSERT_FALSE(badImage.has_value());
    EXPECT_EQ(badImage.error().kind, JsonError::Kind::dataCorrupted);
}

}  // namespace
}  // namespace hushtally
