/*
 * Pins down the built-in demo data of the listening preview, which has a fixed "now", so the
 * expected figures do not depend on the day the tests run. The fixture derives midnight of the
 * demo's today, and the tests name other moments as days before it plus a time of day. Records are
 * looked up by id in the phone and computer lists and compared with exact values, and the cached
 * figures of today are checked against their sums.
 */
#include "preview/ListeningPreview.h"

#include "base/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>

namespace hushtally {
namespace {

// Returns null for an unknown id, which lets a test assert that a record is absent. The pointer
// leads into the given vector and is valid only as long as that stays unchanged.
const ListeningRecord* find(const std::vector<ListeningRecord>& records, std::string_view id) {
    const auto found = std::ranges::find(records, id, &ListeningRecord::id);
    return found == records.end() ? nullptr : &*found;
}

// The order of the members matters: calendar refers into demo and today is computed from it, so
// demo has to be declared first.
class DemoPreview : public ::testing::Test {
protected:
    const ListeningPreview demo = ListeningPreview::demo();
    const Calendar& calendar = demo.calendar();
    const Date today = demo.todayInterval().start;

    // Steps by calendar days instead of subtracting 86400 seconds each, so the result is the start
    // of a day even across a clock change.
    Date day(int daysBefore) const { return *calendar.startOfDayByAdding(-daysBefore, today); }
    // For example, at(1, 9, 5) is yesterday's midnight plus 32400 + 300 seconds, which is 09:05 if
    // the clock does not shift in between.
    Date at(int daysBefore, int hour, int minute) const { return day(daysBefore) + hour * 3600.0 + minute * 60.0; }
};

TEST_F(DemoPreview, Fields) {
    EXPECT_TRUE(demo.isDemo());
    EXPECT_EQ(demo.revision(), 0);
    EXPECT_EQ(demo.combinedRecords(), nullptr);
    // 28800 seconds are 8 hours east of GMT. The demo's now is 20:42 there, 74520 seconds after
    // midnight.
    EXPECT_EQ(calendar.secondsFromGMT(demo.now()), 28800);
    EXPECT_EQ(demo.now(), today + 20 * 3600 + 42 * 60);
    EXPECT_EQ(calendar.dateComponents({CalendarComponent::year, CalendarComponent::month, CalendarComponent::day},
                                      demo.now()),
              (DateComponents{.year = 2026, .month = 11, .day = 29}));
    std::vector<std::string> ids;
    std::ranges::transform(demo.headphones(), std::back_inserter(ids), &PreviewHeadphone::id);
    EXPECT_EQ(ids, (std::vector<std::string>{"max", "pro", "airpods"}));
    ASSERT_EQ(demo.manualRecords().size(), 1u);
    EXPECT_EQ(*demo.manualRecords()[0].sourceName, "手动修正");
    ASSERT_NE(demo.cachedDay(), nullptr);
    ASSERT_TRUE(demo.cachedHistoryStart().has_value());
    // The history starts on the day of the oldest phone record, "morning-425", checked in the next
    // test.
    EXPECT_EQ(*demo.cachedHistoryStart(), day(425));
}

TEST_F(DemoPreview, PastDays) {
    const auto& phone = demo.healthRecords();
    const auto& mac = demo.macRecords();
    // Sample days without a morning record or a mood; adding 43200 seconds asks at noon.
    for (int m : {11, 22, 418}) {
        SCOPED_TRACE(m);
        EXPECT_EQ(find(phone, "morning-" + std::to_string(m)), nullptr);
        EXPECT_EQ(demo.mood(day(m) + 43200), std::nullopt);
    }

    // Day 1 is a Saturday: the weekend morning, no computer record, an evening on "pro".
    const auto* morning1 = find(phone, "morning-1");
    ASSERT_NE(morning1, nullptr);
    EXPECT_EQ(morning1->start, at(1, 9, 5));
    EXPECT_EQ(*morning1->device, "pro");
    EXPECT_EQ(find(mac, "mac-1"), nullptr);
    ASSERT_NE(find(phone, "evening-1"), nullptr);
    EXPECT_EQ(*find(phone, "evening-1")->device, "pro");

    // Day 2, a Friday, in full.
    const auto* morning = find(phone, "morning-2");
    const auto* computer = find(mac, "mac-2");
    const auto* evening = find(phone, "evening-2");
    ASSERT_TRUE(morning && computer && evening);
    // Dereferences device and sourceName, so it suits only records that have both. The level stays
    // optional because the computer's record has none.
    const auto expectRecord = [](const ListeningRecord& record, std::string_view device, Date start, Date end,
                                 std::optional<double> decibels, std::string_view source) {
        EXPECT_EQ(*record.device, device);
        EXPECT_EQ(record.start, start);
        EXPECT_EQ(record.end, end);
        EXPECT_EQ(record.decibels, decibels);
        EXPECT_EQ(*record.sourceName, source);
    };
    expectRecord(*morning, "max", at(2, 7, 46), at(2, 8, 48), 57.6, "iPhone");
    expectRecord(*computer, "max", at(2, 12, 49), at(2, 14, 27), std::nullopt, "MacBook Pro");
    expectRecord(*evening, "airpods", at(2, 17, 17), at(2, 18, 38), 57.4, "iPhone");
    // Asked for 01:00, hours before the first record at 07:46, so the mood belongs to the day and
    // not to a moment of listening.
    EXPECT_EQ(demo.mood(day(2) + 3600), ListeningMood::focused);

    for (const auto& record : phone) {
        EXPECT_EQ(record.wearTimeIsFinal, true);
        EXPECT_FALSE(record.deviceInfo.has_value());
        EXPECT_FALSE(record.sourceProductType.has_value());
    }
    EXPECT_EQ(phone.front().id, "morning-425");
    // Searches for the earliest start instead of relying on the order of the list. The two bounds
    // place it within the 84th day before today.
    const auto oldestMac = std::ranges::min(mac, {}, &ListeningRecord::start);
    EXPECT_GE(oldestMac.start, day(84));
    EXPECT_LT(oldestMac.start, day(83));
}

TEST_F(DemoPreview, SoundReductionSkipsAirPods) {
    ASSERT_NE(demo.soundReduction(), nullptr);
    const auto& samples = *demo.soundReduction();
    // Ties a sample to a record by an identical start time. A record that is not found gives false
    // without being dereferenced.
    const auto sampled = [&](std::string_view id) {
        const auto* record = find(demo.healthRecords(), id);
        return record && std::ranges::any_of(samples, [&](const auto& sample) { return sample.start == record->start; });
    };
    EXPECT_TRUE(sampled("today-commute-0"));
    EXPECT_TRUE(sampled("today-reading-6"));
    EXPECT_FALSE(sampled("today-walk-0"));
    EXPECT_FALSE(sampled("today-walk-5"));
    EXPECT_GE(std::ranges::min(samples, {}, &PhoneSoundReductionSample::start).start, day(43));
    for (const auto& sample : samples) {
        // Holds for depths with at most one decimal: 0.25 would give 2.5 against a rounded 3.
        EXPECT_EQ(sample.depth * 10, std::round(sample.depth * 10));
        EXPECT_TRUE(sample.environment.has_value());
    }
}

TEST_F(DemoPreview, Today) {
    const auto& todayFigures = *demo.cachedDay();
    EXPECT_EQ(todayFigures.health.duration, 6600);
    EXPECT_EQ(todayFigures.mac.duration, 5940);
    EXPECT_EQ(todayFigures.manual.duration, 780);
    // 6600 + 5940 + 780 = 13320, so the combined time is the plain sum and no stretch is counted
    // for two sources.
    EXPECT_EQ(todayFigures.combined.duration, 13320);
    std::map<ListeningSource, int> segments;
    for (const auto& segment : todayFigures.segments) {
        // A missing entry starts at 0. A source that is not expected would add its own entry and
        // fail the comparison.
        ++segments[segment.source];
    }
    EXPECT_EQ(segments, (std::map<ListeningSource, int>{
                            {ListeningSource::health, 3}, {ListeningSource::mac, 2}, {ListeningSource::manual, 1}}));
    // The id is made of source, device and start in seconds, so this also fixes 08:42 on "pro" as
    // the first segment.
    EXPECT_EQ(todayFigures.segments.front().id(), "health:pro@" + Text::secondsText((at(0, 8, 42)).timeIntervalSinceReferenceDate));
    EXPECT_EQ(todayFigures.sessions.size(), 6u);
    EXPECT_EQ(demo.mood(demo.now()), ListeningMood::calm);
}

TEST_F(DemoPreview, BuiltOnceForAllThreads) {
    // The async policy forces a separate thread, while the fixture has already built its own
    // preview on this one.
    auto other = std::async(std::launch::async, [] { return ListeningPreview::demo(); });
    const auto copy = other.get();
    // Compares addresses, not contents: both previews share one list of records, but each has its
    // own calendar.
    EXPECT_EQ(&copy.healthRecords(), &demo.healthRecords());
    EXPECT_NE(&copy.calendar(), &demo.calendar());
}

}  // namespace
}  // namespace hushtally
