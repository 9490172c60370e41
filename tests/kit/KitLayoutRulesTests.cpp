/*
 * Checks two sizing rules of the kit with tables of numbers, without building a view: how far a
 * figure shrinks to fit its room, and whether a battery badge fits beside a name.
 */
#include "kit/CardBlocks.h"
#include "kit/MacHeadphoneNameModel.h"

#include <gtest/gtest.h>

#include <limits>

namespace hushtally {
namespace {

TEST(CardBlocks, FigureShrinksToFitDownTo72Percent) {
    // The scale is room divided by width, held between 0.72 and 1: 90/100 gives 0.9, 50/100 stops
    // at 0.72. Unbounded or NaN room and a zero width give 1.
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::tuple<double, double, double>> cases{
        // implicit width, room, scale
        {100, 200, 1}, {100, 100, 1}, {100, 90, 0.9}, {100, 72, 0.72}, {100, 50, 0.72}, {100, 0, 0.72},
        {100, infinity, 1}, {100, nan, 1}, {0, 0, 1},
    };
    for (const auto& [width, room, scale] : cases) EXPECT_DOUBLE_EQ(CardBlocks::figureScale(width, room), scale) << width << " in " << room;
}

TEST(MacHeadphoneName, BadgeBesideTheNameOnlyWhenBothFit) {
    struct Case {
        bool hasBattery;
        double name;
        double badge;
        double width;
        bool beside;
    };
    // The gap counts as 6: 100 + 40 + 6 = 146 fits, 145.9 does not. Without a battery the answer
    // is true at whatever width.
    const std::vector<Case> cases{
        {true, 100, 40, 146, true},  {true, 100, 40, 145.9, false}, {true, 300, 40, 200, false},
        {false, 300, 40, 200, true}, {true, 0, 0, 6, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MacHeadphoneNameLayout::badgeBesideName(c.hasBattery, c.name, c.badge, c.width), c.beside)
            << c.name << " + " << c.badge << " in " << c.width;
    }
}

}  // namespace
}  // namespace hushtally
