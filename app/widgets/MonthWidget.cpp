#include "widgets/MonthWidget.h"

#include "widgets/WidgetFormat.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace hushtally::MonthWidget {
namespace {

// The reference's month interval; none when the calendar cannot form it.
std::optional<DateInterval> monthOf(Date date, const Calendar& calendar) {
    return calendar.dateInterval(CalendarComponent::month, date);
}

bool inInterval(Date date, const DateInterval& interval) { return date >= interval.start && date < interval.end(); }

QString twoDigits(std::int64_t value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); }

// The day starts of the month, the 1st first: each a day start of its own (adding days to a 1st that
// began at 01:00 would put every day at 01:00, where no day starts).
std::vector<Date> dayStarts(Date monthStart, const Calendar& calendar) {
    std::vector<Date> starts;
    const int count = daysInMonth(monthStart, calendar);
    for (int offset = 0; offset < count; ++offset) {
        starts.push_back(calendar.startOfDayByAdding(offset, monthStart).value_or(monthStart));
    }
    return starts;
}

// The snapshot's days that start exactly at one of the month's day starts; of two on one start the
// later in the list wins, and each placed day counts once.
MonthDays placeDays(const WidgetSnapshot* snapshot, const std::vector<Date>& starts) {
    MonthDays result;
    if (!snapshot) return result;
    for (const auto& day : snapshot->days) {
        if (!day.start.isFinite() || !std::ranges::binary_search(starts, day.start)) continue;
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

// A month's cells and day starts depend only on the calendar's zone, its first weekday and the month,
// never on the snapshot; each new snapshot would otherwise walk the calendar once per day again.
struct MonthGrid {
    std::vector<std::optional<int>> numbers;
    std::vector<Date> starts;
    std::vector<Date> cellDates;
};

MonthGrid makeGrid(Date monthStart, const Calendar& calendar) {
    MonthGrid grid;
    grid.numbers = gridNumbers(monthStart, calendar);
    grid.starts = dayStarts(monthStart, calendar);
    for (const auto number : grid.numbers) {
        const auto index = static_cast<std::size_t>(number.value_or(1) - 1);
        grid.cellDates.push_back(number && index < grid.starts.size() ? grid.starts[index] : monthStart);
    }
    return grid;
}

std::shared_ptr<const MonthGrid> gridOf(Date monthStart, const Calendar& calendar) {
    // A start that is not a number would break the map's ordering; such a month is not kept.
    if (!monthStart.isFinite()) return std::make_shared<const MonthGrid>(makeGrid(monthStart, calendar));
    using Key = std::tuple<std::string, int, double>;
    // A host shows few zones and months at once; the bound keeps a stream of them from growing it.
    thread_local std::map<Key, std::shared_ptr<const MonthGrid>> known;
    Key key{calendar.timeZoneIdentifier(), calendar.firstWeekday(), monthStart.timeIntervalSinceReferenceDate};
    if (const auto found = known.find(key); found != known.end()) return found->second;
    if (known.size() >= 16) known.clear();
    auto grid = std::make_shared<const MonthGrid>(makeGrid(monthStart, calendar));
    known.emplace(std::move(key), grid);
    return grid;
}

// What a month's grid rests on besides the reference's own day: the month's start, its cells with
// their day starts and the snapshot's days placed in it.
struct MonthFrame {
    Date monthStart;
    std::shared_ptr<const MonthGrid> grid;
    MonthDays days;
};

MonthFrame makeFrame(const WidgetSnapshot* snapshot, Date reference, const Calendar& calendar) {
    MonthFrame frame;
    frame.monthStart = monthStart(reference, calendar);
    frame.grid = gridOf(frame.monthStart, calendar);
    frame.days = placeDays(snapshot, frame.grid->starts);
    return frame;
}

// The entries of a timeline share one snapshot and mostly one day, and finding the month's day starts
// is most of this widget's cost, so the last frame is kept. The kept pointer holds the snapshot
// alive, so an equal pointer is the same snapshot.
const MonthFrame& frameOf(const std::shared_ptr<const WidgetSnapshot>& snapshot, Date reference, const Calendar& calendar) {
    struct Kept {
        std::shared_ptr<const WidgetSnapshot> snapshot;
        std::string timeZone;
        int firstWeekday = 0;
        Date dayStart;
        MonthFrame frame;
    };
    thread_local std::optional<Kept> last;
    const Date dayStart = calendar.startOfDay(reference);
    if (last && last->snapshot == snapshot && last->dayStart == dayStart && last->firstWeekday == calendar.firstWeekday() &&
        last->timeZone == calendar.timeZoneIdentifier()) {
        return last->frame;
    }
    last = Kept{snapshot, calendar.timeZoneIdentifier(), calendar.firstWeekday(), dayStart,
                makeFrame(snapshot.get(), reference, calendar)};
    return last->frame;
}

}  // namespace

Date referenceDate(Date entryDate, Date now) { return earlier(entryDate, now); }

Date monthStart(Date reference, const Calendar& calendar) {
    const auto parts = calendar.dateComponents({CalendarComponent::year, CalendarComponent::month}, reference);
    if (!parts.year || !parts.month) return reference;
    return calendar.date(DateComponents{.year = parts.year, .month = parts.month}).value_or(reference);
}

MonthDays placedDays(const WidgetSnapshot* snapshot, Date reference, const Calendar& calendar) {
    if (!snapshot) return {};
    return placeDays(snapshot, gridOf(monthStart(reference, calendar), calendar)->starts);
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
    // Few languages are in use; the bound only keeps a hostile stream of them from growing the cache.
    thread_local std::map<std::string, std::vector<QString>, std::less<>> known;
    const std::string key = language.localeTag + '\n' + std::to_string(calendar.firstWeekday());
    if (const auto found = known.find(key); found != known.end()) return found->second;
    if (known.size() >= 16) known.clear();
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
    known.emplace(key, result);
    return result;
}

double cellWidth(double viewWidth) { return (viewWidth - 32.4 - 21.6) / 7; }

double stickerSize(double viewWidth) { return cellWidth(viewWidth) * 0.3; }

MonthContent content(const WidgetEntry& entry, Date now, double viewWidth, const Calendar& calendar,
                     const WidgetLanguage& language, WidgetAppearance appearance) {
    MonthContent result;
    result.reference = referenceDate(entry.date, now);
    const MonthFrame& frame = frameOf(entry.snapshot, result.reference, calendar);
    result.monthStart = frame.monthStart;
    result.days = frame.days;
    result.total = totalRuns(result.days.total);
    result.title = WidgetFormat::cachedDate(result.monthStart, "yMMMM", language, calendar);
    result.weekdaySymbols = weekdaySymbols(language, calendar);
    result.stickerSize = stickerSize(viewWidth);

    const auto today = calendar.dateInterval(CalendarComponent::day, result.reference);
    const WidgetArchiveAssets* assets = entry.assets.get();
    const MonthGrid& grid = *frame.grid;
    for (std::size_t index = 0; index < grid.numbers.size(); ++index) {
        const auto number = grid.numbers[index];
        MonthCell cell;
        if (!number) {
            result.cells.push_back(std::move(cell));
            continue;
        }
        cell.dayNumber = number;
        const Date date = grid.cellDates[index];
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
        for (const auto& [start, day] : frameOf(entry.snapshot, referenceDate(entry.date, now), calendar).days.byStart) {
            if (day.deviceKey) stickers.deviceKeys.insert(*day.deviceKey);
            if (day.mood) stickers.moods.insert(*day.mood);
        }
    }
    return WidgetArchiveAssets::Selection{std::move(stickers)};
}

}  // namespace hushtally::MonthWidget
