#pragma once

#include "kit/ChartModel.h"
#include "kit/ChartContent.h"

#include <QPointer>

#include <atomic>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace hushtally {

// Where the plot and its axis labels go in a chart of a given size: the y labels at the side their axis
// names (trailing by default), the unit at the top, the x labels and the legend below.
struct ChartLayout {
    QRectF plot;
    double yLabelWidth = 0;
    double legendTop = 0;

    static ChartLayout of(const ChartContent& content, QSizeF size);
};

// The drawn part of a chart: axes, grid and marks, painted into one texture. It is painted again only
// when its model reports a change of data or colours, or when its size changes; pointer moves never
// reach it (the pointer overlay is separate items).
class ChartPlot : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(hushtally::ChartModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QRectF plotRect READ plotRect NOTIFY layoutChanged)
    Q_PROPERTY(int builds READ builds)

public:
    explicit ChartPlot(QQuickItem* parent = nullptr);

    ChartModel* model() const { return model_; }
    void setModel(ChartModel* model);
    QRectF plotRect() const { return proxy_.plot(); }
    const ChartProxy& proxy() const { return proxy_; }
    // How often the plot was painted (counted on the render thread while the scene waits for it).
    int builds() const { return builds_.load(); }

    // The proxy for QML: undefined where it gives none. Positions in the plot's own coordinates.
    Q_INVOKABLE QVariant xValue(double position) const;
    Q_INVOKABLE QVariant xPosition(double value) const;
    Q_INVOKABLE QVariant yPosition(double value) const;

    void paint(QPainter* painter) override;

signals:
    void modelChanged();
    void layoutChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void rebuild();
    void relayout();

    QPointer<ChartModel> model_;
    ChartContent content_;
    ChartProxy proxy_;
    ChartLayout layout_;
    std::atomic<int> builds_ = 0;
};

// Where an x label of the given width starts for its mark at `x` (the chart's coordinates): placed by
// its anchor, then kept inside the chart's width.
double xLabelLeft(double x, double width, ChartLabelAnchor anchor, double chartWidth);

// Draws a laid-out chart; also used by tests and the gallery without a window.
void paintChart(QPainter& painter, const ChartContent& content, const ChartLayout& layout, QSizeF size);

}  // namespace hushtally
