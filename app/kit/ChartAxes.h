#pragma once

#include "base/Calendar.h"
#include "kit/ChartContent.h"

#include <QColor>

#include <functional>
#include <optional>

// The axis marks the window's charts share.
namespace hushtally::MacChartAxis {

// Grid line, tick and label per value; the label in `color`, or in the default secondary colour
// without one.
ChartAxis marks(const std::vector<ChartAxisMark>& values, std::optional<QColor> color);

// About `count` round numbers inside the scale, labelled in the application's locale with as many
// fraction digits as the step needs.
std::vector<ChartAxisMark> automaticNumbers(const ChartScale& scale, int count);

// About `count` calendar-round dates inside the scale (whole hours of the day or whole days), with a
// time label for hour steps and a day label for day steps.
std::vector<ChartAxisMark> automaticDates(const ChartScale& scale, int count, const Calendar& calendar);

// A mark every `hours` hours of the calendar's day inside the scale, each a grid line and a time label
// without a tick.
std::vector<ChartAxisMark> hourStrides(const ChartScale& scale, int hours, const Calendar& calendar);

// A mark at every multiple of `stride` inside the scale, labelled by `label`, without ticks.
std::vector<ChartAxisMark> strides(const ChartScale& scale, double stride, const std::function<QString(double)>& label);

// The y axis of a chart: automatic values in `color` and the unit at the top trailing corner.
ChartAxis yAxis(const ChartScale& scale, const QString& unit, std::optional<QColor> color);

}  // namespace hushtally::MacChartAxis
