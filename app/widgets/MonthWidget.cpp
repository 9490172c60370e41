#include "widgets/MonthWidget.h"

#include "widgets/WidgetFormat.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cmath>

namespace hushtally::MonthWidget {
namespace {

// The reference's month interval; none when the calendar cannot form it.
std::optional<DateInterval> monthOf(Date date, const Calendar& calendar) {
    return calendar.dateInterval(CalendarComponent::month, date);
}

bool inInterval(Date date, const DateInterval& interval) { return date >= interval.start && date < interval.end(); }

QString twoDigits(std::int64_t value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); }

}  // namespace

Date referenceDate(Date entryDate, Date now) { return earlier(entryDate, now); }

Date monthStart(Date reference, const Calendar& calendar) {
    const auto parts = calendar.dateComponents({CalendarComponent::year, CalendarComponent::month}, reference);
    if (!parts.year || !parts.month) return reference;
    return calendar.date(DateComponents{.year = parts.year, .month = parts.month}).value_or(reference);
}

MonthDays placedDays(const WidgetSnapshot* snapshot, Date reference, const Calendar& calendar) {
    MonthDays result;
    const auto month = monthOf(reference, calendar);
    if (!snapshot || !month) return result;
    for (const auto& day : snapshot->days) {
        if (!day.start.isFinite() || !inInterval(day.start, *month)) continue;
        if (calendar.startOfDay(day.start) != day.start) continue;
        result.byStart.insert_or_assign(day.start, day);
    }
    for (const auto& [start, day] : result.byStart) {
        // A stored figure that is not a number or negative adds nothing.
        const double seconds = std::isfinite(day.duration) ? std::max(day.duration, 0.0) : 0;
        result.total += seconds;
        result.peak = std::max(result.peak, seconds);
    }
    return result;
}

int leadingBlanks(Date monthStart, const Calendar& calendar) {
    const int weekday = calendar.component(CalendarComponent::weekday, monthStart).value_or(calendar.firstWeekday());
    return (weekday - calendar.firstWeekday() + 7) % 7;
}

int daysInMonth(Date monthStart, const Calendar& calendar) {
    const auto month = monthOf(monthStart, calendar);
    if (!month || !(month->duration > 0)) return 30;
    // The day of the month's last instant: counting whole days from the start would lose the 1st of a
    // month whose midnight a daylight-saving change skipped.
    return calendar.component(CalendarComponent::day, month->end() - 0.001).value_or(30);
}

std::vector<std::optional<int>> gridNumbers(Date monthStart, const Calendar& calendar) {
    std::vector<std::optional<int>> cells(static_cast<std::size_t>(leadingBlanks(monthStart, calendar)));
    const int count = daysInMonth(monthStart, calendar);
    for (int day = 1; day <= count; ++day) cells.emplace_back(day);
    while (cells.size() % 7 != 0) cells.emplace_back();
    return cells;
}

QString dayLabel(const WidgetSnapshot::Day* day, bool isFuture) {
    if (isFuture) return QStringLiteral(" ");
    if (!day) return QStringLiteral("—");
    // Whole minutes cut toward zero; a negative or unreadable duration counts as none.
    const double seconds = std::isfinite(day->duration) ? std::clamp(day->duration, 0.0, 1e15) : 0;
    const auto minutes = static_cast<std::int64_t>(seconds / 60);
    if (minutes == 0) return QStringLiteral("<1m");
    if (minutes < 60) return QString::number(minutes) + u'm';
    return QString::number(minutes / 60) + u'h' + twoDigits(minutes % 60);
}

std::vector<MonthTextRun> totalRuns(double seconds) {
    using Font = MonthTextRun::Font;
    if (!(seconds > 0)) return {{QStringLiteral("—"), Font::large}};
    const auto parts = WidgetFormat::components(seconds);
    const QString minutes = seconds < 60 ? QStringLiteral("<1") : QString::number(parts.minutes);
    return {{QString::number(parts.hours), Font::large}, {QStringLiteral(" "), Font::small},
            {QStringLiteral("h"), Font::middle},         {QStringLiteral(" "), Font::small},
            {minutes, Font::large},                      {QStringLiteral(" "), Font::small},
            {QStringLiteral("min"), Font::middle}};
}

std::vector<QString> weekdaySymbols(const WidgetLanguage& language, const Calendar& calendar) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(language.localeTag, status);
    if (U_FAILURE(status)) locale = icu::Locale::getRoot();
    status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(locale, status);
    int32_t count = 0;
    const icu::UnicodeString* names =
        U_SUCCESS(status) ? symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::NARROW)
                          : nullptr;
    std::vector<QString> result;
    // ICU's list has an empty first slot, then Sunday (1) to Saturday (7).
    for (int index = 0; index < 7; ++index) {
        const int weekday = (calendar.firstWeekday() - 1 + index) % 7 + 1;
        if (names && count > weekday) {
            const auto& name = names[weekday];
            result.push_back(QString(reinterpret_cast<const QChar*>(name.getBuffer()), name.length()));
        } else {
            result.push_back(QString());
        }
    }
    return result;
}

double cellWidth(double viewWidth) { return (viewWidth - 32.4 - 21.6) / 7; }

double stickerSize(double viewWidth) { return cellWidth(viewWidth) * 0.3; }

MonthContent content(const WidgetEntry& entry, Date now, double viewWidth, const Calendar& calendar,
                     const WidgetLanguage& language, WidgetAppearance appearance) {
    MonthContent result;
    result.reference = referenceDate(entry.date, now);
    result.monthStart = monthStart(result.reference, calendar);
    result.days = placedDays(entry.snapshot.get(), result.reference, calendar);
    result.total = totalRuns(result.days.total);
    result.title = WidgetFormat::date(result.reference, "yMMMM", language, calendar);
    result.weekdaySymbols = weekdaySymbols(language, calendar);
    result.stickerSize = stickerSize(viewWidth);

    const auto today = calendar.dateInterval(CalendarComponent::day, result.reference);
    const WidgetArchiveAssets* assets = entry.assets.get();
    for (const auto number : gridNumbers(result.monthStart, calendar)) {
        MonthCell cell;
        if (!number) {
            result.cells.push_back(std::move(cell));
            continue;
        }
        cell.dayNumber = number;
        const Date date = calendar.startOfDayByAdding(*number - 1, result.monthStart).value_or(result.monthStart);
        const auto found = result.days.byStart.find(date);
        const WidgetSnapshot::Day* day = found == result.days.byStart.end() ? nullptr : &found->second;
        cell.isToday = today ? inInterval(date, *today) : calendar.isSameDay(date, result.reference);
        cell.isFuture = date > result.reference;
        const bool listened = day && day->duration > 0;
        if (listened && result.days.peak > 0) cell.intensity = std::min(day->duration / result.days.peak, 1.0);
        cell.label = dayLabel(day, cell.isFuture);
        cell.fill = listened ? WColor::ice.resolved(appearance, 0.07 + 0.25 * cell.intensity) : QColor(Qt::transparent);
        cell.numberColor = cell.isFuture ? WColor::secondaryText.resolved(appearance, 0.4)
                           : cell.isToday ? WColor::ice.resolved(appearance)
                                          : WColor::text.resolved(appearance);
        cell.labelColor = listened ? WColor::ice.resolved(appearance) : WColor::secondaryText.resolved(appearance, 0.6);
        cell.outlineWidth = cell.isToday ? 1.35 : 0;
        if (day && assets && day->deviceKey) {
            if (const auto* device = assets->device(*day->deviceKey); device && device->stickerPNG) cell.sticker = &*device->stickerPNG;
        }
        if (day && assets && day->mood && assets->moods && !assets->moods->empty()) {
            if (const auto image = assets->moods->find(*day->mood); image != assets->moods->end()) cell.moodImage = &image->second;
        }
        result.cells.push_back(std::move(cell));
    }
    return result;
}

WidgetArchiveAssets::Selection stickerSelection(const std::vector<WidgetEntry>& entries, Date now, const Calendar& calendar) {
    WidgetArchiveAssets::Selection::Stickers stickers;
    for (const auto& entry : entries) {
        if (!entry.snapshot) continue;
        // Exactly the days the month draws, so no image is read that no cell shows.
        for (const auto& [start, day] : placedDays(entry.snapshot.get(), referenceDate(entry.date, now), calendar).byStart) {
            if (day.deviceKey) stickers.deviceKeys.insert(*day.deviceKey);
            if (day.mood) stickers.moods.insert(*day.mood);
        }
    }
    return WidgetArchiveAssets::Selection{std::move(stickers)};
}

}  // namespace hushtally::MonthWidget
