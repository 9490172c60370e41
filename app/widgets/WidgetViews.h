#pragma once

#include "base/Calendar.h"
#include "formats/WidgetSnapshot.h"
#include "widgets/WidgetEntry.h"
#include "widgets/WidgetKinds.h"
#include "widgets/WidgetL10n.h"
#include "widgets/WidgetPalette.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

// What the shared widget pieces draw, decided here so that the views only place it: bar heights and
// gradients, the parts of a duration figure, the status prompts.
namespace hushtally::WidgetViews {

// A bar of a chart: its height in points and its gradient from bottom to top.
struct Bar {
    double height = 0;
    QColor bottom;
    QColor top;
    friend bool operator==(const Bar&, const Bar&) = default;
};

// The big duration figure: hours (only from one hour on) and minutes with their units.
struct DurationParts {
    std::optional<QString> hours;
    QString hoursUnit;
    QString minutes;
    QString minutesUnit;
    friend bool operator==(const DurationParts&, const DurationParts&) = default;
};

struct WeekColumn {
    Bar bar;
    QString label;  // the narrow weekday name
    bool isToday = false;
    QColor labelColor;
    friend bool operator==(const WeekColumn&, const WeekColumn&) = default;
};

// The prompt shown in place of a widget without figures.
struct StatusPrompt {
    QString iconName;  // a freedesktop icon name
    QString title;
    QString detail;
    friend bool operator==(const StatusPrompt&, const StatusPrompt&) = default;
};

DurationParts durationParts(double seconds, const WidgetLanguage& language);

// 24 bars, one per hour: a value past the array is 0, an hour of an hour or more is full height,
// an empty hour a 2-point stub; the stressed hour only when it has a value.
std::vector<Bar> hourlyBars(const std::vector<double>& hourly, std::optional<int> highlightHour, double height,
                            WidgetAppearance appearance);
// The muted pattern drawn where there is nothing to chart.
std::vector<Bar> emptyChartBars(int count, double height, WidgetAppearance appearance);
// One column per day, scaled to the longest day but at least a minute.
std::vector<WeekColumn> weekBars(const std::vector<WidgetSnapshot::Day>& days, Date today, double height,
                                 const Calendar& calendar, const WidgetLanguage& language, WidgetAppearance appearance);

// None for content.
std::optional<StatusPrompt> statusPrompt(WidgetEntryState state, const WidgetLanguage& language);

QString displayName(WidgetKind kind, const WidgetLanguage& language);
QString description(WidgetKind kind, const WidgetLanguage& language);

}  // namespace hushtally::WidgetViews
