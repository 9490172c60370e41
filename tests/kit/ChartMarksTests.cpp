/*
 * Checks how a chart is laid out and what it really paints. One test calls xLabelLeft directly;
 * the others build a ChartContent, ask ChartLayout::of for the plot frame and probe pixels of an
 * image painted at the same size. Positions are computed from the plot frame and the scale, so
 * they don't depend on the room that labels take.
 */
#include "kit/ChartPlot.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

// A chart painted into an image on black, to read its pixels.
QImage painted(const ChartContent& content, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it must be filled before the colours mean anything.
    image.fill(Qt::black);
    QPainter painter(&image);
    paintChart(painter, content, ChartLayout::of(content, QSizeF(size)), QSizeF(size));
    painter.end();
    return image;
}

// Reads only red: white and full red count as lit, the dark track at 40 does not. The point must
// lie inside the image.
bool lit(const QImage& image, int x, int y) { return qRed(image.pixel(x, y)) > 100; }

TEST(ChartMarks, XLabelsStandByTheirAnchorAndStayInside) {
    struct Case {
        double x, width;
        ChartLabelAnchor anchor;
        double left;
    };
    // On a chart 200 wide, the anchor picks the start and then the label is pushed inside. Centred
    // at 5 gives 5 - 15 = -10, moved to 0; leading at 198 would end at 228, so it moves to 170. A
    // label wider than the chart starts at 0.
    const std::vector<Case> cases{
        {100, 30, ChartLabelAnchor::centre, 85},
        {100, 30, ChartLabelAnchor::leading, 100},
        {100, 30, ChartLabelAnchor::trailing, 70},
        {0, 30, ChartLabelAnchor::leading, 0},      // the first mark at the plot's start
        {200, 30, ChartLabelAnchor::trailing, 170},  // the last at the chart's end
        {5, 30, ChartLabelAnchor::centre, 0},       // pushed back inside, never hidden
        {198, 30, ChartLabelAnchor::leading, 170},
        {10, 300, ChartLabelAnchor::centre, 0},     // wider than the chart
    };
    for (const auto& c : cases) EXPECT_EQ(xLabelLeft(c.x, c.width, c.anchor, 200), c.left) << c.x << " " << static_cast<int>(c.anchor);
}

TEST(ChartMarks, LeadingYLabelsPushThePlotRight) {
    ChartContent content;
    // Puts the values 1 and 0 in the middle of two equal rows, at 0.25 and 0.75 of the plot's
    // height.
    content.y = ChartScale::fixed(-0.5, 1.5);
    content.yAxis.marks = {ChartAxisMark{1, QStringLiteral("Apple 健康"), false, false, ChartLabelAnchor::centre, QColor(Qt::white)},
                           ChartAxisMark{0, QStringLiteral("Mac"), false, false, ChartLabelAnchor::centre, QColor(Qt::white)}};
    const ChartLayout trailing = ChartLayout::of(content, QSizeF(400, 100));
    EXPECT_EQ(trailing.plot.left(), 0);
    content.yAxis.side = ChartAxisSide::leading;
    const ChartLayout leading = ChartLayout::of(content, QSizeF(400, 100));
    // A lower limit only, as the real text width depends on the font.
    EXPECT_GT(leading.plot.left(), 10 + 5 + 5) << "dot, gap and the longest title";
    EXPECT_DOUBLE_EQ(leading.plot.right(), 400);
    EXPECT_LT(trailing.plot.right(), 400 - 10) << "trailing labels stand right of the plot";

    // The dot stands at the leading edge, on its row.
    const QImage image = painted(content, QSize(400, 100));
    const double rowY = leading.plot.top() + leading.plot.height() * 0.25;
    EXPECT_TRUE(lit(image, 2, static_cast<int>(rowY)));
}

TEST(ChartMarks, IntervalBarsAreCapsulesOfAFixedHeightOnTheirRow) {
    ChartContent content;
    content.x = ChartScale::fixed(0, 100);
    content.y = ChartScale::fixed(-0.5, 1.5);
    // A dark track 6 high, a bar 10 high on the same row, and an interval of no length on the
    // other row.
    content.intervals = {ChartIntervalMark{0, 100, 1, 6, QColor(40, 0, 0)}, ChartIntervalMark{20, 60, 1, 10, QColor(255, 0, 0)},
                         ChartIntervalMark{70, 70, 0, 10, QColor(255, 0, 0)}};
    const QSize size(200, 120);
    const ChartLayout layout = ChartLayout::of(content, QSizeF(size));
    const QImage image = painted(content, size);
    const QRectF plot = layout.plot;
    const int row1 = static_cast<int>(plot.top() + plot.height() * 0.25);
    const int x = static_cast<int>(plot.left() + 0.4 * plot.width());
    EXPECT_TRUE(lit(image, x, row1));
    // Half of 10 is 5, so 4 above the centre is in the bar; 7 above is outside both it and the
    // track.
    EXPECT_TRUE(lit(image, x, row1 - 4));
    EXPECT_FALSE(lit(image, x, row1 - 7)) << "10 high, whatever the plot's height";
    // The track under it stays faint beyond the bar; the empty interval draws nothing.
    const int track = static_cast<int>(plot.left() + 0.9 * plot.width());
    EXPECT_GT(qRed(image.pixel(track, row1)), 20);
    EXPECT_FALSE(lit(image, track, row1));
    const int row0 = static_cast<int>(plot.top() + plot.height() * 0.75);
    EXPECT_FALSE(lit(image, static_cast<int>(plot.left() + 0.7 * plot.width()), row0));
}

TEST(ChartMarks, DashedGridRunsTwoOnFourOff) {
    ChartContent content;
    content.x = ChartScale::fixed(0, 100);
    content.y = ChartScale::fixed(0, 1);
    content.xAxis.marks = {ChartAxisMark{50, QString(), true, false, ChartLabelAnchor::centre, std::nullopt}};
    content.xAxis.gridColor = QColor(Qt::white);
    content.xAxis.gridDash = {2, 4};
    const QSize size(100, 200);
    const ChartLayout layout = ChartLayout::of(content, QSizeF(size));
    const QImage image = painted(content, size);
    const int x = static_cast<int>(std::round(layout.plot.left() + 0.5 * layout.plot.width()));
    std::vector<bool> column;
    for (int y = static_cast<int>(layout.plot.top()) + 1; y < static_cast<int>(layout.plot.bottom()) - 1; ++y) {
        column.push_back(qRed(image.pixel(x, y)) > 128);
    }
    const auto on = std::count(column.begin(), column.end(), true);
    EXPECT_NEAR(static_cast<double>(on) / static_cast<double>(column.size()), 2.0 / 6, 0.05);
    std::vector<int> runs{1};
    for (std::size_t k = 1; k < column.size(); ++k) {
        if (column[k] == column[k - 1]) ++runs.back();
        else runs.push_back(1);
    }
    // Dashes may start between pixels: a run may gain or lose one pixel to its neighbour.
    for (std::size_t k = 1; k + 1 < runs.size(); ++k) {
        // Runs alternate, so even ones share the state of the first pixel: if it is on, run 1 is a
        // gap and run 2 a dash. The first and last runs are left out because the edge may cut them
        // short.
        const bool dash = column[0] == (k % 2 == 0);
        EXPECT_NEAR(runs[k], dash ? 2 : 4, 1) << k;
    }
}

}  // namespace
}  // namespace hushtally
