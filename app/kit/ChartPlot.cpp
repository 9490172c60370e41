/*
 * Draws a chart from a stored copy of its model's content. The model's `changed` signal runs
 * rebuild, which takes a new copy, measures the labels to find the plot rectangle, renews the
 * proxy and schedules a repaint; a resize repeats this without the new copy. Painting goes through
 * paintChart to a short-lived Painter, which reads the stored content and layout and does not ask
 * the model again. Measuring and drawing share one font and one set of gaps, so a change to either
 * must reach both.
 */
#include "kit/ChartPlot.h"

#include "kit/ChartModel.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace hushtally {
namespace {

constexpr double labelGap = 4;
// Enters the layout's margins as well as the drawn ticks and the y labels' offset, so that labels
// start beyond the ticks.
constexpr double tickLength = 4;
constexpr double legendDot = 7;
constexpr double labelDot = 5;
constexpr double labelDotGap = 5;

// ChartLayout::of measures with this font and Painter draws with it; a different font in one of
// them would make labels miss the room kept for them.
QFont labelFont() {
    QFont font;
    font.setPixelSize(10);
    return font;
}

QColor secondaryText() { return QColor(235, 235, 245, 153); }
QColor gridColor() { return QColor(255, 255, 255, 30); }

QColor labelColor(const ChartAxis& axis) { return axis.labelColor.value_or(secondaryText()); }

// Hermite tangents that keep every piece between its two end values (Steffen's rule inside, a one-
// sided rule at the ends), so a smooth line never overshoots its data.
std::vector<double> monotoneTangents(const std::vector<QPointF>& p) {
    // Needs at least two points, since slope[0] is read below; linePath calls this with three or
    // more.
    const std::size_t n = p.size();
    std::vector<double> slope(n - 1);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const double h = p[k + 1].x() - p[k].x();
        // Two points at the same x would divide by zero, so their piece counts as flat.
        slope[k] = h > 0 ? (p[k + 1].y() - p[k].y()) / h : 0;
    }
    std::vector<double> tangent(n, 0);
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const double h0 = p[k].x() - p[k - 1].x();
        const double h1 = p[k + 1].x() - p[k].x();
        const double s0 = slope[k - 1];
        const double s1 = slope[k];
        // Each slope is weighted with the other piece's width, so the shorter piece counts for
        // more.
        const double weighted = h0 + h1 > 0 ? (s0 * h1 + s1 * h0) / (h0 + h1) : 0;
        // The sum is 2 or -2 when both slopes point the same way and 0 when they oppose, which
        // flattens the curve at a peak or dip. With equal widths, slopes 2 and 1 give a weighted
        // 1.5, the minimum of 2, 1 and 0.75 is 0.75, and the tangent is 1.5.
        const double sign = (s0 > 0) - (s0 < 0) + (s1 > 0) - (s1 < 0);
        tangent[k] = sign * std::min({std::abs(s0), std::abs(s1), 0.5 * std::abs(weighted)});
    }
    if (n > 2) {
        // The inner tangent is between 0 and twice the end slope, so this result stays between
        // half and one and a half times that slope and keeps its sign. A slope of 2 beside a
        // tangent of 1.5 gives 2.25.
        tangent[0] = (3 * slope[0] - tangent[1]) / 2;
        tangent[n - 1] = (3 * slope[n - 2] - tangent[n - 2]) / 2;
    } else {
        tangent[0] = tangent[n - 1] = slope[0];
    }
    return tangent;
}

// The points must not be empty, because the path starts at the first one; series() skips empty
// runs before calling. With fewer than three points the line is straight in either mode.
QPainterPath linePath(const std::vector<QPointF>& p, ChartInterpolation interpolation) {
    QPainterPath path(p.front());
    if (interpolation == ChartInterpolation::linear || p.size() < 3) {
        for (std::size_t k = 1; k < p.size(); ++k) path.lineTo(p[k]);
        return path;
    }
    const std::vector<double> tangent = monotoneTangents(p);
    for (std::size_t k = 1; k < p.size(); ++k) {
        // A cubic Bézier matches the tangents at its ends when its control points lie a third of
        // the width along them. The even spacing in x also keeps the curve from turning back on
        // itself.
        const double third = (p[k].x() - p[k - 1].x()) / 3;
        path.cubicTo(QPointF(p[k - 1].x() + third, p[k - 1].y() + third * tangent[k - 1]),
                     QPointF(p[k].x() - third, p[k].y() - third * tangent[k]), p[k]);
    }
    return path;
}

// The dot and its gap count towards the width, because yLabels shifts the text by the same amount.
// Without marks the width is 0 and the label empty.
QString longestLabel(const ChartAxis& axis, const QFontMetricsF& metrics, double& width) {
    QString longest;
    width = 0;
    for (const auto& mark : axis.marks) {
        const double w = metrics.horizontalAdvance(mark.label) + (mark.dot ? labelDot + labelDotGap : 0);
        if (w > width) {
            width = w;
            longest = mark.label;
        }
    }
    return longest;
}

// Keeps references to the content and layout, so both must outlive it; paintChart uses it within a
// single expression.
class Painter {
public:
    Painter(QPainter& painter, const ChartContent& content, const ChartLayout& layout, QSizeF size)
        : p_(painter), content_(content), layout_(layout), size_(size), proxy_(layout.plot, content.x, content.y),
          metrics_(labelFont()) {}

    void paint() {
        p_.setRenderHint(QPainter::Antialiasing);
        p_.setFont(labelFont());
        grid();
        p_.save();
        // The marks are placed without clamping, so the clip is what cuts them at the plot. Its
        // margin of 2 leaves room for half the width of a line that runs along the edge.
        p_.setClipRect(layout_.plot.adjusted(-2, -2, 2, 2));
        intervals();
        bars();
        series();
        rules();
        points();
        // Drops the clip, which the labels and legend need since they stand outside the plot.
        p_.restore();
        xLabels();
        yLabels();
        legend();
    }

private:
    // Points beyond the domain keep their true position, so a line leaving the plot keeps its
    // slope up to the clip instead of bending at the edge.
    QPointF at(double x, double y) const {
        return {plot().left() + proxy_.xUnclamped(x), plot().top() + proxy_.yUnclamped(y)};
    }
    const QRectF& plot() const { return layout_.plot; }
    // Where bars and areas stand: y = 0, or the nearest plot edge when 0 is outside the domain.
    // For a domain of 10 to 20 and a height of 100, zero would be at 200 and is held at 100.
    double baseline() const {
        return plot().top() + std::clamp(proxy_.yUnclamped(0), 0.0, plot().height());
    }

    static QPen gridPen(const ChartAxis& axis) {
        QPen pen(axis.gridColor.value_or(gridColor()), 1, Qt::SolidLine, Qt::FlatCap);
        // Qt measures dashes in pen widths, and the pen is 1 wide; the flat cap keeps the dashes
        // from growing at their ends.
        if (!axis.gridDash.empty()) pen.setDashPattern(QList<qreal>(axis.gridDash.begin(), axis.gridDash.end()));
        return pen;
    }

    void grid() {
        const QPen xGrid = gridPen(content_.xAxis);
        const QPen tick(gridColor(), 1);
        for (const auto& mark : content_.xAxis.marks) {
            const auto x = proxy_.xPosition(mark.value);
            if (!x) continue;
            const double px = std::round(plot().left() + *x) + 0.5;
            p_.setPen(xGrid);
            if (mark.grid) p_.drawLine(QPointF(px, plot().top()), QPointF(px, plot().bottom()));
            p_.setPen(tick);
            if (mark.tick) p_.drawLine(QPointF(px, plot().bottom()), QPointF(px, plot().bottom() + tickLength));
        }
        const QPen yGrid = gridPen(content_.yAxis);
        const bool leading = content_.yAxis.side == ChartAxisSide::leading;
        for (const auto& mark : content_.yAxis.marks) {
            const auto y = proxy_.yPosition(mark.value);
            if (!y) continue;
            const double py = std::round(plot().top() + *y) + 0.5;
            p_.setPen(yGrid);
            if (mark.grid) p_.drawLine(QPointF(plot().left(), py), QPointF(plot().right(), py));
            p_.setPen(tick);
            const double edge = leading ? plot().left() : plot().right();
            const double outward = leading ? -tickLength : tickLength;
            if (mark.tick) p_.drawLine(QPointF(edge, py), QPointF(edge + outward, py));
        }
    }

    void intervals() {
        p_.setPen(Qt::NoPen);
        for (const auto& mark : content_.intervals) {
            const double left = plot().left() + proxy_.xUnclamped(std::min(mark.start, mark.end));
            const double right = plot().left() + proxy_.xUnclamped(std::max(mark.start, mark.end));
            const double middle = plot().top() + proxy_.yUnclamped(mark.row);
            const QRectF rect(left, middle - mark.height / 2, right - left, mark.height);
            if (!(rect.width() > 0) || !(rect.height() > 0)) continue;
            // Half the shorter side makes round ends and still fits an interval narrower than its
            // height: 4 by 6 gets a radius of 2.
            const double radius = std::min(rect.width(), rect.height()) / 2;
            p_.setBrush(mark.color);
            p_.drawRoundedRect(rect, radius, radius);
        }
    }

    // Takes the smallest distance between neighbouring bars in plot units; bars at the same x are
    // passed over, as they would give 0. Bars at 0, 30 and 60 with a fraction of 0.72 become 21.6
    // wide. A lone bar takes its fraction of the whole plot.
    double barWidth() const {
        std::vector<double> xs;
        for (const auto& bar : content_.bars) xs.push_back(proxy_.xUnclamped(bar.x));
        std::sort(xs.begin(), xs.end());
        double spacing = plot().width();
        for (std::size_t k = 1; k < xs.size(); ++k) {
            if (xs[k] > xs[k - 1]) spacing = std::min(spacing, xs[k] - xs[k - 1]);
        }
        return std::max(1.0, spacing * content_.barWidthFraction);
    }

    double spanWidth(const std::pair<double, double>& span) const {
        const double width = std::abs(proxy_.xUnclamped(span.second) - proxy_.xUnclamped(span.first));
        return std::max(1.0, width * content_.barWidthFraction);
    }

    void bars() {
        if (content_.bars.empty()) return;
        const double width = barWidth();
        p_.setPen(Qt::NoPen);
        for (const auto& bar : content_.bars) {
            const QPointF top = at(bar.x, bar.y);
            const double bottom = baseline();
            const double barWidth = bar.span ? spanWidth(*bar.span) : width;
            // Taking the smaller y as the top and the absolute height lets a negative bar hang
            // down from the baseline.
            const QRectF rect(top.x() - barWidth / 2, std::min(top.y(), bottom), barWidth, std::abs(bottom - top.y()));
            if (rect.height() <= 0) continue;
            // A bar too low or narrow for its corner radius gets a smaller one: at a height of 4
            // it is at most 2.
            const double radius = std::min({bar.cornerRadius, rect.width() / 2, rect.height() / 2});
            p_.setBrush(bar.color);
            p_.drawRoundedRect(rect, radius, radius);
        }
    }

    void series() {
        for (const auto& series : content_.series) {
            if (series.points.empty()) continue;
            std::vector<QPointF> positions;
            positions.reserve(series.points.size());
            // Curves are computed on plot positions, not data values, so the tangents are slopes
            // on the screen.
            for (const auto& point : series.points) positions.push_back(at(point.x(), point.y()));
            const QPainterPath line = linePath(positions, series.interpolation);
            // The area goes first so that the line lies on top of its own fill. A run of one point
            // draws neither.
            if (series.area && positions.size() > 1) area(line, positions, series.color);
            if (series.line && positions.size() > 1) {
                QPen pen(series.color, series.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
                p_.strokePath(line, pen);
            }
        }
    }

    void area(const QPainterPath& line, const std::vector<QPointF>& positions, const QColor& color) {
        QPainterPath shape = line;
        const double bottom = baseline();
        shape.lineTo(positions.back().x(), bottom);
        shape.lineTo(positions.front().x(), bottom);
        shape.closeSubpath();
        double top = bottom;
        // The gradient begins at the highest point, which has the smallest y. Neither
        // interpolation rises above its points, so the points are enough to find it.
        for (const auto& position : positions) top = std::min(top, position.y());
        QLinearGradient gradient(0, top, 0, bottom);
        QColor upper = color;
        upper.setAlphaF(0.25f);
        // The lower end is the same colour at zero alpha, so the fade changes opacity and not hue.
        QColor lower = color;
        lower.setAlphaF(0);
        gradient.setColorAt(0, upper);
        gradient.setColorAt(1, lower);
        p_.fillPath(shape, gradient);
    }

    void rules() {
        for (const auto& rule : content_.rules) {
            const double x = std::round(plot().left() + proxy_.xUnclamped(rule.x)) + 0.5;
            p_.setPen(QPen(rule.color, 1));
            p_.drawLine(QPointF(x, plot().top()), QPointF(x, plot().bottom()));
        }
    }

    void points() {
        p_.setPen(Qt::NoPen);
        for (const auto& point : content_.points) {
            p_.setBrush(point.color);
            p_.drawEllipse(at(point.at.x(), point.at.y()), point.diameter / 2, point.diameter / 2);
        }
    }

    void xLabels() {
        p_.setPen(labelColor(content_.xAxis));
        const double top = plot().bottom() + labelGap;
        for (const auto& mark : content_.xAxis.marks) {
            const auto x = proxy_.xPosition(mark.value);
            if (!x || mark.label.isEmpty()) continue;
            const double width = metrics_.horizontalAdvance(mark.label);
            // The limit is the width of the chart, not of the plot, so an end label may reach into
            // the margin beside the plot.
            const double left = xLabelLeft(plot().left() + *x, width, mark.anchor, size_.width());
            p_.drawText(QPointF(left, top + metrics_.ascent()), mark.label);
        }
    }

    void yLabels() {
        p_.setPen(labelColor(content_.yAxis));
        const bool leading = content_.yAxis.side == ChartAxisSide::leading;
        for (const auto& mark : content_.yAxis.marks) {
            const auto y = proxy_.yPosition(mark.value);
            if (!y || mark.label.isEmpty()) continue;
            const double middle = plot().top() + *y;
            // Matches the layout: labels on the leading side begin at the chart's edge, those on
            // the trailing side 2 beyond the tick.
            double left = leading ? 0 : plot().right() + tickLength + 2;
            if (mark.dot) {
                // Saving the state brings the label pen back after the dot, which is drawn without
                // one.
                p_.save();
                p_.setPen(Qt::NoPen);
                p_.setBrush(*mark.dot);
                p_.drawEllipse(QPointF(left + labelDot / 2, middle), labelDot / 2, labelDot / 2);
                p_.restore();
                left += labelDot + labelDotGap;
            }
            // drawText takes the text's baseline. With an ascent of 9 and a descent of 3 it lies 3
            // below the middle, so the text reaches 6 to either side.
            p_.drawText(QPointF(left, middle + (metrics_.ascent() - metrics_.descent()) / 2), mark.label);
        }
        if (!content_.yAxis.unit.isEmpty()) {
            const double width = metrics_.horizontalAdvance(content_.yAxis.unit);
            p_.drawText(QPointF(std::max(0.0, size_.width() - width), metrics_.ascent()), content_.yAxis.unit);
        }
    }

    void legend() {
        double x = 0;
        const double middle = layout_.legendTop + metrics_.height() / 2;
        for (const auto& entry : content_.legend) {
            // The pen is set anew for each entry, since the dot needs none and the title needs the
            // label colour. The entries run on in one row without wrapping.
            p_.setPen(Qt::NoPen);
            p_.setBrush(entry.color);
            p_.drawEllipse(QPointF(x + legendDot / 2, middle), legendDot / 2, legendDot / 2);
            x += legendDot + 4;
            p_.setPen(labelColor(content_.yAxis));
            p_.drawText(QPointF(x, middle + (metrics_.ascent() - metrics_.descent()) / 2), entry.title);
            x += metrics_.horizontalAdvance(entry.title) + 12;
        }
    }

    QPainter& p_;
    const ChartContent& content_;
    const ChartLayout& layout_;
    QSizeF size_;
    ChartProxy proxy_;
    QFontMetricsF metrics_;
};

}  // namespace

ChartLayout ChartLayout::of(const ChartContent& content, QSizeF size) {
    const QFontMetricsF metrics(labelFont());
    double labelWidth = 0;
    longestLabel(content.yAxis, metrics, labelWidth);
    ChartLayout layout;
    const bool leading = content.yAxis.side == ChartAxisSide::leading;
    layout.yLabelWidth = content.yAxis.marks.empty() ? 0 : labelWidth + (leading ? labelGap : tickLength + 2);
    // The unit stands clear above the topmost value label, which is centred on the plot's top.
    const double top = content.yAxis.unit.isEmpty() ? metrics.height() / 2 : metrics.height() * 1.5 + 2;
    const bool hasXLabels = std::any_of(content.xAxis.marks.begin(), content.xAxis.marks.end(),
                                        [](const ChartAxisMark& mark) { return !mark.label.isEmpty(); });
    const double xLabels = hasXLabels ? metrics.height() + labelGap : tickLength;
    const double legend = content.legend.empty() ? 0 : metrics.height() + 6;
    // Held at 0 so that a chart smaller than its margins gets an empty plot, not a negative one;
    // paintChart then draws nothing.
    const double width = std::max(0.0, size.width() - layout.yLabelWidth - (leading ? 0 : 2));
    const double height = std::max(0.0, size.height() - top - xLabels - legend);
    layout.plot = QRectF(leading ? layout.yLabelWidth : 0, top, width, height);
    layout.legendTop = top + height + xLabels + 4;
    return layout;
}

// In a chart 200 wide, a centred label of 30 at x = 195 would start at 180 and is moved to 170.
// One wider than the chart starts at 0, since the upper limit is kept from falling below the
// lower, as std::clamp requires.
double xLabelLeft(double x, double width, ChartLabelAnchor anchor, double chartWidth) {
    double left = x - width / 2;
    if (anchor == ChartLabelAnchor::leading) left = x;
    if (anchor == ChartLabelAnchor::trailing) left = x - width;
    // Never hidden: a label that would cross the chart's edge is pushed back inside.
    return std::clamp(left, 0.0, std::max(0.0, chartWidth - width));
}

// Leaves the font, pen, brush and antialiasing hint changed on the caller's painter; a caller that
// goes on drawing has to save and restore them.
void paintChart(QPainter& painter, const ChartContent& content, const ChartLayout& layout, QSizeF size) {
    if (layout.plot.width() <= 0 || layout.plot.height() <= 0) return;
    Painter(painter, content, layout, size).paint();
}

ChartPlot::ChartPlot(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setFlag(ItemHasContents, true);
}

void ChartPlot::setModel(ChartModel* model) {
    if (model == model_) return;
    // Cuts the old model's connections to this item, or its later changes would still trigger
    // rebuilds here.
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    if (model_) connect(model_, &ChartModel::changed, this, &ChartPlot::rebuild);
    // Sent before the rebuild, so a directly connected handler still finds the old content and
    // layout; layoutChanged follows when the new ones are in place.
    emit modelChanged();
    rebuild();
}

void ChartPlot::rebuild() {
    content_ = model_ ? model_->content() : ChartContent{};
    // Must follow the new content, because the width of its labels decides the plot's rectangle.
    relayout();
    update();
}

void ChartPlot::relayout() {
    layout_ = ChartLayout::of(content_, size());
    proxy_ = ChartProxy(layout_.plot, content_.x, content_.y);
    // Also for a plot that stayed in place: a new scale moves the overlay's positions.
    emit layoutChanged();
}

void ChartPlot::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A mere move leaves the layout valid, as it depends on the size alone.
    if (newGeometry.size() == oldGeometry.size()) return;
    relayout();
    update();
}

// An invalid QVariant, which QML sees as undefined, tells "no value here" apart from a real 0; the
// two methods below do the same.
QVariant ChartPlot::xValue(double position) const {
    const auto value = proxy_.xValue(position);
    return value ? QVariant(*value) : QVariant();
}

QVariant ChartPlot::xPosition(double value) const {
    const auto position = proxy_.xPosition(value);
    return position ? QVariant(*position) : QVariant();
}

QVariant ChartPlot::yPosition(double value) const {
    const auto position = proxy_.yPosition(value);
    return position ? QVariant(*position) : QVariant();
}

void ChartPlot::paint(QPainter* painter) {
    ++builds_;
    paintChart(*painter, content_, layout_, size());
}

}  // namespace hushtally
