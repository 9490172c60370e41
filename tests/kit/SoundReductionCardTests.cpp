/*
 * Follows phone samples through the card: a preview and a range become a request, the request is
 * built into a report while events are processed, and two panels, depth and ambient, draw it and
 * answer for a pointer or a selected time. The samples lie on a fixed UTC day with a fixed now, so
 * the expected points can be worked out by hand. A card has to be switched on before it is
 * constructed, and its report can be read only after settle().
 */
#include "kit/SoundReductionCard.h"

#include "kit/MacFormat.h"
#include "platform/support/LanguageFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

using testing::LanguageFixture;

const Calendar utc = Calendar::gregorianUTC();
// Midnight UTC, the zero of at(). The constants below are computed from it, and this one from utc,
// so their order in the file has to stay.
const Date today = *utc.date(DateComponents{.year = 2026, .month = 3, .day = 10, .hour = 0, .minute = 0, .second = 0});
const DateInterval todayRange{today, 86400};
const DateInterval yesterdayRange{today - 86400, 86400};

// Fractions and negative hours both work: at(9.5) is 09:30 today and at(-12) is noon yesterday.
Date at(double hours) { return today + hours * 3600; }

PhoneSoundReductionSample sample(double startHours, double minutes, double depth, std::optional<double> environment) {
    return {at(startHours), at(startHours) + minutes * 60, depth, environment};
}

// The tests vary only the samples, now and the revision. A null samples pointer means that no list
// was received, which the card tells apart from a list that is empty.
ListeningPreview preview(SharedSoundReduction samples, Date now = at(15), std::int64_t revision = 1) {
    return ListeningPreview(utc, now, {}, makeSharedRecords({}), makeSharedRecords({}), std::move(samples),
                            makeSharedRecords({}), nullptr, {}, revision, false);
}

SharedSoundReduction samples(std::vector<PhoneSoundReductionSample> list) {
    return std::make_shared<const std::vector<PhoneSoundReductionSample>>(std::move(list));
}

// Three points at 09:00, 09:05 (no level) and 12:00; a sample from yesterday.
SharedSoundReduction daySamples() {
    // The lengths are all two minutes, so the points are dated 09:01, 09:06 and 12:01 and weigh
    // the same. Today's average is (20 + 12 + 30) / 3, about 20.7, over 6 minutes. Where there is
    // a level, the volume after reduction is 70 − 20 = 50 and 80 − 30 = 50.
    return samples({sample(9, 2, 20, 70.0), sample(9 + 5.0 / 60, 2, 12, std::nullopt), sample(12, 2, 30, 80.0),
                    sample(-12, 10, 10, 60.0)});
}

// The card is switched on by the environment until the program's version reaches 1.
class CardSwitchedOn {
public:
    // Construct this before the card, which starts to build in its constructor. The destructor
    // removes the variable and does not put back an earlier value.
    CardSwitchedOn() { EXPECT_EQ(setenv("HUSHTALLY_SHOW_SOUND_REDUCTION", "1", 1), 0); }
    ~CardSwitchedOn() { unsetenv("HUSHTALLY_SHOW_SOUND_REDUCTION"); }
};

// Runs the event loop until the build is done or 10 seconds have passed, then once more for events
// still queued. A failed ASSERT here returns from this helper only; the calling test goes on.
void settle(SoundReductionCardModel& card) {
    QElapsedTimer timer;
    timer.start();
    while (card.isBuilding() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    ASSERT_FALSE(card.isBuilding());
}

TEST(SoundReductionCard, RequestEndsAtNowAndNeverBeforeTheStart) {
    const ListeningPreview current = preview(daySamples());
    struct Case {
        const char* name;
        DateInterval range;
        Date end;
    };
    // The end is the range's end, cut to now and then raised to the range's start if needed. With
    // now at 15:00, yesterday keeps its midnight end, today ends at 15:00, and a range from 20:00
    // to 21:00 ends at 20:00, which makes it empty but not reversed.
    const std::vector<Case> cases{
        {"past", yesterdayRange, today},
        {"ends in the future", todayRange, at(15)},
        {"starts in the future", DateInterval{at(20), 3600}, at(20)},
    };
    for (const auto& c : cases) {
        const auto request = SoundReductionCardModel::request(current, c.range);
        EXPECT_EQ(request.end, c.end) << c.name;
        EXPECT_EQ(request.scope, current.analysisScope(c.range)) << c.name;
    }
}

TEST(SoundReductionCard, ThreeEmptyTextsByWhatThePreviewCarries) {
    const CardSwitchedOn on;
    const LanguageFixture chinese("zh-Hans-CN", "CN");
    struct Case {
        SharedSoundReduction samples;
        DateInterval range;
        QString text;
    };
    // No list, an empty list and a list with nothing in the range give three different texts. The
    // last two cases share one: 20:00 to 21:00 starts after now, and 13:00 to 14:00 is past but
    // lies between samples.
    const std::vector<Case> cases{
        {nullptr, todayRange, QStringLiteral("还没收到降噪数据。请用新版 iPhone App 读取健康记录后再发送一次。")},
        {samples({}), todayRange, QStringLiteral("已收到 iPhone 历史，但这次没有可读取的降噪样本。")},
        {daySamples(), DateInterval{at(20), 3600}, QStringLiteral("此周期没有降噪样本。")},
        {daySamples(), DateInterval{at(13), 3600}, QStringLiteral("此周期没有降噪样本。")},
    };
    for (const auto& c : cases) {
        SoundReductionCardModel card(preview(c.samples), c.range, true);
        // The build has not delivered anything before events are processed, so a new card starts
        // as loading even when it will turn out empty.
        EXPECT_EQ(card.state(), QStringLiteral("loading"));
        settle(card);
        EXPECT_EQ(card.state(), QStringLiteral("empty")) << c.text.toStdString();
        EXPECT_EQ(card.emptyText(), c.text);
    }
}

TEST(SoundReductionCard, SummaryOfTheReport) {
    const CardSwitchedOn on;
    const LanguageFixture german("de-DE", "DE");
    SoundReductionCardModel card(preview(daySamples()), todayRange, true);
    settle(card);
    ASSERT_EQ(card.state(), QStringLiteral("report"));
    EXPECT_EQ(card.result()->second.points.size(), 3u);
    // Formatted in the system's locale, whatever the application's language.
    const QString average = QLocale::system().toString(62.0 / 3, 'f', 1);
    EXPECT_TRUE(card.averageText().contains(average)) << card.averageText().toStdString();
    EXPECT_TRUE(card.durationText().contains(QStringLiteral("6"))) << card.durationText().toStdString();
    EXPECT_FALSE(card.ambientPanel()->isEmpty());
    // The 09:05 sample has no level, so it counts in the depth panel's three points but not here.
    EXPECT_EQ(card.ambientPanel()->points().size(), 2u);
}

TEST(SoundReductionCard, AnEqualRequestRebuildsNothingAndANewOneNeverShowsTheOldReport) {
    const CardSwitchedOn on;
    const SharedSoundReduction list = daySamples();
    SoundReductionCardModel card(preview(list), todayRange, true);
    settle(card);
    const auto first = card.result();
    // The preview is a new object, but the same now gives an equal request; the report is still
    // there without a call to settle().
    card.setPreview(preview(list));  // equal scope and end
    EXPECT_FALSE(card.isBuilding());
    EXPECT_EQ(card.state(), QStringLiteral("report"));
    card.setRange(yesterdayRange);
    EXPECT_EQ(card.state(), QStringLiteral("loading"));
    // The old figures go as soon as the range changes, before any event is processed, so they
    // cannot be read as those of the new range.
    EXPECT_TRUE(card.averageText().isEmpty());
    settle(card);
    EXPECT_EQ(card.result()->first.scope.range, yesterdayRange);
    EXPECT_EQ(card.state(), QStringLiteral("report"));
}

TEST(SoundReductionCard, SelectionSurvivesRefreshesOfThePeriodOnly) {
    const CardSwitchedOn on;
    const SharedSoundReduction list = daySamples();
    SoundReductionCardModel card(preview(list), todayRange, true);
    settle(card);
    // 09:00 is a sample's start and not a point's date; the selection is stored as given and is
    // not moved to the nearest point.
    card.setSelection(at(9).timeIntervalSinceReferenceDate);
    card.setPreview(preview(list, at(16), 2));  // a later now and a new revision: same period
    EXPECT_EQ(card.state(), QStringLiteral("loading"));
    settle(card);
    EXPECT_EQ(card.selection(), at(9).timeIntervalSinceReferenceDate);
    card.setRange(yesterdayRange);
    EXPECT_TRUE(card.selection());  // kept until the new period's report arrives
    settle(card);
    EXPECT_FALSE(card.selection());
}

// From version 1.0 the card is part of the pages without the variable (the switch's own rule, with
// versions below 1, is the AppFeatures table's).
TEST(SoundReductionCard, FromVersionOneItShowsWithoutTheVariable) {
    unsetenv("HUSHTALLY_SHOW_SOUND_REDUCTION");
    SoundReductionCardModel card(preview(daySamples()), todayRange, true);
    EXPECT_TRUE(card.shown());
    EXPECT_TRUE(card.isBuilding());
    card.setRange(yesterdayRange);
    EXPECT_TRUE(card.isBuilding());
    // Lets the build finish before the card is destroyed.
    settle(card);
}

TEST(SoundReductionCard, ADisabledCardBuildsNothing) {
    const CardSwitchedOn on;
    SoundReductionCardModel card(preview(daySamples()), todayRange, true);
    // The constructor has already begun a build; disabling ends it, and the card stays at loading
    // because no report arrives. Enabling it again starts a new build.
    card.setEnabled(false);
    EXPECT_FALSE(card.isBuilding());
    QCoreApplication::processEvents();
    EXPECT_EQ(card.state(), QStringLiteral("loading"));
    card.setEnabled(true);
    settle(card);
    EXPECT_EQ(card.state(), QStringLiteral("report"));
}

// A settled card in the pointer mode, with the variable and the language set first. Members are
// destroyed in reverse order, so the card goes before the settings it was built under.
class Panels : public ::testing::Test {
protected:
    // Depth run 0: 09:00–09:02 and 09:05–09:07; run 1: 12:00–12:02. Ambient runs: 09:00 alone (the
    // next point has no level), 12:00 alone.
    void SetUp() override {
        card_ = std::make_unique<SoundReductionCardModel>(preview(daySamples()), todayRange, true);
        settle(*card_);
    }
    SoundReductionPanelModel& depth() { return *card_->depthPanel(); }
    SoundReductionPanelModel& ambient() { return *card_->ambientPanel(); }
    // Seconds since the reference date, the unit of the chart's x axis and of the selection.
    static double x(double hours) { return at(hours).timeIntervalSinceReferenceDate; }

    CardSwitchedOn on_;
    LanguageFixture chinese_{"zh-Hans-CN", "CN"};
    std::unique_ptr<SoundReductionCardModel> card_;
};

TEST_F(Panels, MatchingSnapsInsideARunAndNothingInAGap) {
    const double first = x(9 + 1.0 / 60);   // midpoint 09:01
    const double second = x(9 + 6.0 / 60);  // 09:06
    const double third = x(12 + 1.0 / 60);
    struct Case {
        double hovered;
        std::optional<double> depth;
        std::optional<double> ambient;
    };
    // A run reaches from its first sample's start to its last sample's end, and inside it the
    // nearest midpoint wins. 09:03:30 is 2.5 minutes from both 09:01 and 09:06 and goes to the
    // earlier; a little later it is 09:06. The ambient run ends at 09:02, so from then on only the
    // depth panel matches.
    const std::vector<Case> cases{
        {x(9), first, first},                        // the run's start is inside its span
        {x(9) - 1, std::nullopt, std::nullopt},      // before it
        {x(9 + 3.5 / 60), first, std::nullopt},      // halfway between two points: the earlier; the ambient run ended
        {x(9 + 3.51 / 60), second, std::nullopt},
        {x(9 + 7.0 / 60), second, std::nullopt},     // the run's end
        {x(10.5), std::nullopt, std::nullopt},       // the long gap
        {x(12 + 2.0 / 60), third, third},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(depth().matching(c.hovered), c.depth) << c.hovered - x(9);
        EXPECT_EQ(ambient().matching(c.hovered), c.ambient) << c.hovered - x(9);
    }
}

TEST_F(Panels, ReadoutsOnlyForAPointDatedExactly) {
    const double first = x(9 + 1.0 / 60);
    const auto ambientReadout = ambient().readout(first);
    ASSERT_TRUE(ambientReadout);
    EXPECT_EQ(ambientReadout->value, QStringLiteral("环境音量 70 dB(A)"));
    EXPECT_EQ(ambientReadout->detail, QStringLiteral("降噪后音量 50 dB(A)"));
    // The marker sits at the volume after reduction, 70 − 20 = 50, not at the ambient level of 70.
    EXPECT_EQ(ambientReadout->markerY, 50);
    EXPECT_EQ(ambientReadout->title, MacFormat::time(Date{first}, utc));
    const auto depthReadout = depth().readout(first);
    ASSERT_TRUE(depthReadout);
    EXPECT_EQ(depthReadout->value, QStringLiteral("降噪深度 20 dB(A)"));
    EXPECT_FALSE(depthReadout->detail);
    EXPECT_EQ(depthReadout->markerY, 20);
    // Pinned in the depth panel at a point the ambient panel does not have.
    EXPECT_TRUE(depth().readout(x(9 + 6.0 / 60)));
    EXPECT_FALSE(ambient().readout(x(9 + 6.0 / 60)));
    // One second off a point's date gives nothing: readout() does not look for the nearest point,
    // so callers pass a date that matching() returned.
    EXPECT_FALSE(depth().readout(first + 1));
}

TEST_F(Panels, RunsDrawAsSeparateLinesWithDotsForLoneReadingsAndALegendOnlyForAmbient) {
    const ChartContent depthContent = depth().content();
    EXPECT_EQ(depthContent.series.size(), 2u);
    EXPECT_EQ(depthContent.points.size(), 1u);  // the 12:00 run of one
    EXPECT_TRUE(depthContent.legend.empty());
    EXPECT_EQ(depthContent.x, ChartScale::fixed(card_->result()->second.window.start.timeIntervalSinceReferenceDate,
                                             card_->result()->second.window.end().timeIntervalSinceReferenceDate));
    EXPECT_GT(depthContent.y.lower, 0);  // lines alone do not force zero
    const ChartContent ambientContent = ambient().content();
    // Two runs with two values each, the ambient level and the volume after reduction, make four
    // series. Both runs hold a single reading, so there are four dots as well.
    EXPECT_EQ(ambientContent.series.size(), 4u);
    EXPECT_EQ(ambientContent.points.size(), 4u);
    EXPECT_EQ(ambientContent.legend.size(), 2u);
}

TEST_F(Panels, TheXSelectionPicksTheNearestPointTiesToTheEarlier) {
    // The last argument is false here, unlike in the fixture's card: this card takes its selection
    // from the x axis and not from the pointer.
    SoundReductionCardModel card(preview(daySamples()), todayRange, false);
    settle(card);
    SoundReductionPanelModel& panel = *card.depthPanel();
    EXPECT_EQ(panel.detailText(), QStringLiteral("在图表中选取时间查看明细"));
    // Unlike matching(), the selection ignores gaps. 09:03:30 is a tie and goes to 09:01 with
    // depth 20, 09:03:36 goes to 09:06 with depth 12, and 11:00 is 61 minutes from 12:01 but 114
    // from 09:06, so it takes depth 30.
    card.setSelection(x(9 + 3.5 / 60));
    ASSERT_TRUE(panel.selectedPoint());
    EXPECT_EQ(panel.selectedPoint()->depth, 20);
    EXPECT_EQ(panel.content().rules.size(), 1u);
    EXPECT_TRUE(panel.detailText().endsWith(QStringLiteral(" · 深度 20 dB(A)"))) << panel.detailText().toStdString();
    card.setSelection(x(9 + 3.6 / 60));
    EXPECT_EQ(panel.selectedPoint()->depth, 12);
    card.setSelection(x(11));  // far from everything: still the nearest
    EXPECT_EQ(panel.selectedPoint()->depth, 30);
    EXPECT_TRUE(card.ambientPanel()->detailText().contains(QStringLiteral(" · 环境 80 · 降噪后 50 dB(A)")));
    // The pointer mode draws no selection rule.
    card_->setSelection(x(9));
    EXPECT_TRUE(depth().content().rules.empty());
}

}  // namespace
}  // namespace hushtally
