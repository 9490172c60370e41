#pragma once

#include "kit/ChartModel.h"
#include "pages/StatsRules.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace hushtally {

// The period card's bars: one rounded bar per begun day (per month for a year or the whole history)
// over its own span, x fitted to those buckets, y in hours. A bucket matches the pointer over its
// whole interval, so the pin is its start.
class StatsBarChartModel : public ChartModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Stats page")
    Q_PROPERTY(QString label READ label NOTIFY changed)

public:
    explicit StatsBarChartModel(QObject* parent = nullptr) : ChartModel(parent) {}

    // The report on screen and the preview that words and dates it; none: no bars.
    void setReport(std::shared_ptr<const StatsDisplay> display, std::optional<ListeningPreview> preview);
    QString label() const { return label_; }

    ChartContent content() const override;
    std::optional<double> matching(double x) const override;
    std::optional<ChartReadout> readout(double x) const override;

private:
    std::shared_ptr<const StatsDisplay> display_;
    std::optional<ListeningPreview> preview_;
    QString label_;
};

}  // namespace hushtally
