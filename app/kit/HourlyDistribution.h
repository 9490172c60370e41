#pragma once

#include "kit/ChartModel.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace hushtally {

// The "24 小时分布" card's chart: worn seconds per hour of the day as bars over the minutes of the
// day (0…1440), read out by the hovered minute.
class HourlyDistributionModel : public ChartModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList hours READ hoursList WRITE setHoursList NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel CONSTANT)

public:
    explicit HourlyDistributionModel(QObject* parent = nullptr) : ChartModel(parent) {}

    // Index 0 for 00:00–01:00; the pages give 24, and hours past the list show nothing.
    void setHours(std::vector<double> hours);
    const std::vector<double>& hours() const { return hours_; }
    QVariantList hoursList() const;
    void setHoursList(const QVariantList& hours);

    QString title() const;
    QString accessibleLabel() const;

    // A minute of the day as a time in the application's locale, its day period marked where needed.
    static QString clockText(int minutes);

    ChartContent content() const override;
    std::optional<double> matching(double x) const override;
    std::optional<ChartReadout> readout(double x) const override;

private:
    std::vector<double> hours_;
};

}  // namespace hushtally
