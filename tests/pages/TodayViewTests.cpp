/*
 * Checks how a day's listening records become the figures, tiles, chips, timeline and texts of the
 * Today page, without any QML. Most tests build a preview from fixture records at a fixed time and
 * zone and pass it to the TodayRules functions. The others go through TodayView, which derives its
 * texts when a preview is set or when it is told to retranslate. Tests that compare Chinese
 * wording create a LanguageFixture before deriving anything, because the texts are fixed in the
 * language current at that moment.
 */
#include "pages/TodayView.h"
#include "pages/support/TodayFixtures.h"
#include "platform/support/LanguageFixture.h"

#include "kit/MacFormat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hushtally {
namespace {

using testing::FixtureDay;
using testing::FixtureSources;
using testing::fixturePreview;
using testing::LanguageFixture;
using testing::listened;

// Drops the seconds but keeps the order, so that a comparison covers which chips appear and in
// what sequence.
std::vector<ListeningSource> chipSources(const std::vector<TodayChip>& chips) {
    std::vector<ListeningSource> sources;
    for (const auto& chip : chips) sources.push_back(chip.source);
    return sources;
}

TEST(TodayView, DemoPreview) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    std::vector<std::string> opened;
    TodayView view(TodayView::Services{[&](const std::string& id) { opened.push_back(id); }, {}, nullptr});
    view.setPreview(ListeningPreview::demo());
    ASSERT_TRUE(view.figures());
    const TodayFigures& figures = *view.figures();
    EXPECT_EQ(figures.total, 13320);
    // The chips add up to the total: 6600 + 5940 + 780 = 13320 seconds.
    EXPECT_EQ(figures.chips, (std::vector<TodayChip>{{ListeningSource::health, 6600},
                                                     {ListeningSource::mac, 5940},
                                                     {ListeningSource::manual, 780}}));
    ASSERT_TRUE(figures.topHeadphone);
    EXPECT_EQ(figures.topHeadphone->id, "max");
    // An assertion that ends the test, since the lines below index into the tiles.
    ASSERT_EQ(figures.tiles.size(), 4u);
    EXPECT_EQ(figures.tiles[1].detail, "10:12\u201311:14");
    EXPECT_EQ(figures.tiles[2].text, "6");
    // 13320 seconds over 6 sessions is 2220 seconds, or 37 minutes.
    EXPECT_EQ(figures.tiles[2].detail, "平均每次 37 分钟");
    EXPECT_EQ(figures.tiles[2].bars.size(), 6u);
    EXPECT_EQ(view.footerText(), "最新记录截至 20:17");
    ASSERT_TRUE(view.timeline()->timeline());
    EXPECT_EQ(view.timeline()->timeline()->sources().size(), 3u);
    EXPECT_EQ(view.timeline()->title(), "佩戴时间线");
    // The front chip is Apple Health with 6600 seconds, which reads as 1 hour 50 minutes.
    EXPECT_EQ(view.chipList().front().toMap().value("text").toString(), "Apple 健康 · 1小时 50分钟");

    view.openTopHeadphone();
    EXPECT_EQ(opened, std::vector<std::string>{"max"});
}

TEST(TodayView, EmptyDay) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("Asia/Shanghai", 2025, 6, 2);
    const Date now = day.at(9, 30);
    // Apple Health only on an earlier day.
    const auto preview = fixturePreview(day, now, FixtureSources{{listened("h", "pro", day.at(8, 0, 0, -1), day.at(9, 0, 0, -1), 70)}});
    const auto figures = TodayRules::figures(preview, preview.today());
    EXPECT_EQ(figures.total, 0);
    EXPECT_FALSE(figures.topHeadphone);
    // The health chip is there at zero because a health record exists on the day before. The Mac
    // has its chip without any record at all, while manual entries, which have none either, get no
    // chip.
    EXPECT_EQ(figures.chips, (std::vector<TodayChip>{{ListeningSource::health, 0}, {ListeningSource::mac, 0}}));
    const auto& tiles = figures.tiles;
    EXPECT_EQ(tiles[0].text, "\u2014");
    EXPECT_EQ(tiles[0].unit, "dB(A)");
    EXPECT_EQ(tiles[0].detail, "无有效音量记录");
    EXPECT_TRUE(tiles[0].bars.empty());
    EXPECT_TRUE(tiles[1].isDuration);
    // A missing duration is an unset optional, not zero, so the two can be told apart; the session
    // count in the next tile does read 0.
    EXPECT_FALSE(tiles[1].seconds);
    EXPECT_FALSE(tiles[1].detail);
    EXPECT_EQ(tiles[2].text, "0");
    EXPECT_EQ(tiles[2].unit, "次");
    EXPECT_EQ(tiles[2].detail, "暂无记录");
    EXPECT_TRUE(tiles[2].bars.empty());
    EXPECT_FALSE(tiles[3].seconds);
    EXPECT_FALSE(tiles[3].detail);
    // Even without records the curve has two points, at the day's start and at now, so it can
    // still be drawn as a flat line.
    EXPECT_EQ(figures.cumulativePoints, (std::vector<TrendPoint>{{day.start(), 0}, {now, 0}}));
    EXPECT_FALSE(figures.latestRecord);
}

// Three separate tests of what was recorded choose the words: the timeline's rows and title, the
// wear-or-output titles of tiles 2 and 3, and the chips.
TEST(TodayView, WordingFollowsWhatWasRecorded) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("Europe/Berlin", 2025, 6, 2);
    const Date now = day.at(12, 0);
    // The Mac hour today is common to the cases, so a change of wording comes from the health or
    // manual record alone.
    const auto macToday = [&] { return std::vector{listened("m", "Mac", day.at(9, 0), day.at(10, 0))}; };
    const auto yesterday = [&](const char* id) { return listened(id, "pro", day.at(9, 0, 0, -1), day.at(10, 0, 0, -1)); };
    using S = ListeningSource;
    struct Case {
        const char* name;
        FixtureSources sources;
        QString longestTitle, countTitle, timelineTitle;
        std::vector<ListeningSource> chips, rows;
    };
    std::vector<Case> cases;
    cases.push_back({"output only", {{}, macToday(), {}}, "最长一次输出", "输出次数", "输出时间线", {S::mac}, {S::mac}});
    // One health record from yesterday is enough to switch the tile titles and the timeline title
    // to wearing, and to add the health chip and row.
    cases.push_back({"health on an earlier day", {{yesterday("h")}, macToday(), {}}, "最长连续佩戴", "佩戴次数",
                     "佩戴时间线", {S::health, S::mac}, {S::health, S::mac}});
    // This case separates the tests from each other: a manual record from yesterday changes the
    // tile titles, but the timeline keeps its output title and manual gets neither chip nor row.
    cases.push_back({"manual on an earlier day", {{}, macToday(), {yesterday("c")}}, "最长连续佩戴", "佩戴次数",
                     "输出时间线", {S::mac}, {S::mac}});
    cases.push_back({"manual today", {{}, macToday(), {listened("c", "pro", day.at(10, 30), day.at(11, 0))}},
                     "最长连续佩戴", "佩戴次数", "佩戴时间线", {S::mac, S::manual}, {S::mac, S::manual}});
    for (auto& c : cases) {
        const auto preview = fixturePreview(day, now, c.sources);
        // The fixture preview computes its day on every read, so one copy is taken and used for
        // both the figures and the timeline.
        const PreviewDay today = preview.today();
        const auto figures = TodayRules::figures(preview, today);
        EXPECT_EQ(figures.tiles[1].title, c.longestTitle) << c.name;
        EXPECT_EQ(figures.tiles[2].title, c.countTitle) << c.name;
        EXPECT_EQ(chipSources(figures.chips), c.chips) << c.name;
        const auto timeline = TodayRules::timeline(preview, today);
        EXPECT_EQ(timeline.title(), c.timelineTitle) << c.name;
        EXPECT_EQ(timeline.sources(), c.rows) << c.name;
    }
}

// Devices are ranked by their time today, and only the first place counts. With the Mac on two
// hours and "pro" on one, the result is null; the search does not move on to the headphone in
// second place. Equal times are settled by the smaller key, so "max" comes before "pro" though it
// was heard later.
TEST(TodayView, TopHeadphoneIsTheFirstRankedKeyOnly) {
    const FixtureDay day("Asia/Shanghai", 2025, 6, 2);
    const Date now = day.at(23, 0);
    struct Case {
        const char* name;
        std::vector<ListeningRecord> mac;
        std::optional<std::string> top;
    };
    const std::vector<Case> cases{
        {"a headphone first", {listened("1", "max", day.at(1, 0), day.at(3, 0)), listened("2", "pro", day.at(4, 0), day.at(5, 0))}, "max"},
        {"the Mac first, a headphone second",
         {listened("1", "Mac", day.at(1, 0), day.at(3, 0)), listened("2", "pro", day.at(4, 0), day.at(5, 0))}, std::nullopt},
        {"equal times: the smaller key",
         {listened("1", "pro", day.at(1, 0), day.at(2, 0)), listened("2", "max", day.at(4, 0), day.at(5, 0))}, "max"},
        {"nothing today", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto preview = fixturePreview(day, now, FixtureSources{{}, c.mac});
        const PreviewHeadphone* top = TodayRules::topHeadphone(preview, preview.today());
        // Turns a null pointer into an empty optional, so that cases with and without a headphone
        // share one comparison.
        EXPECT_EQ(top ? std::optional(top->id) : std::nullopt, c.top) << c.name;
    }
}

TEST(TodayView, LongestSessionPrefersTheEarlierInItsOrder) {
    // Fills in only the times; start and end are seconds on the reference date scale, and the
    // duration matches their difference.
    const auto session = [](double start, double duration) {
        ListeningSession s;
        s.start = Date{start};
        s.end = Date{start + duration};
        s.duration = duration;
        return s;
    };
    struct Case {
        std::vector<ListeningSession> sessions;  // newest first
        std::optional<double> start;
    };
    // Only a strictly longer session displaces the one found before it. In the third case 90
    // seconds at 300 beats 60 at 500, and the equal 90 at 100 does not replace it. An empty list
    // gives null.
    const std::vector<Case> cases{
        {{}, std::nullopt},
        {{session(500, 60), session(100, 60)}, 500},
        {{session(500, 60), session(300, 90), session(100, 90)}, 300},
        {{session(500, 30), session(300, 20), session(100, 60)}, 100},
    };
    for (const auto& c : cases) {
        const ListeningSession* longest = TodayRules::longestSession(c.sessions);
        EXPECT_EQ(longest ? std::optional(longest->start.timeIntervalSinceReferenceDate) : std::nullopt, c.start);
    }
}

TEST(TodayView, TilesOfADay) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    const FixtureDay day("Asia/Shanghai", 2025, 6, 2);
    FixtureSources sources;
    // Twelve Apple Health sessions of 10, 11, … 21 minutes, each hour from 01:00; two with a level.
    for (int k = 0; k < 12; ++k) {
        // The level of 70 falls on the 12 minute session at 03:00, and 60 on the 15 minute one at
        // 06:00; the others carry none.
        const std::optional<double> level = k == 2 ? std::optional(70.0) : k == 5 ? std::optional(60.0) : std::nullopt;
        sources.health.push_back(listened("h" + std::to_string(k), "pro", day.at(1 + k, 0), day.at(1 + k, 10 + k), level));
    }
    // As long as the session at 12:00 (k = 11), which makes the tie for the longest.
    sources.health.push_back(listened("late", "pro", day.at(20, 0), day.at(20, 21)));
    const auto preview = fixturePreview(day, day.at(22, 0), sources);
    const auto tiles = TodayRules::figures(preview, preview.today()).tiles;

    ASSERT_EQ(tiles[0].bars.size(), 2u) << "only hours with a level, side by side";
    EXPECT_NEAR(tiles[0].bars[0], 70, 1e-9);
    EXPECT_NEAR(tiles[0].bars[1], 60, 1e-9);
    EXPECT_EQ(tiles[0].detail, "Apple 健康 · 有效音量记录");
    // Two sessions of 21 minutes: the later is shown.
    EXPECT_EQ(tiles[1].seconds, 21 * 60);
    EXPECT_EQ(tiles[1].detail, "20:00\u201320:21");
    EXPECT_EQ(tiles[2].text, "13");
    // k = 0 to 7 gives 10 to 17 minutes, or 600 to 1020 seconds. The text above still counts all
    // 13 sessions.
    EXPECT_EQ(tiles[2].bars, (std::vector<double>{600, 660, 720, 780, 840, 900, 960, 1020})) << "the first eight, oldest first";
    ASSERT_TRUE(tiles[3].seconds);
    EXPECT_EQ(*tiles[3].seconds, 15 * 60) << "the 60 dB(A) session";
    // The share is taken of the time that has a level, 12 + 15 = 27 minutes, not of the whole
    // day's listening.
    EXPECT_EQ(tiles[3].detail, "占有效音量时长 " + MacFormat::percent(15.0 / 27));
}

TEST(TodayView, CumulativePoints) {
    const Date start{1000};
    // The id and device stay empty because the curve is built from the start and end times.
    const auto interval = [](double from, double to) { return testing::listened("", "", Date{from}, Date{to}); };
    struct Case {
        const char* name;
        std::vector<ListeningRecord> intervals;
        double now;
        std::vector<std::pair<double, double>> points;
    };
    // Each point pairs a time with the seconds listened up to then. An interval adds a point at
    // its start and its end, unless one stands there already: the second case rises by 600, stays
    // flat until 3000, then rises by 100 to 700. In the last case the interval from 1000 adds no
    // second starting point, and the one ending at 5000 shares its end with now.
    const std::vector<Case> cases{
        {"nothing", {}, 5000, {{1000, 0}, {5000, 0}}},
        {"a gap is flat", {interval(2000, 2600), interval(3000, 3100)}, 5000,
         {{1000, 0}, {2000, 0}, {2600, 600}, {3000, 600}, {3100, 700}, {5000, 700}}},
        {"touching intervals add no point", {interval(2000, 2600), interval(2600, 2700)}, 5000,
         {{1000, 0}, {2000, 0}, {2600, 600}, {2700, 700}, {5000, 700}}},
        {"from the day's start up to now", {interval(1000, 1500), interval(4000, 5000)}, 5000,
         {{1000, 0}, {1500, 500}, {4000, 500}, {5000, 1500}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<double, double>> points;
        for (const auto& point : TodayRules::cumulativePoints(c.intervals, start, Date{c.now})) {
            points.emplace_back(point.date.timeIntervalSinceReferenceDate, point.value);
        }
        EXPECT_EQ(points, c.points) << c.name;
    }
}

TEST(TodayView, DateLineMoodAndFooter) {
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    // The day on which Berlin's clocks go forward, so wall-clock times after the change are an
    // hour closer to midnight than they read.
    const FixtureDay day("Europe/Berlin", 2025, 3, 30);
    FixtureSources sources;
    sources.mac = {listened("m1", "Mac", day.at(9, 0), day.at(9, 40)), listened("m2", "Mac", day.at(7, 0), day.at(8, 5))};
    sources.health = {listened("h", "pro", day.at(8, 0), day.at(8, 50))};
    sources.moods = {{ListeningMoods::dayKey(day.at(12, 0), day.calendar()), ListeningMood::calm}};
    TodayView view(TodayView::Services{});
    view.setPreview(fixturePreview(day, day.at(12, 0), sources));
    EXPECT_EQ(view.dateLine(), MacFormat::date(day.at(12, 0), "MMMdEEEE", day.calendar()));
    EXPECT_EQ(view.moodEmoji(), QString::fromUtf8(ListeningMoods::rawValue(ListeningMood::calm)));
    EXPECT_EQ(view.moodLabel(), "今日心情 · " + ListeningMoods::title(ListeningMood::calm));
    // The latest end among the sources decides: 09:40 from the Mac, against 08:05 and 08:50. The
    // record stands first in its list, so the last entry would be the wrong one to take.
    EXPECT_EQ(view.footerText(), "最新记录截至 09:40");
    // The Mac leads with 40 + 65 = 105 minutes against 50 for "pro".
    EXPECT_FALSE(view.hasTopHeadphone()) << "the Mac is no headphone";

    // Setting a second preview on the same view must also clear what the first one left, here the
    // mood.
    sources.moods.clear();
    view.setPreview(fixturePreview(day, day.at(12, 0), sources));
    EXPECT_EQ(view.moodEmoji(), "");
}

TEST(TodayView, LanguageChangeDerivesTheTextsAgain) {
    const FixtureDay day("Asia/Shanghai", 2025, 6, 2);
    TodayView view(TodayView::Services{});
    QObject::connect(&view, &TodayView::changed, &view, [] {});
    {
        // The inner scope ends the Chinese fixture before the English one is made, while the view
        // and its preview live on.
        const LanguageFixture chinese("zh-Hans-CN", "CN");
        view.setPreview(fixturePreview(day, day.at(12, 0), FixtureSources{}));
        EXPECT_EQ(view.figures()->tiles[2].detail, "暂无记录");
    }
    const LanguageFixture english("en", "US", "en");
    // No new preview is set, so the changed text can only come from the one the view already
    // holds.
    view.retranslate();
    EXPECT_EQ(view.figures()->tiles[2].detail, L10n::string("暂无记录"));
    // Needed beside the line above, which would also hold if the look-up gave back the Chinese key
    // for want of a translation.
    EXPECT_NE(view.figures()->tiles[2].detail, "暂无记录");
}

}  // namespace
}  // namespace hushtally
