// The Stats page drawn with OpenGL: the demo week by section, the picker's plate, a bar where the
// chart's proxy puts it and a pinned bar's total; and a gallery of the page's other states.
#include "kit-render/RenderSupport.h"
#include "pages-render/PageScene.h"

#include "kit/ChartPlot.h"
#include "kit/MacTheme.h"
#include "models/ListeningPalette.h"
#include "pages/MacMonthlyListeningCalendar.h"
#include "pages/PagesModule.h"
#include "pages/StatsView.h"
#include "pages/support/TodayFixtures.h"
#include "platform/support/LanguageFixture.h"

#include <QPointer>
#include <QQmlEngine>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace hushtally {
namespace {

using testing::keep;
using testing::object;
using testing::Scene;
using testing::WarningsFail;

QByteArray pageScene(int width, int height) { return testing::pageScene("StatsPage", "stats", width, height); }

using testing::registerPages;

// Runs the event loop until both the report and the highlights are there, since the two come from
// separate analyses. Returns false after ten seconds, so callers assert on it.
bool settled(const StatsView& view) {
    return QTest::qWaitFor([&] { return view.hasReport() && view.highlights().has_value(); }, 10000);
}

// An item by its name among the visual children: cards made by a repeater have no object parent.
QQuickItem* visualItem(QQuickItem* root, const QString& name) {
    // Returns the first match in depth-first order, whether visible or not. Tests that care about
    // visibility have to check it themselves.
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = visualItem(child, name)) return found;
    }
    return nullptr;
}

// Counts the root too, and hidden items as well, so a card left behind out of sight would still
// show up in the number.
int countItems(QQuickItem* root, const QString& name) {
    int count = root->objectName() == name ? 1 : 0;
    for (QQuickItem* child : root->childItems()) count += countItems(child, name);
    return count;
}

// Scene coordinates double as pixel positions in the grabbed image. A missing item gives an empty
// rectangle; a hidden one still gives its frame.
QRect frameOf(const Scene& scene, const char* name) {
    const QQuickItem* found = visualItem(scene.window()->contentItem(), QString::fromLatin1(name));
    return found ? found->mapRectToScene(QRectF(0, 0, found->width(), found->height())).toRect() : QRect();
}

// Keeps the part of the page that an item covers.
void keepSection(const Scene& scene, const QImage& image, const char* name, const QString& picture) {
    const QRect frame = frameOf(scene, name);
    // An assertion in a helper leaves only the helper. The test is marked as failed but goes on to
    // its next section.
    ASSERT_FALSE(frame.isEmpty()) << name;
    keep(image.copy(frame), picture);
}

// Null when the chart is missing or holds no plot, so callers check once for both cases.
ChartPlot* barPlot(const Scene& scene) {
    auto* chart = scene.item("stats-bars");
    return chart ? chart->findChild<ChartPlot*>() : nullptr;
}

// Mean of the pixels of a small square around a point.
QColor around(const QImage& image, QPoint at) {
    // Sums nine pixels and divides in integers, which evens out a single odd pixel. The point has
    // to lie at least one pixel inside the image on each side.
    int r = 0, g = 0, b = 0, n = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const QRgb pixel = image.pixel(at + QPoint(dx, dy));
            r += qRed(pixel), g += qGreen(pixel), b += qBlue(pixel), ++n;
        }
    }
    return QColor(r / n, g / n, b / n);
}

class StatsPageRender : public ::testing::Test {
protected:
    // Runs after the test body's locals are gone and waits for work left in the global thread
    // pool, so no analysis from one test runs on into the next.
    ~StatsPageRender() override { QThreadPool::globalInstance()->waitForDone(); }
};

TEST_F(StatsPageRender, DemoWeek) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    StatsView stats(StatsView::Services{});
    const ListeningPreview demo = ListeningPreview::demo();
    stats.setPreview(demo);
    ASSERT_TRUE(settled(stats));
    // Built only after the report is ready, so the first grab already shows the finished page.
    const Scene scene(pageScene(1280, 3600), {{QStringLiteral("statsView"), object(&stats)}}, registerPages);
    const QImage image = scene.grab();
    ASSERT_FALSE(image.isNull());
    keep(image, QStringLiteral("stats-demo-week"));
    keepSection(scene, image, "stats-header", QStringLiteral("stats-demo-header"));
    keepSection(scene, image, "stats-period-card", QStringLiteral("stats-demo-period-card"));
    keepSection(scene, image, "stats-highlights", QStringLiteral("stats-demo-highlights"));
    keepSection(scene, image, "stats-cumulative", QStringLiteral("stats-demo-cumulative"));

    // The selected segment "周" sits on ice at 0.22 over the picker's plate.
    const QRect segment = frameOf(scene, "stats-period-0");
    // Samples at half height, 5 pixels in from the left edge; the unselected segment is read at
    // the same offset so that the two can be compared.
    const QColor plate = around(image, QPoint(segment.left() + 5, segment.center().y()));
    const QRect other = frameOf(scene, "stats-period-2");
    const QColor unselected = around(image, QPoint(other.left() + 5, other.center().y()));
    EXPECT_GT(plate.blue(), unselected.blue() + 20) << plate.name().toStdString() << " " << unselected.name().toStdString();
    EXPECT_GT(plate.blue(), plate.red()) << "an ice tint";

    // A bar's top lies where the proxy puts its value.
    ChartPlot* plot = barPlot(scene);
    ASSERT_TRUE(plot);
    const ChartContent content = stats.bars()->content();
    // One bar for each day of the week. The check also guarantees that index 0 exists for the
    // search that follows.
    ASSERT_EQ(content.bars.size(), 7u);
    // Looks for the highest value; on a tie the earlier bar stays. The tallest bar leaves the most
    // room for a sample just below its top.
    std::size_t tallest = 0;
    for (std::size_t k = 1; k < content.bars.size(); ++k) {
        if (content.bars[k].y > content.bars[tallest].y) tallest = k;
    }
    const ChartBarMark& bar = content.bars[tallest];
    // The proxy's positions count from the plot area's corner, so its left and top are added. Both
    // lookups return optionals and are dereferenced directly, as a drawn bar's values have to lie
    // on the axes.
    const QPointF top(plot->plotRect().left() + *plot->proxy().xPosition(bar.x),
                      plot->plotRect().top() + *plot->proxy().yPosition(bar.y));
    // Scene y grows downwards: plus 5 is inside the bar, and minus 4 on the next line is on the
    // card above it.
    const QPoint inside = plot->mapToScene(top + QPointF(0, 5)).toPoint();
    const QPoint above = plot->mapToScene(top - QPointF(0, 4)).toPoint();
    // The bar is ice at 0.87 over the card.
    const QColor ice = MacTheme::color(ListeningPalette::ice);
    const QRgb card = image.pixel(above);
    // Mixes one channel of the bar over the card. A value of 200 over 40 gives 174 + 5.2, rounded
    // to 179.
    const auto blend = [&](int bar, int under) { return static_cast<int>(std::lround(0.87 * bar + 0.13 * under)); };
    const QRgb expected = qRgb(blend(ice.red(), qRed(card)), blend(ice.green(), qGreen(card)), blend(ice.blue(), qBlue(card)));
    EXPECT_LT(testing::distance(image.pixel(inside), expected), 24) << std::hex << image.pixel(inside);
    // Guards the check before it: if the card were close to ice, the inside pixel would match even
    // with no bar drawn.
    EXPECT_GT(testing::distance(card, ice.rgb()), 200) << std::hex << card;

    // A new figure (a pin) keeps the chart cards; they start afresh only for another range.
    const QPointer<QQuickItem> cumulative = visualItem(scene.window()->contentItem(), QStringLiteral("stats-cumulative"));
    ASSERT_TRUE(cumulative);
    // Pins the second day, which changes the figure but not the range.
    stats.setPinnedDuration(stats.display()->analysis.buckets[1].start);
    QTest::qWait(20);
    // The same address means the card was kept, not rebuilt. Had it been destroyed, the guarded
    // pointer would have turned null and the comparison would fail.
    EXPECT_EQ(visualItem(scene.window()->contentItem(), QStringLiteral("stats-cumulative")), cumulative.data());
    stats.selectPeriod(StatsPeriod::month);
    // The old report stays on display until the month's analysis is done, so the test waits for
    // the displayed request and not just for the selection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stats.display()->request.period == StatsPeriod::month; }, 10000));
    QTest::qWait(20);
    // Together with the null check below this shows that the card was replaced: one new card is
    // present and the old one is really destroyed, not merely hidden.
    EXPECT_EQ(countItems(scene.window()->contentItem(), QStringLiteral("stats-cumulative")), 1);
    EXPECT_TRUE(cumulative.isNull());
}

TEST_F(StatsPageRender, PinnedBarShowsItsDay) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    StatsView stats(StatsView::Services{});
    stats.setPreview(ListeningPreview::demo());
    ASSERT_TRUE(settled(stats));
    // A reference into the displayed report, valid only while that report stays in place. Pinning
    // must not replace it, as the bucket is read again further down.
    const auto& third = stats.display()->analysis.buckets[2];
    stats.setPinnedDuration(third.start);
    const Scene scene(pageScene(1280, 1200), {{QStringLiteral("statsView"), object(&stats)}}, registerPages);
    const QImage image = scene.grab();
    keepSection(scene, image, "stats-period-card", QStringLiteral("stats-pinned"));
    // A day without a duration counts as zero, here and in the figure on the page.
    EXPECT_EQ(stats.total(), third.duration.value_or(0));
    auto* figure = scene.item("stats-duration");
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->property("seconds").toDouble(), third.duration.value_or(0));
    auto* comparison = scene.item("stats-comparison");
    ASSERT_TRUE(comparison);
    // Found by name although hidden, which `visualItem`-style lookups allow; a pinned day has no
    // comparison line.
    EXPECT_FALSE(comparison->isVisible());
    // The overlay shows the pinned day's readout.
    auto* chart = scene.item("stats-bars");
    ASSERT_TRUE(chart);
    // The pin crosses into QML as seconds since the reference date, so the two numbers can be
    // compared exactly.
    EXPECT_EQ(chart->property("externalPin").toDouble(), third.start.timeIntervalSinceReferenceDate);
}

// The page's last section holds the monthly calendar, drawn as on its own: the demo's selected day
// carries the ring in the card's tint.
TEST_F(StatsPageRender, CalendarInTheLastSection) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    StatsView stats(StatsView::Services{});
    stats.setPreview(ListeningPreview::demo());
    stats.setCalendar(std::make_unique<MacMonthlyListeningCalendar>());
    // The view hands back a general pointer, so the concrete type is needed to ask about loading
    // and stickers. The view keeps ownership.
    const auto* calendar = qobject_cast<const MacMonthlyListeningCalendar*>(stats.calendar());
    ASSERT_TRUE(calendar);
    ASSERT_TRUE(settled(stats));
    // Being ready is not enough: stickers are prepared separately, and a grab before they are done
    // would show an unfinished calendar.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->loadingState().isReady() && !calendar->isPreparingStickers(); }, 10000));
    // Tall enough for the page's last section to fall inside the picture; the containment check
    // below fails if the page outgrows it.
    const Scene scene(pageScene(1280, 4600), {{QStringLiteral("statsView"), object(&stats)}}, registerPages);
    QTest::qWait(50);
    const QImage image = scene.grab();
    ASSERT_FALSE(image.isNull());
    keep(image, QStringLiteral("stats-with-calendar"));
    keepSection(scene, image, "calendar-card", QStringLiteral("stats-calendar-card"));

    QQuickItem* section = visualItem(scene.window()->contentItem(), QStringLiteral("stats-calendar-section"));
    ASSERT_TRUE(section);
    const QRect card = frameOf(scene, "calendar-card");
    // Searches inside the section, which proves the card belongs to it and is not drawn elsewhere
    // on the page.
    ASSERT_TRUE(visualItem(section, QStringLiteral("calendar-card")));
    EXPECT_TRUE(image.rect().contains(card)) << card.y() << "+" << card.height();
    EXPECT_GT(card.height(), 300);
    // After the sound-reduction card, the last section of the page.
    EXPECT_GE(card.top(), frameOf(scene, "sound-reduction-card").bottom());

    const QRect selected = frameOf(scene, "calendar-day-29");
    ASSERT_FALSE(selected.isEmpty());
    // Starts from black and keeps the brightest of 15 pixels, three columns by five rows at the
    // day's left edge. The ring is thin, so scanning a few columns avoids depending on the exact
    // one it falls on.
    QRgb ring = 0;
    for (int y = selected.center().y() - 2; y <= selected.center().y() + 2; ++y) {
        for (int x = selected.left(); x < selected.left() + 3; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) + qGreen(pixel) + qBlue(pixel) > qRed(ring) + qGreen(ring) + qBlue(ring)) ring = pixel;
        }
    }
    EXPECT_LT(testing::distance(ring, MacTheme::color(ListeningPalette::ice).rgb()), 60) << std::hex << ring;
}

// Analyses a test holds or fails, for the states between reports.
struct HeldAnalyses {
    // Atomic because the test changes the flags while an analysis on another thread is polling
    // them.
    std::atomic<bool> held{false};
    std::atomic<bool> failing{false};
};

// Wraps the standard period analysis and leaves highlights as they are. Each call waits while
// held, then throws if failing, otherwise does the real work. Cancellation also ends the wait, so
// an abandoned request cannot block its thread. The shared pointer is captured by value, which
// keeps the flags alive for a call that outlasts the test's block.
StatsView::Analyzers heldAnalyzers(const std::shared_ptr<HeldAnalyses>& state) {
    StatsView::Analyzers standard = StatsView::Analyzers::standard();
    return StatsView::Analyzers{
        [state, period = standard.period](std::span<const ListeningRecord> records, DateInterval range, bool annual,
                                          Calendar calendar, Date now, std::optional<DateInterval> comparison,
                                          bool trendHours, const CancellationPredicate& cancellation) {
            while (state->held && !cancellation()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (state->failing) throw std::runtime_error("failed");
            return period(records, range, annual, std::move(calendar), now, comparison, trendHours, cancellation);
        },
        standard.highlights};
}

// Pictures for a person to look at: the states the demo week does not show.
TEST_F(StatsPageRender, Gallery) {
    const WarningsFail warnings;
    const ListeningPreview demo = ListeningPreview::demo();
    // Makes a fresh scene for each picture and drops it afterwards, while the view lives on. One
    // view can therefore be led through several states and drawn in each.
    const auto shot = [](StatsView& stats, const char* name, int width, int height) {
        const Scene scene(pageScene(width, height), {{QStringLiteral("statsView"), object(&stats)}}, registerPages);
        const QImage image = scene.grab();
        ASSERT_FALSE(image.isNull()) << name;
        keep(image, QString::fromLatin1(name));
    };
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN", "zh-Hans");
    {
        auto state = std::make_shared<HeldAnalyses>();
        // Held before the preview is set, so the first analysis stops at once and the loading
        // state lasts until it has been drawn.
        state->held = true;
        StatsView stats(StatsView::Services{heldAnalyzers(state), {}, nullptr});
        stats.setPreview(demo);
        shot(stats, "stats-loading", 1100, 700);
        state->held = false;
        state->failing = true;
        ASSERT_TRUE(QTest::qWaitFor([&] { return stats.showsFailure(); }, 10000));
        shot(stats, "stats-failure", 1100, 700);
        state->failing = false;
        // Choosing another period starts a new analysis, which succeeds now that the failure flag
        // is cleared.
        stats.selectPeriod(StatsPeriod::month);
        ASSERT_TRUE(QTest::qWaitFor([&] { return stats.hasReport(); }, 10000));
        // Held while stepping back: the month on screen with its notice.
        state->held = true;
        // The month's report stays on display while the analysis for the step back is held.
        stats.step(-1);
        shot(stats, "stats-banner-updating", 1100, 900);
        state->held = false;
        state->failing = true;
        // Waits for the failed request and not for `showsFailure`, since a report is still on
        // screen and the failure appears as a banner over it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return stats.failedRequest().has_value(); }, 10000));
        shot(stats, "stats-banner-failed", 1100, 900);
        state->failing = false;
        stats.selectPeriod(StatsPeriod::year);
        // The year has to be on display before its first bucket is pinned; earlier, the buckets
        // would still be the month's.
        ASSERT_TRUE(QTest::qWaitFor([&] { return stats.display()->request.period == StatsPeriod::year; }, 10000));
        stats.setPinnedDuration(stats.display()->analysis.buckets.front().start);
        shot(stats, "stats-year-pinned", 1100, 3400);
    }
    {
        StatsView stats(StatsView::Services{});
        stats.setPreview(demo);
        ASSERT_TRUE(settled(stats));
        shot(stats, "stats-narrow", 520, 4400);
    }
    {
        // Central European clocks go back an hour on this date, so the local day lasts 25 hours.
        const testing::FixtureDay day("Europe/Berlin", 2025, 10, 26);
        using testing::listened;
        testing::FixtureSources sources;
        // Only the `mac` source is filled, so the page is drawn from this one kind of record.
        sources.mac = {listened("m1", "Mac", day.at(1, 30, 0, -3), day.at(2, 40, 0, -3)),
                       listened("m2", "max", day.at(14, 0, 0, -1), day.at(16, 30, 0, -1)),
                       listened("m3", "max", day.at(22, 30), day.at(23, 0))};
        StatsView stats(StatsView::Services{});
        // The clock is set to 23:30, half an hour after the last session ends, so all three
        // sessions lie in the past.
        stats.setPreview(testing::fixturePreview(day, day.at(23, 30), sources));
        ASSERT_TRUE(settled(stats));
        shot(stats, "stats-output-only", 1100, 3000);
    }
    {
        // Overrides the outer Chinese fixture for this block only. Being the inner one, it is
        // destroyed first.
        const testing::LanguageFixture english("en", "US", "en");
        StatsView stats(StatsView::Services{});
        stats.setPreview(demo);
        ASSERT_TRUE(settled(stats));
        shot(stats, "stats-english", 1100, 3400);
    }
}

}  // namespace
}  // namespace hushtally
