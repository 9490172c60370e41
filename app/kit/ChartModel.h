#pragma once

#include "kit/ChartContent.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace hushtally {

// The box the pointer overlay shows for one data point.
struct ChartReadout {
    double x = 0;  // the data point's x; the guide and the box stand here
    QString title;
    QString value;
    std::optional<QString> detail;
    std::optional<double> markerY;  // in the chart's y units; no marker without it

    friend bool operator==(const ChartReadout&, const ChartReadout&) = default;
};

// A chart's data side: what it draws and how the pointer readout answers. Subclasses emit `changed`
// when their data or colours change, and only then; the plot is rebuilt on that signal alone.
class ChartModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // The page's data-text colour for labels; an invalid colour means none.
    Q_PROPERTY(QColor dataTextColor READ dataTextColor WRITE setDataTextColor NOTIFY changed)

public:
    using QObject::QObject;

    virtual ChartContent content() const = 0;
    // The x of the data point to show for the x under the pointer, or none.
    virtual std::optional<double> matching(double x) const = 0;
    virtual std::optional<ChartReadout> readout(double x) const = 0;

    QColor dataTextColor() const { return dataTextColor_; }
    void setDataTextColor(const QColor& color) {
        if (color == dataTextColor_) return;
        dataTextColor_ = color;
        emit changed();
    }
    // From QML, which has no invalid colour: `has` false means none.
    Q_INVOKABLE void useDataTextColor(bool has, const QColor& color) { setDataTextColor(has ? color : QColor()); }
    std::optional<QColor> textColor() const {
        return dataTextColor_.isValid() ? std::optional<QColor>(dataTextColor_) : std::nullopt;
    }

signals:
    void changed();

private:
    QColor dataTextColor_;
};

}  // namespace hushtally
