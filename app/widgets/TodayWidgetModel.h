#pragma once

#include "widgets/WidgetViews.h"

#include <optional>

namespace hushtally {

// Everything the Today widget draws for one entry: today's listening, the day's headphone and the
// hours of the day; the medium size adds the longest wearing and the average level.
struct TodayContent {
    // False without a snapshot: the no-day layout.
    bool hasDay = false;
    QString title;
    double seconds = 0;
    WidgetViews::DurationParts duration;
    QString caption;
    // The hour of the entry's date, not of the clock.
    int highlightHour = 0;
    // The hourly bars with a day, the muted pattern without.
    std::vector<WidgetViews::Bar> bars;
    QString emptyTitle;
    QString emptyDetail;
    QString longestTitle;
    QString longest;
    QString levelTitle;
    QString level;
    QString chartTitle;
};

namespace TodayWidgetModel {

TodayContent content(const WidgetEntry& entry, WidgetFamily family, const Calendar& calendar,
                     const WidgetLanguage& language, WidgetAppearance appearance);

// The caption under the figure: the headphone's name as stored; for listening without a name
// "未知设备" (the caption never claims no listening beside a figure that shows some); otherwise
// "今天还没有聆听".
QString caption(const std::optional<WidgetSnapshot::Day>& day, const WidgetLanguage& language);

}  // namespace TodayWidgetModel

}  // namespace hushtally
