#pragma once

#include "base/Calendar.h"
#include "formats/WidgetArchiveAssets.h"
#include "widgets/WidgetEntry.h"
#include "widgets/WidgetL10n.h"
#include "widgets/WidgetPalette.h"

#include <QColor>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace hushtally {

// One cell of the month's grid: a blank before the 1st or after the last day, else a day of the month.
struct MonthCell {
    // None for a blank.
    std::optional<int> dayNumber;
    bool isToday = false;
    bool isFuture = false;
    // The day's share of the month's busiest day, 0 … 1.
    double intensity = 0;
    QString label;
    // Clear when the day has no listening.
    QColor fill;
    QColor numberColor;
    QColor labelColor;
    double outlineWidth = 0;
    // Into the entry's archive images (held by the entry); null when the image is not there.
    const Bytes* sticker = nullptr;
    const Bytes* moodImage = nullptr;

    friend bool operator==(const MonthCell&, const MonthCell&) = default;
};

// A run of the month's total: the figures large, the units middle, the gaps small.
struct MonthTextRun {
    enum class Font { large, middle, small };
    QString text;
    Font font = Font::large;
    friend bool operator==(const MonthTextRun&, const MonthTextRun&) = default;
};

// The snapshot days the month shows, by their day start.
struct MonthDays {
    std::map<Date, WidgetSnapshot::Day> byStart;
    double total = 0;
    double peak = 0;
};

struct MonthContent {
    Date reference;
    Date monthStart;
    MonthDays days;
    std::vector<MonthTextRun> total;
    QString title;
    // Monday first.
    std::vector<QString> weekdaySymbols;
    // A multiple of 7, in rows of 7.
    std::vector<MonthCell> cells;
    double stickerSize = 0;
};

namespace MonthWidget {

// The month shown, today and the future are judged against the earlier of the entry's date and the
// clock: an entry drawn before its date shows the current day.
Date referenceDate(Date entryDate, Date now);
// The first instant of the reference's month; the reference itself when the calendar cannot form it.
Date monthStart(Date reference, const Calendar& calendar);
// The days of the reference's month that start at their own day start in this calendar. A day
// written in another zone lands between two of this calendar's days and belongs to neither; of two
// days with the same start the later in the list wins, and only the days placed count.
MonthDays placedDays(const WidgetSnapshot* snapshot, Date reference, const Calendar& calendar);
// Leading blanks before the 1st in a week that starts on the calendar's first weekday.
int leadingBlanks(Date monthStart, const Calendar& calendar);
// 30 when the calendar gives no range.
int daysInMonth(Date monthStart, const Calendar& calendar);
// The blanks, the day numbers, and blanks up to a multiple of 7.
std::vector<std::optional<int>> gridNumbers(Date monthStart, const Calendar& calendar);
// " " for a future day, "—" without a day, else whole minutes: "<1m", "45m", "1h05".
QString dayLabel(const WidgetSnapshot::Day* day, bool isFuture);
// "—" at 0; else hours (even 0), "h", minutes ("<1" under a minute), "min".
std::vector<MonthTextRun> totalRuns(double seconds);
// Seven narrow stand-alone weekday names in the language's locale, starting on the calendar's first
// weekday.
std::vector<QString> weekdaySymbols(const WidgetLanguage& language, const Calendar& calendar);
double cellWidth(double viewWidth);
double stickerSize(double viewWidth);

MonthContent content(const WidgetEntry& entry, Date now, double viewWidth, const Calendar& calendar,
                     const WidgetLanguage& language, WidgetAppearance appearance);

// The stickers and mood images of the days each entry's month shows; the provider reads only these.
WidgetArchiveAssets::Selection stickerSelection(const std::vector<WidgetEntry>& entries, Date now, const Calendar& calendar);

}  // namespace MonthWidget

}  // namespace hushtally
