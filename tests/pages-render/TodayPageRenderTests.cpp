// The Today page drawn with OpenGL: the demo day at two widths and the gallery of other days, each
// kept as a picture, with the dial's ring and the timeline's rows checked where the day puts them.
#include "kit-render/RenderSupport.h"
#include "pages-render/PageScene.h"

#include "kit/ChartPlot.h"
#include "kit/MacTheme.h"
#include "models/ListeningPalette.h"
#include "pages/PagesModule.h"
#include "pages/TodayView.h"
#include "pages/support/TodayFixtures.h"
#include "platform/support/LanguageFixture.h"

#include <QQmlEngine>

#include <cmath>
#include <numbers>

namespace hushtally {
namespace {

using testing::keep;
using testing::object;
using testing::Scene;
using testing::WarningsFail;

QByteArray pageScene(int width, int height) { return testing::pageScene("TodayPage", "today", width, height); }

using testing::registerPages;

// The alpha of the expected colour does not count, as QColor::rgb gives an opaque value.
int distance(QRgb pixel, const QColor& color) { return testing::distance(pixel, color.rgb()); }

// Where the ring's stroke passes at a time of the day (the fraction measured from the top, clockwise).
QPoint ringPoint(const Scene& scene, const ListeningTimeline& timeline, Date date) {
    const QRect ring = scene.frameOf("timeline-ring");
    // A quarter of the day gives π/2, where the sine is 1 and the cosine 0, so the point lies at
    // the right; half a day gives the bottom. The cosine is subtracted below because y grows
    // downwards.
    const double angle = timeline.fraction(date) * 2 * std::numbers::pi;
    // A ring 206 wide gives a radius of 100, which is 3 inside the item's edge.
    const double radius = (ring.width() - 6) / 2.0;  // the stroke's middle; the item holds the whole stroke
    // QRect::center counts in whole pixels: 200 pixels starting at 0 end at 199 and have their
    // centre at 99. The added half gives 99.5, the true middle of those pixels, before the sum is
    // rounded.
    return QPoint(static_cast<int>(std::lround(ring.center().x() + 0.5 + radius * std::sin(angle))),
                  static_cast<int>(std::lround(ring.center().y() + 0.5 - radius * std::cos(angle))));
}

// Where a row of the timeline's panel passes at a time.
QPoint rowPoint(const Scene& scene, const ListeningTimeline& timeline, ListeningSource source, Date date) {
    auto* chart = scene.item("timeline-chart");
    auto* plot = chart ? chart->findChild<ChartPlot*>() : nullptr;
    // Without the chart or its plot the point is (0, 0), so the caller reads the picture's corner
    // instead of following a null pointer.
    if (!plot) return {};
    const QRectF frame = plot->plotRect();
    // The proxy's positions are relative to the plot's rectangle, so its left and top are added. A
    // time or row without a position becomes −1000, far off the plot, and cannot pass for a real
    // place.
    const QPointF local(frame.left() + plot->proxy().xPosition(date.timeIntervalSinceReferenceDate).value_or(-1000),
                        frame.top() + plot->proxy().yPosition(timeline.rowValue(source)).value_or(-1000));
    return plot->mapToScene(local).toPoint();
}

// Pixels are read at points worked out from the same timeline the view draws, so a change of
// window size moves the points along with the ring and the rows.
TEST(TodayPageRender, DemoDayWide) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    TodayView today(TodayView::Services{[](const std::string&) {}, {}, nullptr});
    const ListeningPreview demo = ListeningPreview::demo();
    today.setPreview(demo);
    // Declared after the view, so the scene is destroyed first, while the object it was given
    // still lives.
    const Scene scene(pageScene(1280, 2400), {{QStringLiteral("todayView"), object(&today)}}, registerPages);
    const QImage image = scene.grab();
    ASSERT_FALSE(image.isNull());
    keep(image, QStringLiteral("today-demo-wide"));

    const ListeningTimeline& timeline = *today.timeline()->timeline();
    // Clock times are read in the demo's own calendar. The fixed date has to be the day the demo
    // shows, or the points would miss its sessions.
    const auto at = [&](int hour, int minute) {
        return *demo.calendar().date(DateComponents{.year = 2026, .month = 11, .day = 29, .hour = hour, .minute = minute});
    };
    const QColor periwinkle = MacTheme::color(ListeningPalette::periwinkle);
    const QColor ice = MacTheme::color(ListeningPalette::ice);
    // A bound rather than equality leaves room for blending at the stroke.
    const QRgb listening = image.pixel(ringPoint(scene, timeline, at(10, 43)));
    EXPECT_LT(distance(listening, periwinkle), 24) << std::hex << listening;
    const QRgb quiet = image.pixel(ringPoint(scene, timeline, at(3, 0)));
    EXPECT_GT(distance(quiet, periwinkle), 200) << std::hex << quiet;
    // Far from periwinkle is not enough, as another bright stroke would be too. The channels must
    // also average below 110; white, at 255 each, fails.
    EXPECT_LT(qRed(quiet) + qGreen(quiet) + qBlue(quiet), 3 * 110) << "only the faint track, " << std::hex << quiet;

    // The row is looked up by its source, so ice at this point confirms the row's height as well
    // as its colour.
    const QRgb health = image.pixel(rowPoint(scene, timeline, ListeningSource::health, at(13, 40)));
    EXPECT_LT(distance(health, ice), 24) << std::hex << health;

    // Side by side at this width: the dial left of the panel, the chips in one row.
    EXPECT_LT(scene.frameOf("timeline-dial").right(), scene.frameOf("timeline-panel").left());
    const QQuickItem* chips = scene.item("today-chips");
    ASSERT_TRUE(chips);
    EXPECT_EQ(chips->property("columns").toInt(), 3);
}

// The demo day again, in a window 520 wide instead of 1280, where there is no room side by side.
TEST(TodayPageRender, DemoDayNarrowStacksTheDialAndTheChips) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    TodayView today(TodayView::Services{[](const std::string&) {}, {}, nullptr});
    today.setPreview(ListeningPreview::demo());
    const Scene scene(pageScene(520, 3200), {{QStringLiteral("todayView"), object(&today)}}, registerPages);
    const QImage image = scene.grab();
    keep(image, QStringLiteral("today-demo-narrow"));
    const QRect dial = scene.frameOf("timeline-dial");
    const QRect panel = scene.frameOf("timeline-panel");
    EXPECT_LE(dial.bottom(), panel.top());
    const QQuickItem* chips = scene.item("today-chips");
    ASSERT_TRUE(chips);
    EXPECT_EQ(chips->property("columns").toInt(), 1);
    // One column could be reported by a grid that has collapsed; the height shows that its lines
    // take up space.
    EXPECT_GT(chips->height(), 40) << "three lines";
}

// Pictures for a person to look at: days the demo does not show.
TEST(TodayPageRender, Gallery) {
    const WarningsFail warnings;
    // Berlin's clocks go back on this day, so it has 25 hours and the times from 2:00 to 3:00
    // occur twice. The session from 1:30 to 2:40 below runs into that hour.
    const testing::FixtureDay day("Europe/Berlin", 2025, 10, 26);
    using testing::listened;
    struct Case {
        const char* name;
        const char* language;
        const char* region;
        testing::FixtureSources sources;
    };
    std::vector<Case> cases;
    // The only session lies on the day before, so there is history but nothing on the day drawn.
    cases.push_back({"today-empty", "zh-Hans", "CN", {{listened("h", "pro", day.at(9, 0, 0, -1), day.at(10, 0, 0, -1), 70)}}});
    // The first source stays empty. The last session ends at the following midnight, which is
    // later than the 23:59 handed to fixturePreview.
    cases.push_back({"today-output-only", "zh-Hans", "CN",
                     {{}, {listened("m1", "Mac", day.at(1, 30), day.at(2, 40)), listened("m2", "max", day.at(14, 0), day.at(16, 30)),
                           listened("m3", "max", day.at(22, 30), day.at(0, 0, 0, 1))}}});
    cases.push_back({"today-english", "en", "US",
                     {{listened("h1", "pro", day.at(7, 0), day.at(8, 15), 72), listened("h2", "pro", day.at(19, 0), day.at(20, 0), 63)},
                      {listened("m1", "max", day.at(9, 0), day.at(11, 0))},
                      {listened("c1", "pro", day.at(12, 0), day.at(12, 30))}}});
    for (auto& c : cases) {
        // Set before the view and the scene are built and ended with the round, so each case gets
        // its own language.
        const testing::LanguageFixture language(c.language, c.region, c.language);
        TodayView today(TodayView::Services{[](const std::string&) {}, {}, nullptr});
        today.setPreview(testing::fixturePreview(day, day.at(23, 59), c.sources));
        const Scene scene(pageScene(1100, 2200), {{QStringLiteral("todayView"), object(&today)}}, registerPages);
        const QImage image = scene.grab();
        // A failed assertion leaves the whole test, so the pictures of later cases are not kept
        // either.
        ASSERT_FALSE(image.isNull()) << c.name;
        keep(image, QString::fromLatin1(c.name));
    }
}

}  // namespace
}  // namespace hushtally
