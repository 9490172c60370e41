#pragma once

#include "base/Calendar.h"
#include "base/Date.h"
#include "kit/ChartModel.h"

#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <vector>

namespace hushtally {

// One dated value of a trend: seconds worn, or a level in dB(A).
struct TrendPoint {
    Date date;
    double value = 0;

    friend bool operator==(const TrendPoint&, const TrendPoint&) = default;
};

enum class ChartMeasure { duration, level };

namespace ChartMeasures {
QString unit(ChartMeasure measure);
// Hours for durations, decibels as they are.
double plotValue(ChartMeasure measure, double value);
QString valueText(ChartMeasure measure, double value);
}  // namespace ChartMeasures

// What a trend chart shows and how. The calendars choose its use: none, a plain trend over days; a
// minute calendar, a time-of-day trend with 3-hour marks; a fine-readout calendar, a trend whose
// readout interpolates; an hourly calendar with a range, an hourly trend over a fixed span in which
// level hours without data stay empty.
struct TrendChartConfig {
    std::vector<TrendPoint> points;  // ascending dates
    QString label;                   // for accessibility only
    QColor tint;
    ChartMeasure measure = ChartMeasure::duration;
    // The ICU skeleton of the readout titles; the default reads year, abbreviated month, day, weekday.
    std::string dateStyle = "yMMMdEEE";
    // The preview's calendar: readout titles and axis dates.
    Calendar calendar = Calendar::gregorianUTC();
    std::optional<Calendar> minuteCalendar;
    std::optional<Calendar> fineReadoutCalendar;
    std::optional<Calendar> hourlyCalendar;
    std::optional<DateInterval> hourlyRange;
};

// The trend's rules, without drawing.
class TrendChartRules {
public:
    explicit TrendChartRules(TrendChartConfig config) : config_(std::move(config)) {}

    const TrendChartConfig& config() const { return config_; }
    // The run number of each point: one run, except hourly levels, which break at every hour without
    // a reading.
    std::vector<int> segments() const;
    ChartInterpolation interpolation() const;
    // The date to read out for the date under the pointer.
    std::optional<Date> matching(Date hovered) const;
    // The value at a date: a point's own, or interpolated between two with a minute or fine calendar.
    std::optional<double> value(Date date) const;
    std::optional<ChartReadout> readout(Date date) const;
    ChartContent content(std::optional<QColor> textColor) const;

private:
    // The first point not before `date`.
    std::size_t lowerBound(Date date) const;

    TrendChartConfig config_;
};

// The trend chart for QML.
class TrendChartModel : public ChartModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the pages")
    Q_PROPERTY(QString label READ label NOTIFY changed)

public:
    explicit TrendChartModel(QObject* parent = nullptr) : ChartModel(parent), rules_(TrendChartConfig{}) {}

    void setConfig(TrendChartConfig config);
    const TrendChartRules& rules() const { return rules_; }
    QString label() const { return rules_.config().label; }

    ChartContent content() const override { return rules_.content(textColor()); }
    std::optional<double> matching(double x) const override;
    std::optional<ChartReadout> readout(double x) const override;

private:
    TrendChartRules rules_;
};

}  // namespace hushtally
