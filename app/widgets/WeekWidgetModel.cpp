/*
 * Turns the seven days up to the entry's day into the figures, texts and bars of the week widget.
 * content gets the days from weekEnding, which remembers its last result, and hands the same list
 * to figures and to the column builder, so numbers and bars agree. Without a snapshot the list
 * stays empty, which clears hasData and leaves every figure at zero.
 */
#include "widgets/WeekWidgetModel.h"

#include "widgets/WidgetFormat.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace hushtally::WeekWidgetModel {

WeekFigures figures(const std::vector<WidgetSnapshot::Day>& week) {
    WeekFigures result;
    for (const auto& day : week) {
        result.total += day.duration;
        result.peak = std::max(result.peak, day.duration);
        // The negated test also counts a duration that is not a number as a day without records.
        if (!(day.duration > 0)) ++result.daysWithoutRecords;
    }
    // With 3600 s on one day, 10800 s on another and five empty days, the total is 14400, the
    // average about 2057 and the peak 10800.
    result.average = result.total / 7;
    // The list ends with the entry's day at index 6, so index 5 is the day before it. A shorter
    // list has no such fixed position.
    if (week.size() == 7) result.yesterday = week[5].duration;
    return result;
}

namespace {

// The week a snapshot gives for the day of `date`. A timeline's entries share one snapshot and mostly
// one day, and finding seven day starts is most of this model's cost, so the last week found is kept.
// The kept snapshot pointer holds the snapshot alive, so an equal pointer is the same snapshot.
std::vector<WidgetSnapshot::Day> weekEnding(const std::shared_ptr<const WidgetSnapshot>& snapshot, Date date,
                                            const Calendar& calendar) {
    struct Found {
        std::shared_ptr<const WidgetSnapshot> snapshot;
        std::string timeZone;
        Date dayStart;
        std::vector<WidgetSnapshot::Day> week;
    };
    // One slot per thread needs no lock. It keeps its snapshot alive until another lookup on that
    // thread replaces it.
    thread_local std::optional<Found> last;
    const Date dayStart = calendar.startOfDay(date);
    // The time zone is compared as well, since two zones can share this day start and still split
    // the earlier days differently.
    if (last && last->snapshot == snapshot && last->dayStart == dayStart && last->timeZone == calendar.timeZoneIdentifier()) {
        return last->week;
    }
    // The snapshot must not be null here; content checks that before calling.
    auto week = snapshot->recentWeek(date, calendar);
    last = Found{snapshot, std::string(calendar.timeZoneIdentifier()), dayStart, week};
    return week;
}

}  // namespace

WeekContent content(const WidgetEntry& entry, WidgetFamily family, const Calendar& calendar,
                    const WidgetLanguage& language, WidgetAppearance appearance) {
    const bool small = family == WidgetFamily::small;
    std::vector<WidgetSnapshot::Day> week;
    if (entry.snapshot) week = weekEnding(entry.snapshot, entry.date, calendar);

    WeekContent content;
    content.hasData = !week.empty();
    content.title = WidgetL10n::text("近 7 天", language);
    content.figures = figures(week);
    content.total = WidgetViews::durationParts(content.figures.total, language);
    content.columns = WidgetViews::weekBars(week, entry.date, small ? 34 : 70, calendar, language, appearance);
    content.emptyBars = WidgetViews::emptyChartBars(7, small ? 34 : 70, appearance);
    content.averageTitle = WidgetL10n::text("日均", language);
    content.average = WidgetFormat::duration(content.figures.average, language);
    content.yesterdayTitle = WidgetL10n::text("昨天", language);
    content.yesterday = WidgetFormat::duration(content.figures.yesterday, language);
    content.peakTitle = WidgetL10n::text("峰值", language);
    content.peak = WidgetFormat::duration(content.figures.peak, language);
    content.withoutRecordsTitle = WidgetL10n::text("无记录天", language);
    content.withoutRecords = QString::number(content.figures.daysWithoutRecords);
    content.emptyTitle = WidgetL10n::text("还没有记录", language);
    content.emptyDetail = WidgetL10n::text("打开 App 同步一次即可", language);
    content.chartTitle = WidgetL10n::text("7 日分布", language);
    return content;
}

}  // namespace hushtally::WeekWidgetModel
