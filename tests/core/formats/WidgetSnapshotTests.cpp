/*
 * Pins down the exact JSON text of a widget snapshot, how decoding reports a missing or mistyped
 * value, and how stored days are found by calendar day. The larger tests take the shared 45-day
 * fixture and encode it. They then compare texts, or damage one place in the parsed tree and
 * decode it again, expecting an error kind and a path. Smaller tests build snapshots by hand where
 * exact numbers matter, such as two days with the same start. The week tests depend on the Berlin
 * calendar and its short day in March.
 */
#include "formats/WidgetSnapshot.h"

#include "WidgetFixtures.h"

#include "core/support/JsonTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace hushtally {
namespace {

using Json::JsonError;
using WidgetFixtures::berlin;
using WidgetFixtures::berlinDate;

// A failure is recorded here and the test goes on with an empty text, because ASSERT_TRUE returns
// without a value and so cannot be used in a function that returns a string.
std::string encoded(const WidgetSnapshot& snapshot) {
    const auto text = Json::encode(snapshot);
    // The streamed message is evaluated only when the expectation fails, so error() is not read
    // from a successful result.
    EXPECT_TRUE(text.has_value()) << text.error().description();
    return text.value_or("");
}

// Keeps the order of the days and any duplicates, so comparing two results checks count, order and
// start times at once.
std::vector<Date> startsOf(const std::vector<WidgetSnapshot::Day>& days) {
    std::vector<Date> starts;
    for (const auto& day : days) {
        starts.push_back(day.start);
    }
    return starts;
}

TEST(WidgetSnapshot, FortyFiveDaysWithAnArchiveDeviceRoundTrip) {
    const WidgetSnapshot original = WidgetFixtures::snapshot();
    const std::string text = encoded(original);

    const auto decoded = Json::decode<WidgetSnapshot>(text);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().description();
    // Encoding the decoded value again compares whatever the writer puts out in one step. The
    // lines after it check that the values themselves are right, which a loss on both sides would
    // hide.
    EXPECT_EQ(encoded(*decoded), text);
    EXPECT_EQ(decoded->generatedAt, original.generatedAt);
    EXPECT_EQ(decoded->languageCode, "zh-Hans");
    // Must stop the test when the count is wrong, since days[42] is indexed without a bounds check
    // further down.
    ASSERT_EQ(decoded->days.size(), 45u);
    EXPECT_EQ(startsOf(decoded->days), startsOf(original.days));
    EXPECT_EQ(decoded->days[0].longestInterval, original.days[0].longestInterval);
    // Without this the next comparison could pass with both sides absent and prove nothing about
    // the date.
    ASSERT_TRUE(original.days[42].latestRecordEnd.has_value());
    EXPECT_EQ(decoded->days[42].latestRecordEnd, original.days[42].latestRecordEnd);
    EXPECT_EQ(decoded->days[42].mood, "平静");
    EXPECT_EQ(decoded->archiveDevices, original.archiveDevices);
}

TEST(WidgetSnapshot, ExactKeysOfEmptyAndFullDays) {
    // Builds 24 zeros joined by commas. Hour 0 comes without a leading comma, so the text fits
    // straight between the brackets of the expected array.
    std::string zeros;
    for (int hour = 0; hour < 24; ++hour) {
        zeros += hour == 0 ? "0.0" : ",0.0";
    }
    // An empty day still writes its required members, with 24 hourly zeros, while its absent
    // optionals leave no key behind.
    EXPECT_EQ(Json::encode(WidgetSnapshot::Day::empty(Date{100.5})).value(),
              R"({"start":100.5,"duration":0.0,"hourly":[)" + zeros + R"(],"longest":0.0,"sessionCount":0})");

    // The numbers differ from one another, so two members swapped in the initialiser or in the
    // writer would show. The single hourly value shows that the writer does not pad the list to 24
    // hours.
    const WidgetSnapshot::Day full{Date{1.5}, 2, {3}, 70.5, 4, 5, "k", "n", "m", "kn", 6, "kk", DateInterval{Date{7}, 8},
                                   9, Date{10.25}};
    // Whole numbers held as doubles are written with ".0", so the duration 2 becomes 2.0, while
    // the integer sessionCount stays 5. The text also fixes the order of the keys.
    EXPECT_EQ(Json::encode(full).value(),
              R"({"start":1.5,"duration":2.0,"hourly":[3.0],"averageLevel":70.5,"longest":4.0,"sessionCount":5,)"
              R"("deviceKey":"k","deviceName":"n","mood":"m","leadingKnownDeviceName":"kn",)"
              R"("leadingKnownDeviceDuration":6.0,"leadingKnownDeviceKey":"kk",)"
              R"("longestInterval":{"start":7.0,"duration":8.0},"levelDuration":9.0,"latestRecordEnd":10.25})");
}

TEST(WidgetSnapshot, PresentEmptyDeviceListIsKeptAbsentOneIsOmitted) {
    // The optional holds a vector with no elements, which is a different state from holding no
    // vector. A reader of the file can tell the two apart by whether the key is there.
    WidgetSnapshot snapshot{Date{0}, "en", {}, std::vector<WidgetSnapshot::ArchiveDevice>{}};
    EXPECT_EQ(encoded(snapshot), R"({"generatedAt":0.0,"languageCode":"en","days":[],"archiveDevices":[]})");
    const auto decoded = Json::decode<WidgetSnapshot>(encoded(snapshot)).value();
    ASSERT_TRUE(decoded.archiveDevices.has_value());
    EXPECT_TRUE(decoded.archiveDevices->empty());

    // reset() empties the optional itself, so the key has to vanish from the text instead of being
    // written as null.
    snapshot.archiveDevices.reset();
    EXPECT_EQ(encoded(snapshot), R"({"generatedAt":0.0,"languageCode":"en","days":[]})");
    EXPECT_FALSE(Json::decode<WidgetSnapshot>(encoded(snapshot)).value().archiveDevices.has_value());
}

// What another version may write: any key order, unknown keys, nulls, other lengths and values the
// application never writes. All are taken as they stand.
TEST(WidgetSnapshot, ReadsKeysInAnyOrderNullsAsAbsentAndValuesAsTheyStand) {
    // The first day sets its optional members to null and the second leaves them out, so both
    // forms of absence are read. The hourly lists have three entries and none, and the interval
    // runs for -5 seconds, yet nothing is padded, clamped or refused.
    const auto decoded = Json::decode<WidgetSnapshot>(R"({
        "future": {"x": [1]},
        "days": [{
            "sessionCount": 2, "hourly": [1, 2.5, 3], "longest": 7, "duration": 9.5, "start": 86400.125,
            "averageLevel": null, "deviceKey": null, "deviceName": null, "mood": null,
            "leadingKnownDeviceName": null, "leadingKnownDeviceDuration": null, "leadingKnownDeviceKey": null,
            "longestInterval": {"duration": -5, "start": 10}, "levelDuration": null, "latestRecordEnd": null,
            "note": "unknown"
        }, {"start": 0, "duration": 0, "hourly": [], "longest": 0, "sessionCount": 0}],
        "languageCode": "de",
        "archiveDevices": [{
            "total": {"sessionCount": 1, "recordedDays": 1, "duration": 5, "first": null, "averageLevel": 80},
            "month": {"duration": 0, "recordedDays": 0, "sessionCount": 0},
            "week": {"duration": 0, "recordedDays": 0, "sessionCount": 0},
            "today": {"duration": 0, "recordedDays": 0, "sessionCount": 0},
            "accentHex": 16777216, "name": "n", "key": "k"
        }],
        "generatedAt": 1.0
    })");
    ASSERT_TRUE(decoded.has_value()) << decoded.error().description();
    const auto& day = decoded->days.at(0);
    EXPECT_EQ(day.start, Date{86400.125});
    EXPECT_EQ(day.hourly, (std::vector<double>{1, 2.5, 3}));
    EXPECT_EQ(day.sessionCount, 2);
    // One expectation covers nine optionals: a single present one makes the condition true and
    // fails it. Presence is what counts here, so even a stored 0 or an empty text would be
    // noticed.
    EXPECT_FALSE(day.averageLevel || day.deviceKey || day.deviceName || day.mood || day.leadingKnownDeviceName ||
                 day.leadingKnownDeviceDuration || day.leadingKnownDeviceKey || day.levelDuration ||
                 day.latestRecordEnd);
    EXPECT_EQ(day.longestInterval, (DateInterval{Date{10}, -5}));
    EXPECT_TRUE(decoded->days.at(1).hourly.empty());
    const auto& device = decoded->archiveDevices->at(0);
    // 16777216 is 0x1000000, one more than the largest six-digit hex value 0xFFFFFF. It is kept
    // whole instead of being cut to 24 bits.
    EXPECT_EQ(device.accentHex, 0x1000000);
    // The two absent dates come about differently: "first" is null in the text, and the other one
    // has no key at all.
    EXPECT_EQ(device.total, (ArchiveRangeStats{5, 1, 1, std::nullopt, std::nullopt, 80}));

    // Nulls and unknown keys do not survive a round trip. The nulls became absent optionals, which
    // are omitted, and "note" had no member to be kept in.
    const auto reencoded = Json::encode(*decoded).value();
    EXPECT_EQ(reencoded.find("null"), std::string::npos) << reencoded;
    EXPECT_EQ(reencoded.find("note"), std::string::npos) << reencoded;
}

TEST(WidgetSnapshot, DecodingFailsAsAWholeOnMissingOrMistypedValues) {
    // Damage is done on a parsed tree instead of on the text, so each case changes exactly one
    // value and the rest stays valid JSON.
    const JsonTree valid = JsonTree::parse(encoded(WidgetFixtures::snapshot()));
    struct Case {
        std::string pointer;
        std::optional<JsonTree> replacement;  // absent: the key is removed
        JsonError::Kind kind;
        std::string path;
    };
    // For a missing key the expected path names the object that lacks it, so removing
    // /days/3/sessionCount gives "days[3]" and removing /days gives an empty path. For a null or
    // mistyped value the path names the value itself, as in "days[3].hourly[1]".
    const std::vector<Case> cases{
        {"/days", std::nullopt, JsonError::Kind::keyNotFound, ""},
        {"/generatedAt", nullptr, JsonError::Kind::valueNotFound, "generatedAt"},
        {"/generatedAt", "2024-04-10", JsonError::Kind::typeMismatch, "generatedAt"},
        {"/languageCode", 1, JsonError::Kind::typeMismatch, "languageCode"},
        {"/days", JsonTree::object(), JsonError::Kind::typeMismatch, "days"},
        {"/days/3/sessionCount", std::nullopt, JsonError::Kind::keyNotFound, "days[3]"},
        {"/days/3/sessionCount", 2.5, JsonError::Kind::typeMismatch, "days[3].sessionCount"},
        {"/days/3/hourly/1", "1", JsonError::Kind::typeMismatch, "days[3].hourly[1]"},
        {"/days/3/duration", true, JsonError::Kind::typeMismatch, "days[3].duration"},
        {"/days/4/longestInterval", JsonTree{{"start", 1}}, JsonError::Kind::keyNotFound, "days[4].longestInterval"},
        {"/days/4/averageLevel", "loud", JsonError::Kind::typeMismatch, "days[4].averageLevel"},
        {"/days/0", JsonTree::array(), JsonError::Kind::typeMismatch, "days[0]"},
        {"/archiveDevices/0/week", std::nullopt, JsonError::Kind::keyNotFound, "archiveDevices[0]"},
        {"/archiveDevices/0/accentHex", 1.5, JsonError::Kind::typeMismatch, "archiveDevices[0].accentHex"},
        {"/archiveDevices/0/today/recordedDays", true, JsonError::Kind::typeMismatch,
         "archiveDevices[0].today.recordedDays"},
        {"/archiveDevices/0/total/first", "yesterday", JsonError::Kind::typeMismatch, "archiveDevices[0].total.first"},
        {"/archiveDevices", "none", JsonError::Kind::typeMismatch, "archiveDevices"},
    };
    for (const auto& c : cases) {
        // A fresh copy keeps the damage of one case from reaching the next.
        JsonTree broken = valid;
        const JsonTree::json_pointer pointer(c.pointer);
        // A nullptr in the table is a present replacement that holds JSON null, so /generatedAt is
        // set to null and yields valueNotFound. Only std::nullopt removes the key.
        if (c.replacement) {
            broken[pointer] = *c.replacement;
        } else {
            // A key can be erased only from the object that holds it. For "/days/3/sessionCount"
            // that is the value at "/days/3", and for "/days" it is the root, whose pointer is
            // empty.
            broken[pointer.parent_pointer()].erase(pointer.back());
        }
        const auto decoded = Json::decode<WidgetSnapshot>(broken.dump());
        // Stops before error() is read from a result that has none.
        ASSERT_FALSE(decoded.has_value()) << c.pointer;
        EXPECT_EQ(decoded.error().kind, c.kind) << c.pointer << ": " << decoded.error().description();
        EXPECT_EQ(decoded.error().codingPath, c.path) << c.pointer;
    }
    EXPECT_EQ(Json::decode<WidgetSnapshot>("[]").error().kind, JsonError::Kind::typeMismatch);
    // 1e400 is beyond the largest double, about 1.8e308, so the text is refused as JSON before any
    // missing key is considered.
    EXPECT_EQ(Json::decode<WidgetSnapshot>(R"({"generatedAt":1e400})").error().kind, JsonError::Kind::invalidJson);
}

// A non-finite number must not reach the file: encoding fails and the writer keeps the old file.
TEST(WidgetSnapshot, NonFiniteNumbersRefuseToEncode) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // Each entry pairs a function that spoils one number with the path the error has to name. The
    // places cover a plain member, an array element, a nested interval, an archive device and a
    // date.
    const std::vector<std::pair<std::function<void(WidgetSnapshot&)>, std::string>> cases{
        {[&](auto& s) { s.days[4].averageLevel = nan; }, "days[4].averageLevel"},
        {[&](auto& s) { s.days[0].hourly[5] = inf; }, "days[0].hourly[5]"},
        {[&](auto& s) { s.days[1].duration = nan; }, "days[1].duration"},
        {[&](auto& s) { s.days[2].longestInterval = DateInterval{Date{0}, -inf}; }, "days[2].longestInterval.duration"},
        {[&](auto& s) { s.archiveDevices->at(0).month.averageLevel = nan; }, "archiveDevices[0].month.averageLevel"},
        {[&](auto& s) { s.generatedAt = Date{nan}; }, "generatedAt"},
    };
    for (const auto& [spoil, path] : cases) {
        // Built anew for each case, so one bad number is in the snapshot at a time and the
        // reported path is unambiguous.
        WidgetSnapshot snapshot = WidgetFixtures::snapshot();
        spoil(snapshot);
        const auto text = Json::encode(snapshot);
        ASSERT_FALSE(text.has_value()) << path;
        EXPECT_EQ(text.error().kind, JsonError::Kind::invalidValue);
        EXPECT_EQ(text.error().codingPath, path);
    }
}

TEST(WidgetSnapshot, HasRecordsOnlyForAPositiveDuration) {
    auto day = WidgetSnapshot::Day::empty(Date{0});
    // A device key alone does not make a day count as having records.
    day.deviceKey = "k";
    EXPECT_FALSE(day.hasRecords());
    // A NaN is not greater than zero, so it falls on the same side as an empty day.
    day.duration = std::nan("");
    EXPECT_FALSE(day.hasRecords());
    day.duration = 0.001;
    EXPECT_TRUE(day.hasRecords());
}

TEST(WidgetSnapshot, DayLookUpMatchesTheExactDayStartAndTakesTheFirst) {
    const Calendar calendar = berlin();
    const Date midnight = berlinDate(2024, 3, 12);
    const Date evening = berlinDate(2024, 3, 12, 23, 59);
    // Builds a day that differs from an empty one only in start and duration. The duration then
    // serves as a mark that tells which stored day a look-up returned.
    auto withDuration = [](Date start, double duration) {
        auto day = WidgetSnapshot::Day::empty(start);
        day.duration = duration;
        return day;
    };
    // The first day starts five seconds after midnight and has to be passed over, although it lies
    // within the same calendar day. The two after it share the exact midnight, and the earlier in
    // the list, with duration 2, is the one expected.
    const WidgetSnapshot snapshot{
        Date{0},
        "en",
        {withDuration(midnight + 5, 1), withDuration(midnight, 2), withDuration(midnight, 3)},
    };
    // 23:59 is first taken back to the midnight of its day in the given calendar, and that moment
    // is compared with the stored starts.
    EXPECT_EQ(snapshot.day(evening, calendar)->duration, 2);
    EXPECT_EQ(snapshot.dayOrEmpty(midnight, calendar).duration, 2);

    // The same moment is another day start in UTC: a day written in Berlin is not found there.
    const Calendar utc = Calendar::gregorianUTC();
    // 23:59 in Berlin on 12 March is 22:59 UTC, whose day starts at 01:00 Berlin time. No stored
    // day has that start.
    EXPECT_FALSE(snapshot.day(evening, utc).has_value());
    // Where day() reports nothing, dayOrEmpty() makes a day at the start the given calendar
    // yields, with 24 hourly values, so a caller can draw it like a stored one.
    const auto empty = snapshot.dayOrEmpty(evening, utc);
    EXPECT_EQ(empty.start, utc.startOfDay(evening));
    EXPECT_FALSE(empty.hasRecords());
    EXPECT_EQ(empty.hourly.size(), 24u);
}

TEST(WidgetSnapshot, RecentWeekAcrossTheSpringChangeIsSevenConsecutiveMidnights) {
    const Calendar calendar = berlin();
    const WidgetSnapshot snapshot = WidgetFixtures::snapshot();
    // The time of day in the argument must not matter: 22:30 and midnight of 2 April have to give
    // the same week.
    const auto fromEvening = snapshot.recentWeek(berlinDate(2024, 4, 2, 22, 30), calendar);
    const auto fromMidnight = snapshot.recentWeek(berlinDate(2024, 4, 2), calendar);

    // Guards the indexing below.
    ASSERT_EQ(fromEvening.size(), 7u);
    EXPECT_EQ(startsOf(fromEvening), startsOf(fromMidnight));
    // The week ends with the day asked for and includes it, oldest first: 27 March to 2 April.
    // Stepping back by 24 hours from midnight on 2 April would miss the midnights before the clock
    // change by an hour.
    EXPECT_EQ(startsOf(fromEvening),
              (std::vector<Date>{berlinDate(2024, 3, 27), berlinDate(2024, 3, 28), berlinDate(2024, 3, 29),
                                 berlinDate(2024, 3, 30), berlinDate(2024, 3, 31), berlinDate(2024, 4, 1),
                                 berlinDate(2024, 4, 2)}));
    // 31 March has 23 hours.
    EXPECT_EQ(fromEvening[5].start - fromEvening[4].start, 23 * 3600.0);
    // The stored days are found, and each is the stored one.
    for (const auto& day : fromEvening) {
        // Comparing texts checks the whole day. A day that the look-up did not find would throw
        // from value() and fail the test.
        EXPECT_EQ(Json::encode(day).value(), Json::encode(snapshot.day(day.start, calendar).value()).value());
    }

    // With nothing stored, the same seven starts come back as empty days, so the length of the
    // week does not depend on the data. day() still reports the absence.
    const WidgetSnapshot none{Date{0}, "en", {}};
    const auto empties = none.recentWeek(berlinDate(2024, 4, 2, 22, 30), calendar);
    EXPECT_EQ(startsOf(empties), startsOf(fromEvening));
    EXPECT_FALSE(empties[6].hasRecords());
    EXPECT_FALSE(none.day(berlinDate(2024, 4, 2), calendar).has_value());
}

TEST(WidgetSnapshot, RecentWeekLeavesOutDaysTheCalendarCannotForm) {
    const WidgetSnapshot snapshot = WidgetFixtures::snapshot();
    // A NaN or infinite moment belongs to no calendar day, so there is no start to give even an
    // empty day. The result is then an empty list, not seven placeholders.
    EXPECT_TRUE(snapshot.recentWeek(Date{std::nan("")}, berlin()).empty());
    EXPECT_TRUE(snapshot.recentWeek(Date{std::numeric_limits<double>::infinity()}, berlin()).empty());
}

TEST(ArchiveRangeStats, EqualityTreatsNotANumberAsUnequal) {
    const ArchiveRangeStats nan{std::nan(""), 0, 0};
    // Both sides are the same object, so a comparison that took a shortcut for equal addresses
    // would fail here.
    EXPECT_NE(nan, nan);
    // An absent date differs from a present date of zero.
    EXPECT_NE((ArchiveRangeStats{1, 1, 1, std::nullopt}), (ArchiveRangeStats{1, 1, 1, Date{0}}));
    EXPECT_EQ((ArchiveRangeStats{1, 1, 1, Date{0}, Date{1}, 70}), (ArchiveRangeStats{1, 1, 1, Date{0}, Date{1}, 70}));
}

}  // namespace
}  // namespace hushtally
