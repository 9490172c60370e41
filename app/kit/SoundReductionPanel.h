#pragma once

#include "base/Calendar.h"
#include "kit/ChartModel.h"
#include "kit/SoundReductionReport.h"

#include <QtQml/qqmlregistration.h>

#include <map>
#include <optional>
#include <vector>

namespace hushtally {

// One chart of the sound-reduction card: the ambient level against the level after reduction
// (`ambient`), or the reduction depth. Lines break between runs; a run of one point shows as dots.
class SoundReductionPanelModel : public ChartModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sound-reduction card")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool ambient READ ambient CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(QString detailText READ detailText NOTIFY changed)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel CONSTANT)

public:
    SoundReductionPanelModel(bool ambient, QObject* parent = nullptr);

    // The report's list for this panel, its charts' window, and the calendar of the times shown.
    void setReport(const SoundReductionReport& report, const Calendar& calendar);
    // The card's selection, drawn as a rule at the nearest point (the x-selection mode only).
    void setSelection(std::optional<double> selection, bool drawsSelection);

    bool ambient() const { return ambient_; }
    QString title() const;
    QString accessibleLabel() const;
    bool isEmpty() const { return points_.empty(); }
    const std::vector<SoundReductionReport::Point>& points() const { return points_; }

    // The nearest point to a date, the earlier on a tie; none without points.
    const SoundReductionReport::Point* nearest(double x) const;
    const SoundReductionReport::Point* selectedPoint() const;
    // The x-selection mode's line under the chart.
    QString detailText() const;
    QString detail(const SoundReductionReport::Point& point) const;

    ChartContent content() const override;
    std::optional<double> matching(double x) const override;
    std::optional<ChartReadout> readout(double x) const override;

private:
    std::int64_t runOf(const SoundReductionReport::Point& point) const {
        return ambient_ ? point.ambientSegment : point.segment;
    }

    bool ambient_;
    std::vector<SoundReductionReport::Point> points_;
    std::map<std::int64_t, std::vector<SoundReductionReport::Point>> runs_;
    std::map<std::int64_t, DateInterval> spans_;
    DateInterval window_;
    Calendar calendar_ = Calendar::gregorianUTC();
    std::optional<double> selection_;
    bool drawsSelection_ = false;
};

}  // namespace hushtally
