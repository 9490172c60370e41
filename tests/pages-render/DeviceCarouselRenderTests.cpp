// The headphone carousel drawn with OpenGL, hosted alone: the demo's headphones in the wide column and
// in the compact layout, standing and between two places, kept as pictures and checked where the
// cards' own geometry puts them.
#include "pages-render/DeviceCarouselHost.h"

#include "kit/MacTheme.h"
#include "platform/support/LanguageFixture.h"
#include "preview/ListeningPreview.h"

#include <QTest>

#include <cmath>

namespace hushtally {
namespace {

using testing::keep;
using testing::WarningsFail;

// The window is 40 larger than the view each way and the view starts at 20, 20, so a margin of 20
// in the plain background colour surrounds it. Each arg call fills both places of its marker, so
// the window and the view can't drift apart in size.
QByteArray carouselScene(int width, int height, bool compact) {
    return QStringLiteral(R"(
import QtQuick
import Hushtally.Pages
Window {
    width: %1 + 40; height: %2 + 40; color: backgroundColor
    DeviceCarouselView {
        objectName: "carousel"
        x: 20; y: 20; width: %1; height: %2
        compact: %3
        carousel: carouselModel
    }
}
)").arg(width).arg(height).arg(compact ? "true" : "false").toUtf8();
}

// The base class builds the model and the scene from the generated QML, so the items exist by the
// time this constructor's body looks for them.
struct Shown : testing::DeviceCarouselHost {
    Shown(std::vector<PreviewHeadphone> headphones, DeviceCarouselDurations durations, std::optional<std::string> selected,
          int width, int height, bool compact, std::optional<double> position = std::nullopt)
        : DeviceCarouselHost(std::move(headphones), std::move(durations), std::move(selected),
                             carouselScene(width, height, compact)) {
        // Without a position the view stays where the selection puts it. With one, the track is
        // moved by hand while the selection stays as it was, and the wait lets the cards take
        // their new places before anything is measured or grabbed.
        if (position) {
            item("carousel")->setProperty("position", *position);
            QTest::qWait(100);
        }
    }
    // A card's drawn rectangle in the window: scaled, turned and moved.
    QRectF frameOf(const std::string& id) const {
        const QQuickItem* found = card(id);
        return found ? found->mapRectToScene(QRectF(0, 0, found->width(), found->height())) : QRectF();
    }
    // The length of a card's top edge as drawn: its width times its scale, whatever its tilt.
    double drawnWidth(const std::string& id) const {
        const QQuickItem* found = card(id);
        if (!found) return 0;
        return QLineF(found->mapToScene(QPointF(0, 0)), found->mapToScene(QPointF(found->width(), 0))).length();
    }
    QImage grab() const { return scene->grab(); }
};

// Starts at 12300 seconds for the first headphone and divides by three for each one after it:
// 12300, 4100, about 1367. The order of the list thus decides who has the longest time, and no two
// cards show the same one.
std::map<std::string, double> demoDurations(const std::vector<PreviewHeadphone>& headphones) {
    std::map<std::string, double> durations;
    double seconds = 3 * 3600 + 25 * 60;
    for (const auto& headphone : headphones) {
        durations[headphone.id] = seconds;
        seconds /= 3;
    }
    return durations;
}

// The card surface just inside the left edge, halfway down: glass tinted in the headphone's colour,
// clear of the picture and the caption.
QPoint surfacePoint(const QRectF& frame) {
    // For a frame 222 wide this is 17 whole pixels in from the left, 17.76 cut down. The point is
    // used directly as an image pixel, so the grabbed picture must have one pixel per scene unit.
    return QPoint(static_cast<int>(frame.left() + 0.08 * frame.width()), static_cast<int>(frame.top() + 0.42 * frame.height()));
}

TEST(DeviceCarouselRender, DemoHeadphonesInTheWideColumn) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    const auto headphones = ListeningPreview::demo().headphones();
    ASSERT_GE(headphones.size(), 3u);
    // With the first headphone selected the list wraps round, so the last one stands in the place
    // above it.
    const Shown shown(headphones, demoDurations(headphones), headphones[0].id, 270, 500, false);
    const QImage image = shown.grab();
    ASSERT_FALSE(image.isNull());
    keep(image, QStringLiteral("device-carousel-wide"));

    const QRectF middle = shown.frameOf(headphones[0].id);
    const QRectF above = shown.frameOf(headphones.back().id);
    ASSERT_FALSE(middle.isEmpty());
    ASSERT_FALSE(above.isEmpty());
    EXPECT_NEAR(middle.width(), 222, 0.5);
    EXPECT_LT(above.bottom(), middle.bottom());
    // One place from the middle the scale is 0.55 + 0.45 × 0.733, about 0.88, which makes the card
    // about 195.4 wide. The card's box would not do here, as a tilt widens it.
    EXPECT_NEAR(shown.drawnWidth(headphones.back().id), 222 * (0.55 + 0.45 * std::exp(-0.31)), 0.5)
        << "the card above is smaller";

    const QColor tint = MacTheme::color(headphones[0].accentColor());
    const QRgb middlePixel = image.pixel(surfacePoint(middle));
    // Lies in the margin of 20 around the view, so no card can colour it.
    const QRgb backgroundPixel = image.pixel(5, 5);
    // The glass lets the background through, so the pixel can't equal the tint; it has to be
    // nearer to it than the background is, by more than 30.
    EXPECT_LT(testing::distance(middlePixel, tint.rgb()), testing::distance(backgroundPixel, tint.rgb()) - 30)
        << "the middle card is tinted in its headphone's colour: " << std::hex << middlePixel;
    const QRgb abovePixel = image.pixel(surfacePoint(above));
    // Each pixel is measured against its own headphone's colour, because the two cards are tinted
    // differently.
    EXPECT_GT(testing::distance(abovePixel, MacTheme::color(headphones.back().accentColor()).rgb()),
              testing::distance(middlePixel, tint.rgb()))
        << "the card above is fainter: " << std::hex << abovePixel;
    EXPECT_LT(shown.card(headphones.back().id)->opacity(), shown.card(headphones[0].id)->opacity());
}

TEST(DeviceCarouselRender, CompactAndBetweenTwoPlaces) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    const auto headphones = ListeningPreview::demo().headphones();
    {
        // One window at a time, as in the other tests here.
        const Shown compact(headphones, demoDurations(headphones), headphones[1].id, 306, 700, true);
        keep(compact.grab(), QStringLiteral("device-carousel-compact"));
        EXPECT_NEAR(compact.frameOf(headphones[1].id).height(), 150, 0.5) << "the compact cap where the height allows";
    }

    // At 0.5 the first card is half a place past the middle and the second half a place short of
    // it, so the scale, which depends on the distance, must come out the same for both.
    const Shown moving(headphones, demoDurations(headphones), headphones[0].id, 270, 500, false, 0.5);
    const QImage image = moving.grab();
    keep(image, QStringLiteral("device-carousel-mid-move"));
    const QRectF leaving = moving.frameOf(headphones[0].id);
    const QRectF coming = moving.frameOf(headphones[1].id);
    ASSERT_FALSE(leaving.isEmpty() || coming.isEmpty());
    EXPECT_NEAR(moving.drawnWidth(headphones[0].id), moving.drawnWidth(headphones[1].id), 0.5)
        << "both half a slot from the middle";
    EXPECT_LT(leaving.center().x(), coming.center().x()) << "they swing to opposite sides";
}

// Where the carousel is low, the cards give way so that every neighbour's duration shows as drawn:
// the one above clear of the front card's picture, the one below inside the track; at the size of
// the smallest window (compact) and of the default one (wide).
TEST(DeviceCarouselRender, NeighboursShowTheirDurations) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    const WarningsFail warnings;
    const auto headphones = ListeningPreview::demo().headphones();
    ASSERT_GE(headphones.size(), 3u);
    struct Case {
        const char* name;
        int width, height;
        bool compact;
    };
    for (const Case& c : {Case{"device-carousel-compact-low", 306, 366, true}, Case{"device-carousel-wide-default", 270, 610, false}}) {
        SCOPED_TRACE(c.name);
        // Selecting the second headphone puts the first above it and the third below, which is
        // what the indexes in the checks rely on.
        const Shown shown(headphones, demoDurations(headphones), headphones[1].id, c.width, c.height, c.compact);
        keep(shown.grab(), QString::fromLatin1(c.name));
        const QQuickItem* track = shown.item("device-carousel-track");
        ASSERT_TRUE(track);
        const QRectF trackFrame = track->mapRectToScene(QRectF(0, 0, track->width(), track->height()));
        // Takes the text's implicit width, the room its words need, in place of the width the
        // layout gave the item. A text that isn't found gives an empty rectangle, which fails the
        // check in the loop.
        const auto durationOf = [&](const std::string& id) {
            const QQuickItem* found = testing::findItem(shown.card(id), QStringLiteral("device-card-duration"));
            return found ? found->mapRectToScene(QRectF(0, 0, found->implicitWidth(), found->height())) : QRectF();
        };
        for (std::size_t index = 0; index < 3; ++index) {
            const QRectF duration = durationOf(headphones[index].id);
            ASSERT_FALSE(duration.isEmpty()) << index;
            EXPECT_TRUE(trackFrame.contains(duration)) << index;
        }
        const QQuickItem* artwork = testing::findItem(shown.card(headphones[1].id), QStringLiteral("device-card-artwork"));
        ASSERT_TRUE(artwork);
        const QRectF picture = artwork->mapRectToScene(QRectF(0, 0, artwork->width(), artwork->height()));
        // Scene y grows downwards, so the duration's lower edge must come no lower than the
        // picture's upper edge, give or take half a unit.
        EXPECT_LE(durationOf(headphones[0].id).bottom(), picture.top() + 0.5) << "the card above shows its duration";
    }
}

// Pictures for a person to look at.
TEST(DeviceCarouselRender, Gallery) {
    const WarningsFail warnings;
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    auto five = ListeningPreview::demo().headphones();
    for (const char* id : {"studio", "travel"}) {
        PreviewHeadphone extra{.id = id, .modelName = std::string("Studio Phones ") + id};
        extra.preferences.cardColor = std::string(id) == "studio" ? 0xE0803A : 0x3AA877;
        five.push_back(extra);
    }
    // The count must not exceed the size of the list, or the range would run past its end. The
    // largest case asks for five, two of which are added above.
    const auto some = [&](std::size_t count) { return std::vector<PreviewHeadphone>(five.begin(), five.begin() + count); };
    struct Case {
        const char* name;
        std::size_t count;
        DeviceCarouselDurations durations;
        std::optional<double> position;
    };
    // No durations at all and an empty map are separate states of the model, so each has its own
    // picture. The position 4.35 lies past the fifth card's place, 4, and so shows the wrap: the
    // track is 35 % of the way on to the first card.
    const std::vector<Case> cases = {
        {"device-carousel-none", 0, std::nullopt, std::nullopt},
        {"device-carousel-one-preparing", 1, std::nullopt, std::nullopt},
        {"device-carousel-two-not-synced", 2, std::map<std::string, double>{}, std::nullopt},
        {"device-carousel-three", 3, demoDurations(five), std::nullopt},
        {"device-carousel-four", 4, demoDurations(five), std::nullopt},
        {"device-carousel-five", 5, demoDurations(five), std::nullopt},
        {"device-carousel-five-mid-move", 5, demoDurations(five), 4.35},
    };
    for (const auto& c : cases) {
        // Made anew in each turn, so one case's window is gone before the next opens. Nothing is
        // selected, which leaves the choice of the front card to the model.
        const Shown shown(some(c.count), c.durations, std::nullopt, 270, 560, false, c.position);
        const QImage image = shown.grab();
        ASSERT_FALSE(image.isNull()) << c.name;
        keep(image, QString::fromLatin1(c.name));
    }
}

}  // namespace
}  // namespace hushtally
