#pragma once

#include "widgets/WidgetViews.h"

namespace hushtally {

// The figures of the last seven days, ending on the entry's day.
struct WeekFigures {
    double total = 0;
    // Always over seven days, however many had listening.
    double average = 0;
    // The day before the entry's day; 0 unless the week has all seven days.
    double yesterday = 0;
    double peak = 0;
    // Days without listening, today included.
    int daysWithoutRecords = 0;
    friend bool operator==(const WeekFigures&, const WeekFigures&) = default;
};

struct WeekContent {
    // False without a snapshot: the no-data layout.
    bool hasData = false;
    QString title;
    WeekFigures figures;
    WidgetViews::DurationParts total;
    std::vector<WidgetViews::WeekColumn> columns;
    // The muted pattern without data.
    std::vector<WidgetViews::Bar> emptyBars;
    QString averageTitle;
    QString average;
    QString yesterdayTitle;
    QString yesterday;
    QString peakTitle;
    QString peak;
    QString withoutRecordsTitle;
    QString withoutRecords;
    QString emptyTitle;
    QString emptyDetail;
    QString chartTitle;
};

namespace WeekWidgetModel {

WeekFigures figures(const std::vector<WidgetSnapshot::Day>& week);
WeekContent content(const WidgetEntry& entry, WidgetFamily family, const Calendar& calendar,
                    const WidgetLanguage& language, WidgetAppearance appearance);

}  // namespace WeekWidgetModel

}  // namespace hushtally
