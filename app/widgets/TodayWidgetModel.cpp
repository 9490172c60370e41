/*
 * Builds the texts, figures and bars of the Today widget for one entry. The day is looked up once
 * by the entry's date, and everything that depends on it is derived from that lookup, with zero or
 * empty values when there is no snapshot.
 */
#include "widgets/TodayWidgetModel.h"

#include "widgets/WidgetFormat.h"

namespace hushtally::TodayWidgetModel {

QString caption(const std::optional<WidgetSnapshot::Day>& day, const WidgetLanguage& language) {
    // A stored name wins even when the duration is 0; an empty name is treated like a missing one.
    if (day && day->deviceName && !day->deviceName->empty()) return QString::fromStdString(*day->deviceName);
    if (day && day->duration > 0) return WidgetL10n::text("未知设备", language);
    return WidgetL10n::text("今天还没有聆听", language);
}

TodayContent content(const WidgetEntry& entry, WidgetFamily family, const Calendar& calendar,
                     const WidgetLanguage& language, WidgetAppearance appearance) {
    const bool small = family == WidgetFamily::small;
    std::optional<WidgetSnapshot::Day> day;
    if (entry.snapshot) day = entry.snapshot->dayOrEmpty(entry.date, calendar);

    TodayContent content;
    content.hasDay = day.has_value();
    content.title = WidgetL10n::text("今日聆听", language);
    content.seconds = day ? day->duration : 0;
    content.duration = WidgetViews::durationParts(content.seconds, language);
    content.caption = caption(day, language);
    // Hour 0 stands in when the calendar can't give the hour.
    content.highlightHour = calendar.component(CalendarComponent::hour, entry.date).value_or(0);
    if (day) {
        content.bars = WidgetViews::hourlyBars(day->hourly, content.highlightHour, small ? 26 : 66, appearance);
    } else {
        // Without a day the bars are a 24-bar placeholder pattern, which in the small family is
        // lower than the real chart, 20 against 26.
        content.bars = WidgetViews::emptyChartBars(24, small ? 20 : 66, appearance);
    }
    content.emptyTitle = WidgetL10n::text("今天还没有聆听", language);
    content.emptyDetail = WidgetL10n::text("戴上耳机开始记录", language);
    content.longestTitle = WidgetL10n::text("最长连续佩戴", language);
    content.longest = WidgetFormat::duration(day ? day->longest : 0, language);
    content.levelTitle = WidgetL10n::text("平均分贝", language);
    content.level = WidgetFormat::decibels(day ? day->averageLevel : std::nullopt);
    content.chartTitle = WidgetL10n::text("24 小时分布", language);
    return content;
}

}  // namespace hushtally::TodayWidgetModel
