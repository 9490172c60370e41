/*
 * Checks how a pointer position over a chart becomes a matched point, a pin and a readout, and the
 * placing and scaling maths beside that. Hover and tap go through the plot's frame and scale to
 * the model's matching; the hovered point is shown first, otherwise the pin, which is held locally
 * or by a caller. A small fake model with known points makes each step predictable. The last two
 * tests call the placement and scale functions directly, without a pointer model.
 */
#include "kit/ChartPlot.h"
#include "kit/ChartPointer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace hushtally {
namespace {

// Data points at x = 0, 10, 20 on a 0…30 scale; the pointer matches a point within 2 of it. The point
// at 20 has no marker value, the one at 10 one outside the y scale.
class ThreePoints : public ChartModel {
public:
    ChartContent content() const override {
        ChartContent content;
        content.x = ChartScale::fixed(0, 30);
        content.y = ChartScale::fixed(0, 100);
        return content;
    }
    std::optional<double> matching(double x) const override {
        const double nearest = std::round(x / 10) * 10;
        // 1.5 rounds to 0 and matches; 5 rounds to 10, which is 5 away, so it is a gap. Past 20
        // there is no point, although the scale runs to 30.
        if (std::abs(nearest - x) > 2 || nearest > 20) return std::nullopt;
        return nearest;
    }
    std::optional<ChartReadout> readout(double x) const override {
        // The matching above can't return 25, so only a pin set from outside can ask for it.
        if (x == 25) return std::nullopt;
        const std::optional<double> marker = x == 0 ? std::optional(50.0) : x == 10 ? std::optional(150.0) : std::nullopt;
        return ChartReadout{x, QString::number(x), QStringLiteral("value"), std::nullopt, marker};
    }
};

struct Chart {
    ThreePoints model;
    ChartPlot plot;
    ChartPointerModel pointer;

    explicit Chart(QSizeF size = {400, 200}) {
        plot.setModel(&model);
        plot.setSize(size);
        pointer.setChart(&model);
        pointer.setPlot(&plot);
    }
    // The overlay position of an x value, halfway down the plot.
    QPointF at(double x) const {
        // Positions start from the plot's frame and not the item's edge, because the axis labels
        // take room beside it; 30 is the end of the scale.
        const QRectF frame = plot.plotRect();
        return {frame.left() + frame.width() * x / 30, frame.center().y()};
    }
    void hover(double x) { pointer.hoverAt(at(x).x(), at(x).y()); }
    void tap(double x) { pointer.tapAt(at(x).x(), at(x).y()); }
};

TEST(ChartPointer, HoverFollowsTheMatchedPointOnly) {
    Chart chart;
    ASSERT_TRUE(chart.pointer.active());
    // Created after the setup, so it counts only what the pointer does: point 0, the gap, point 10
    // and the end of the hover make 4.
    QSignalSpy redraws(&chart.pointer, &ChartPointerModel::shownChanged);
    chart.hover(0.5);
    EXPECT_EQ(chart.pointer.hover(), 0);
    EXPECT_TRUE(chart.pointer.shown());
    chart.hover(1.5);  // the same point: nothing to draw again
    chart.hover(-0.5 + 0.6);
    EXPECT_EQ(redraws.count(), 1);
    chart.hover(5);  // a gap
    EXPECT_FALSE(chart.pointer.hover());
    EXPECT_FALSE(chart.pointer.shown());
    chart.hover(10);
    chart.pointer.hoverEnded();
    EXPECT_FALSE(chart.pointer.shown());
    EXPECT_EQ(redraws.count(), 4);
}

TEST(ChartPointer, OutsideThePlotMatchesNothing) {
    Chart chart;
    const QRectF frame = chart.plot.plotRect();
    const std::vector<QPointF> outside{{frame.right() + 3, frame.center().y()},  // over the y labels
                                       {frame.left() + 1, frame.bottom() + 5},   // over the x labels
                                       {frame.left() + 1, frame.top() - 1}};
    for (const auto& location : outside) EXPECT_FALSE(chart.pointer.matched(location)) << location.x() << "," << location.y();
    EXPECT_EQ(chart.pointer.matched(QPointF(frame.left(), frame.top())), 0);
}

TEST(ChartPointer, ClicksPinUnpinMoveAndClear) {
    Chart chart;
    struct Step {
        std::optional<double> tapAt;  // none: outside the plot
        std::optional<double> pin;
    };
    // Tapping the pinned point again clears it, and 1 matches the same point as 0. Another point
    // moves the pin, while a gap or a place outside the plot clears it.
    const std::vector<Step> steps{
        {0, 0}, {1, std::nullopt}, {10, 10}, {20, 20}, {5, std::nullopt}, {20, 20}, {std::nullopt, std::nullopt}, {5, std::nullopt},
    };
    for (std::size_t k = 0; k < steps.size(); ++k) {
        if (steps[k].tapAt) {
            chart.tap(*steps[k].tapAt);
        } else {
            chart.pointer.tapAt(chart.plot.plotRect().right() + 5, 10);
        }
        EXPECT_EQ(chart.pointer.pin(), steps[k].pin) << "step " << k;
    }
}

TEST(ChartPointer, HoverWinsOverThePinWhichReturnsWhenThePointerLeaves) {
    Chart chart;
    chart.tap(0);
    chart.hover(20);
    EXPECT_EQ(chart.pointer.readout()->x, 20);
    // A gap matches nothing, so the pin at 0 shows again even before the pointer leaves.
    chart.hover(5);
    EXPECT_EQ(chart.pointer.readout()->x, 0);
    chart.pointer.hoverEnded();
    EXPECT_EQ(chart.pointer.readout()->x, 0);
}

TEST(ChartPointer, AnExternalPinOverridesTheLocalOneEvenWhenNone) {
    Chart chart;
    chart.tap(0);
    EXPECT_EQ(chart.pointer.pin(), 0);
    QSignalSpy edits(&chart.pointer, &ChartPointerModel::pinEdited);
    // From here the caller's value counts, and it is still none, so the local pin at 0 is hidden.
    chart.pointer.setHasExternalPin(true);
    EXPECT_FALSE(chart.pointer.pin());
    EXPECT_FALSE(chart.pointer.shown());
    chart.pointer.setExternalPin(20);  // another chart's click
    EXPECT_TRUE(chart.pointer.shown());
    EXPECT_EQ(chart.pointer.readout()->x, 20);
    chart.tap(20);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_FALSE(edits.takeFirst().at(0).isValid());  // unpin asked of the caller
    EXPECT_EQ(chart.pointer.pin(), 20);               // until the caller stores it
    // The takeFirst above emptied the spy, so the first entry now belongs to this tap. It asks for
    // 10 because the pinned point is 20.
    chart.tap(10);
    EXPECT_EQ(edits.takeFirst().at(0).toDouble(), 10);
    chart.pointer.setExternalPin(25);  // a pin with no readout shows nothing
    EXPECT_FALSE(chart.pointer.shown());
}

TEST(ChartPointer, GuideAndMarkerStandWhereTheProxyPutsThem) {
    Chart chart;
    const QRectF frame = chart.plot.plotRect();
    chart.hover(0);
    EXPECT_DOUBLE_EQ(chart.pointer.guideX(), frame.left());
    ASSERT_TRUE(chart.pointer.hasMarker());
    // 50 on the scale from 0 to 100 is half the height.
    EXPECT_DOUBLE_EQ(chart.pointer.markerY(), frame.top() + frame.height() / 2);
    chart.hover(10);  // marker value above the y scale: guide, no dot
    EXPECT_TRUE(chart.pointer.shown());
    EXPECT_FALSE(chart.pointer.hasMarker());
    chart.hover(20);  // no marker value
    EXPECT_TRUE(chart.pointer.shown());
    EXPECT_FALSE(chart.pointer.hasMarker());
    EXPECT_DOUBLE_EQ(chart.pointer.guideX(), frame.left() + frame.width() * 2 / 3);
}

TEST(ChartPointer, NoPlotFrameNoHitArea) {
    // A chart without a size has no plot frame to hit, so hover and tap are ignored and leave no
    // pin.
    Chart chart(QSizeF(0, 0));
    EXPECT_FALSE(chart.pointer.active());
    chart.pointer.hoverAt(0, 0);
    chart.pointer.tapAt(0, 0);
    EXPECT_FALSE(chart.pointer.pin());
    EXPECT_FALSE(chart.pointer.shown());
}

TEST(ChartReadoutPlacement, KeepsTheBoxInsideSidewaysAndBelowThePlotTop) {
    const QRectF bounds(0, 0, 300, 150);
    struct Case {
        const char* name;
        double x;
        QRectF plot;
        QSizeF box;
        QRectF expected;
    };
    // The box is centred on x and kept inside the bounds, not the plot: 150 - 40 = 110, and at 295
    // it stops at 300 - 80 = 220. Its top is 4 below the plot's when there is room; a plot 42 high
    // leaves 2 for a box of 40, and one 30 high leaves none.
    const std::vector<Case> cases{
        {"centred", 150, {0, 10, 260, 120}, {80, 40}, {110, 14, 80, 40}},
        {"near the left edge", 6, {0, 10, 260, 120}, {80, 40}, {0, 14, 80, 40}},
        {"near the right edge", 295, {0, 10, 260, 120}, {80, 40}, {220, 14, 80, 40}},
        {"wider than the bounds", 20, {0, 10, 260, 120}, {400, 40}, {0, 14, 300, 40}},
        {"short plot", 150, {0, 10, 260, 30}, {80, 40}, {110, 10, 80, 40}},
        {"plot just tall enough", 150, {0, 10, 260, 42}, {80, 40}, {110, 12, 80, 40}},
    };
    for (const auto& c : cases) EXPECT_EQ(placeChartReadout(c.x, c.plot, bounds, c.box), c.expected) << c.name;
    // Bounds that do not start at the origin shift the box with them.
    EXPECT_EQ(placeChartReadout(6, {0, 10, 260, 120}, {20, 30, 300, 150}, {80, 40}), QRectF(20, 44, 80, 40));
}

TEST(ChartScale, AutomaticDomainsAreRoundAndTakeInZeroOnlyWhenAsked) {
    struct Case {
        std::vector<double> values;
        bool zero;
        ChartScale expected;
    };
    const double nan = std::nan("");
    // NaN is left out, and with no values or only zeros the scale is 0 to 1. 62 to 87 widens to 60
    // to 90, or to 0 to 100 when zero is asked for. A lone 70 gets 8 on each side.
    const std::vector<Case> cases{
        {{}, true, {0, 1}},
        {{nan}, false, {0, 1}},
        {{0, 0}, true, {0, 1}},
        {{62, 87}, false, {60, 90}},
        {{62, 87}, true, {0, 100}},
        {{0.2, 1.7}, true, {0, 2}},
        {{-3, 4}, false, {-3, 4}},
        {{70}, false, {62, 78}},
    };
    for (const auto& c : cases) EXPECT_EQ(ChartScale::automatic(c.values, c.zero), c.expected) << c.values.size();
    const ChartProxy proxy(QRectF(0, 0, 100, 50), ChartScale::fixed(0, 10), ChartScale::fixed(0, 5));
    EXPECT_EQ(proxy.xValue(50), 5);
    // Positions and values outside the frame or scale give nothing instead of being clamped.
    EXPECT_FALSE(proxy.xValue(-0.1));
    EXPECT_FALSE(proxy.xValue(100.1));
    EXPECT_FALSE(proxy.xPosition(10.5));
    // Pixels count downwards, so the scale's top value sits at 0.
    EXPECT_EQ(proxy.yPosition(5), 0);
    EXPECT_FALSE(proxy.yPosition(-1));
}

}  // namespace
}  // namespace hushtally
