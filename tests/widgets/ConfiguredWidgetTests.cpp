/*
 * Checks the archive, today band and spotlight widgets from their stored settings to the texts
 * they show. Settings are parsed from JSON, a provider or model joins them with a snapshot and a
 * date into an entry, and content functions turn the entry into figures, captions and labels. One
 * rule runs through the date cases: today's figures count while the entry's date is on the day the
 * snapshot was generated, and after midnight they read as nothing while totals stay. Provider
 * tests swap file access for FakeFiles, which records whether the archive was opened and for which
 * keys.
 */
#include "WidgetTestSupport.h"

#include "widgets/ArchiveWidgetModel.h"
#include "widgets/SpotlightModel.h"
#include "widgets/TodayBandModel.h"
#include "widgets/WidgetGeometry.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace hushtally {
namespace {

using testing::at;
using testing::chinese;
using testing::listenedDay;
using testing::zone;
using Device = WidgetSnapshot::ArchiveDevice;

ArchiveRangeStats figures(double seconds, std::int64_t days = 0, std::int64_t sessions = 0) {
    ArchiveRangeStats stats;
    stats.duration = seconds;
    stats.recordedDays = days;
    stats.sessionCount = sessions;
    return stats;
}

// Today's figure is separate from the total, so one headphone can lead today and another overall.
// The week is half the total, so a zero total also means a zero week. Devices share one colour
// unless a case passes another.
Device device(std::string key, double today, double total, std::int64_t accent = 0x336699) {
    Device made;
    // The name reads key, so it has to be built before key is moved from.
    made.name = "Phones " + key;
    made.key = std::move(key);
    made.accentHex = accent;
    made.today = figures(today);
    made.week = figures(total / 2, 3, 4);
    made.month = figures(total, 5, 6);
    made.total = figures(total, 7, 8);
    return made;
}

// The generation date is a parameter because the stale cases turn on it. An absent device list and
// an empty one are different inputs, and both are used.
std::shared_ptr<const WidgetSnapshot> snapshotWith(Date generatedAt, std::optional<std::vector<Device>> devices,
                                                   std::vector<WidgetSnapshot::Day> days = {}) {
    return std::make_shared<const WidgetSnapshot>(WidgetSnapshot{generatedAt, "zh-Hans", std::move(days), std::move(devices)});
}

WidgetEntry contentAt(Date date, std::shared_ptr<const WidgetSnapshot> snapshot,
                      std::shared_ptr<const WidgetArchiveAssets> assets = nullptr) {
    return WidgetEntry{date, WidgetEntryState::content, std::move(snapshot), std::move(assets)};
}

std::vector<std::string> keysOf(const std::vector<Device>& devices) {
    std::vector<std::string> keys;
    for (const auto& each : devices) keys.push_back(each.key);
    return keys;
}

// Hands out a fixed snapshot and counts the archive reads with the selection they asked for.
struct FakeFiles {
    std::optional<WidgetSnapshot> snapshot;
    std::optional<WidgetArchiveAssets> archive;
    int archiveReads = 0;
    std::optional<WidgetArchiveAssets::Selection> lastSelection;

    // The callbacks capture this, so the object must outlive the provider that holds them and must
    // stay where it is. They read the members at call time and ignore the path they are given.
    WidgetFileAccess access() {
        return WidgetFileAccess{
            .readSnapshot = [this](const std::optional<QString>&) { return snapshot; },
            .readArchive =
                [this](const std::optional<QString>&, const WidgetArchiveAssets::Selection& selection) {
                    // Counted whatever the result, so a read that finds no archive still counts as
                    // opening it.
                    ++archiveReads;
                    lastSelection = selection;
                    return archive;
                },
        };
    }
};

// The two dates lie on either side of one midnight: a snapshot generated at noon_ is current for
// the first and stale for the second. utc_ must stay declared first, since members are initialised
// in declaration order and both dates use it. The leading :: reaches Google Test's namespace, as
// plain testing here names hushtally's own.
class ConfiguredWidgetTest : public ::testing::Test {
protected:
    Calendar utc_ = zone("UTC");
    Date noon_ = at(utc_, 2025, 3, 10, 12);
    Date nextDay_ = at(utc_, 2025, 3, 11, 0, 5);
};

// MARK: - Configuration

TEST(WidgetConfiguration, InitialValuesAreTheInitialisersDefaults) {
    // The archive and the band leave their headphone out of the initial values, so it counts as
    // unset until one is picked. A kind without options yields an empty object or, for its schema,
    // null.
    EXPECT_EQ(WidgetConfiguration::initialValues(WidgetKind::archive), (QJsonObject{{"range", "total"}}));
    EXPECT_EQ(WidgetConfiguration::initialValues(WidgetKind::todayBand),
              (QJsonObject{{"style", "topHeadphone"}, {"range", "today"}}));
    EXPECT_EQ(WidgetConfiguration::initialValues(WidgetKind::spotlight), (QJsonObject{{"metric", "today"}}));
    EXPECT_TRUE(WidgetConfiguration::initialValues(WidgetKind::today).isEmpty());
    EXPECT_EQ(WidgetConfiguration::schema(WidgetKind::week), nullptr);
}

// An unusable value reads as if it were not stored. Enum texts match in exact case, so Today is
// not today, and a headphone needs an object with a text id: the bare text b and the numeric id 2
// both read as none.
TEST(WidgetConfiguration, StoredValuesNamingNoCaseReadAsUnsetOrTheDefault) {
    struct Case {
        const char* name;
        const char* json;
        ArchiveConfiguration archive;
        TodayBandConfiguration band;
        SpotlightConfiguration spotlight;
    };
    const EntityValue b{"b", "Phones B"};
    const std::vector<Case> cases = {
        {"nothing stored", "{}", {}, {}, {}},
        {"another letter case", R"({"range":"Today","style":"TodayTotal","metric":"Total"})", {}, {}, {}},
        {"not texts", R"({"range":1,"style":null,"metric":[],"device":"b","headphone":{"id":2}})", {}, {}, {}},
        {"valid values",
         R"({"range":"week","style":"selectedHeadphone","metric":"total","device":{"id":"b","name":"Phones B"},"headphone":{"id":"b","name":"Phones B"}})",
         {ArchiveRange::week, b},
         {TodayBandStyle::selectedHeadphone, b, ArchiveRange::week},
         {SpotlightMetric::total}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stored = QJsonDocument::fromJson(c.json).object();
        EXPECT_EQ(ArchiveConfiguration::from(stored), c.archive);
        EXPECT_EQ(TodayBandConfiguration::from(stored), c.band);
        EXPECT_EQ(SpotlightConfiguration::from(stored), c.spotlight);
    }
}

// Headphone and range matter to the selected style alone, so the other styles hide them. An empty
// configuration behaves like the default style.
TEST(WidgetConfiguration, TheBandOffersHeadphoneAndRangeOnlyForAChosenHeadphone) {
    using Keys = std::vector<std::string>;
    EXPECT_EQ(WidgetConfiguration::summary(WidgetKind::todayBand, {{"style", "topHeadphone"}}), Keys{"style"});
    EXPECT_EQ(WidgetConfiguration::summary(WidgetKind::todayBand, {{"style", "todayTotal"}}), Keys{"style"});
    EXPECT_EQ(WidgetConfiguration::summary(WidgetKind::todayBand, {}), Keys{"style"});
    EXPECT_EQ(WidgetConfiguration::summary(WidgetKind::todayBand, {{"style", "selectedHeadphone"}}),
              (Keys{"style", "headphone", "range"}));
    EXPECT_EQ(WidgetConfiguration::summary(WidgetKind::archive, {}), (Keys{"range", "device"}));
}

// The two queries resolve the same four identifiers differently. The archive's answer keeps the
// order of its own list, giving auto, a, b; the band's follows the order asked, giving b, a. Both
// drop identifiers they do not know, and auto is unknown to the band.
TEST(EntityQueries, TheArchiveAnswersInListOrderAfterAutoAndTheBandInIdentifierOrder) {
    const auto snapshot = snapshotWith({}, std::vector<Device>{device("a", 0, 0), device("b", 0, 0)});
    const auto archive = ArchiveDeviceQuery::allEntities(snapshot.get(), QStringLiteral("今天聆听最多的耳机"));
    ASSERT_EQ(archive.size(), 3u);
    EXPECT_EQ(archive.front(), (EntityValue{"auto", "今天聆听最多的耳机"}));
    const std::vector<std::string> asked{"b", "gone", "a", "auto"};
    EXPECT_EQ(ArchiveDeviceQuery::entities(archive, asked),
              (std::vector<EntityValue>{archive[0], {"a", "Phones a"}, {"b", "Phones b"}}));
    EXPECT_EQ(ArchiveDeviceQuery::allEntities(nullptr, QStringLiteral("auto")).size(), 1u);

    const auto band = BandHeadphoneQuery::allHeadphones(snapshot.get());
    EXPECT_EQ(BandHeadphoneQuery::entities(band, asked),
              (std::vector<EntityValue>{{"b", "Phones b"}, {"a", "Phones a"}}));
    EXPECT_TRUE(BandHeadphoneQuery::allHeadphones(snapshotWith({}, std::nullopt).get()).empty());
}

// MARK: - Archive

TEST_F(ConfiguredWidgetTest, TheArchiveHeadphoneIsChosenInItsOrderOfRules) {
    // The rules run in this order: the configured key if present, the headphone named by the
    // entry's day if present, the largest figure for today while the snapshot is current, then the
    // largest total. Equal values keep the first in the list, and a figure of 0 is no lead for
    // today. The day here names c, so a list without c tests the step to the next rule.
    auto day = listenedDay(utc_, noon_, 600);
    day.deviceKey = "c";
    struct Case {
        const char* name;
        std::vector<Device> devices;
        std::vector<WidgetSnapshot::Day> days;
        std::optional<std::string> configured;
        Date date;
        std::optional<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"the configured key", {device("a", 9, 9), device("b", 0, 0)}, {day}, "b", noon_, "b"},
        {"a key that left falls back", {device("a", 0, 5), device("b", 0, 9)}, {}, "gone", noon_, "b"},
        {"keys compare exactly", {device("a", 0, 9), device("B", 0, 0)}, {}, "b", noon_, "a"},
        {"the day's headphone", {device("a", 9, 9), device("c", 0, 0)}, {day}, std::nullopt, noon_, "c"},
        {"the day's key not among them", {device("a", 0, 1), device("b", 5, 0)}, {day}, std::nullopt, noon_, "b"},
        {"today's leader, first of equals", {device("a", 5, 0), device("b", 5, 9)}, {}, std::nullopt, noon_, "a"},
        {"a stale snapshot: the total leader", {device("a", 5, 1), device("b", 0, 9)}, {}, std::nullopt, nextDay_, "b"},
        {"equal totals: the first", {device("a", 0, 9), device("b", 0, 9)}, {}, std::nullopt, noon_, "a"},
        {"every total 0: the first", {device("a", 0, 0), device("b", 0, 0)}, {}, std::nullopt, noon_, "a"},
        {"no headphones", {}, {}, "a", noon_, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto snapshot = snapshotWith(noon_, c.devices, c.days);
        const auto* found = ArchiveModel::archiveDevice(snapshot.get(), c.configured, c.date, utc_);
        EXPECT_EQ(found ? std::optional(found->key) : std::nullopt, c.shown);
    }
    EXPECT_EQ(ArchiveModel::archiveDevice(nullptr, "a", noon_, utc_), nullptr);
}

// On the next day the entry has today's statistics that are present but zero, and a day made up
// for the new date with its own midnight as start, instead of the old 600 seconds. The total is
// not bound to a date and keeps 900.
TEST_F(ConfiguredWidgetTest, AStaleSnapshotShowsZeroTodayFiguresButItsTotals) {
    const auto snapshot = snapshotWith(noon_, std::vector<Device>{device("a", 600, 900)});
    const auto today = ArchiveModel::makeEntry(contentAt(nextDay_, snapshot), ArchiveRange::today, std::nullopt, utc_, {});
    ASSERT_TRUE(today.device);
    EXPECT_EQ(today.stats, ArchiveRangeStats{});
    ASSERT_TRUE(today.day);
    EXPECT_EQ(today.day->start, at(utc_, 2025, 3, 11));
    EXPECT_EQ(today.day->duration, 0);
    const auto total = ArchiveModel::makeEntry(contentAt(nextDay_, snapshot), ArchiveRange::total, std::nullopt, utc_, {});
    EXPECT_EQ(total.stats->duration, 900);
}

// The aura is looked up by the headphone's colour and has first claim. An archive background was
// drawn for one particular colour, so it serves as the fallback only while that colour equals the
// headphone's; 0x112233 against 0x336699 gives no background rather than a mismatched one.
TEST_F(ConfiguredWidgetTest, TheBackgroundIsTheAuraElseAnArchiveBackgroundOfTheSameColour) {
    const auto snapshot = snapshotWith(noon_, std::vector<Device>{device("a", 600, 900, 0x336699)});
    const auto assetsWith = [](std::int64_t madeFor) {
        auto assets = std::make_shared<WidgetArchiveAssets>();
        assets->devices = std::vector<WidgetArchiveAssets::Device>{
            {"a", madeFor, Bytes{'A'}, std::nullopt, Bytes{'B'}, std::nullopt}};
        return std::shared_ptr<const WidgetArchiveAssets>(std::move(assets));
    };
    const AuraRead aura = [](std::int64_t hex) { return hex == 0x336699 ? std::optional(QByteArray("aura")) : std::nullopt; };
    const AuraRead noAura = [](std::int64_t) { return std::optional<QByteArray>(); };
    struct Case {
        const char* name;
        std::shared_ptr<const WidgetArchiveAssets> assets;
        AuraRead aura;
        std::optional<QByteArray> background;
    };
    const std::vector<Case> cases = {
        {"the aura wins", assetsWith(0x336699), aura, QByteArray("aura")},
        {"the archive's of the same colour", assetsWith(0x336699), noAura, QByteArray("B")},
        {"one drawn for an old colour", assetsWith(0x112233), noAura, std::nullopt},
        {"no archive", nullptr, noAura, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry = ArchiveModel::makeEntry(contentAt(noon_, snapshot, c.assets), ArchiveRange::total, "a", utc_, c.aura);
        EXPECT_EQ(entry.backgroundPNG, c.background);
        // Artwork has no colour test: the archive's A is taken even where its background is
        // refused.
        EXPECT_EQ(entry.artworkPNG, c.assets ? std::optional(QByteArray("A")) : std::nullopt);
    }
}

// The headphone of each entry has to be known before the archive is opened, so that one read can
// cover them all. b leads the first entry with 60 seconds today, and a leads the later ones with a
// total of 900, so the request is for both.
TEST_F(ConfiguredWidgetTest, TheArchiveProviderSelectsThePosterOfEveryEntrysHeadphoneWithOneRead) {
    FakeFiles files;
    // Generated at 23:30: the entry at midnight + 5 minutes no longer has today's leader.
    const Date lateEvening = at(utc_, 2025, 3, 10, 23, 30);
    files.snapshot = *snapshotWith(lateEvening, std::vector<Device>{device("a", 0, 900), device("b", 60, 10)});
    files.archive = WidgetArchiveAssets{};
    int auraReads = 0;
    const ArchiveProvider provider(QStringLiteral("/nowhere"), files.access(), [&](std::int64_t) {
        ++auraReads;
        return std::optional<QByteArray>();
    });
    const auto timeline = provider.timeline(ArchiveConfiguration{}, lateEvening, utc_);
    // 23:30, midnight and 00:05: after midnight today's figures no longer count.
    ASSERT_EQ(timeline.entries.size(), 3u);
    EXPECT_EQ(timeline.entries[0].device->key, "b");
    EXPECT_EQ(timeline.entries[1].device->key, "a");
    EXPECT_EQ(timeline.entries[2].device->key, "a");
    EXPECT_EQ(timeline.entries[1].range, ArchiveRange::total);
    EXPECT_EQ(files.archiveReads, 1);
    ASSERT_TRUE(files.lastSelection);
    ASSERT_TRUE(std::holds_alternative<WidgetArchiveAssets::Selection::Poster>(files.lastSelection->value));
    EXPECT_EQ(files.lastSelection->deviceKeys(), (WidgetArchiveAssets::Selection::Keys{"a", "b"}));
    // Both headphones have the same colour: its picture is read once for the request.
    EXPECT_EQ(auraReads, 1);
}

// auto stands for no fixed headphone and is matched exactly, so Auto is taken as an ordinary key.
TEST(ArchiveProvider, AutoAndAnEmptyHeadphoneAreNoConfiguredKey) {
    EXPECT_EQ(ArchiveProvider::configuredDeviceID({}), std::nullopt);
    EXPECT_EQ(ArchiveProvider::configuredDeviceID({std::nullopt, EntityValue{"auto", "x"}}), std::nullopt);
    EXPECT_EQ(ArchiveProvider::configuredDeviceID({std::nullopt, EntityValue{"Auto", "x"}}), "Auto");
    const auto placeholder = ArchiveProvider::placeholder(Date{5});
    EXPECT_EQ(placeholder.state, WidgetEntryState::placeholder);
    EXPECT_EQ(placeholder.range, ArchiveRange::total);
    EXPECT_FALSE(placeholder.device);
    EXPECT_FALSE(placeholder.day);
}

// A name can split in two ways. After AirPods the space itself becomes the line break. Before a
// bracket, half or full width, a break is inserted and a preceding space stays. That needs at
// least four characters before the bracket: Sony splits, 索尼耳 with three does not. The first
// bracket decides, so Ab(c) (d) stays whole although six characters stand before the second.
TEST(ArchiveCard, NamesSplitBeforeABracketOrAfterAirPods) {
    struct Case {
        const char* name;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"", "耳机档案"},
        {"AirPods Max 2", "AirPods\nMax 2"},
        {"AirPods Maximal", "AirPods\nMaximal"},
        {"Studio Phones (Blue)", "Studio Phones \n(Blue)"},
        {"Fifteen chars!! (colour)", "Fifteen chars!! \n(colour)"},
        {"Sony（黑）", "Sony\n（黑）"},
        {"索尼耳机（黑）", "索尼耳机\n（黑）"},
        {"索尼耳（黑）", "索尼耳（黑）"},
        {"Ab(c) (d)", "Ab(c) (d)"},
        // A family emoji is one character: three before the bracket, no split.
        {"👨‍👩‍👧ab(x)", "👨‍👩‍👧ab(x)"},
        {"👨‍👩‍👧abc(x)", "👨‍👩‍👧abc\n(x)"},
        {"No bracket", "No bracket"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveEntry entry;
        if (*c.name) entry.device = Device{"k", c.name, 0, {}, {}, {}, {}};
        EXPECT_EQ(ArchiveCard::nameText(entry, chinese()), QString::fromUtf8(c.shown));
    }
}

// Seconds are cut to whole minutes, so 3599 gives 59 and not an hour, and 7530 gives 2 hours 5
// minutes with 30 seconds dropped. Once there are hours, the minutes stay even at 0. Zero or
// missing time is a real 0 for today but a dash for the week and month, and NaN is a dash too.
TEST(ArchiveCard, TheFigureTruncatesMinutes) {
    using Units = std::vector<QString>;
    struct Case {
        std::optional<double> seconds;
        ArchiveRange range;
        const char* figure;
        Units units;
    };
    const std::vector<Case> cases = {
        {59, ArchiveRange::total, "<1", {"分钟"}},
        {60, ArchiveRange::total, "1", {"分钟"}},
        {3599, ArchiveRange::total, "59", {"分钟"}},
        {3600, ArchiveRange::total, "1", {"小时", "0", "分钟"}},
        {7530, ArchiveRange::total, "2", {"小时", "5", "分钟"}},
        {0, ArchiveRange::today, "0", {"分钟"}},
        {std::nullopt, ArchiveRange::today, "0", {"分钟"}},
        {0, ArchiveRange::week, "—", {}},
        {std::nullopt, ArchiveRange::month, "—", {}},
        {std::numeric_limits<double>::quiet_NaN(), ArchiveRange::total, "—", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds.value_or(-1));
        const auto stats = c.seconds ? std::optional(figures(*c.seconds)) : std::nullopt;
        EXPECT_EQ(ArchiveCard::figure(stats, c.range, chinese()), (ArchiveCard::Figure{QString::fromUtf8(c.figure), c.units}));
    }
}

TEST_F(ConfiguredWidgetTest, TheStatsLineSpansBothDatesAndCountsOutsideToday) {
    auto stats = figures(600, 3, 12);
    stats.first = at(utc_, 2025, 3, 1, 9);
    stats.last = at(utc_, 2025, 3, 10, 9);
    EXPECT_EQ(ArchiveCard::dateSpan(stats, chinese(), utc_), QStringLiteral("2025/3/1 – 2025/3/10"));
    // The locale tag changes while the texts stay Chinese, so the date order and the thin spaces
    // around the dash must come from the tag.
    auto english = chinese();
    english.localeTag = "en-US";
    EXPECT_EQ(ArchiveCard::dateSpan(stats, english, utc_), QString::fromUtf16(u"3/1/2025\u2009–\u20093/10/2025"));
    auto onlyFirst = stats;
    onlyFirst.last.reset();
    EXPECT_EQ(ArchiveCard::dateSpan(onlyFirst, chinese(), utc_), QStringLiteral("—"));
    EXPECT_EQ(ArchiveCard::dateSpan(std::nullopt, chinese(), utc_), QStringLiteral("—"));

    ArchiveEntry entry;
    // Without statistics the week shows a dash, whereas today has no line at all even with
    // statistics present; nullopt tells the omitted line from an unknown value.
    entry.range = ArchiveRange::week;
    EXPECT_EQ(ArchiveCard::wornText(entry, chinese()), QStringLiteral("—"));
    entry.stats = stats;
    EXPECT_EQ(ArchiveCard::wornText(entry, chinese()), QStringLiteral("佩戴了 3 天 · 12 次"));
    entry.range = ArchiveRange::today;
    EXPECT_EQ(ArchiveCard::wornText(entry, chinese()), std::nullopt);
}

TEST(ArchiveCard, ThePastelTintMovesEachChannelToWhite) {
    // Each channel goes 62 percent of the way to white: red 0x91 is 0.569, and 0.569 + 0.62 *
    // 0.431 gives 0.836. The tolerance is about half a step of an 8-bit channel. Bits above the
    // lowest 24 are not part of the colour and must not change it.
    const QColor neutral = ArchiveCard::pastelTint(0x91A9BE);
    EXPECT_NEAR(neutral.redF(), 0.836, 0.002);
    EXPECT_NEAR(neutral.greenF(), 0.872, 0.002);
    EXPECT_NEAR(neutral.blueF(), 0.903, 0.002);
    EXPECT_EQ(ArchiveCard::pastelTint(0x7F000000).rgb(), ArchiveCard::pastelTint(0).rgb());
}

// Whatever the headphone's colour, the card's texts keep 4.5:1 against both ends of the backdrop's
// gradient in each appearance, before any glow.
TEST(ArchiveCard, TheTintsReadOnTheirBackdropsForAnyColour) {
    // This is relative luminance as WCAG defines it: the sRGB channels have to be made linear
    // before they are weighted.
    const auto luminance = [](QColor color) {
        const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    };
    const auto contrast = [&](QColor a, QColor b) {
        const auto [darker, lighter] = std::minmax(luminance(a), luminance(b));
        return (lighter + 0.05) / (darker + 0.05);
    };
    for (const std::int64_t accent : {0x000000, 0xFFFFFF, 0x91A9BE, 0x498ED7, 0xFF0000, 0xFFFF00, 0x00FF00, 0x0000FF}) {
        for (const auto appearance : {WidgetAppearance::dark, WidgetAppearance::light}) {
            const QColor tint = ArchiveCard::tint(accent, appearance);
            const auto backdrop = ArchiveCard::backdrop(accent, appearance);
            for (const QColor& ground : {backdrop.top, backdrop.bottom}) {
                EXPECT_GE(contrast(tint, ground), 4.5) << std::hex << accent << (appearance == WidgetAppearance::dark ? " dark " : " light ")
                                                       << tint.name().toStdString() << " on " << ground.name().toStdString();
            }
        }
    }
}

// The smaller of the two ratios wins, so that the whole design fits. For 338 x 170 in 329 x 155
// they are 0.973 and 0.912; at 0.912 the canvas is about 308.2 wide, which leaves 10.4 points on
// either side and none above or below.
TEST(WidgetGeometry, CanvasesScaleToTheShorterSideAndCentre) {
    struct Case {
        QSizeF design;
        QSizeF available;
        WidgetGeometry::ScaledCanvas expected;
    };
    const std::vector<Case> cases = {
        {{170, 170}, {158, 158}, {158.0 / 170, {0, 0}}},
        {{338, 170}, {329, 155}, {155.0 / 170, {(329 - 338 * 155.0 / 170) / 2, 0}}},
        {{170, 170}, {160, 180}, {160.0 / 170, {0, 10}}},
    };
    for (const auto& c : cases) {
        const auto scaled = WidgetGeometry::scaledCanvas(c.design, c.available);
        EXPECT_DOUBLE_EQ(scaled.scale, c.expected.scale);
        EXPECT_NEAR(scaled.origin.x(), c.expected.origin.x(), 1e-9);
        EXPECT_NEAR(scaled.origin.y(), c.expected.origin.y(), 1e-9);
    }
}

TEST(ArchiveLayout, ExtraLargeIsWideOrTallByTheAspect) {
    // In both layouts the margin is a twentieth of the shorter side, here 315 / 20. The wide card
    // is scaled by the height between the margins, 315 - 31.5 = 283.5, and the panel starts one
    // margin after the card's 338 scaled points.
    const auto wide = ArchiveLayout::extraLarge({715, 315});
    EXPECT_TRUE(wide.wide);
    EXPECT_DOUBLE_EQ(wide.margin, 15.75);
    EXPECT_NEAR(wide.cardScale, 283.5 / 354, 1e-9);
    EXPECT_NEAR(wide.chartHeight, 231.5, 1e-9);
    EXPECT_NEAR(wide.panel.left(), 15.75 * 2 + 338 * wide.cardScale, 1e-9);
    EXPECT_NEAR(wide.panel.right(), 715 - 15.75, 1e-9);
    EXPECT_NEAR(wide.cardOrigin.x(), 15.75, 1e-9);

    // In the tall layout the panel takes the full 360 points between the side margins. The card,
    // at 374 / 354, is about 357 points wide and still fits between them, and the chart gets a
    // fifth of the height.
    const auto tall = ArchiveLayout::extraLarge({400, 640});
    EXPECT_FALSE(tall.wide);
    EXPECT_DOUBLE_EQ(tall.margin, 20);
    EXPECT_DOUBLE_EQ(tall.chartHeight, 128);
    EXPECT_NEAR(tall.cardScale, 374.0 / 354, 1e-9);
    EXPECT_EQ(tall.cardOrigin, QPointF(20, 20));
    EXPECT_DOUBLE_EQ(tall.panel.width(), 360);
    EXPECT_NEAR(tall.panel.bottom(), 640 - 20 - 36, 1e-9);
    EXPECT_EQ(tall.panelBottomInset, 32);
}

// MARK: - Today band

TEST_F(ConfiguredWidgetTest, BandDevicesFilterByDateCheckedTodayAndSortByStoredToday) {
    // These totals are 0 and so are the weeks, which means the order can come from today's figures
    // alone although the entries ask for the week. Of the two with 1200, B precedes a because keys
    // compare by character code, capitals first.
    const auto snapshot = snapshotWith(noon_, std::vector<Device>{device("a", 1200, 0), device("B", 1200, 0),
                                                                  device("c", 0, 0), device("d", 1800, 0)});
    using Keys = std::vector<std::string>;
    struct Case {
        const char* name;
        TodayBandStyle style;
        std::optional<std::string> headphone;
        Date date;
        Keys shown;
    };
    // Top and total list nothing once the snapshot is stale, and the total ignores a configured
    // headphone. A chosen headphone is kept even at zero and on the next day, while a missing or
    // unknown choice gives an empty list.
    const std::vector<Case> cases = {
        {"top", TodayBandStyle::topHeadphone, std::nullopt, noon_, {"d"}},
        {"total: longest first, equal ones by key", TodayBandStyle::todayTotal, "c", noon_, {"d", "B", "a"}},
        {"stale: nothing", TodayBandStyle::todayTotal, std::nullopt, nextDay_, {}},
        {"stale top: nothing", TodayBandStyle::topHeadphone, std::nullopt, nextDay_, {}},
        {"chosen at zero", TodayBandStyle::selectedHeadphone, "c", nextDay_, {"c"}},
        {"chosen, none configured", TodayBandStyle::selectedHeadphone, std::nullopt, noon_, {}},
        {"chosen, gone", TodayBandStyle::selectedHeadphone, "gone", noon_, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TodayBandEntry entry{contentAt(c.date, snapshot), c.style, c.headphone, ArchiveRange::week};
        EXPECT_EQ(keysOf(entry.bandDevices(utc_)), c.shown);
    }
}

TEST_F(ConfiguredWidgetTest, BandContentRowsAndAccessibilityLabels) {
    auto chosen = device("c", 0, 0);
    chosen.today = figures(3720);
    chosen.today.averageLevel = 72.5;
    auto quiet = device("q", 0, 0);
    quiet.today = figures(60);
    // The day's 5000 seconds differ from the headphones' sum, 1500 + 3720 + 60 = 5280, so the
    // total case shows that the day's figure is used: 1 hour 23 minutes.
    const auto withListening = snapshotWith(noon_, std::vector<Device>{device("a", 1500, 0), chosen, quiet},
                                            {listenedDay(utc_, noon_, 5000)});
    const auto unknownDevice = snapshotWith(noon_, std::vector<Device>{}, {listenedDay(utc_, noon_, 300)});
    const auto silent = snapshotWith(noon_, std::vector<Device>{device("a", 0, 0)});
    struct Case {
        const char* name;
        TodayBandEntry entry;
        const char* title;
        std::optional<const char*> range;
        std::optional<const char*> caption;
        std::optional<double> seconds;
        bool showsLevel;
        std::size_t devices;
        const char* label;
    };
    // Seconds of 0 are a known figure for today; absent seconds mean there is nothing to show, as
    // for a week without listening, an unknown headphone or no snapshot. The range label belongs
    // to the chosen style, and so does the level, which appears for today with listening.
    // Headphone a has 1500 seconds today but a week of 0, so its week caption says there is no
    // record.
    const std::vector<Case> cases = {
        {"top", {contentAt(noon_, withListening), TodayBandStyle::topHeadphone, {}, ArchiveRange::today},
         "Phones c", {}, "今日聆听最多", 3720, false, 1, "Phones c · 今日聆听最多 · 1小时 2分"},
        {"top, no headphone with figures", {contentAt(noon_, unknownDevice), TodayBandStyle::topHeadphone, {}, ArchiveRange::today},
         "未知设备", {}, {}, 300, false, 0, "未知设备 · 5分"},
        {"top, no listening", {contentAt(noon_, silent), TodayBandStyle::topHeadphone, {}, ArchiveRange::today},
         "今天还没有聆听", {}, "戴上耳机开始记录", 0, false, 0, "今天还没有聆听 · 戴上耳机开始记录"},
        {"total", {contentAt(noon_, withListening), TodayBandStyle::todayTotal, {}, ArchiveRange::today},
         "今日聆听总时长", {}, {}, 5000, false, 3, "今日聆听总时长 · 1小时 23分"},
        {"total, stale", {contentAt(nextDay_, withListening), TodayBandStyle::todayTotal, {}, ArchiveRange::today},
         "今日聆听总时长", {}, "今天还没有聆听", 0, false, 0, "今日聆听总时长 · 今天还没有聆听"},
        {"chosen, today", {contentAt(noon_, withListening), TodayBandStyle::selectedHeadphone, "c", ArchiveRange::today},
         "Phones c", "今天", {}, 3720, true, 1, "Phones c · 今天 · 1小时 2分 · 平均分贝 73 dB"},
        {"chosen, a week without listening", {contentAt(noon_, withListening), TodayBandStyle::selectedHeadphone, "a", ArchiveRange::week},
         "Phones a", "近 7 天", "本周期暂无耳机使用记录", {}, false, 1, "Phones a · 近 7 天 · 本周期暂无耳机使用记录"},
        {"chosen, today stale", {contentAt(nextDay_, withListening), TodayBandStyle::selectedHeadphone, "c", ArchiveRange::today},
         "Phones c", "今天", "今天还没有聆听", 0, false, 1, "Phones c · 今天 · 今天还没有聆听"},
        {"chosen, gone", {contentAt(noon_, withListening), TodayBandStyle::selectedHeadphone, "gone", ArchiveRange::today},
         "选择耳机", {}, "长按小组件以选择耳机", {}, false, 0, "选择耳机 · 长按小组件以选择耳机"},
        {"no snapshot", {WidgetEntry{noon_, WidgetEntryState::needsSync, nullptr, nullptr}, TodayBandStyle::todayTotal, {}, ArchiveRange::today},
         "今日聆听总时长", {}, "今天还没有聆听", {}, false, 0, "今日聆听总时长 · 今天还没有聆听"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TodayBandContent content(c.entry, utc_, chinese());
        EXPECT_EQ(content.title, QString::fromUtf8(c.title));
        EXPECT_EQ(content.rangeLabel, c.range ? std::optional(QString::fromUtf8(*c.range)) : std::nullopt);
        EXPECT_EQ(content.caption, c.caption ? std::optional(QString::fromUtf8(*c.caption)) : std::nullopt);
        EXPECT_EQ(content.seconds, c.seconds);
        EXPECT_EQ(content.showsLevel, c.showsLevel);
        EXPECT_EQ(content.devices.size(), c.devices);
        EXPECT_EQ(content.accessibilityLabel(chinese()), QString::fromUtf8(c.label));
    }
}

// Showing the level and having one are separate: the content keeps the place with a dash, while
// the accessibility label leaves that part out rather than having a dash read aloud.
TEST_F(ConfiguredWidgetTest, AChosenHeadphoneWithoutALevelShowsTheDashAndNoLevelPart) {
    auto chosen = device("c", 600, 0);
    const TodayBandEntry entry{contentAt(noon_, snapshotWith(noon_, std::vector<Device>{chosen})),
                               TodayBandStyle::selectedHeadphone, "c", ArchiveRange::today};
    const TodayBandContent content(entry, utc_, chinese());
    EXPECT_TRUE(content.showsLevel);
    EXPECT_EQ(content.levelFigure(), QStringLiteral("—"));
    EXPECT_EQ(content.accessibilityLabel(chinese()), QStringLiteral("Phones c · 今天 · 10分"));
}

TEST(BandDuration, PartsFollowHoursAndMinutes) {
    using Parts = std::vector<QString>;
    struct Case {
        std::optional<double> seconds;
        Parts parts;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {"—"}},
        {0, {"0", "分"}},
        {0.4, {"<1", "分"}},
        {45, {"<1", "分"}},
        {59.5, {"1", "分"}},
        {3600, {"1", "小时"}},
        {3720, {"1", "小时", "2", "分"}},
        {-30, {"0", "分"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds.value_or(-1));
        EXPECT_EQ(bandDurationParts(c.seconds, chinese()), c.parts);
    }
}

// Up to seven slots the scale is 1. With nine it is 6 / 8, so eight gaps of 27 * 0.75 = 20.25 span
// 162, the same distance as six gaps of 27.
TEST(BandSlots, AtLeastSevenSlotsShrinkingBeyond) {
    EXPECT_EQ(BandSlots::forDevices(1), (BandSlots{7, 1.0}));
    EXPECT_EQ(BandSlots::forDevices(0), (BandSlots{7, 1.0}));
    const auto nine = BandSlots::forDevices(9);
    EXPECT_EQ(nine, (BandSlots{9, 0.75}));
    EXPECT_DOUBLE_EQ(nine.x(8), (27 * 8 - 20) * 0.75);
}

// With no headphone to draw, the read is skipped. The two empty cases get there differently: a
// chosen style with no headphone set, and the default top style on a stale snapshot. The last
// request has two headphones with time today and covers both in one read.
TEST_F(ConfiguredWidgetTest, AnEmptyBandSelectionNeverOpensTheArchive) {
    FakeFiles files;
    files.snapshot = *snapshotWith(noon_, std::vector<Device>{device("a", 600, 0), device("b", 900, 0)});
    const TodayBandProvider provider(QStringLiteral("/nowhere"), files.access());
    (void)provider.timeline(TodayBandConfiguration{TodayBandStyle::selectedHeadphone, std::nullopt, ArchiveRange::week}, noon_, utc_);
    EXPECT_EQ(files.archiveReads, 0);
    // After midnight no headphone qualifies.
    (void)provider.timeline(TodayBandConfiguration{}, nextDay_, utc_);
    EXPECT_EQ(files.archiveReads, 0);

    const auto timeline = provider.timeline(TodayBandConfiguration{TodayBandStyle::todayTotal, std::nullopt, ArchiveRange::total}, noon_, utc_);
    EXPECT_EQ(files.archiveReads, 1);
    ASSERT_TRUE(std::holds_alternative<WidgetArchiveAssets::Selection::Artwork>(files.lastSelection->value));
    EXPECT_EQ(files.lastSelection->deviceKeys(), (WidgetArchiveAssets::Selection::Keys{"a", "b"}));
    EXPECT_EQ(timeline.entries.front().range, ArchiveRange::total);

    const auto placeholder = TodayBandProvider::placeholder(noon_);
    EXPECT_EQ(placeholder.style, TodayBandStyle::topHeadphone);
    EXPECT_EQ(placeholder.range, ArchiveRange::today);
}

// MARK: - Spotlight

TEST_F(ConfiguredWidgetTest, SpotlightFiguresAndCaptions) {
    // Today comes from the day's 900 seconds, not from the headphones, whose own figures for today
    // are 0. The total is the sum over the headphones, 3000 + 4200 = 7200, and does not depend on
    // the date.
    auto a = device("a", 0, 3000);
    auto b = device("b", 0, 4200);
    const auto devices = snapshotWith(noon_, std::vector<Device>{a, b}, {listenedDay(utc_, noon_, 900)});
    const auto empty = snapshotWith(noon_, std::vector<Device>{});
    struct Case {
        const char* name;
        SpotlightEntry entry;
        double seconds;
        bool dash;
        const char* caption;
        const char* label;
    };
    // An empty record reads differently by metric: a total of 0 shows the dash, while 0 for today
    // is an ordinary figure.
    const std::vector<Case> cases = {
        {"today", {contentAt(noon_, devices), SpotlightMetric::today}, 900, false, "今日聆听", "今日聆听 15分"},
        {"today, stale", {contentAt(nextDay_, devices), SpotlightMetric::today}, 0, false, "今天还没有聆听", "今天还没有聆听"},
        {"total, no date test", {contentAt(nextDay_, devices), SpotlightMetric::total}, 7200, false, "总聆听时长", "总聆听时长 2小时 0分"},
        {"total, nothing", {contentAt(noon_, empty), SpotlightMetric::total}, 0, true, "还没有聆听记录", "还没有聆听记录"},
        {"today, nothing", {contentAt(noon_, empty), SpotlightMetric::today}, 0, false, "今天还没有聆听", "今天还没有聆听"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SpotlightContent content(c.entry, utc_, chinese());
        EXPECT_EQ(content.seconds, c.seconds);
        EXPECT_EQ(content.showsDash, c.dash);
        EXPECT_EQ(content.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(content.accessibilityLabel, QString::fromUtf8(c.label));
    }
}

// The spotlight needs the snapshot file alone, so neither a timeline nor a single snapshot request
// may open the archive.
TEST_F(ConfiguredWidgetTest, SpotlightNeverOpensTheArchiveAndAnEmptyMetricIsToday) {
    FakeFiles files;
    files.snapshot = *snapshotWith(noon_, std::vector<Device>{device("a", 600, 900)});
    const SpotlightProvider provider(QStringLiteral("/nowhere"), files.access());
    const auto timeline = provider.timeline(SpotlightConfiguration{}, noon_, utc_);
    EXPECT_EQ(timeline.entries.front().metric, SpotlightMetric::today);
    EXPECT_EQ(provider.snapshot(SpotlightConfiguration{SpotlightMetric::total}, noon_).metric, SpotlightMetric::total);
    EXPECT_EQ(files.archiveReads, 0);
    // Stored initial values and an untouched configuration must agree on the metric, or saving the
    // defaults would change what the widget shows.
    EXPECT_EQ(SpotlightProvider::makeEntry({}, SpotlightConfiguration::from(WidgetConfiguration::initialValues(WidgetKind::spotlight))).metric,
              SpotlightMetric::today);
}

}  // namespace
}  // namespace hushtally
