#include "kit/ChartAxes.h"

#include "kit/MacFormat.h"
#include "platform/L10n.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace hushtally::MacChartAxis {
namespace {

constexpr double hour = 3600;
constexpr double day = 86400;
// A date axis never asks for more marks than this, whatever the scale.
constexpr std::size_t markLimit = 400;

int fractionDigits(double step) {
    if (!(step > 0) || step >= 1) return 0;
    return std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

}  // namespace

ChartAxis marks(const std::vector<ChartAxisMark>& values, std::optional<QColor> color) {
    return ChartAxis{values, color, QString()};
}

std::vector<ChartAxisMark> automaticNumbers(const ChartScale& scale, int count) {
    const int digits = fractionDigits(niceStep(scale.lower, scale.upper, count));
    const QLocale locale = L10n::locale();
    std::vector<ChartAxisMark> marks;
    for (double value : niceValues(scale.lower, scale.upper, count)) {
        if (value == 0) value = 0;  // no "-0"
        marks.push_back(ChartAxisMark{value, locale.toString(value, 'f', digits), true, true});
    }
    return marks;
}

std::vector<ChartAxisMark> automaticDates(const ChartScale& scale, int count, const Calendar& calendar) {
    static constexpr std::array<double, 12> steps{hour,    2 * hour, 3 * hour, 6 * hour,  12 * hour, day,
                                                  2 * day, 7 * day,  14 * day, 30 * day, 91 * day, 365 * day};
    double step = steps.back();
    for (double candidate : steps) {
        if (scale.span() / candidate <= count) {
            step = candidate;
            break;
        }
    }
    std::vector<ChartAxisMark> marks;
    const Date first = calendar.startOfDay(Date{scale.lower});
    if (step < day) {
        const int hours = static_cast<int>(step / hour);
        return hourStrides(scale, hours, calendar);
    }
    const auto days = static_cast<std::int64_t>(std::llround(step / day));
    for (std::int64_t k = 0; marks.size() < markLimit; k += days) {
        const auto date = calendar.startOfDayByAdding(k, first);
        if (!date || date->timeIntervalSinceReferenceDate > scale.upper) break;
        if (date->timeIntervalSinceReferenceDate < scale.lower) continue;
        marks.push_back(ChartAxisMark{date->timeIntervalSinceReferenceDate, MacFormat::date(*date, "Md", calendar), true, true});
    }
    return marks;
}

std::vector<ChartAxisMark> hourStrides(const ChartScale& scale, int hours, const Calendar& calendar) {
    std::vector<ChartAxisMark> marks;
    const Date first = calendar.startOfDay(Date{scale.lower});
    const MacFormat::TimeFormat time(calendar);
    for (std::int64_t k = 0; marks.size() < markLimit; k += hours) {
        const auto date = calendar.dateByAdding(CalendarComponent::hour, k, first);
        if (!date || date->timeIntervalSinceReferenceDate > scale.upper) break;
        if (date->timeIntervalSinceReferenceDate < scale.lower) continue;
        marks.push_back(ChartAxisMark{date->timeIntervalSinceReferenceDate, time(*date), true, false});
    }
    return marks;
}

std::vector<ChartAxisMark> strides(const ChartScale& scale, double stride, const std::function<QString(double)>& label) {
    std::vector<ChartAxisMark> marks;
    if (!(stride > 0)) return marks;
    for (double k = std::ceil(scale.lower / stride); k * stride <= scale.upper && marks.size() < markLimit; ++k) {
        marks.push_back(ChartAxisMark{k * stride, label(k * stride), true, false});
    }
    return marks;
}

ChartAxis yAxis(const ChartScale& scale, const QString& unit, std::optional<QColor> color) {
    ChartAxis axis = marks(automaticNumbers(scale, 4), color);
    axis.unit = unit;
    return axis;
}

}  // namespace hushtally::MacChartAxis
