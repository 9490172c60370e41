/*
 * Checks how stored device descriptions, model codes, moods, sources, durations and session times
 * turn into labels and keys. Tests on the LabelsTest fixture run with a small Chinese-to-English
 * table, so a translated result differs visibly from its key, while the plain TEST cases need no
 * such table. Device labels are checked from a bare description, from a record that carries one
 * and from a record with just a device string. Raw values and day keys are compared exactly, and
 * input that cannot be read must give nullopt.
 */
#include "models/AirPodsMax.h"
#include "models/DeviceLabels.h"
#include "models/ListeningMood.h"
#include "models/ListeningSource.h"
#include "platform/L10n.h"
#include "records/DeviceCatalog.h"
#include "stats/PlaybackDeviceNames.h"
#include "support/EnglishLookups.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// Lets GoogleTest print a QString as text when a check fails. It has to stay in the global
// namespace, where QString lives, because GoogleTest finds it by argument-dependent lookup.
inline void PrintTo(const QString& text, std::ostream* stream) { *stream << '"' << text.toStdString() << '"'; }

namespace hushtally {
namespace {

using std::nullopt;

// Goes into the last field of HeadphoneDevice. The text is a well-formed UUID, so the optional can
// be dereferenced here.
const UUID appID = *UUID::parse("0F8FAD5B-D9CB-469F-A165-70867728950E");

// English tables made for these tests, so that a look-up is visible in the result.
class LabelsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the table is in place before the test body
    // runs. "左" is listed although no test expects "left": it shows that the argument inside 耳机（…）
    // is not translated. Names left out on purpose, such as "绿色", must come back as their own key.
    testing::EnglishLookups english_{{{"未知设备", QStringLiteral("Unknown device")},
                                      {"AirPods Max 1（闪电）", QStringLiteral("AirPods Max (Lightning)")},
                                      {"AirPods 5（配无线充电盒）", QStringLiteral("AirPods 5 (wireless case)")},
                                      {"耳机（%@）", QStringLiteral("Headphones (%@)")},
                                      {"左", QStringLiteral("left")},
                                      {"蓝色", QStringLiteral("Blue")},
                                      {"悲催", QStringLiteral("Unlucky")},
                                      {"Mac 输出", QStringLiteral("Mac output")}}};
};

// The cases fix an order of precedence. An application id keeps the name even with a known Apple
// code; without the id, the code decides; without a usable code, the name is looked up and then
// tried against the 耳机（%@） format.
TEST_F(LabelsTest, DeviceLabels) {
    struct Case {
        std::string name;
        HeadphoneDevice device;
        QString label;
    };
    // For "耳机（左）" the text between the full-width brackets is 左, which goes unchanged into
    // "Headphones (%@)" and gives "Headphones (左)". Empty brackets still match, with an empty
    // argument. A combining mark after the opening bracket forms one character with it, so the
    // format no longer matches and the name stays whole.
    const std::vector<Case> cases{
        {"an application id keeps the name",
         {"Desk Max", "Apple", "A2096", nullopt, appID},
         QStringLiteral("Desk Max")},
        {"a model code gives the localised model",
         {"Desk Max", "Apple", "A2096"},
         QStringLiteral("AirPods Max (Lightning)")},
        {"another maker's code is no AirPods", {"Desk Max", "Sony", "A2096"}, QStringLiteral("Desk Max")},
        {"a stored model name is looked up",
         {"AirPods 5（配无线充电盒）", nullopt, "X"},
         QStringLiteral("AirPods 5 (wireless case)")},
        {"the unknown device", {"未知设备", nullopt, nullopt}, QStringLiteral("Unknown device")},
        {"耳机（…） is re-localised around its argument",
         {"耳机（左）", nullopt, nullopt},
         QStringLiteral("Headphones (左)")},
        {"耳机 alone stays", {"耳机", nullopt, nullopt}, QStringLiteral("耳机")},
        {"empty brackets", {"耳机（）", nullopt, nullopt}, QStringLiteral("Headphones ()")},
        {"a bracket with a mark on it is another character",
         {"耳机（\u0301x）", nullopt, nullopt},
         QStringLiteral("耳机（\u0301x）")},
        {"half-width brackets are not the format", {"耳机(左)", nullopt, nullopt}, QStringLiteral("耳机(左)")},
    };
    // Each case runs twice, once on the description and once on a record holding it, so the two
    // overloads cannot drift apart.
    for (const auto& c : cases) {
        EXPECT_EQ(deviceLabel(c.device), c.label) << c.name;
        ListeningRecord record{.id = "r", .start = Date{0}, .end = Date{1}};
        record.deviceInfo = c.device;
        EXPECT_EQ(deviceLabel(record), c.label) << c.name;
    }
}

// Without deviceInfo the label rests on the record's device string: none gives the unknown device,
// a 耳机（…） name is still re-localised, and a string that matches nothing comes back unchanged.
TEST_F(LabelsTest, RecordLabelsWithoutDescription) {
    ListeningRecord record{.id = "r", .start = Date{0}, .end = Date{1}};
    EXPECT_EQ(deviceLabel(record), QStringLiteral("Unknown device"));
    record.device = std::string("耳机（左）");
    EXPECT_EQ(deviceLabel(record), QStringLiteral("Headphones (左)"));
    record.device = std::string("hkdevice:0:|5:buds");
    EXPECT_EQ(deviceLabel(record), QStringLiteral("hkdevice:0:|5:buds"));
}

// Both records start at 0 and share the device string and application id, so the later end, 20
// against 10, is what makes "New" the latest. The newer one stands first in the list, so taking
// the last entry would wrongly give "Old". A key that no record has yields the unknown-device
// label, not an empty text.
TEST_F(LabelsTest, LatestDeviceLabel) {
    ListeningRecord older{.id = "a", .start = Date{0}, .end = Date{10}};
    older.device = std::string("phones");
    older.deviceInfo = HeadphoneDevice{"Old", nullopt, nullopt, nullopt, appID};
    ListeningRecord newer = older;
    newer.id = "b";
    newer.end = Date{20};
    newer.deviceInfo = HeadphoneDevice{"New", nullopt, nullopt, nullopt, appID};
    const std::vector records{newer, older};
    EXPECT_EQ(DeviceCatalog::latestDeviceLabel(newer.deviceKey(), records), QStringLiteral("New"));
    EXPECT_EQ(DeviceCatalog::latestDeviceLabel("nobody", records), QStringLiteral("Unknown device"));
}

// The code matches in either case, and "Apple Inc." counts as Apple. A maker that is absent does
// not block the match, but another maker does, and without a code there is no name. "AirPods Pro
// 3" is not in the fixture's table, so it appears as its own key.
TEST_F(LabelsTest, LocalizedModelName) {
    EXPECT_EQ(DeviceCatalog::localizedModelName("a2096", "Apple Inc."), QStringLiteral("AirPods Max (Lightning)"));
    EXPECT_EQ(DeviceCatalog::localizedModelName("A3063", nullopt), QStringLiteral("AirPods Pro 3"));
    EXPECT_EQ(DeviceCatalog::localizedModelName("A3063", "Beats"), nullopt);
    EXPECT_EQ(DeviceCatalog::localizedModelName(nullopt, "Apple"), nullopt);
}

// Green and health have no entry in the fixture's table, so their Chinese keys come back. The
// other three prove that the title really passes through the look-up.
TEST_F(LabelsTest, TitlesComeFromTheTables) {
    EXPECT_EQ(AirPodsMaxColors::title(AirPodsMaxColor::blue), QStringLiteral("Blue"));
    EXPECT_EQ(AirPodsMaxColors::title(AirPodsMaxColor::green), QStringLiteral("绿色"));
    EXPECT_EQ(ListeningMoods::title(ListeningMood::unlucky), QStringLiteral("Unlucky"));
    EXPECT_EQ(ListeningSources::title(ListeningSource::mac), QStringLiteral("Mac output"));
    EXPECT_EQ(ListeningSources::title(ListeningSource::health), QStringLiteral("Apple 健康"));
}

// The two tables must stay equal: a model name added to or changed in one has to be changed in the
// other as well.
TEST(ModelNameKeys, EqualTheCatalogsTable) {
    const auto& keys = DeviceCatalog::localizedModelNameKeys();
    EXPECT_EQ(keys, DeviceCatalog::modelNames());
}

// The short form must give what playbackDeviceName gives with true as its last argument. With
// neither a model nor a name the result is nullopt, not an empty string.
TEST(PlaybackDeviceNames, PreferTheModel) {
    EXPECT_EQ(DeviceHistoryAnalyzer::modelPlaybackDeviceName("iPhone15,2", "iPhone"),
              DeviceHistoryAnalyzer::playbackDeviceName("iPhone15,2", "iPhone", true));
    EXPECT_EQ(DeviceHistoryAnalyzer::modelPlaybackDeviceName(nullopt, nullopt), nullopt);
}

// Seconds are cut off, not rounded: 3725 s is 1 h and 125 s, shown as 2 min. "<1 min" appears for
// a total above zero and under a minute; 360059 s has 59 s left over but reads "100 h 0 min".
// Negative and not-a-number input counts as zero.
TEST(CompactDurationText, Rule) {
    const std::vector<std::pair<double, QString>> cases{
        {0, QStringLiteral("0 h 0 min")},
        {0.5, QStringLiteral("0 h <1 min")},
        {59.9, QStringLiteral("0 h <1 min")},
        {60, QStringLiteral("0 h 1 min")},
        {3725, QStringLiteral("1 h 2 min")},
        {-5, QStringLiteral("0 h 0 min")},
        {36000 * 10 + 59, QStringLiteral("100 h 0 min")},
        {std::numeric_limits<double>::quiet_NaN(), QStringLiteral("0 h 0 min")},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(L10n::compactDurationText(seconds), text) << seconds;
}

TEST(ListeningMoods, RawValuesParseExactly) {
    ASSERT_EQ(ListeningMoods::allCases.size(), 16u);
    for (const auto mood : ListeningMoods::allCases) {
        EXPECT_EQ(ListeningMoods::fromRawValue(ListeningMoods::rawValue(mood)), mood);
        // size() counts UTF-8 bytes. A single emoji here takes 4; unlucky joins two with a 3-byte
        // zero-width joiner, so 4 + 3 + 4 = 11.
        EXPECT_EQ(ListeningMoods::rawValue(mood).size(), mood == ListeningMood::unlucky ? 11u : 4u);
    }
    EXPECT_EQ(ListeningMoods::rawValue(ListeningMood::happy), "\U0001F604");
    EXPECT_EQ(ListeningMoods::rawValue(ListeningMood::hurt), "\U0001F97A");
    EXPECT_EQ(ListeningMoods::fromRawValue("\U0001F62E\u200D\U0001F4A8"), ListeningMood::unlucky);
    // Parsing needs the exact bytes. Half of the joined emoji, a trailing variation selector, a
    // space on either side, the case's name or a doubled emoji must not be read as a mood.
    for (const std::string text : {"\U0001F62E", "\U0001F62E\u200D", "\U0001F604\uFE0F", " \U0001F604", "\U0001F604 ",
                                   "", "happy", "\U0001F604\U0001F604"}) {
        EXPECT_EQ(ListeningMoods::fromRawValue(text), nullopt) << text;
    }
}

// A key is era-year-month-day without zero padding, so New Year 2027 is "1-2027-1-1". Date counts
// seconds from 2001-01-01 UTC, and the zone decides which day an instant falls on.
TEST(ListeningMoods, DayKeys) {
    // 2026-12-31 23:59:59 and 2027-01-01 00:00:00 UTC.
    const Date lastSecondOf2026{820454399};
    const Date firstOf2027{820454400};
    EXPECT_EQ(ListeningMoods::dayKey(lastSecondOf2026, "UTC"), "1-2026-12-31");
    EXPECT_EQ(ListeningMoods::dayKey(firstOf2027, "UTC"), "1-2027-1-1");
    // 2026-03-07 03:00 UTC: still the 6th in New York, already the 7th in Tokyo.
    const Date march7th0300UTC{794545200};
    EXPECT_EQ(ListeningMoods::dayKey(march7th0300UTC, "America/New_York"), "1-2026-3-6");
    EXPECT_EQ(ListeningMoods::dayKey(march7th0300UTC, "Asia/Tokyo"), "1-2026-3-7");
    EXPECT_EQ(ListeningMoods::dayKey(march7th0300UTC, Calendar::gregorianUTC()), "1-2026-3-7");
    // Before the common era the era is 0 and the year counts back.
    EXPECT_TRUE(ListeningMoods::dayKey(Date{-63200000000.0}, "UTC").value().starts_with("0-"));
    // An unknown zone gives no key. Falling back to another zone could file the instant under the
    // wrong day.
    EXPECT_EQ(ListeningMoods::dayKey(firstOf2027, "Not/AZone"), nullopt);
}

TEST(ListeningSources, RawValues) {
    EXPECT_EQ(ListeningSources::fromRawValue("health"), ListeningSource::health);
    EXPECT_EQ(ListeningSources::fromRawValue("manual"), ListeningSource::manual);
    EXPECT_EQ(ListeningSources::fromRawValue("Health"), nullopt);
    EXPECT_EQ(ListeningSources::rawValue(ListeningSource::mac), "mac");
}

}  // namespace
}  // namespace hushtally

namespace hushtally {
namespace {

// The label repeats the date at the end when start and end fall on different days. Days depend on
// the process's time zone, hence TZ=UTC: one hour further east, 23:30–00:30 would be 00:30–01:30
// and no longer cross midnight.
TEST(SessionDateLabel, DateOnTheEndOnlyAcrossMidnight) {
    // The tests run with TZ=UTC. 2026-01-05 10:00–11:00 and 23:30–00:30 the next day.
    const auto session = [](double start, double end) {
        ListeningSession made;
        made.start = Date{start};
        made.end = Date{end};
        return made;
    };
    const auto sameDay = session(789300000, 789303600);
    const auto overnight = session(789348600, 789352200);
    // The expected texts come from the same formatter, so the test checks which end carries a date
    // and does not depend on the wording of the locale.
    const auto timeOnly = [](Date date) { return L10n::dateText(date, L10n::DateStyle::omitted, L10n::TimeStyle::shortened); };
    const auto dated = [](Date date) {
        return L10n::dateText(date, L10n::DateStyle::abbreviated, L10n::TimeStyle::shortened);
    };
    EXPECT_EQ(SessionDateLabel::text(sameDay), dated(sameDay.start) + QStringLiteral(" \u2013 ") + timeOnly(sameDay.end));
    EXPECT_EQ(SessionDateLabel::text(overnight),
              dated(overnight.start) + QStringLiteral(" \u2013 ") + dated(overnight.end));
    // If both styles gave the same text, the two checks above could not tell a dated end from an
    // undated one.
    EXPECT_NE(dated(overnight.end), timeOnly(overnight.end));
}

}  // namespace
}  // namespace hushtally
