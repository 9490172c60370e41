#pragma once

#include "base/Calendar.h"
#include "kit/ChartContent.h"

#include <QColor>

#include <functional>
#include <optional>
#include <span>

// The axis marks the window's charts share.
namespace hushtally::MacChartAxis {

// Grid line, tick and label per value; the label in `color`, or in the default secondary colour
// without one.
ChartAxis marks(const std::vector<ChartAxisMark>& values, std::optional<QColor> color);

// About `count` round numbers inside the scale, labelled in the application's locale with as many
// fraction digits as the step needs.
std::vector<ChartAxisMark> automaticNumbers(const ChartScale& scale, int count);

// How a date axis stands to what the chart draws.
enum class DateAxisMarks {
    // Lines and points: a mark on each round date, its label centred on it.
    points,
    // Bars, one per day or per month: a day's mark and label centre on the day's bar; a month's or a
    // year's mark stands on its start, with its label beginning there, over the first bar it names.
    bars,
};

// At most about `count` calendar-round dates inside the scale, never outside it: whole hours of the
// day (24-hour labels); whole days, 2 days, weeks or 2 weeks from the scale's first day (day labels);
// starts of months, every 1, 2, 3 or 6 months counted from January (month labels, with the year when
// the scale spans more than one); or starts of years, every 1, 2, 5, 10… years (year labels).
std::vector<ChartAxisMark> automaticDates(const ChartScale& scale, int count, const Calendar& calendar,
                                          DateAxisMarks kind = DateAxisMarks::points);

// A mark every `hours` hours of the calendar's day inside the scale, each a grid line and a time label
// without a tick.
std::vector<ChartAxisMark> hourStrides(const ChartScale& scale, int hours, const Calendar& calendar);

// A mark at every multiple of `stride` inside the scale, labelled by `label`, without ticks.
std::vector<ChartAxisMark> strides(const ChartScale& scale, double stride, const std::function<QString(double)>& label);

// The y axis of a chart: automatic values in `color` and the unit at the top trailing corner.
ChartAxis yAxis(const ChartScale& scale, const QString& unit, std::optional<QColor> color);

// The y axis of a chart of durations and the domain it spans, for values in hours.
struct DurationAxis {
    ChartScale scale;
    ChartAxis axis;
};

// Whole minutes while every value stays under an hour, else hours; the step is the unit's (1, 2, 5,
// 10, 15, 20 or 30 minutes; half an hour, then 1, 2, 5, 10, 20… hours) nearest a `count`th of the
// span, and the domain is widened to whole steps. So a few seconds of listening read "0, 1 分钟",
// never "0.000 … 0.003 小时".
DurationAxis durationAxis(std::span<const double> hours, bool includesZero, std::optional<QColor> color, int count = 4);

}  // namespace hushtally::MacChartAxis
