// The monthly calendar card drawn with OpenGL on its own: the demo month with its ring, tints, dimmed
// days and stickers checked in the picture, and a gallery of other states kept for a person to see.
#include "kit-render/RenderSupport.h"

#include "kit/MacTheme.h"
#include "models/ListeningPalette.h"
#include "pages/MacMonthlyListeningCalendar.h"
#include "pages/PagesModule.h"
#include "platform/support/LanguageFixture.h"
#include "support/QuickItems.h"

#include <QBuffer>
#include <QQmlEngine>
#include <QtTest/QTest>

#include <algorithm>
#include <stdexcept>

namespace hushtally {
namespace {

using testing::findItem;

using testing::keep;
using testing::object;
using testing::Scene;
using testing::WarningsFail;

// The tests supply calendarModel under exactly this name when they build the scene. At 600 wide in
// a 640 window, the card has a margin of 20 on both sides.
QByteArray cardScene() {
    return QByteArrayLiteral(R"(
import QtQuick
import Hushtally.Kit
import Hushtally.Pages
Window {
    width: 640; height: 1000; color: backgroundColor
    MonthlyListeningCalendarCard { x: 20; y: 20; width: 600; model: calendarModel }
}
)");
}

// Handed to Scene as its setup step, because the import of Hushtally.Pages in the scene needs the
// module to be registered with the engine.
void registerPages(QQmlEngine& engine) { Pages::registerModule(engine); }

// Both flags must clear, since stickers can still be in preparation once the month has loaded. It
// returns false after ten seconds, so callers assert on it before they take a picture.
bool settled(const MacMonthlyListeningCalendar& calendar) {
    return QTest::qWaitFor([&] { return !calendar.isLoadingMonth() && !calendar.isPreparingStickers(); }, 10000);
}

// The scene once the card has drawn what the model holds now.
QImage grabSettled(const Scene& scene) {
    // The wait runs the event loop, which lets bindings update and the card redraw before the
    // grab.
    QTest::qWait(50);
    return scene.grab();
}

// The frame is in scene coordinates and is used directly as pixel positions, so the picture must
// have one pixel per scene unit. A day that isn't found gives an empty rectangle, for which
// isValid() is false.
QRect cellFrame(const Scene& scene, int day) {
    const QQuickItem* cell = findItem(scene.window()->contentItem(), QStringLiteral("calendar-day-%1").arg(day));
    return cell ? cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height())).toRect() : QRect();
}

// A plain sum from 0 for black to 765 for white; the brightness margins in the tests are on this
// scale.
int brightness(QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel); }

// The area must lie inside the image. QRect's bottom() and right() are the last row and column
// within it, hence the <= in the loops. Among equally bright pixels the first one found wins.
QRgb brightestPixel(const QImage& image, const QRect& area) {
    QRgb best = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (brightness(image.pixel(x, y)) > brightness(best)) best = image.pixel(x, y);
        }
    }
    return best;
}

int brightestIn(const QImage& image, const QRect& area) {
    int best = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) best = std::max(best, brightness(image.pixel(x, y)));
    }
    return best;
}

// Red minus the mean of green and blue: a grey pixel gives 0 and the photo's colour (230, 20, 20)
// gives 210. The start value lies below the lowest possible result, -255, so an area with no red
// still reports its true value.
int reddestIn(const QImage& image, const QRect& area) {
    int best = -1000;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            best = std::max(best, qRed(pixel) - (qGreen(pixel) + qBlue(pixel)) / 2);
        }
    }
    return best;
}

// The top-trailing corner where the stickers sit.
QRect stickerCorner(const QRect& cell) { return QRect(cell.right() - 22, cell.top() + 1, 21, 21); }

// A PNG made in memory, in one strong red, so the colour is still recognisable after the picture
// has been scaled down to a sticker.
QByteArray redPhoto() {
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(QColor(230, 20, 20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(CalendarRender, DemoMonth) {
    // The language and region are fixed because the checks below depend on where the days stand in
    // the grid.
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    // Declared before the calendar and the scene, so it outlives both and is in place from loading
    // to teardown.
    const WarningsFail warnings;
    // Must be declared before the scene, which refers to it: the scene is then destroyed first.
    MacMonthlyListeningCalendar calendar;
    calendar.setPreview(ListeningPreview::demo());
    ASSERT_TRUE(settled(calendar));
    const Scene scene(cardScene(), {{QStringLiteral("calendarModel"), object(&calendar)}}, registerPages);
    const QImage image = grabSettled(scene);
    ASSERT_FALSE(image.isNull());
    keep(image, QStringLiteral("calendar-demo"));

    const QColor ice = MacTheme::color(ListeningPalette::ice);
    // Day 29 is the one the demo month has selected, 30 is its future day, and the others used
    // here are past.
    const QRect selected = cellFrame(scene, 29);
    ASSERT_TRUE(selected.isValid());
    // The selection ring on the cell's leading edge, in the card's tint.
    const auto edge = [](const QRect& cell) { return QRect(cell.left(), cell.center().y() - 2, 3, 5); };
    // Takes the brightest pixel of a patch 3 wide and 5 high at mid-height, so the ring is found
    // without knowing its exact column.
    const QRgb ring = brightestPixel(image, edge(selected));
    EXPECT_LT(testing::distance(ring, ice.rgb()), 60) << std::hex << ring;
    // Another past day has none.
    EXPECT_GT(testing::distance(brightestPixel(image, edge(cellFrame(scene, 28))), ice.rgb()), 200);

    // An untinted day looks like a blank cell at the same place; a tinted one does not.
    const QRect untinted = cellFrame(scene, 18);
    // Three rows up is 21 days back, and 18 - 21 = -3, which falls before the 1st and so on an
    // empty cell. This needs at least four leading blanks in the month; the 4 added to the height
    // is the gap between rows.
    const QRect blank = untinted.translated(0, -3 * (untinted.height() + 4));  // a leading blank of row 1
    // Near the lower left corner, away from the ring at the edge, the number in the upper half and
    // the sticker at the top right, so only the cell's face is compared.
    const QPoint inside(6, untinted.height() - 8);
    EXPECT_LT(testing::distance(image.pixel(untinted.topLeft() + inside), image.pixel(blank.topLeft() + inside)), 6);
    EXPECT_GT(testing::distance(image.pixel(selected.topLeft() + inside), image.pixel(blank.topLeft() + inside)), 12);

    // The future day is drawn at 0.4: its number is much dimmer than a past day's.
    const QRect future = cellFrame(scene, 30);
    const QRect past = cellFrame(scene, 23);
    const auto numberArea = [](const QRect& cell) { return cell.adjusted(cell.width() / 4, 8, -cell.width() / 4, -cell.height() / 2); };
    // The future number must be darker by more than 150 of the possible 765, so a slight
    // difference in drawing isn't enough to pass.
    EXPECT_LT(brightestIn(image, numberArea(future)) + 150, brightestIn(image, numberArea(past)));

    // The demo ships no pictures: the day's headphone is the symbol, light on the tinted face.
    EXPECT_GT(brightestIn(image, stickerCorner(selected)), brightestIn(image, stickerCorner(future)) + 150);
}

TEST(CalendarRender, PhotoSticker) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    ListeningPreview preview = ListeningPreview::demo();
    std::vector<PreviewHeadphone> headphones = preview.headphones();
    const QByteArray photo = redPhoto();
    // Each headphone gets the red picture, so it doesn't matter which of them day 29 shows.
    for (auto& headphone : headphones) {
        headphone.preferences.customArtwork = DeviceArtwork{Bytes(photo.begin(), photo.end()), std::nullopt, false, std::nullopt};
    }
    // The loop changed a separate list, so the preview has to be given the result before the
    // calendar receives it.
    preview.setHeadphones(headphones);
    MacMonthlyListeningCalendar calendar;
    calendar.setPreview(preview);
    ASSERT_TRUE(settled(calendar));
    // Checked before drawing, so a thumbnail that was never made is told apart from one that was
    // not drawn.
    ASSERT_FALSE(calendar.shownThumbnails().empty());
    const Scene scene(cardScene(), {{QStringLiteral("calendarModel"), object(&calendar)}}, registerPages);
    const QImage image = grabSettled(scene);
    keep(image, QStringLiteral("calendar-photo-stickers"));
    // The pure photo colour would give 210; 120 leaves room for scaling and blending. Day 30 has
    // no sticker and must stay under 40.
    EXPECT_GT(reddestIn(image, stickerCorner(cellFrame(scene, 29))), 120);
    EXPECT_LT(reddestIn(image, stickerCorner(cellFrame(scene, 30))), 40);
}

// Each state has its own block, so its scene, calendar and language fixture are gone before the
// next one starts.
TEST(CalendarRender, Gallery) {
    const WarningsFail warnings;
    {
        const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
        MacMonthlyListeningCalendar calendar;
        calendar.setPreview(ListeningPreview::demo());
        ASSERT_TRUE(settled(calendar));
        const Scene scene(cardScene(), {{QStringLiteral("calendarModel"), object(&calendar)}}, registerPages);
        // The scene already exists, so the card has to follow the step live. The step begins a new
        // load, hence the second wait before the grab.
        calendar.stepMonth(-1);
        ASSERT_TRUE(settled(calendar));
        keep(grabSettled(scene), QStringLiteral("calendar-month-back"));
    }
    {
        const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
        MacMonthlyListeningCalendar calendar;
        // Disabled before the preview is set, so that no load completes. settled() is left out
        // here, as it would only run into its timeout.
        calendar.setEnabled(false);  // a hidden page: the month stays loading
        calendar.setPreview(ListeningPreview::demo());
        const Scene scene(cardScene(), {{QStringLiteral("calendarModel"), object(&calendar)}}, registerPages);
        const QImage image = grabSettled(scene);
        keep(image, QStringLiteral("calendar-loading"));
        EXPECT_EQ(calendar.loadingState().kind, CalendarLoadingState::Kind::loading);
    }
    {
        const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
        MacMonthlyListeningCalendar calendar(MacMonthlyListeningCalendar::Services{
            nullptr, {}, {}, nullptr,
            [](const ListeningPreview&, DateInterval, const CancellationPredicate&) -> StatsAnalysis {
                // The calendar must catch this and end its loading: settled() still has to
                // succeed, and the state becomes failed.
                throw std::runtime_error("unreadable");
            }});
        calendar.setPreview(ListeningPreview::demo());
        ASSERT_TRUE(settled(calendar));
        const Scene scene(cardScene(), {{QStringLiteral("calendarModel"), object(&calendar)}}, registerPages);
        keep(grabSettled(scene), QStringLiteral("calendar-failed"));
        EXPECT_EQ(calendar.loadingState().kind, CalendarLoadingState::Kind::failed);
    }
    {
        // The same demo data as in the first block, but in another language and region, for
        // comparing texts and layout by eye.
        const testing::LanguageFixture english("en-US", "US");
        MacMonthlyListeningCalendar calendar;
        calendar.setPreview(ListeningPreview::demo());
        ASSERT_TRUE(settled(calendar));
        const Scene scene(cardScene(), {{QStringLiteral("calendarModel"), object(&calendar)}}, registerPages);
        keep(grabSettled(scene), QStringLiteral("calendar-english"));
    }
}

}  // namespace
}  // namespace hushtally
