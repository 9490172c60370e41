/*
 * Keeps one vector of seconds per hour and computes everything drawn or read out from it on
 * demand. Both setters end in setHours, which emits changed only when the list differs. content()
 * turns the vector into bars and two axes, while matching() and readout() take an x in minutes and
 * share hourIndex, so they accept and refuse the same positions.
 */
#include "kit/HourlyDistribution.h"

#include "kit/ChartAxes.h"
#include "kit/MacFormat.h"
#include "kit/MacTheme.h"
#include "models/ListeningPalette.h"
#include "platform/L10n.h"

#include <cmath>

namespace hushtally {
namespace {

constexpr double minutesPerDay = 1440;

// The hour of a minute of the day that has an entry, or none.
std::optional<std::size_t> hourIndex(double x, std::size_t count) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused before the
    // cast to an unsigned integer.
    if (!(x >= 0 && x < minutesPerDay)) return std::nullopt;
    // For example 125.7 floors to 125, and 125 / 60 gives hour 2.
    const auto hour = static_cast<std::size_t>(std::floor(x)) / 60;
    if (hour >= count) return std::nullopt;
    return hour;
}

}  // namespace

void HourlyDistributionModel::setHours(std::vector<double> hours) {
    if (hours == hours_) return;
    hours_ = std::move(hours);
    emit changed();
}

QVariantList HourlyDistributionModel::hoursList() const {
    QVariantList list;
    for (double seconds : hours_) list.push_back(seconds);
    return list;
}

void HourlyDistributionModel::setHoursList(const QVariantList& hours) {
    std::vector<double> seconds;
    // A value that is no number becomes 0 rather than being dropped, so the hours after it keep
    // their index.
    for (const auto& value : hours) seconds.push_back(value.toDouble());
    setHours(std::move(seconds));
}

QString HourlyDistributionModel::title() const { return L10n::string("24 小时分布"); }

QString HourlyDistributionModel::accessibleLabel() const { return L10n::string("各小时的累计佩戴时长，单位为小时"); }

QString HourlyDistributionModel::clockText(int minutes) { return MacFormat::timeOfDay(minutes, MacFormat::ClockStyle::marked); }

ChartContent HourlyDistributionModel::content() const {
    ChartContent content;
    QColor fill = MacTheme::color(ListeningPalette::ice);
    fill.setAlphaF(0.8f);
    std::vector<double> values;
    for (std::size_t h = 0; h < hours_.size(); ++h) {
        const double y = hours_[h] / 3600;
        // The bar is centred in its hour: hour 2 stands at 60 * 2 + 30 = 150, between minutes 120
        // and 180. Its height is in hours, so 5400 seconds give 1.5.
        content.bars.push_back(ChartBarMark{60.0 * static_cast<double>(h) + 30, y, fill, 3});
        values.push_back(y);
    }
    content.x = ChartScale::fixed(0, minutesPerDay);
    content.xAxis = MacChartAxis::marks(
        MacChartAxis::strides(content.x, 180, [](double v) {
            return MacFormat::timeOfDay(static_cast<int>(v), MacFormat::ClockStyle::axis);
        }), textColor());
    MacChartAxis::DurationAxis axis = MacChartAxis::durationAxis(values, true, textColor());
    content.y = axis.scale;
    content.yAxis = std::move(axis.axis);
    return content;
}

std::optional<double> HourlyDistributionModel::matching(double x) const {
    if (!hourIndex(x, hours_.size())) return std::nullopt;
    // Snapped to the whole minute, so positions within one minute give the same value.
    return std::floor(x);
}

std::optional<ChartReadout> HourlyDistributionModel::readout(double x) const {
    const auto hour = hourIndex(x, hours_.size());
    if (!hour) return std::nullopt;
    const int minute = static_cast<int>(std::floor(x));
    const int h = static_cast<int>(*hour);
    // The time is the hovered minute's but the total is its whole hour's: x = 125.7 reads the
    // clock at 125, the value of hour 2 and a span from 120 to 180. For hour 23 the span ends at
    // 1440.
    return ChartReadout{x, clockText(minute), MacFormat::duration(hours_[*hour]),
                        L10n::format("%@–%@ 合计", clockText(h * 60), clockText((h + 1) * 60)), std::nullopt};
}

}  // namespace hushtally
