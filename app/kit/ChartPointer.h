#pragma once

#include "kit/ChartModel.h"
#include "kit/ChartPlot.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace hushtally {

// Where the readout box goes: centred on the data point but inside the bounds sideways (centred in
// them when wider), 4 below the plot's top or higher for a short plot, never above the plot's top.
// Returns the box's frame; `x` and `plot` are in the bounds' coordinates.
QRectF placeChartReadout(double x, const QRectF& plot, const QRectF& bounds, QSizeF box);

// The pin after a click: a click on nothing clears it, on the pinned point unpins it, elsewhere moves
// it there.
std::optional<double> pinAfterClick(std::optional<double> candidate, std::optional<double> current);

// The hover and pin state of one chart's pointer overlay, and the readout it shows. Coordinates are
// the overlay's, which covers the chart's plot item exactly. The pin lives here unless the caller
// keeps it (`hasExternalPin`), as the sound-reduction card does for its two panels; the caller's pin
// counts even when it is none.
class ChartPointerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(hushtally::ChartModel* chart READ chart WRITE setChart NOTIFY inputsChanged)
    Q_PROPERTY(hushtally::ChartPlot* plot READ plot WRITE setPlot NOTIFY inputsChanged)
    Q_PROPERTY(bool hasExternalPin READ hasExternalPin WRITE setHasExternalPin NOTIFY inputsChanged)
    Q_PROPERTY(QVariant externalPin READ externalPinValue WRITE setExternalPinValue NOTIFY inputsChanged)
    Q_PROPERTY(bool active READ active NOTIFY inputsChanged)
    Q_PROPERTY(QRectF plotRect READ plotRect NOTIFY inputsChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(double guideX READ guideX NOTIFY shownChanged)
    Q_PROPERTY(bool hasMarker READ hasMarker NOTIFY shownChanged)
    Q_PROPERTY(double markerY READ markerY NOTIFY shownChanged)
    Q_PROPERTY(QString title READ title NOTIFY shownChanged)
    Q_PROPERTY(QString value READ value NOTIFY shownChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY shownChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY shownChanged)

public:
    explicit ChartPointerModel(QObject* parent = nullptr);

    ChartModel* chart() const { return chart_; }
    void setChart(ChartModel* chart);
    ChartPlot* plot() const { return plot_; }
    void setPlot(ChartPlot* plot);
    bool hasExternalPin() const { return hasExternalPin_; }
    void setHasExternalPin(bool has);
    QVariant externalPinValue() const;
    void setExternalPinValue(const QVariant& pin);
    void setExternalPin(std::optional<double> pin);

    // Laid out: a plot frame exists. Without one there is no hit area.
    bool active() const;
    QRectF plotRect() const;

    std::optional<double> hover() const { return hover_; }
    std::optional<double> pin() const { return hasExternalPin_ ? externalPin_ : localPin_; }
    // Hover first, else the pin.
    std::optional<double> shownX() const { return hover_ ? hover_ : pin(); }
    const std::optional<ChartReadout>& readout() const { return readout_; }

    bool shown() const { return readout_.has_value(); }
    double guideX() const { return guideX_; }
    bool hasMarker() const { return markerY_.has_value(); }
    double markerY() const { return markerY_.value_or(0); }
    QString title() const { return readout_ ? readout_->title : QString(); }
    QString value() const { return readout_ ? readout_->value : QString(); }
    QString detail() const { return readout_ ? readout_->detail.value_or(QString()) : QString(); }
    bool hasDetail() const { return readout_ && readout_->detail; }

    // The data point's x for a pointer location; none outside the plot or where the chart has none.
    std::optional<double> matched(QPointF location) const;

    Q_INVOKABLE void hoverAt(double x, double y);
    Q_INVOKABLE void hoverEnded();
    Q_INVOKABLE void tapAt(double x, double y);
    // The readout box's top-left corner for its measured size inside an overlay of the given size.
    Q_INVOKABLE QPointF boxPosition(double boxWidth, double boxHeight, double width, double height) const;

signals:
    void inputsChanged();
    void shownChanged();
    // Asks the caller to store a new external pin (undefined: none).
    void pinEdited(const QVariant& pin);

private:
    void setHover(std::optional<double> hover);
    void refresh();

    QPointer<ChartModel> chart_;
    QPointer<ChartPlot> plot_;
    bool hasExternalPin_ = false;
    std::optional<double> externalPin_;
    std::optional<double> hover_;
    std::optional<double> localPin_;
    std::optional<ChartReadout> readout_;
    double guideX_ = 0;
    std::optional<double> markerY_;
};

}  // namespace hushtally
