/*
 * Checks where a new widget is put, given the work area, the rectangles already taken and the
 * widget's size. Places are tried on a grid from the top-left, along a row and then down, and the
 * first one with a gap to its neighbours wins. When no place is free, the one that covers least is
 * used, so a position always comes back.
 */
#include "widgets/WidgetPlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hushtally {
namespace {

using WidgetPlacement::firstFreePlace;

// The name is printed when a case fails, as the cases share one test.
struct PlacementCase {
    std::string name;
    QRect workArea;
    std::vector<QRect> taken;
    QSize size;
    QPoint expected;
};

TEST(WidgetPlacement, ANewWidgetTakesTheFirstFreeGridPlaceInsideTheWorkArea) {
    const QRect screen(0, 0, 1000, 600);
    const QSize small(170, 170);
    // The gap is 16. A widget of 170 at 16 ends at 186, so the next may start from 202, and the
    // first grid place after that is 208. The wide widget would run from 208 to 572, into the one
    // at 500, so it moves down a row.
    const std::vector<PlacementCase> cases{
        {"an empty screen: the top-left corner, a gap from the edges", screen, {}, small, {16, 16}},
        {"the work area's own origin (a panel on the left and top)", QRect(64, 32, 1000, 600), {}, small, {80, 48}},
        {"beside the first widget, a gap away", screen, {QRect(16, 16, 170, 170)}, small, {208, 16}},
        {"a widget the user moved to the middle leaves the corner free", screen, {QRect(400, 200, 170, 170)}, small,
         {16, 16}},
        {"a full first row: the next row", screen,
         {QRect(16, 16, 960, 170)}, small, {16, 208}},
        {"a small widget fits between two", screen, {QRect(16, 16, 170, 170), QRect(500, 16, 170, 170)}, small,
         {208, 16}},
        {"a wide one does not: the next row", screen, {QRect(16, 16, 170, 170), QRect(500, 16, 170, 170)},
         QSize(364, 170), {16, 208}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(firstFreePlace(each.workArea, each.taken, each.size), each.expected) << each.name;
    }
}

// Each place is fed back as taken, as when widgets are added one by one. At steps of 192 a row of
// 1280 holds six, so twelve fill two rows and the screen still has room.
TEST(WidgetPlacement, PlacesAreNeverOverAnotherWhileTheScreenHasRoom) {
    const QRect screen(0, 0, 1280, 800);
    std::vector<QRect> taken;
    for (int added = 0; added < 12; ++added) {
        const QRect placed(firstFreePlace(screen, taken, QSize(170, 170)), QSize(170, 170));
        EXPECT_TRUE(screen.contains(placed)) << added;
        for (const QRect& other : taken) EXPECT_FALSE(placed.intersects(other)) << added;
        taken.push_back(placed);
    }
}

TEST(WidgetPlacement, AFullScreenStillGetsTheWidgetOnScreenWhereItCoversLeast) {
    const QRect screen(0, 0, 400, 300);
    // Everything but the right edge is covered.
    const QPoint place = firstFreePlace(screen, {QRect(0, 0, 250, 300)}, QSize(170, 170));
    EXPECT_EQ(place, QPoint(208, 16));
    EXPECT_TRUE(screen.contains(QRect(place, QSize(170, 170))));
    // A widget larger than the screen starts at its corner.
    EXPECT_EQ(firstFreePlace(screen, {}, QSize(900, 900)), QPoint(16, 16));
}

}  // namespace
}  // namespace hushtally
