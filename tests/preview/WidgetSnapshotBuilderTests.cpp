/*
 * Tests how WidgetSnapshotBuilder turns listening records into the snapshot the widgets show: 45
 * days of figures, and for each named device an archive of today, week, month and total. Most
 * tests go through built(), which fixes the language and never cancels, then pick a day with
 * dayOf() or a device with device(). Unless a test passes its own, now is 12:00 of the test day
 * and the calendar is UTC. The remaining tests cover cancellation at each check, a day without a
 * midnight, and the encoded form against a golden file.
 */
#include "PreviewSupport.h"
#include "models/ListeningMood.h"
#include "preview/WidgetSnapshotBuilder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <string>
#include <vector>

namespace hushtally {
namespace {

using namespace hushtally::testing;
using Names = std::vector<std::pair<std::string, std::string>>;

const Calendar utc = Calendar::gregorianUTC();

WidgetSnapshot built(const std::vector<ListeningRecord>& records, Names names = {}, Date now = hour(12),
                     std::map<std::string, std::string> moods = {}, const Calendar& calendar = utc) {
    const WidgetSnapshotBuilder::Inputs inputs{std::move(names), std::move(moods), "en", now};
    return WidgetSnapshotBuilder::build(records, inputs, calendar, Cancellation::never());
}

// A record of no recognisable device.
ListeningRecord anonymous(std::string id, double fromHour, double toHour) {
    // Such a record is counted under ListeningRecord::unknownDeviceKey, as the day figures below
    // expect. It can lead a day but is never its leading known device.
    auto result = record(std::move(id), "", fromHour, toHour);
    result.device = SharedText();
    return result;
}

// For tests that work with real dates instead of hours of the test day. The hours passed to
// record() are placeholders, and the device is fixed to "max".
ListeningRecord between(std::string id, Date start, Date end) {
    auto result = record(std::move(id), "max", 0, 1);
    result.start = start;
    result.end = end;
    return result;
}

// Takes any moment of the wanted day and goes through startOfDay, so it also finds a day that
// begins at 01:00. The reference points into the snapshot, which has to outlive it. A date outside
// the window throws, which fails the test at once.
const WidgetSnapshot::Day& dayOf(const WidgetSnapshot& snapshot, Date date, const Calendar& calendar = utc) {
    const Date start = calendar.startOfDay(date);
    const auto found = std::ranges::find(snapshot.days, start, &WidgetSnapshot::Day::start);
    if (found == snapshot.days.end()) throw std::runtime_error("no such day");
    return *found;
}

// Returns null when the device has no entry, which some tests expect. archiveDevices is
// dereferenced unchecked, so it must be set; the pointer is valid only as long as the snapshot.
const WidgetSnapshot::ArchiveDevice* device(const WidgetSnapshot& snapshot, std::string_view key) {
    const auto found = std::ranges::find(*snapshot.archiveDevices, key, &WidgetSnapshot::ArchiveDevice::key);
    return found == snapshot.archiveDevices->end() ? nullptr : &*found;
}

// The shape the widgets rely on: 45 consecutive day starts of the calendar, oldest first, ending today.
void expectWindow(const WidgetSnapshot& snapshot, Date now, const Calendar& calendar) {
    // A failed ASSERT leaves only this helper and the calling test goes on. It stands first
    // because back() and the loop depend on the size.
    ASSERT_EQ(snapshot.days.size(), 45u);
    EXPECT_EQ(snapshot.generatedAt, now);
    EXPECT_EQ(snapshot.days.back().start, calendar.startOfDay(now));
    for (std::size_t i = 0; i < snapshot.days.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calendar.startOfDay(snapshot.days[i].start), snapshot.days[i].start);
        EXPECT_EQ(snapshot.days[i].hourly.size(), 24u);
        if (i > 0) {
            // Steps by calendar day, not by 86400 seconds, since a day with a clock change is
            // shorter or longer than that.
            EXPECT_EQ(calendar.startOfDayByAdding(1, snapshot.days[i - 1].start), snapshot.days[i].start);
        }
    }
}

TEST(WidgetSnapshotBuilder, WithoutRecordsEveryDayIsEmptyButKeepsItsMood) {
    const std::string moodDay = ListeningMoods::dayKey(hour(-24 * 10), utc);
    const auto snapshot = built({}, {{"max", "Max"}}, hour(12), {{moodDay, "😌"}});
    expectWindow(snapshot, hour(12), utc);
    EXPECT_EQ(snapshot.languageCode, "en");
    ASSERT_TRUE(snapshot.archiveDevices);
    EXPECT_TRUE(snapshot.archiveDevices->empty());
    for (const auto& day : snapshot.days) {
        EXPECT_EQ(day.duration, 0);
        EXPECT_EQ(day.hourly, std::vector<double>(24, 0.0));
        // Absent figures are unset, not zero: a day without listening has no level, no device and
        // no longest interval.
        EXPECT_FALSE(day.averageLevel || day.levelDuration || day.deviceKey || day.leadingKnownDeviceKey ||
                     day.latestRecordEnd || day.longestInterval);
        // hour(-240) is itself a midnight in UTC, so it can be compared with the day's start. The
        // mood must appear on that day and on no other.
        EXPECT_EQ(day.mood, day.start == hour(-24 * 10) ? std::optional<std::string>("😌") : std::nullopt);
    }
}

TEST(WidgetSnapshotBuilder, DayFigures) {
    // Holds the figures of one day. An unset optional is itself an expectation, for example that
    // the unknown device has no name and no known leader.
    struct Expected {
        double duration;
        std::int64_t sessions;
        std::optional<std::string> deviceKey;
        std::optional<std::string> deviceName;
        std::optional<std::string> leadingKnownKey;
        std::optional<double> leadingKnownDuration;
        std::optional<double> levelDuration;
        std::optional<Date> latestEnd;
    };
    struct Case {
        std::string name;
        std::vector<ListeningRecord> records;
        Date day;
        Expected expected;
    };
    const Names names{{"max", "Max"}, {"pro", "Pro"}};
    // Some of the sums: a record from 23:30 to 00:30 gives each day 1800 s, and the first half
    // ends at midnight. The unknown device has two hours against one for "pro", so it leads the
    // day while "pro" leads the known ones. The record starting an hour before the window lasts
    // three hours and counts two. The two touching "max" records make one session of 7200 s, of
    // which only the 3600 s with a level go into levelDuration.
    const std::vector<Case> cases{
        {"a piece across midnight: the first day's half",
         {record("a", "max", -0.5, 0.5, 70)},
         hour(-24),
         {1800, 1, "max", "Max", "max", 1800.0, 1800.0, hour(0)}},
        {"a piece across midnight: the second day's half, a session of its own",
         {record("a", "max", -0.5, 0.5, 70)},
         hour(0),
         {1800, 1, "max", "Max", "max", 1800.0, 1800.0, hour(0.5)}},
        {"only the unknown device: no known leader",
         {anonymous("a", 1, 2)},
         hour(0),
         {3600, 1, std::string(ListeningRecord::unknownDeviceKey), std::nullopt, std::nullopt, std::nullopt,
          std::nullopt, hour(2)}},
        {"the unknown device leads the day but not the known devices",
         {anonymous("a", 1, 3), record("b", "pro", 4, 5)},
         hour(0),
         {3 * 3600.0, 2, std::string(ListeningRecord::unknownDeviceKey), std::nullopt, "pro", 3600.0, std::nullopt,
          hour(5)}},
        {"equal times: the key first in text order, for both leaders",
         {record("a", "pro", 1, 2), record("b", "max", 3, 4)},
         hour(0),
         {7200, 2, "max", "Max", "max", 3600.0, std::nullopt, hour(4)}},
        {"a device not among the names has no name",
         {record("a", "other", 1, 2)},
         hour(0),
         {3600, 1, "other", std::nullopt, "other", 3600.0, std::nullopt, hour(2)}},
        {"a level on part of the day: its time only",
         {record("a", "max", 1, 2, 80), record("b", "max", 2, 3)},
         hour(0),
         {7200, 1, "max", "Max", "max", 7200.0, 3600.0, hour(3)}},
        {"a record before the window counts only inside it",
         {record("a", "max", -44 * 24 - 1, -44 * 24 + 2)},
         hour(-44 * 24),
         {7200, 1, "max", "Max", "max", 7200.0, std::nullopt, hour(-44 * 24 + 2)}},
        {"today ends at now",
         {record("a", "max", 11, 13)},
         hour(0),
         {3600, 1, "max", "Max", "max", 3600.0, std::nullopt, hour(12)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto snapshot = built(c.records, names);
        const auto& day = dayOf(snapshot, c.day);
        const Expected actual{day.duration, day.sessionCount, day.deviceKey, day.deviceName, day.leadingKnownDeviceKey,
                              day.leadingKnownDeviceDuration, day.levelDuration, day.latestRecordEnd};
        // The fields are compared one by one, so a failure names the figure that is off.
        EXPECT_EQ(actual.duration, c.expected.duration);
        EXPECT_EQ(actual.sessions, c.expected.sessions);
        EXPECT_EQ(actual.deviceKey, c.expected.deviceKey);
        EXPECT_EQ(actual.deviceName, c.expected.deviceName);
        EXPECT_EQ(actual.leadingKnownKey, c.expected.leadingKnownKey);
        EXPECT_EQ(actual.leadingKnownDuration, c.expected.leadingKnownDuration);
        EXPECT_EQ(actual.levelDuration, c.expected.levelDuration);
        // An average level and the time it was measured over are either both present or both
        // missing.
        EXPECT_EQ(day.averageLevel.has_value(), c.expected.levelDuration.has_value());
        EXPECT_EQ(actual.latestEnd, c.expected.latestEnd);
        // The hourly buckets have to add up to the day's total, with nothing lost or counted twice
        // when records are split at hour boundaries.
        double hours = 0;
        for (const double seconds : day.hourly) hours += seconds;
        EXPECT_DOUBLE_EQ(hours, day.duration);
    }
}

TEST(WidgetSnapshotBuilder, LevelsAreEnergyMeansAndHoursFallIntoTheirHour) {
    const auto snapshot = built({record("a", "max", 1.5, 2.5, 70), record("b", "max", 2.5, 3.5, 80)}, {{"max", "Max"}});
    const auto& day = dayOf(snapshot, hour(0));
    ASSERT_TRUE(day.averageLevel);
    // 70 dB is an energy of 1e7 and 80 dB of 1e8. Over an hour each the mean is 5.5e7, about 77.4
    // dB, where averaging the decibels would give 75.
    EXPECT_NEAR(*day.averageLevel, 10 * std::log10((1e7 + 1e8) / 2), 1e-9);
    std::vector<double> hourly(24, 0.0);
    // The first record gives half an hour to hour 1 and half to hour 2; the second gives half to
    // hour 2 and half to hour 3.
    hourly[1] = 1800;
    hourly[2] = 3600;
    hourly[3] = 1800;
    EXPECT_EQ(day.hourly, hourly);
    // The records touch at 2:30, so the longest stretch is both together: two hours from 1:30.
    EXPECT_EQ(day.longest, 7200);
    ASSERT_TRUE(day.longestInterval);
    EXPECT_EQ(day.longestInterval->start, hour(1.5));
}

TEST(WidgetSnapshotBuilder, ArchiveRanges) {
    // now is 12:00 of the test day: the week runs from day −6, the month from day −29, both to tomorrow.
    const Names names{{"max", "Max"}, {"pro", "Pro"}, {"idle", "Idle"}, {"empty", "Empty"}};
    const auto snapshot = built(
        {
            record("m1", "max", 11, 13, 70),            // past now: today to now, week and month whole
            record("m2", "max", -5 * 24, -5 * 24 + 1),  // in the week
            record("m3", "max", -20 * 24, -20 * 24 + 1, 80),
            record("p1", "pro", -40 * 24, -40 * 24 + 2),  // before the month: only in the total
            record("p2", "pro", -100 * 24 + 23, -100 * 24 + 25),  // across midnight, long ago
            record("x1", "stranger", 1, 2),
            record("e1", "empty", 3, 3),  // no time: no figures, no entry
        },
        names);
    ASSERT_TRUE(snapshot.archiveDevices);
    // "stranger" has listening time but is not among the names, "idle" has a name but no records,
    // and "empty" has a record of zero length. None of them gets an entry.
    ASSERT_EQ(snapshot.archiveDevices->size(), 2u);
    EXPECT_FALSE(device(snapshot, "stranger"));
    EXPECT_FALSE(device(snapshot, "idle"));
    EXPECT_FALSE(device(snapshot, "empty"));

    const auto* max = device(snapshot, "max");
    ASSERT_TRUE(max);
    EXPECT_EQ(max->name, "Max");
    EXPECT_EQ(max->accentHex, 0);
    // Today is cut at now, so one of m1's two hours counts and the last end is 12:00. The fields
    // after the duration are recorded days, then sessions.
    EXPECT_EQ(max->today, (ArchiveRangeStats{3600, 1, 1, hour(11), hour(12), 70.0}));
    // The week reaches to tomorrow, so m1 counts in full: its two hours and one of m2, with the
    // last end at 13:00.
    EXPECT_EQ(max->week.duration, 3 * 3600.0);
    EXPECT_EQ(max->week.recordedDays, 2);
    EXPECT_EQ(max->week.sessionCount, 2);
    EXPECT_EQ(max->week.first, hour(-5 * 24));
    EXPECT_EQ(max->week.last, hour(13));
    EXPECT_EQ(max->month.duration, 4 * 3600.0);
    EXPECT_EQ(max->month.recordedDays, 3);
    // No record of "max" is older than the month, so the two ranges hold the same figures.
    EXPECT_EQ(max->total, max->month);
    ASSERT_TRUE(max->month.averageLevel);
    // m2 has no level and stays out of the mean: two hours at 70 dB and one at 80 dB give 1.2e8 /
    // 3 = 4e7, about 76 dB.
    EXPECT_NEAR(*max->month.averageLevel, 10 * std::log10((2 * 1e7 + 1e8) / 3), 1e-9);

    const auto* pro = device(snapshot, "pro");
    ASSERT_TRUE(pro);
    EXPECT_EQ(pro->today, ArchiveRangeStats{});
    EXPECT_EQ(pro->week, ArchiveRangeStats{});
    EXPECT_EQ(pro->month, ArchiveRangeStats{});
    // p2 runs from 23:00 to 01:00, so it is one session on two recorded days. With p1 that makes
    // four hours, three days and two sessions.
    EXPECT_EQ(pro->total, (ArchiveRangeStats{4 * 3600.0, 3, 2, hour(-100 * 24 + 23), hour(-40 * 24 + 2), std::nullopt}));
}

TEST(WidgetSnapshotBuilder, DaysAndArchiveAgreeOnBridgedGaps) {
    // A gap of 30 s between two pieces of one headphone is bridged unless the records are final.
    for (const bool final : {false, true}) {
        SCOPED_TRACE(final);
        auto first = record("a", "max", 1, 2);
        auto second = record("b", "max", 2 + 30.0 / 3600, 3);
        first.wearTimeIsFinal = final;
        second.wearTimeIsFinal = final;
        const auto snapshot = built({first, second}, {{"max", "Max"}});
        // The records themselves cover 7200 − 30 s. Bridging adds the gap back. The day and the
        // archive must decide this alike, or the widgets would show two totals for the same
        // listening.
        const double expected = final ? 7200 - 30 : 7200;
        EXPECT_DOUBLE_EQ(dayOf(snapshot, hour(0)).duration, expected);
        EXPECT_DOUBLE_EQ(snapshot.archiveDevices->front().today.duration, expected);
        EXPECT_DOUBLE_EQ(snapshot.archiveDevices->front().total.duration, expected);
    }
}

TEST(WidgetSnapshotBuilder, ArchiveOrderIsGreatestTotalThenNameThenNamesOrder) {
    // "a" has two hours and comes first; the others have one hour each. "Alpha" sorts before
    // "Same", and the two named "Same" keep their order in this list, c before b, which is not the
    // order of their keys. The second entry for "c" adds no device and does not rename the first.
    const Names names{{"c", "Same"}, {"a", "Zed"}, {"b", "Same"}, {"d", "Alpha"}, {"c", "Repeated id"}};
    const auto snapshot = built({record("1", "a", 1, 3), record("2", "b", 4, 5), record("3", "c", 6, 7),
                                 record("4", "d", 8, 9)},
                                names);
    std::vector<std::string> order;
    for (const auto& entry : *snapshot.archiveDevices) order.push_back(entry.key + ":" + entry.name);
    EXPECT_EQ(order, (std::vector<std::string>{"a:Zed", "d:Alpha", "c:Same", "b:Same"}));
}

TEST(WidgetSnapshotBuilder, CancellationAtAnyCheckThrowsAndNothingPartialLeaves) {
    const std::vector<ListeningRecord> records{record("a", "max", -0.5, 0.5, 70), record("b", "pro", 3, 4),
                                               record("c", "max", -30 * 24, -30 * 24 + 30)};
    const WidgetSnapshotBuilder::Inputs inputs{{{"max", "Max"}, {"pro", "Pro"}}, {}, "en", hour(12)};
    // A first run that is never cancelled counts how often the builder asks. The loop then cancels
    // from each of those checks in turn, so it relies on the builder asking equally often for the
    // same input.
    int calls = 0;
    (void)WidgetSnapshotBuilder::build(records, inputs, utc, [&] {
        ++calls;
        return false;
    });
    // Keeps the loop from passing on a handful of checks if the builder stopped asking during its
    // work.
    ASSERT_GT(calls, 8);
    for (int cancelledFrom = 1; cancelledFrom <= calls; ++cancelledFrom) {
        SCOPED_TRACE(cancelledFrom);
        int asked = 0;
        // Once cancelled, a task stays cancelled.
        const CancellationPredicate cancellation = [&] { return ++asked >= cancelledFrom; };
        // Even a cancellation first seen at the last check must throw, although most of the work
        // is done by then.
        EXPECT_THROW((void)WidgetSnapshotBuilder::build(records, inputs, utc, cancellation), CancellationError);
    }
}

// America/Santiago skipped midnight on 2024-09-08 (the day began at 01:00). With now on 2024-10-22,
// the window opens on exactly that day; every later day still begins at midnight.
TEST(WidgetSnapshotBuilder, DaysWhoseMidnightWasSkippedDoNotShiftLaterDays) {
    const auto santiago = *Calendar::gregorian("America/Santiago");
    const auto local = [&](int month, int day, int hourOfDay, int minute = 0) {
        return *santiago.date(DateComponents{.year = 2024, .month = month, .day = day, .hour = hourOfDay, .minute = minute});
    };
    // 44 days back from 22 October is 8 September, the first of the 45 days.
    const Date now = local(10, 22, 12);
    const auto snapshot = built({between("b", local(10, 21, 9), local(10, 21, 10)),
                                 between("c", local(9, 8, 23, 30), local(9, 9, 0, 30))},
                                {{"max", "Max"}}, now, {}, santiago);
    expectWindow(snapshot, now, santiago);
    // The next day must begin at 00:00. Adding days to 01:00 while keeping the hour would push the
    // later starts to 01:00 as well.
    EXPECT_EQ(snapshot.days.front().start, local(9, 8, 1));
    EXPECT_EQ(snapshot.days[1].start, local(9, 9, 0));
    EXPECT_EQ(dayOf(snapshot, local(10, 21, 0), santiago).duration, 3600);
    // The record from 23:30 to 00:30 is split at the midnight between 8 and 9 September, half an
    // hour to each day. With 21 October that makes three recorded days and two hours.
    EXPECT_EQ(dayOf(snapshot, local(9, 8, 12), santiago).duration, 1800);
    EXPECT_EQ(dayOf(snapshot, local(9, 9, 12), santiago).duration, 1800);
    ASSERT_EQ(snapshot.archiveDevices->size(), 1u);
    EXPECT_EQ(snapshot.archiveDevices->front().total.recordedDays, 3);
    EXPECT_EQ(snapshot.archiveDevices->front().total.duration, 2 * 3600);
}

TEST(WidgetSnapshotBuilder, MatchesTheGoldenSnapshot) {
    // The device's id is computed, so the names list uses max.id() instead of a literal key.
    const HeadphoneDevice max{"AirPods Max", "Apple", "AirPods Max", std::nullopt, std::nullopt};
    const Names names{{max.id(), "AirPods Max"}, {"pro", "Pro"}};
    std::vector<ListeningRecord> records{
        record("a", "", -24 * 3 + 8, -24 * 3 + 9, 72),
        anonymous("e", -24 * 3 + 10, -24 * 3 + 10.5),
        record("b", "pro", -24 * 2 + 23.5, -24 + 0.25, 65.5),
        record("c", "pro", -24 + 0.25, -24 + 1),
        record("d", "pro", 9, 9.75, 81),
    };
    // Record "a" has its device described here rather than by the text given to record().
    records[0].deviceInfo = max;
    const auto snapshot = built(records, names, hour(12), {{ListeningMoods::dayKey(hour(-24), utc), "😌"}});
    const auto text = Json::encode(snapshot);
    ASSERT_TRUE(text);
    QFile golden(QStringLiteral(HUSHTALLY_GOLDEN_DIR "/widget-snapshot.json"));
    // On a missing file the message prints the whole encoded snapshot, so the output can be read
    // or saved from the test log.
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << "missing golden file; this run wrote:\n" << *text;
    // The comparison is exact, so key order and number format count too. Only whitespace around
    // the golden text, such as a final newline, is ignored.
    EXPECT_EQ(*text, golden.readAll().trimmed().toStdString());
}

}  // namespace
}  // namespace hushtally
