/*
 * Checks the device carousel from its arithmetic up to its behaviour. DeviceCarouselLayout::make
 * turns an area and a count into card sizes and slots, and DeviceCarouselTrack places each card
 * from that layout and a track position. DeviceCarouselScrollSteps turns wheel and trackpad travel
 * into single steps. DeviceCarousel joins a selected index with a track position that may run past
 * the list's ends, and the Page helper records the ids it writes and the moves it signals. Choices
 * by the user are written out; changes that arrive through the setters are not.
 */
#include "kit/MacFormat.h"
#include "pages/DeviceCarousel.h"
#include "pages/DeviceCarouselLayout.h"
#include "pages/DeviceCarouselScrollSteps.h"
#include "platform/support/LanguageFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {
namespace {

// The width loses 48, so 270 gives 222 and 306 gives 258, while 40 gives 0 and not −8. A lone card
// takes 0.72 of the height up to its cap: 60 gives 43.2, and 500 stops at 178.
TEST(DeviceCarouselLayout, SizesFollowTheAreaTheCountAndTheCompactCaps) {
    struct Case {
        const char* name;
        double width, height;
        int count;
        bool compact;
        // In order: card width, card height, spacing, centre offset, slots above and slots below.
        DeviceCarouselLayout expected;
    };
    // With neighbours the card is as high as lets them show their durations (the test below);
    // without, it keeps its cap.
    const Case cases[] = {
        {"five in the wide column: one neighbour each side", 270, 500, 5, false, {222, 162.21, 170.10, 0, 1, 1}},
        {"none", 270, 500, 0, false, {222, 178, 187.94, 0, 0, 0}},
        {"one: the full card", 270, 500, 1, false, {222, 178, 187.94, 0, 0, 0}},
        {"two: one slot each side, never wrapped", 270, 500, 2, false, {222, 162.21, 170.10, 0, 1, 1}},
        {"four in a taller column: the full card", 270, 600, 4, false, {222, 178, 187.94, 0, 1, 1}},
        {"five in a tall column: the extra slot above", 270, 900, 5, false, {222, 178, 187.94, 93.97, 2, 1}},
        {"compact", 306, 300, 5, true, {258, 94.84, 93.97, 0, 1, 1}},
        {"compact and tall: the compact cap", 306, 700, 5, true, {258, 150, 156.30, 78.15, 2, 1}},
        {"one in a low sliver: the height's share", 40, 60, 1, false, {0, 43.2, 35.62, 0, 0, 0}},
    };
    // The expected spacings follow the height as 1.13 times it less 13.2: 178 gives 187.94 and 150
    // gives 156.30. With a second slot above, the centre moves down by half a spacing, 93.97 for
    // 187.94, which keeps the uneven stack in the middle.
    for (const auto& c : cases) {
        const auto layout = DeviceCarouselLayout::make(c.width, c.height, c.count, c.compact);
        EXPECT_DOUBLE_EQ(layout.cardWidth, c.expected.cardWidth) << c.name;
        // Heights and spacings are written with two decimals in the table, hence the tolerance;
        // the widths are exact.
        EXPECT_NEAR(layout.cardHeight, c.expected.cardHeight, 0.01) << c.name;
        EXPECT_NEAR(layout.spacing, c.expected.spacing, 0.01) << c.name;
        EXPECT_NEAR(layout.centerOffset, c.expected.centerOffset, 0.01) << c.name;
        EXPECT_EQ(layout.slotsAbove, c.expected.slotsAbove) << c.name;
        EXPECT_EQ(layout.slotsBelow, c.expected.slotsBelow) << c.name;
    }
}

// The offset is the index less the position, moved by whole turns of the list until it falls in
// the range around the middle. With four, index 0 at position 3 gives −3, and one turn makes it 1;
// at 2.5 it stays −2.5, the lowest value allowed.
TEST(DeviceCarouselTrack, WrappedOffsetTakesTheNearestEquivalentIndex) {
    struct Case {
        int count, index;
        double position, expected;
    };
    const Case cases[] = {
        // Two or fewer: never wrapped.
        {2, 0, -0.5, 0.5}, {2, 0, 5.5, -5.5}, {2, 1, 0, 1},
        // Four: from −2.5 up to 1.5, the extra place above.
        {4, 0, -0.5, 0.5}, {4, 0, 1.5, -1.5}, {4, 0, 2, -2}, {4, 0, 2.5, -2.5}, {4, 0, 3, 1}, {4, 0, 5.5, -1.5},
        {4, 3, 0, -1},
        // Five: symmetric; the outer floor goes toward minus infinity and ⌊N/2⌋ is an integer.
        {5, 0, -0.5, 0.5}, {5, 0, 0, 0}, {5, 0, 2.5, -2.5}, {5, 0, 3, 2}, {5, 0, 5, 0}, {5, 0, 5.5, -0.5},
        {5, 4, 0, -1}, {5, 4, -0.5, -0.5}, {5, 2, 5, -3 + 5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(DeviceCarouselTrack::wrappedOffset(c.position, c.index, c.count), c.expected)
            << c.count << " headphones, index " << c.index << " at " << c.position;
    }
    // Every offset of a wrapping list lies in its range and names the same index.
    for (int count : {3, 4, 5, 6}) {
        // Integer division: five gives 2 and the range −2.5 up to 2.5, four gives 2 and −2.5 up to
        // 1.5. The range is as long as the list and leaves out its upper end, so just one
        // equivalent fits.
        const int half = count / 2;
        // Quarters are exact in binary, so the loop really lands on the half positions, where the
        // range has its edges.
        for (double position = -0.5; position <= 5.5; position += 0.25) {
            for (int index = 0; index < count; ++index) {
                const double d = DeviceCarouselTrack::wrappedOffset(position, index, count);
                EXPECT_GE(d, -half - 0.5) << count << " " << position << " " << index;
                EXPECT_LT(d, count - half - 0.5) << count << " " << position << " " << index;
                // The difference from the plain offset must be whole turns. For index 0 of four at
                // position 3, (1 − −3) / 4 is 1.
                const double turns = (d - (index - position)) / count;
                EXPECT_DOUBLE_EQ(turns, std::round(turns));
            }
        }
    }
}

// With a spacing of 124 and a centre offset of 62, y is the offset times 124 plus 62, so one below
// lies at 186 and two above at −186. Tilt reaches 0.29 at the last slot of its side, which makes
// one above, with two slots there, half as steep as one below.
TEST(DeviceCarouselTrack, PlacementOfCardsAroundTheMiddle) {
    const DeviceCarouselLayout layout{222, 178, 124, 62, 2, 1};  // two slots above, one below
    struct Case {
        const char* name;
        double position;
        int index;
        DeviceCarouselPlacement expected;
    };
    // The scale falls from 1 towards 0.55 with distance: about 0.88 one slot away and 0.79 two
    // away.
    const double oneAway = 0.55 + 0.45 * std::exp(-0.31);
    const double twoAway = 0.55 + 0.45 * std::exp(-0.62);
    const double halfAway = 0.55 + 0.45 * std::exp(-0.155);
    // The long constant is 1 / √(1 + 0.49²), the curve's value one slot away, and 0.98 is twice
    // 0.49. Only cards beyond one slot bow out, here by about 11.4.
    const double curveTwoAway = 222 * 0.28 * (0.897990301577517 - 1 / std::sqrt(1 + 0.98 * 0.98));
    // The same curve at 1.3 slots, where 0.49 × 1.3 is 0.637, gives about 3.4.
    const double curveBelowEdge = 222 * 0.28 * (0.897990301577517 - 1 / std::sqrt(1 + 0.637 * 0.637));
    const Case cases[] = {
        {"the middle card", 0, 0, {0, 1, 1, 0, 0, 62, 1, 0}},
        {"one below tilts fully (one slot below)", 0, 1, {1, 1, oneAway, -0.29, 0, 186, 0.82, -1}},
        {"one above tilts half (two slots above)", 0, 4, {-1, 1, oneAway, 0.145, 0, -62, 0.82, -1}},
        {"two above bows out to the right", 0, 3, {-2, 1, twoAway, 0.29, curveTwoAway, -186, 0.64, -2}},
        {"half a slot above swings left", 0.5, 0, {-0.5, 1, halfAway, 0.0725, -14, 0, 0.91, -0.5}},
        {"half a slot below swings right", 0.5, 1, {0.5, 1, halfAway, -0.145, 14, 124, 0.91, -0.5}},
        {"faint past the lower edge", -0.3, 1, {1.3, 0.4, 0.55 + 0.45 * std::exp(-0.403), -0.29, curveBelowEdge, 223.2, 0.766 * 0.4, -1.3}},
    };
    for (const auto& c : cases) {
        const auto card = DeviceCarouselTrack::placement(layout, c.position, c.index, 5);
        ASSERT_TRUE(card) << c.name;
        EXPECT_NEAR(card->offset, c.expected.offset, 1e-9) << c.name;
        EXPECT_NEAR(card->visibility, c.expected.visibility, 1e-9) << c.name;
        EXPECT_NEAR(card->scale, c.expected.scale, 1e-9) << c.name;
        EXPECT_NEAR(card->tilt, c.expected.tilt, 1e-9) << c.name;
        EXPECT_NEAR(card->x, c.expected.x, 1e-6) << c.name;
        EXPECT_NEAR(card->y, c.expected.y, 1e-9) << c.name;
        EXPECT_NEAR(card->opacity, c.expected.opacity, 1e-9) << c.name;
        EXPECT_NEAR(card->z, c.expected.z, 1e-9) << c.name;
        // Half visible is the limit for taking clicks. The card at offset 1.3 is 0.3 past the only
        // slot below and 0.4 visible, so it takes none.
        EXPECT_EQ(card->interactive(), c.expected.visibility >= 0.5) << c.name;
    }
    // No placement means that the card is not drawn: it lies a whole slot past the last one, and
    // cards have faded out before that.
    EXPECT_FALSE(DeviceCarouselTrack::placement(layout, 0, 2, 5)) << "two below has no slot";
    EXPECT_FALSE(DeviceCarouselTrack::placement(layout, -0.3, 2, 5));
}

// A neighbour's duration line (15 above its lower edge, scaled with the card) is never hidden: the
// neighbour above shows it over the picture of the card in front (which rises 0.19 of the card's
// height above that card), and every card that takes clicks shows it inside the track, at the sizes
// the Devices page gives the carousel in the smallest and the default window and beyond.
TEST(DeviceCarouselTrack, NeighboursShowTheirDurations) {
    struct Case {
        double width, height;
        bool compact;
    };
    const Case cases[] = {{270, 610, false}, {270, 420, false}, {270, 900, false}, {306, 336, true}, {306, 300, true},
                          {306, 700, true}};
    for (const Case& c : cases) {
        for (const int count : {2, 3, 4, 5, 8}) {
            for (const double position : {0.0, 1.0, 2.0}) {
                const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
                                          std::to_string(count) + " at " + std::to_string(position);
                // Two headphones have only the positions 0 and 1.
                if (count == 2 && position > 1) continue;
                const auto layout = DeviceCarouselLayout::make(c.width, c.height, count, c.compact);
                // The lower edge of the duration line at its start and 90 further right, turned
                // with the card: the lower of the two.
                const auto durationBottom = [&](const DeviceCarouselPlacement& card) {
                    // Measured from the card's centre with y downwards: a card 178 high has the
                    // line's lower edge at 89 − 15 = 74.
                    const double below = layout.cardHeight / 2 - 15;
                    double lowest = -1e9;
                    for (const double along : {15.0, 105.0}) {
                        const double x = along - layout.cardWidth / 2;
                        // This is the y of a point turned about the card's centre, and the larger
                        // y is the lower one. On a card of 222 by 178 tilted by −0.29, the left
                        // end gives about 27.5 + 70.9 = 98.4 and the right end about 72.6, so the
                        // left one counts.
                        lowest = std::max(lowest, x * std::sin(card.tilt) + below * std::cos(card.tilt));
                    }
                    // Scaling is about the centre, so it applies before the card's own y, which
                    // counts from the middle of the track.
                    return card.y + card.scale * lowest;
                };
                std::optional<DeviceCarouselPlacement> front;
                std::optional<DeviceCarouselPlacement> above;
                for (int index = 0; index < count; ++index) {
                    const auto card = DeviceCarouselTrack::placement(layout, position, index, count);
                    // Cards that are not placed or take no clicks may be cut off, so they are
                    // skipped.
                    if (!card || !card->interactive()) continue;
                    EXPECT_LE(durationBottom(*card), c.height / 2 + 1e-9) << where << ", card " << index;
                    // The line is taken as 16 high, scaled with its card, and its upper edge must
                    // stay inside the track too.
                    EXPECT_GE(durationBottom(*card) - card->scale * 16, -c.height / 2) << where << ", card " << index;
                    // Comparing with whole numbers is exact here, because the positions tried are
                    // whole.
                    if (card->offset == 0) front = card;
                    if (card->offset == -1) above = card;
                }
                ASSERT_TRUE(front) << where;
                if (above) {
                    // The front card has scale 1. Its picture begins 0.69 of its height above its
                    // centre, 122.82 for a height of 178, and the neighbour's line has to end
                    // there or higher.
                    EXPECT_LE(durationBottom(*above), front->y - (0.5 + 0.19) * layout.cardHeight + 1e-9) << where;
                } else {
                    // Two headphones do not wrap, so at position 0 the other one is below and
                    // nothing stands above. From three on, wrapping puts a card above every
                    // position.
                    EXPECT_EQ(position, 0) << where << ": only two, the first chosen";
                }
            }
        }
    }
}

// Points are measured from the card's upper left corner. (2, 2) lies within the rectangle but
// outside the rounded corner, while (1, 89) is as near to the edge and counts, because the side is
// straight there.
TEST(DeviceCarouselTrack, OnlyTheRoundedCardTakesClicks) {
    struct Case {
        double x, y;
        bool inside;
    };
    const Case cases[] = {{111, 89, true}, {1, 89, true}, {2, 2, false}, {7.1, 7.1, true}, {221, 177, false},
                          {-1, 89, false}, {111, 179, false}};
    for (const auto& c : cases) EXPECT_EQ(DeviceCarouselTrack::cardContains(c.x, c.y, 222, 178), c.inside) << c.x << "," << c.y;
}

// One scroll event: how far it moved, when in seconds, how much travel makes a step, and the step
// expected. A positive delta steps back, −1, and a negative one forward, 1.
struct StepCase {
    double delta, time, threshold;
    std::optional<int> expected;
};

// One object takes the whole list of events, so each result depends on the travel and times of
// those before it.
void runSteps(const char* name, std::initializer_list<StepCase> events) {
    DeviceCarouselScrollSteps steps;
    int k = 0;
    for (const auto& event : events) {
        EXPECT_EQ(steps.step(event.delta, event.time, event.threshold), event.expected) << name << ", event " << k;
        ++k;
    }
}

TEST(DeviceCarouselScrollSteps, DeltasBecomeAtMostOneStepPerIntervalAndDirection) {
    const std::optional<int> none;
    runSteps("notches 0, 0.05 and 0.13 s apart step at 0 and 0.13", {{1, 0, 1, -1}, {1, 0.05, 1, none}, {1, 0.13, 1, -1}});
    // Turning round does not have to wait: the step at 0.02 s would be too early in the same
    // direction.
    runSteps("a reversal steps at once", {{1, 0, 1, -1}, {-1, 0.02, 1, 1}, {1, 0.04, 1, -1}});
    runSteps("a high-resolution wheel sums its parts", {{0.5, 0, 1, none}, {0.5, 0.01, 1, -1}});
    // −20 and −25 make −45, past the 42 needed, so the second event steps. The third comes 0.05 s
    // later and has to wait.
    runSteps("trackpad travel within 0.24 s adds up once", {{-20, 0, 42, none}, {-25, 0.1, 42, 1}, {-10, 0.15, 42, none}});
    // After 0.3 s the first 30 is forgotten; the next 30 and 12 make exactly 42, which is enough.
    runSteps("a longer pause starts from zero", {{30, 0, 42, none}, {30, 0.3, 42, none}, {12, 0.4, 42, -1}});
    // The 30 does not cancel against the −30: counting starts again at the turn, and −30 with −12
    // reaches the threshold.
    runSteps("a turn drops the travel gathered the other way", {{30, 0, 42, none}, {-30, 0.1, 42, none}, {-12, 0.2, 42, 1}});
    // The second 42 comes too early to step but is kept, so a delta of 1 is enough once the
    // interval has passed.
    runSteps("waiting keeps the threshold, the next event after the gap steps at once",
             {{42, 0, 42, -1}, {42, 0.05, 42, none}, {1, 0.13, 42, -1}});
    runSteps("travel beyond the threshold while waiting is dropped", {{-100, 0, 42, 1}, {-100, 0.01, 42, none}, {-100, 0.3, 42, 1}});
}

TEST(DeviceCarouselScrollSteps, AZeroDeltaChangesNothing) {
    DeviceCarouselScrollSteps steps;
    (void)steps.step(20, 1, 42);
    // A copy of the whole state, so the comparison covers the gathered travel and the times and
    // not just the returned step.
    const DeviceCarouselScrollSteps before = steps;
    EXPECT_EQ(steps.step(0, 1.1, 42), std::nullopt);
    EXPECT_EQ(steps, before) << "not even the time of the last event";
    // 20 and 22 make 42, and the 0.2 s between those two events is short enough for the travel to
    // add up.
    EXPECT_EQ(steps.step(22, 1.2, 42), -1) << "the pause counts from the last moving event";
}

std::vector<PreviewHeadphone> headphones(std::initializer_list<const char*> ids) {
    std::vector<PreviewHeadphone> list;
    for (const char* id : ids) list.push_back(PreviewHeadphone{.id = id, .modelName = std::string("Phones ") + id});
    return list;
}

// The carousel with the page's binding: the page writes the choice back, as the window's selection does.
struct Page {
    std::vector<std::string> writes;
    // The callback notes the id and does not call setSelectedDevice, so what the tests see after a
    // choice is the carousel following its own step. It captures this page, and writes is declared
    // first so that it exists before the carousel and outlives it.
    DeviceCarousel carousel{DeviceCarousel::Services{[this](const std::string& id) { writes.push_back(id); }, {}, nullptr}};
    QSignalSpy moves{&carousel, &DeviceCarousel::trackMoved};

    // The moves of the set-up are cleared, so a test counts its own. The writes are kept, which
    // lets tests show that filling the carousel writes nothing.
    Page(std::initializer_list<const char*> ids, std::optional<std::string> selected) {
        carousel.setHeadphones(headphones(ids));
        carousel.setSelectedDevice(std::move(selected));
        moves.clear();
    }
    // The signal's first argument tells whether the move is animated.
    std::vector<bool> animations() const {
        std::vector<bool> list;
        for (const auto& move : moves) list.push_back(move.at(0).toBool());
        return list;
    }
};

// An unknown selection shows the first headphone without writing it back, so a choice whose
// headphone is absent is not overwritten.
TEST(DeviceCarousel, SelectionReadsTheBindingAndWritesOnlyWhatTheUserChose) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    Page empty({}, std::nullopt);
    EXPECT_EQ(empty.carousel.selectedIndex(), 0);
    EXPECT_FALSE(empty.carousel.hasControls());
    EXPECT_FALSE(empty.carousel.step(1, true));

    Page unknown({"a", "b", "c"}, "gone");
    EXPECT_EQ(unknown.carousel.selectedIndex(), 0);
    EXPECT_EQ(unknown.carousel.counterText(), QStringLiteral("1 / 3"));
    EXPECT_EQ(unknown.carousel.counterAccessibleText(), QStringLiteral("第 1 副，共 3 副耳机"));
    EXPECT_TRUE(unknown.writes.empty()) << "showing the first headphone writes nothing";

    Page again({"a", "b", "c"}, "b");
    again.carousel.select(1, true);
    EXPECT_TRUE(again.writes.empty());
    EXPECT_EQ(again.moves.count(), 0);
    // Without a track position of its own, the carousel stands at its selected index.
    EXPECT_FALSE(again.carousel.trackPosition());
}

TEST(DeviceCarousel, StepsStopAtTheEndsOfTwoAndWrapFromThree) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    Page two({"a", "b"}, "a");
    EXPECT_FALSE(two.carousel.previousEnabled());
    EXPECT_TRUE(two.carousel.nextEnabled());
    EXPECT_FALSE(two.carousel.step(-1, true));
    EXPECT_TRUE(two.writes.empty());
    EXPECT_TRUE(two.carousel.step(1, true));
    EXPECT_EQ(two.writes, std::vector<std::string>{"b"});
    EXPECT_FALSE(two.carousel.nextEnabled());
    EXPECT_FALSE(two.carousel.step(1, true));

    // From index 4 a step forward goes to track position 5, which names index 0 again. Keeping 5
    // makes the move one slot forward; going to 0 would run back over the whole list.
    Page five({"a", "b", "c", "d", "e"}, "e");
    EXPECT_TRUE(five.carousel.previousEnabled() && five.carousel.nextEnabled());
    EXPECT_TRUE(five.carousel.step(1, true));
    EXPECT_EQ(five.writes, std::vector<std::string>{"a"});
    EXPECT_EQ(five.carousel.selectedIndex(), 0) << "the counter follows at once";
    EXPECT_EQ(five.carousel.counterText(), QStringLiteral("1 / 5"));
    EXPECT_EQ(five.carousel.trackPosition(), 5.0) << "never normalised";
    EXPECT_EQ(five.animations(), std::vector<bool>{true});
    EXPECT_TRUE(five.carousel.step(-1, true));
    EXPECT_EQ(five.carousel.trackPosition(), 4.0);
    EXPECT_EQ(five.writes, (std::vector<std::string>{"a", "e"}));
}

// False means that the key was not used, which lets it pass on at either end of two headphones.
// The moves are reported as not animated.
TEST(DeviceCarousel, KeysMoveAtOnceAndPassWhenTheyCannotMove) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    Page two({"a", "b"}, "a");
    EXPECT_FALSE(two.carousel.handleKeyPress(Qt::Key_Up));
    EXPECT_TRUE(two.carousel.handleKeyPress(Qt::Key_Down));
    EXPECT_FALSE(two.carousel.handleKeyPress(Qt::Key_Down));
    EXPECT_TRUE(two.carousel.handleKeyPress(Qt::Key_Up));
    EXPECT_EQ(two.writes, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(two.animations(), (std::vector<bool>{false, false}));
}

TEST(DeviceCarousel, ReduceMotionMakesEveryMoveInstant) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    Page three({"a", "b", "c"}, "a");
    three.carousel.setReduceMotion(true);
    // Animation is asked for but overruled. In a list of three, index 2 seen from 0 lies two ahead
    // or one back, so the track goes to −1 and not to 2.
    three.carousel.select(2, true);
    EXPECT_TRUE(three.carousel.step(1, true));
    EXPECT_EQ(three.animations(), (std::vector<bool>{false, false}));
    EXPECT_EQ(three.carousel.position(), 0.0) << "2 → 0 forward: from −1 to 0";
}

TEST(DeviceCarousel, ReactionsToNewHeadphonesAndToSelectionsMadeElsewhere) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    struct Case {
        const char* name;
        std::function<void(DeviceCarousel&)> change;
        // No value means that the carousel has dropped its track position and follows the index.
        std::optional<double> trackPosition;
        std::vector<bool> moves;
    };
    const std::vector<Case> cases = {
        {"a selection elsewhere goes to the nearest equivalent",
         [](DeviceCarousel& c) { c.setSelectedDevice("c"); }, 7.0, {false}},
        {"the same ids (a renamed headphone) keep the position",
         [](DeviceCarousel& c) {
             auto list = headphones({"a", "b", "c", "d", "e"});
             list[1].modelName = "Renamed";
             c.setHeadphones(list);
         },
         5.0, {}},
        {"a removed headphone drops the position",
         [](DeviceCarousel& c) { c.setHeadphones(headphones({"a", "b", "c", "d"})); }, std::nullopt, {false}},
        {"reordered ids drop the position",
         [](DeviceCarousel& c) { c.setHeadphones(headphones({"b", "a", "c", "d", "e"})); }, std::nullopt, {false}},
    };
    for (const auto& c : cases) {
        // Each case starts at track position 5, reached by a step from "e" to "a". Index 2 is then
        // nearest at 7, two ahead, whereas 2 itself is three back.
        Page page({"a", "b", "c", "d", "e"}, "e");
        ASSERT_TRUE(page.carousel.step(1, true));
        // Drops the move of the preparing step; its write stays and is the only one expected
        // afterwards.
        page.moves.clear();
        c.change(page.carousel);
        EXPECT_EQ(page.carousel.trackPosition(), c.trackPosition) << c.name;
        EXPECT_EQ(page.animations(), c.moves) << c.name;
        EXPECT_EQ(page.writes, std::vector<std::string>{"a"}) << c.name << ": reactions write nothing";
    }
    // No step came before, so there is no running position to continue. The position becomes plain
    // index 2, while a choice by the user from the same place would lead to −1.
    Page standing({"a", "b", "c"}, "a");
    standing.carousel.setSelectedDevice("c");
    EXPECT_FALSE(standing.carousel.trackPosition()) << "a track standing at its index follows the index itself";
    EXPECT_EQ(standing.carousel.position(), 2.0);
}

// No map at all means that the durations are still being worked out. A map without the headphone,
// even an empty one, means that it has no synced history.
TEST(DeviceCarousel, DurationLabels) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    using DeviceCarouselRules::durationLabel;
    const std::map<std::string, double> some{{"a", 5400}};
    EXPECT_EQ(durationLabel(std::nullopt, "a"), QStringLiteral("正在整理…"));
    EXPECT_EQ(durationLabel(some, "a"), MacFormat::duration(5400));
    EXPECT_EQ(durationLabel(some, "b"), QStringLiteral("历史未同步"));
    EXPECT_EQ(durationLabel(std::map<std::string, double>{}, "a"), QStringLiteral("历史未同步"));

    // The same labels reach the page through the cards, whose object names are built from the
    // headphone ids.
    Page page({"a", "b"}, "a");
    page.carousel.setDurations(some);
    const QVariantList cards = page.carousel.cards();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0].toMap()["durationLabel"].toString(), MacFormat::duration(5400));
    EXPECT_EQ(cards[1].toMap()["objectName"].toString(), QStringLiteral("device-b"));
}

}  // namespace
}  // namespace hushtally
