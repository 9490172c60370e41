/*
 * Turns figures, dates and enum values into ready-to-draw values for the widgets: bar heights,
 * gradient colours, labels and translated texts. The functions keep no state of their own;
 * language, appearance, calendar and chart height come in as arguments. The three chart functions
 * send their heights through barHeight, and the two that chart real data first pass each value
 * through clampedRatio, so bad numbers end as a stub. Colours are resolved here for the given
 * appearance, so a change of appearance means calling the functions again.
 */
#include "widgets/WidgetViews.h"

#include "platform/SymbolNames.h"
#include "widgets/WidgetFormat.h"

#include <algorithm>
#include <cmath>

namespace hushtally::WidgetViews {
namespace {

// The least height of a bar, in the unit of the chart height, so that an empty hour or day still
// leaves a mark on the axis.
constexpr double stubHeight = 2;

// With a chart of 40, a ratio of 0.5 gives 20, while 0.01 would give 0.4 and is raised to 2.
double barHeight(double ratio, double height) { return std::max(ratio * height, stubHeight); }

// A ratio that no stored number can turn into a bar taller than its chart or a negative one.
double clampedRatio(double value, double scale) {
    // The scale test is written as a negation so that a NaN scale is caught as well as zero and
    // negative ones. An infinite value gives 0, not a full bar.
    if (!std::isfinite(value) || value <= 0 || !(scale > 0)) return 0;
    // For example 5400 seconds against 3600 is 1.5 and is cut to 1.
    return std::min(value / scale, 1.0);
}

}  // namespace

DurationParts durationParts(double seconds, const WidgetLanguage& language) {
    const auto parts = WidgetFormat::components(seconds);
    DurationParts result;
    // Below one hour the optional stays empty, which differs from a text of "0"; the unit is
    // filled in either way.
    if (parts.hours >= 1) result.hours = QString::number(parts.hours);
    result.hoursUnit = WidgetL10n::text("小时", language);
    result.minutes = QString::number(parts.minutes);
    result.minutesUnit = WidgetL10n::text("分", language);
    return result;
}

std::vector<Bar> hourlyBars(const std::vector<double>& hourly, std::optional<int> highlightHour, double height,
                            WidgetAppearance appearance) {
    std::vector<Bar> bars;
    bars.reserve(24);
    for (int hour = 0; hour < 24; ++hour) {
        // The size is checked first because the array may hold fewer than 24 values; the missing
        // hours count as 0.
        const double value = static_cast<std::size_t>(hour) < hourly.size() ? hourly[static_cast<std::size_t>(hour)] : 0;
        // NaN compares false here, so it takes the muted colours as well as the stub height.
        const bool hasValue = value > 0;
        // The scale is the 3600 seconds of an hour, not the longest hour, so charts of different
        // days compare directly: 1800 seconds is half height on each.
        const double ratio = clampedRatio(value, 3600);
        Bar bar{barHeight(ratio, height), {}, {}};
        // An empty optional equals no hour, so without a highlight the first branch is not taken.
        if (hasValue && highlightHour == hour) {
            bar.bottom = WColor::accent.resolved(appearance);
            bar.top = WColor::ice.resolved(appearance);
        } else if (hasValue) {
            bar.bottom = WColor::ice.resolved(appearance, 0.62);
            bar.top = WColor::ice.resolved(appearance, 0.44);
        } else {
            bar.bottom = WColor::ice.resolved(appearance, 0.16);
            bar.top = WColor::ice.resolved(appearance, 0.12);
        }
        bars.push_back(bar);
    }
    return bars;
}

std::vector<Bar> emptyChartBars(int count, double height, WidgetAppearance appearance) {
    std::vector<Bar> bars;
    for (int index = 0; index < count; ++index) {
        // Colour repeats after 3 bars and height after 4, so the whole pattern repeats after 12.
        // In a chart of 100, bars 0, 4 and 8 are 45 high and the others 22.
        const QColor fill = (index % 3 == 0 ? WColor::softFill : WColor::faintFill).resolved(appearance);
        // The same colour at both ends makes the bar flat rather than a gradient.
        bars.push_back(Bar{barHeight(index % 4 == 0 ? 0.45 : 0.22, height), fill, fill});
    }
    return bars;
}

std::vector<WeekColumn> weekBars(const std::vector<WidgetSnapshot::Day>& days, Date today, double height,
                                 const Calendar& calendar, const WidgetLanguage& language, WidgetAppearance appearance) {
    // Starting at 60 seconds keeps a nearly silent week low: a longest day of 30 seconds reaches
    // half height. With days of 1800 and 7200 seconds the scale is 7200, giving a quarter and a
    // full bar.
    double scale = 60;
    for (const auto& day : days) {
        // An infinite duration taken as the scale would flatten the other days to stubs.
        if (std::isfinite(day.duration)) scale = std::max(scale, day.duration);
    }
    std::vector<WeekColumn> columns;
    columns.reserve(days.size());
    if (days.empty()) return columns;
    // Today's interval once: a day is today when its start lies in it (the end belongs to tomorrow).
    const auto todayInterval = calendar.dateInterval(CalendarComponent::day, today);
    const auto isToday = [&](Date start) {
        // If the calendar yields no interval, each day is compared with today by itself.
        return todayInterval ? start >= todayInterval->start && start < todayInterval->end() : calendar.isSameDay(start, today);
    };
    for (const auto& day : days) {
        WeekColumn column;
        column.isToday = isToday(day.start);
        column.bar.height = barHeight(clampedRatio(day.duration, scale), height);
        // Today is tested before the duration, so it keeps its stress colours even with nothing
        // played yet.
        if (column.isToday) {
            column.bar.bottom = WColor::accent.resolved(appearance);
            column.bar.top = WColor::ice.resolved(appearance);
        } else if (day.duration > 0) {
            column.bar.bottom = WColor::ice.resolved(appearance, 0.66);
            column.bar.top = WColor::ice.resolved(appearance, 0.44);
        } else {
            column.bar.bottom = WColor::ice.resolved(appearance, 0.16);
            column.bar.top = WColor::ice.resolved(appearance, 0.12);
        }
        column.label = WidgetFormat::cachedDate(day.start, "EEEEE", language, calendar);
        column.labelColor = column.isToday ? WColor::text.resolved(appearance) : WColor::secondaryText.resolved(appearance, 0.7);
        columns.push_back(std::move(column));
    }
    return columns;
}

std::optional<StatusPrompt> statusPrompt(WidgetEntryState state, const WidgetLanguage& language) {
    // There is no default label, so a compiler can warn when a state is added without a prompt.
    // The return after the switch covers a value outside the enumerators.
    switch (state) {
        case WidgetEntryState::content: return std::nullopt;
        case WidgetEntryState::needsSync:
            return StatusPrompt{SymbolNames::iconName("arrow.triangle.2.circlepath"), WidgetL10n::text("等待同步", language),
                                WidgetL10n::text("打开 App 同步一次即可", language)};
        case WidgetEntryState::placeholder:
            return StatusPrompt{SymbolNames::iconName("headphones"), QStringLiteral("Hushtally"),
                                WidgetL10n::text("正在读取…", language)};
    }
    return std::nullopt;
}

QString displayName(WidgetKind kind, const WidgetLanguage& language) {
    // A kind added to the enum needs a case here and in description; without one the name is an
    // empty string.
    switch (kind) {
        case WidgetKind::today: return WidgetL10n::text("今日聆听", language);
        case WidgetKind::week: return WidgetL10n::text("近 7 天节奏", language);
        case WidgetKind::walletCard: return WidgetL10n::text("聆听卡", language);
        case WidgetKind::ranking: return WidgetL10n::text("耳机排行", language);
        case WidgetKind::tunerLevel: return WidgetL10n::text("平均分贝调谐盘", language);
        case WidgetKind::month: return WidgetL10n::text("本月留声", language);
        case WidgetKind::spotlight: return WidgetL10n::text("极简数据", language);
        case WidgetKind::todayBand: return WidgetL10n::text("耳机带", language);
        case WidgetKind::archive: return WidgetL10n::text("耳机档案", language);
    }
    return {};
}

QString description(WidgetKind kind, const WidgetLanguage& language) {
    switch (kind) {
        case WidgetKind::today: return WidgetL10n::text("查看今日聆听时长、音量与 24 小时分布。", language);
        case WidgetKind::week: return WidgetL10n::text("对比最近 7 天的聆听节奏。", language);
        case WidgetKind::walletCard: return WidgetL10n::text("像一张卡面那样展示今天的聆听时长。", language);
        case WidgetKind::ranking: return WidgetL10n::text("今日聆听时长与近 7 天使用最多的耳机。", language);
        case WidgetKind::tunerLevel:
            return WidgetL10n::text("把今天的平均分贝放进收音机调谐面板，指针居中不动，刻度随读数平移。", language);
        case WidgetKind::month: return WidgetL10n::text("回看本月每天的聆听时长。", language);
        case WidgetKind::spotlight: return WidgetL10n::text("选择显示今日聆听或总聆听时长。", language);
        case WidgetKind::todayBand: return WidgetL10n::text("用耳机图案展示今日聆听时长，可切换显示样式。", language);
        case WidgetKind::archive: return WidgetL10n::text("把主力耳机的累计聆听档案收进小组件。", language);
    }
    return {};
}

}  // namespace hushtally::WidgetViews
