/*
 * Turns pointer positions over a chart into a data point's x, and that x into a readout with a
 * guide position and an optional marker. Hover and tap positions both go through matched(), which
 * asks the plot's proxy for an x value and the chart for the data point it belongs to. The setters
 * announce inputsChanged first and then call refresh(). Hover and the local pin skip that signal
 * and only refresh. refresh() works from the hover or else the pin and stays silent when its
 * results equal the stored ones.
 */
#include "kit/ChartPointer.h"

#include "kit/ChartPlot.h"

#include <algorithm>

namespace hushtally {
namespace {

// An undefined or null variant and one that does not convert all mean no number; the text "2.5"
// still converts to 2.5.
std::optional<double> optionalNumber(const QVariant& value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!value.isValid() || value.isNull() || !ok) return std::nullopt;
    return number;
}

// An invalid QVariant reaches QML as undefined.
QVariant variant(std::optional<double> value) { return value ? QVariant(*value) : QVariant(); }

}  // namespace

QRectF placeChartReadout(double x, const QRectF& plot, const QRectF& bounds, QSizeF box) {
    const double width = std::min(bounds.width(), box.width());
    const double half = width * 0.5;
    double centre = bounds.left() + x;
    // With bounds 0 to 300 and a box 100 wide, x = 20 gives centre 50, so the box starts at 0. A
    // box cut to the bounds' width gets the middle from both clamps.
    centre = std::max(centre, bounds.left() + half);
    centre = std::min(centre, bounds.right() - half);
    // For a plot from 10 to 50, a box 38 high starts at 12 instead of 14; one 60 high starts at 10
    // and hangs over the bottom.
    double top = std::min(plot.top() + 4, plot.bottom() - box.height());
    top = std::max(top, plot.top()) + bounds.top();
    return QRectF(centre - half, top, width, box.height());
}

std::optional<double> pinAfterClick(std::optional<double> candidate, std::optional<double> current) {
    // With either side missing, the candidate is already the answer: none clears the pin, a point
    // sets it.
    if (!candidate || !current) return candidate;
    // The comparison is exact, so a caller keeping the pin must hand back the same double for a
    // second click to clear it.
    if (*candidate == *current) return std::nullopt;
    return candidate;
}

ChartPointerModel::ChartPointerModel(QObject* parent) : QObject(parent) {}

void ChartPointerModel::setChart(ChartModel* chart) {
    if (chart == chart_) return;
    // Without this the previous chart would go on triggering refreshes here.
    if (chart_) disconnect(chart_, nullptr, this, nullptr);
    chart_ = chart;
    if (chart_) connect(chart_, &ChartModel::changed, this, &ChartPointerModel::refresh);
    emit inputsChanged();
    refresh();
}

void ChartPointerModel::setPlot(ChartPlot* plot) {
    if (plot == plot_) return;
    if (plot_) disconnect(plot_, nullptr, this, nullptr);
    plot_ = plot;
    if (plot_) {
        // active and plotRect are read from the plot but notify through inputsChanged, so a new
        // layout has to be announced here too.
        connect(plot_, &ChartPlot::layoutChanged, this, [this] {
            emit inputsChanged();
            refresh();
        });
    }
    emit inputsChanged();
    refresh();
}

// The local pin is kept while the caller's counts, and takes effect again when this is switched
// off.
void ChartPointerModel::setHasExternalPin(bool has) {
    if (has == hasExternalPin_) return;
    hasExternalPin_ = has;
    emit inputsChanged();
    refresh();
}

QVariant ChartPointerModel::externalPinValue() const { return variant(externalPin_); }

void ChartPointerModel::setExternalPinValue(const QVariant& pin) { setExternalPin(optionalNumber(pin)); }

void ChartPointerModel::setExternalPin(std::optional<double> pin) {
    if (pin == externalPin_) return;
    externalPin_ = pin;
    emit inputsChanged();
    refresh();
}

bool ChartPointerModel::active() const { return plot_ && plot_->proxy().hasPlot(); }

QRectF ChartPointerModel::plotRect() const { return plot_ ? plot_->plotRect() : QRectF(); }

std::optional<double> ChartPointerModel::matched(QPointF location) const {
    if (!active() || !chart_) return std::nullopt;
    const QRectF plot = plotRect();
    // The edges count as inside. Written as a negated test so that a NaN coordinate is rejected as
    // well.
    if (!(location.x() >= plot.left() && location.x() <= plot.right() && location.y() >= plot.top() &&
          location.y() <= plot.bottom())) {
        return std::nullopt;
    }
    const auto value = plot_->proxy().xValue(location.x() - plot.left());
    if (!value) return std::nullopt;
    return chart_->matching(*value);
}

void ChartPointerModel::hoverAt(double x, double y) { setHover(matched(QPointF(x, y))); }

void ChartPointerModel::hoverEnded() { setHover(std::nullopt); }

void ChartPointerModel::setHover(std::optional<double> hover) {
    // Moves within one data point change nothing, so nothing is drawn again.
    if (hover == hover_) return;
    hover_ = hover;
    refresh();
}

void ChartPointerModel::tapAt(double x, double y) {
    // pin() is whichever pin is in effect, so the toggle compares with the caller's pin when there
    // is one.
    const auto next = pinAfterClick(matched(QPointF(x, y)), pin());
    if (hasExternalPin_) {
        // The caller decides; its new value comes back through setExternalPin.
        emit pinEdited(variant(next));
        return;
    }
    if (next == localPin_) return;
    localPin_ = next;
    refresh();
}

QPointF ChartPointerModel::boxPosition(double boxWidth, double boxHeight, double width, double height) const {
    return placeChartReadout(guideX_, plotRect(), QRectF(0, 0, width, height), QSizeF(boxWidth, boxHeight)).topLeft();
}

void ChartPointerModel::refresh() {
    std::optional<ChartReadout> readout;
    double guide = 0;
    std::optional<double> marker;
    const auto x = shownX();
    if (x && chart_ && active()) {
        readout = chart_->readout(*x);
        // The guide stands at the x the readout reports, which need not be the x asked for.
        const auto position = readout ? plot_->proxy().xPosition(readout->x) : std::nullopt;
        if (!position) {
            // Without a position for the guide the readout is dropped too, so shown() turns false.
            readout.reset();
        } else {
            guide = plotRect().left() + *position;
            if (readout->markerY) {
                // A marker value without a position only leaves out the marker; the readout stays.
                if (const auto y = plot_->proxy().yPosition(*readout->markerY)) marker = plotRect().top() + *y;
            }
        }
    }
    // Guide and marker are compared as well because a resize can move them while the readout's
    // content stays equal.
    if (readout == readout_ && guide == guideX_ && marker == markerY_) return;
    readout_ = std::move(readout);
    guideX_ = guide;
    markerY_ = marker;
    emit shownChanged();
}

}  // namespace hushtally
