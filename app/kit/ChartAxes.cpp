/*
 * Turns a value range into the marks, labels and units of a chart axis. For dates, automaticDates
 * divides the span by the wanted count and hands over to hourStrides, dayMarks or periodMarks,
 * which walk the calendar from a round start at or before the lower bound and drop what falls
 * outside the scale. Date values are seconds since the reference date. durationAxis instead
 * derives the domain from the data, and returns mark values and domain in hours even when its
 * labels count minutes.
 */
#include "kit/ChartAxes.h"

#include "kit/MacFormat.h"
#include "platform/L10n.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <limits>

namespace hushtally::MacChartAxis {
namespace {

constexpr double hour = 3600;
constexpr double day = 86400;
// A date axis never asks for more marks than this, whatever the scale.
constexpr std::size_t markLimit = 400;

// Counts the decimals a label needs to show the step: for 0.05, -log10 is about 1.3, rounded up to
// 2. The 1e-9 keeps 0.1 at one digit if its logarithm lands a hair above 1. A zero, negative or
// NaN step gives 0.
int fractionDigits(double step) {
    if (!(step > 0) || step >= 1) return 0;
    return std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

}  // namespace

ChartAxis marks(const std::vector<ChartAxisMark>& values, std::optional<QColor> color) {
    return ChartAxis{values, color, QString()};
}

std::vector<ChartAxisMark> automaticNumbers(const ChartScale& scale, int count) {
    const int digits = fractionDigits(niceStep(scale.lower, scale.upper, count));
    const QLocale locale = L10n::locale();
    std::vector<ChartAxisMark> marks;
    for (double value : niceValues(scale.lower, scale.upper, count)) {
        if (value == 0) value = 0;  // no "-0"
        marks.push_back(ChartAxisMark{value, locale.toString(value, 'f', digits), true, true});
    }
    return marks;
}

namespace {

// Carries months past 12 into the year: month 14 of 2023 becomes February 2024.
std::optional<Date> monthStart(const Calendar& calendar, int year, int month) {
    return calendar.date(DateComponents{.year = year + (month - 1) / 12, .month = (month - 1) % 12 + 1, .day = 1});
}

// Days, 2 days, weeks or 2 weeks from the scale's first day.
std::vector<ChartAxisMark> dayMarks(const ChartScale& scale, std::int64_t days, const Calendar& calendar,
                                    DateAxisMarks kind) {
    std::vector<ChartAxisMark> marks;
    const Date first = calendar.startOfDay(Date{scale.lower});
    const LocalizedDateFormatter label = L10n::dateFormatter("Md", calendar);
    for (std::int64_t k = 0; marks.size() < markLimit; k += days) {
        const auto start = calendar.startOfDayByAdding(k, first);
        if (!start || start->timeIntervalSinceReferenceDate > scale.upper) break;
        double value = start->timeIntervalSinceReferenceDate;
        if (kind == DateAxisMarks::bars) {
            // The centre is taken between two midnights, so it follows the day's real length;
            // 86400 seconds stand in when the calendar gives no next day.
            const Date end = calendar.startOfDayByAdding(1, *start).value_or(*start + day);
            value = (value + end.timeIntervalSinceReferenceDate) / 2;
        }
        // On a bar axis from one midnight to another a week later, the eighth day starts exactly
        // on the upper bound and passes the check above; its middle lies beyond the bound and is
        // dropped here.
        if (value < scale.lower || value > scale.upper) continue;
        marks.push_back(ChartAxisMark{value, label.string(*start), true, kind == DateAxisMarks::points});
    }
    return marks;
}

// Starts of months every `months` months from a January, or of years every `years` years.
std::vector<ChartAxisMark> periodMarks(const ChartScale& scale, int months, const Calendar& calendar,
                                       DateAxisMarks kind) {
    const auto components = [&](double value) {
        return calendar.dateComponents({CalendarComponent::year, CalendarComponent::month}, Date{value});
    };
    // A bar chart ends where its last bar ends: a month starting there has no bar to name.
    const bool endsOpen = kind == DateAxisMarks::bars;
    const DateComponents from = components(scale.lower);
    // An upper bound at midnight on 1 January still closes the old year for bars, so stepping back
    // one second keeps the month labels free of a year.
    const DateComponents to = components(endsOpen ? scale.upper - 1 : scale.upper);
    if (!from.year || !from.month || !to.year) return {};
    const bool yearly = months >= 12;
    const char* skeleton = yearly ? "y" : *from.year == *to.year ? "MMM" : "yMMM";
    const LocalizedDateFormatter label = L10n::dateFormatter(skeleton, calendar);
    // Counted from January of a year divisible by the step, so quarters start in January, April…
    const int step = yearly ? months / 12 : months;
    // Rounds down to a multiple of the step, also below zero, where % alone leaves a negative
    // remainder: with step 5, 2023 becomes 2020 and -3 becomes -5.
    int year = yearly ? *from.year - ((*from.year % step) + step) % step : *from.year;
    int month = 1;
    std::vector<ChartAxisMark> marks;
    while (marks.size() < markLimit) {
        const auto start = monthStart(calendar, year, month);
        if (!start || start->timeIntervalSinceReferenceDate > scale.upper) break;
        if (endsOpen && start->timeIntervalSinceReferenceDate == scale.upper) break;
        if (start->timeIntervalSinceReferenceDate >= scale.lower) {
            ChartAxisMark mark{start->timeIntervalSinceReferenceDate, label.string(*start), true,
                               kind == DateAxisMarks::points};
            if (kind == DateAxisMarks::bars) mark.anchor = ChartLabelAnchor::leading;
            marks.push_back(mark);
        }
        if (yearly) {
            year += step;
        } else {
            month += step;
            year += (month - 1) / 12;
            month = (month - 1) % 12 + 1;
        }
    }
    return marks;
}

}  // namespace

std::vector<ChartAxisMark> automaticDates(const ChartScale& scale, int count, const Calendar& calendar,
                                          DateAxisMarks kind) {
    if (!(scale.span() > 0) || count < 1) return {};
    // Seconds per mark; the first stride at least this long wins. A week with a count of 4 wants
    // 1.75 days, so it gets the 2-day stride, with marks on days 0, 2, 4 and 6.
    const double wanted = scale.span() / count;
    // Bars stand for whole days at the least: their axis never counts hours.
    for (const int hours : {1, 2, 3, 6, 12}) {
        if (kind == DateAxisMarks::points && wanted <= hours * hour) return hourStrides(scale, hours, calendar);
    }
    for (const int days : {1, 2, 7, 14}) {
        if (wanted <= days * day) return dayMarks(scale, days, calendar, kind);
    }
    // A mean month length, used to choose the stride; the marks themselves fall on the calendar's
    // month starts.
    constexpr double month = 30.44 * day;
    for (const int months : {1, 2, 3, 6}) {
        if (wanted <= months * month) return periodMarks(scale, months, calendar, kind);
    }
    // 1, 2, 5, 10, 20, 50… years; the markLimit bounds a scale beyond all of them.
    for (int base = 1; base < 100'000; base *= 10) {
        for (const int factor : {1, 2, 5}) {
            if (wanted <= base * factor * 12 * month) return periodMarks(scale, 12 * base * factor, calendar, kind);
        }
    }
    return periodMarks(scale, 12 * 100'000, calendar, kind);
}

std::vector<ChartAxisMark> hourStrides(const ChartScale& scale, int hours, const Calendar& calendar) {
    std::vector<ChartAxisMark> marks;
    // Counting from midnight puts a 6-hour stride at 0, 6, 12 and 18 o'clock of a 24-hour day,
    // whatever hour the scale begins at.
    const Date first = calendar.startOfDay(Date{scale.lower});
    const MacFormat::TimeFormat time(calendar, MacFormat::ClockStyle::axis);
    for (std::int64_t k = 0; marks.size() < markLimit; k += hours) {
        const auto date = calendar.dateByAdding(CalendarComponent::hour, k, first);
        if (!date || date->timeIntervalSinceReferenceDate > scale.upper) break;
        if (date->timeIntervalSinceReferenceDate < scale.lower) continue;
        marks.push_back(ChartAxisMark{date->timeIntervalSinceReferenceDate, time(*date), true, false});
    }
    return marks;
}

std::vector<ChartAxisMark> strides(const ChartScale& scale, double stride, const std::function<QString(double)>& label) {
    std::vector<ChartAxisMark> marks;
    if (!(stride > 0)) return marks;
    // Multiplying k by the stride, rather than adding it up, keeps rounding errors from growing. A
    // scale from 7 to 21 with stride 5 starts at k = 2 and gives 10, 15 and 20.
    for (double k = std::ceil(scale.lower / stride); k * stride <= scale.upper && marks.size() < markLimit; ++k) {
        marks.push_back(ChartAxisMark{k * stride, label(k * stride), true, false});
    }
    return marks;
}

ChartAxis yAxis(const ChartScale& scale, const QString& unit, std::optional<QColor> color) {
    ChartAxis axis = marks(automaticNumbers(scale, 4), color);
    axis.unit = unit;
    return axis;
}

namespace {

constexpr std::array<double, 7> minuteSteps{1, 2, 5, 10, 15, 20, 30};

// The minute step nearest `rough` by ratio: 1 for anything below a minute.
double minuteStep(double rough) {
    // On a logarithmic measure half and double are equally far, so 7 goes to 5 and 8 to 10. A
    // `rough` of 0 makes the distances infinite, nothing beats the first step, and the result is
    // 1.
    double best = minuteSteps.front();
    for (const double step : minuteSteps) {
        if (std::abs(std::log(step / rough)) < std::abs(std::log(best / rough))) best = step;
    }
    return best;
}

// Half an hour up to the ratio's middle between it and one hour, else a round number of hours.
double hourStep(double rough) { return rough < std::sqrt(0.5) ? 0.5 : std::max(1.0, niceStep(0, rough, 1)); }

}  // namespace

DurationAxis durationAxis(std::span<const double> hours, bool includesZero, std::optional<QColor> color, int count) {
    // Without zero the bounds start reversed, so the first finite value sets both. If none comes
    // they stay reversed, and both become 0 below.
    double lower = includesZero ? 0 : std::numeric_limits<double>::infinity();
    double upper = includesZero ? 0 : -std::numeric_limits<double>::infinity();
    for (const double value : hours) {
        if (!std::isfinite(value)) continue;
        lower = std::min(lower, value);
        upper = std::max(upper, value);
    }
    if (lower > upper) lower = upper = 0;
    const bool minutes = std::max(std::abs(lower), std::abs(upper)) < 1;
    // Hours per unit of the axis.
    const double unit = minutes ? 1.0 / 60 : 1.0;
    // With zero included and a largest value of 0.75 hours, 45 minutes over a count of 4 make
    // 11.25, so the step is 10 minutes and the axis runs to 50.
    const double rough = (upper - lower) / unit / std::max(1, count);
    const double step = minutes ? minuteStep(rough) : hourStep(rough);
    const double first = std::floor(lower / unit / step + 1e-9);
    // The 1e-9 keeps a value that sits on a step, but for rounding, from adding an empty one. At
    // least one step remains, so data of nothing but zeros still get a domain with a width, from 0
    // to 1 minute.
    const double last = std::max(first + 1, std::ceil(upper / unit / step - 1e-9));
    const QLocale locale = L10n::locale();
    std::vector<ChartAxisMark> values;
    const int digits = step < 1 ? 1 : 0;
    for (double k = first; k <= last; ++k) {
        const double value = k == 0 ? 0.0 : k * step;  // no "-0"
        // The label shows axis units while the mark's value goes back to hours, the unit of the
        // data and the domain.
        values.push_back(ChartAxisMark{value * unit, locale.toString(value, 'f', digits), true, true});
    }
    ChartAxis axis = marks(values, color);
    axis.unit = minutes ? L10n::string("分钟") : L10n::string("小时");
    return DurationAxis{ChartScale{first * step * unit, last * step * unit}, axis};
}

}  // namespace hushtally::MacChartAxis
