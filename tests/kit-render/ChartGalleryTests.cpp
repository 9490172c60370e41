// Every chart and report card drawn with the demo's data (fixed date), for a person to look at
// (kit-gallery folder of the build): loading, the three empty states, a pinned report, narrow and
// wide. The checks only make sure each piece drew.
#include "kit-render/RenderSupport.h"

#include "kit/HourlyDistribution.h"
#include "kit/SoundReductionCard.h"
#include "kit/TrendChart.h"
#include "kit/UsageCards.h"
#include "preview/ListeningPreview.h"
#include "records/RecordMath.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>

namespace hushtally {
namespace {

using testing::Scene;
using testing::WarningsFail;
using testing::distance;
using testing::keep;
using testing::object;

// Feeds the demo's listening data into chart and card models, shows them in two QML windows and
// saves a picture of each. The only drawing check is inked(), which counts samples that stand out
// from the background inside an item's frame; no picture is compared with a reference. The sound
// reduction cards build their reports while events are processed, so settle() runs the event loop
// until a card is done or 10 seconds have passed, and then once more for what is still queued. The
// models are declared before the scene that points to them, so they outlive it.
void settle(const SoundReductionCardModel& card) {
    QElapsedTimer timer;
    timer.start();
    while (card.isBuilding() && timer.elapsed() < 10000) QGuiApplication::processEvents();
    QGuiApplication::processEvents();
}

// How much of an item's frame differs from the window's background.
int inked(const QImage& image, const QRect& area) {
    int drawn = 0;
    // Looks at every second pixel in both directions, so one counted sample stands for about four
    // pixels. An item with an empty frame gives 0 and so fails the checks against 200.
    for (int y = area.top(); y < area.bottom(); y += 2) {
        for (int x = area.left(); x < area.right(); x += 2) {
            // The comparison adds 1 or 0. The margin of 30 keeps faint differences from the
            // background from counting as drawing.
            drawn += distance(image.pixel(x, y), MacTheme::background().rgb()) > 30;
        }
    }
    return drawn;
}

// Draws two trend charts and the hourly, usage and volume cards, the last two also in their empty
// form.
TEST(ChartGallery, CardsAndChartsOfTheDemo) {
    const WarningsFail warnings;
    // The desktop's icon theme, as a GNOME session has it.
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    const ListeningPreview demo = ListeningPreview::demo();
    const Calendar& calendar = demo.calendar();
    const std::vector<ListeningRecord> records = demo.allRecords();
    // Taken from the demo's own clock, not the system's, so the picture does not change with the
    // day of the run.
    const Date today = calendar.startOfDay(demo.now());

    TrendChartConfig daily;
    daily.calendar = calendar;
    daily.tint = MacTheme::sourceColor(ListeningSource::health);
    // Runs from 20 days back up to and including today, which gives 21 points. A day without
    // records still gets its point.
    for (int k = -20; k <= 0; ++k) {
        // Steps by calendar days instead of adding 86400 seconds, so the bounds stay on day starts
        // even where a clock change makes a day shorter or longer.
        const Date start = *calendar.startOfDayByAdding(k, today);
        const auto summary = RecordMath::summarize(records, DateInterval::between(start, *calendar.startOfDayByAdding(1, start)));
        daily.points.push_back({start, summary.duration});
    }
    TrendChartModel dailyTrend;
    dailyTrend.setConfig(daily);

    TrendChartConfig hourlyLevels;
    hourlyLevels.calendar = calendar;
    hourlyLevels.tint = MacTheme::sourceColor(ListeningSource::mac);
    hourlyLevels.measure = ChartMeasure::level;
    hourlyLevels.hourlyCalendar = calendar;
    // Spans the whole day, although the points only run from 8 to 19 o'clock.
    hourlyLevels.hourlyRange = DateInterval::between(today, *calendar.startOfDayByAdding(1, today));
    // % and * bind equally and from left to right, so the level is 62 + (hour % 7) * 3: hour 8
    // gives 65, hour 13 gives 80 and hour 17 gives 71. The missing hours leave gaps between the
    // points.
    for (int hour : {8, 9, 10, 13, 17, 18, 19}) hourlyLevels.points.push_back({today + hour * 3600.0, 62.0 + hour % 7 * 3});
    TrendChartModel hourlyTrend;
    hourlyTrend.setConfig(hourlyLevels);

    // Starts at the beginning of the day 29 days back and ends at the demo's current time: 30
    // calendar days, the last one only up to now.
    const DateInterval month = DateInterval::between(*calendar.startOfDayByAdding(-29, today), demo.now());
    const ListeningSummary summary = RecordMath::summarize(records, month);
    std::vector<double> hours(24, 0);
    for (const auto& record : records) {
        // Only the start decides whether a record belongs to the month.
        if (!month.contains(record.start)) continue;
        if (const auto hour = calendar.component(CalendarComponent::hour, record.start)) {
            // The whole duration goes to the hour in which the record starts. One that starts at
            // 8:50 and lasts 30 minutes adds 1800 seconds to hours[8] and nothing to hours[9].
            hours[static_cast<std::size_t>(*hour)] += record.end - record.start;
        }
    }
    HourlyDistributionModel hourly;
    hourly.setHours(hours);
    DeviceUsageCardModel usage(demo, summary, [](const std::string&) {});
    VolumeDistributionModel volume(summary);
    // A default summary without any data puts the usage and volume cards into their empty state.
    ListeningSummary noLevels;
    VolumeDistributionModel emptyVolume(noLevels);
    DeviceUsageCardModel emptyUsage(demo, noLevels, {});

    const Scene cards(R"(
import QtQuick
import Hushtally.Kit
Window {
    width: 760; height: 1000; color: backgroundColor
    Column {
        x: 16; y: 16; width: parent.width - 32; spacing: 12
        CardSurface {
            objectName: "trends"; width: parent.width; height: 400; style: "panel"; tint: Theme.ice
            TrendChart { x: 16; y: 16; width: parent.width - 32; height: 170; model: dailyTrend; tint: Theme.sourceColor("health") }
            TrendChart { x: 16; y: 210; width: parent.width - 32; height: 170; model: hourlyTrend; tint: Theme.sourceColor("mac") }
        }
        HourlyDistributionCard { objectName: "hourly"; width: parent.width; model: hourly }
        MacCardGrid {
            width: parent.width; columns: [2, 1]
            DeviceUsageCard { objectName: "usage"; model: usage }
            VolumeDistributionCard { objectName: "volume"; model: volume }
            DeviceUsageCard { objectName: "usage-empty"; model: emptyUsage }
            VolumeDistributionCard { objectName: "volume-empty"; model: emptyVolume }
        }
    }
}
)",
                      {{"dailyTrend", object(&dailyTrend)}, {"hourlyTrend", object(&hourlyTrend)}, {"hourly", object(&hourly)},
                       {"usage", object(&usage)}, {"volume", object(&volume)}, {"emptyUsage", object(&emptyUsage)},
                       {"emptyVolume", object(&emptyVolume)}});
    ASSERT_TRUE(cards.window());
    const QImage cardsImage = cards.grab();
    keep(cardsImage, QStringLiteral("charts-cards"));
    // The names match the objectName values in the QML above, so a renamed item has to be changed
    // in both places.
    for (const char* name : {"trends", "hourly", "usage", "volume", "usage-empty", "volume-empty"}) {
        EXPECT_GT(inked(cardsImage, cards.frameOf(name)), 200) << name;
    }
}

// Shows the card in six states at once: a wide and a narrow report, loading, and three different
// reasons for having nothing to show.
TEST(ChartGallery, SoundReductionCardStates) {
    const WarningsFail warnings;
    // Created before the cards and held until the end of the test, so it covers both their
    // building and their drawing.
    const testing::SoundReductionSwitchedOn on;
    const ListeningPreview demo = ListeningPreview::demo();
    const DateInterval today = demo.todayInterval();
    SoundReductionCardModel wide(demo, today, true);
    SoundReductionCardModel narrow(demo, today, false);
    SoundReductionCardModel loading(demo, today, true);
    // Switched off straight after construction so that it stays in the loading state. It is left
    // out of the settle() loop below for the same reason.
    loading.setEnabled(false);
    // The list is changed on copies, so the cards built from demo itself keep their samples.
    ListeningPreview withoutList = demo;
    withoutList.setSoundReduction(nullptr);
    ListeningPreview emptyList = demo;
    // An empty list is a different case from the null one above: here the list exists but holds no
    // samples.
    emptyList.setSoundReduction(std::make_shared<const std::vector<PhoneSoundReductionSample>>());
    SoundReductionCardModel noList(withoutList, today, true);
    SoundReductionCardModel noSamples(emptyList, today, true);
    // The data is there, but the period begins an hour after the demo's current time and lasts one
    // hour.
    SoundReductionCardModel noneInPeriod(demo, DateInterval{demo.now() + 3600, 3600}, true);
    for (auto* card : {&wide, &narrow, &noList, &noSamples, &noneInPeriod}) settle(*card);
    // Stops the test unless there is a report, because the lines below take the first and last
    // points of the depth panel without checking for an empty one.
    ASSERT_EQ(wide.state(), QStringLiteral("report"));
    // Pin the latest point of the depth panel: both panels show it where they have it.
    wide.setSelection(wide.depthPanel()->points().back().date.timeIntervalSinceReferenceDate);
    // Pins the earliest point, where the wide card pins the latest, so the picture shows the
    // pinned readout at both ends of the chart.
    narrow.setSelection(narrow.depthPanel()->points().front().date.timeIntervalSinceReferenceDate);

    const Scene scene(R"(
import QtQuick
import Hushtally.Kit
Window {
    width: 1180; height: 1010; color: backgroundColor
    SoundReductionCard { objectName: "wide"; x: 16; y: 16; width: 720; model: wide }
    SoundReductionCard { objectName: "narrow"; x: 752; y: 16; width: 412; model: narrow }
    Column {
        x: 16; y: 390; width: 720; spacing: 12
        SoundReductionCard { objectName: "loading"; width: parent.width; model: loading }
        SoundReductionCard { objectName: "no-list"; width: parent.width; model: noList }
        SoundReductionCard { objectName: "no-samples"; width: parent.width; model: noSamples }
        SoundReductionCard { objectName: "none-in-period"; width: parent.width; model: noneInPeriod }
    }
}
)",
                      {{"wide", object(&wide)}, {"narrow", object(&narrow)}, {"loading", object(&loading)},
                       {"noList", object(&noList)}, {"noSamples", object(&noSamples)}, {"noneInPeriod", object(&noneInPeriod)}});
    ASSERT_TRUE(scene.window());
    const QImage image = scene.grab();
    keep(image, QStringLiteral("sound-reduction-states"));
    // The states without a report are held to the same 200 samples, so a card that stays blank
    // fails as well.
    for (const char* name : {"wide", "narrow", "loading", "no-list", "no-samples", "none-in-period"}) {
        EXPECT_GT(inked(image, scene.frameOf(name)), 200) << name;
    }
    // Wide: the panels side by side; narrow: one above the other.
    EXPECT_GT(scene.frameOf("narrow").height(), scene.frameOf("wide").height() + 100);
}

}  // namespace
}  // namespace hushtally
