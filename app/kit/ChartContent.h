#pragma once

#include "kit/ChartScale.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace hushtally {

// What a chart draws, in data units: built by a chart's model from its data, drawn by `ChartPlot`.
// x values are plain numbers (seconds since the reference date for dates, minutes for the hourly
// card).
enum class ChartInterpolation {
    linear,
    // Monotone cubic: smooth, and never beyond its neighbouring values, so a duration never dips below
    // zero between two points.
    monotone,
};

// One run of a line, with the soft area under it when `area` is set. Separate runs are separate
// series: the line breaks between them.
struct ChartSeries {
    std::vector<QPointF> points;  // ascending x
    QColor color;
    ChartInterpolation interpolation = ChartInterpolation::linear;
    bool line = true;
    bool area = false;  // a vertical gradient from the colour at 0.25 opacity down to clear, to y = 0
    double lineWidth = 2;
};

struct ChartPointMark {
    QPointF at;
    QColor color;
    double diameter = 7;
};

struct ChartRuleMark {
    double x = 0;
    QColor color;
};

// A bar from y = 0 to its value, centred on x, with rounded corners.
struct ChartBarMark {
    double x = 0;
    double y = 0;
    QColor color;
    double cornerRadius = 3;
    // The x interval the bar stands for (a day, a month): with one, the bar takes the content's width
    // fraction of that interval instead of the smallest spacing, so months of 28 to 31 days each fill
    // their own span.
    std::optional<std::pair<double, double>> span;
};

// A horizontal bar over an interval of x on one row of the y axis: a capsule of a fixed height in
// points, whatever the plot's height.
struct ChartIntervalMark {
    double start = 0;
    double end = 0;
    double row = 0;
    double height = 6;
    QColor color;
};

// Which part of an x label stands on its mark: its leading edge, its centre or its trailing edge.
// The ends of an axis anchor their labels inwards so that both stay inside the chart.
enum class ChartLabelAnchor { leading, centre, trailing };

struct ChartAxisMark {
    double value = 0;
    QString label;  // empty: no label
    bool grid = true;
    bool tick = true;
    ChartLabelAnchor anchor = ChartLabelAnchor::centre;  // x labels only
    std::optional<QColor> dot;  // a small dot before the label (y labels only)
};

// The side of the plot the y labels stand on.
enum class ChartAxisSide { trailing, leading };

struct ChartAxis {
    std::vector<ChartAxisMark> marks;
    // The label colour; none: the secondary text colour.
    std::optional<QColor> labelColor;
    // Shown at the top trailing corner (y axis only).
    QString unit;
    // The grid lines' colour and dash pattern (on and off lengths in line widths); none and empty
    // give the faint solid default.
    std::optional<QColor> gridColor;
    std::vector<double> gridDash;
    ChartAxisSide side = ChartAxisSide::trailing;  // y axis only
};

struct ChartLegendEntry {
    QString title;
    QColor color;
};

struct ChartContent {
    ChartScale x;
    ChartScale y;
    std::vector<ChartSeries> series;
    std::vector<ChartIntervalMark> intervals;  // drawn first, in order: later ones lie on top
    std::vector<ChartBarMark> bars;
    double barWidthFraction = 0.72;  // of the smallest distance between bars (or of the plot's width)
    std::vector<ChartPointMark> points;
    std::vector<ChartRuleMark> rules;
    ChartAxis xAxis;
    ChartAxis yAxis;
    std::vector<ChartLegendEntry> legend;
};

// Converts between data values and positions in a laid-out chart. Positions are in the plot's own
// coordinates (0,0 at its top left corner); values outside a scale's domain have no position, and
// positions outside the plot have no value.
class ChartProxy {
public:
    ChartProxy() = default;
    ChartProxy(QRectF plot, ChartScale x, ChartScale y) : plot_(plot), x_(x), y_(y) {}

    // The plot frame in the chart's coordinates; empty before layout.
    QRectF plot() const { return plot_; }
    bool hasPlot() const { return plot_.width() > 0 && plot_.height() > 0; }
    std::optional<double> xValue(double position) const;
    std::optional<double> xPosition(double value) const;
    std::optional<double> yPosition(double value) const;
    // The position of a value that may lie outside the domain (for drawing marks that reach beyond).
    double xUnclamped(double value) const;
    double yUnclamped(double value) const;

private:
    QRectF plot_;
    ChartScale x_;
    ChartScale y_;
};

}  // namespace hushtally
