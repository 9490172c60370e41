#pragma once

#include "base/Date.h"

#include <cstdint>
#include <expected>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace hushtally {

enum class CalendarComponent {
    era,
    year,
    month,
    day,
    hour,
    minute,
    second,
    nanosecond,
    weekday,
    weekOfYear,
    yearForWeekOfYear,
};

// Calendar fields; unset fields are absent. Months and days count from 1, weekdays from 1 (Sunday)
// to 7 (Saturday).
struct DateComponents {
    std::optional<int> era;
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<std::int64_t> nanosecond;
    std::optional<int> weekday;
    std::optional<int> weekOfYear;
    std::optional<int> yearForWeekOfYear;

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

struct CalendarError {
    std::string message;
};

// A Gregorian calendar in one time zone: the source of every day, hour, week and month the
// application shows. A value type: copies are independent. An ICU calendar is mutable even for
// reading, so one Calendar value must only be used by one thread at a time; hand each worker run
// its own copy.
//
// Sub-millisecond parts of dates survive every operation: ICU counts whole milliseconds, so field
// arithmetic gets the whole milliseconds and the remainder is added back.
class Calendar {
public:
    // firstWeekday: 1 = Sunday … 7 = Saturday (the application uses Monday, 2); minimumDaysInFirstWeek
    // as ISO weeks (the application uses 4).
    [[nodiscard]] static std::expected<Calendar, CalendarError> gregorian(std::string_view timeZoneIdentifier, int firstWeekday = 2,
                                                            int minimumDaysInFirstWeek = 4);
    // Gregorian in UTC; cannot fail.
    static Calendar gregorianUTC(int firstWeekday = 2, int minimumDaysInFirstWeek = 4);
    // Gregorian in the system's current time zone.
    static Calendar gregorianInCurrentTimeZone(int firstWeekday = 2, int minimumDaysInFirstWeek = 4);

    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);
    Calendar(Calendar&&) noexcept;
    Calendar& operator=(Calendar&&) noexcept;
    ~Calendar();

    std::string timeZoneIdentifier() const;
    int firstWeekday() const;
    int minimumDaysInFirstWeek() const;
    // Seconds east of UTC at the given instant.
    std::optional<int> secondsFromGMT(Date date) const;

    // The first moment of the day that contains `date`: midnight, or the first moment after a
    // daylight-saving gap that swallows midnight.
    Date startOfDay(Date date) const;
    bool isSameDay(Date a, Date b) const;

    // Adds in wall time for days and larger units (a day after 10:00 is 10:00 the next day, across
    // daylight-saving changes), in absolute time for hours and smaller; never wraps. Absent when the
    // calendar cannot form the result.
    std::optional<Date> dateByAdding(CalendarComponent component, std::int64_t value, Date date) const;
    // The start of the day `days` calendar days from the day that contains `date`. Adding days keeps
    // the wall time, so from a day that begins at 01:00 because a daylight-saving change skipped its
    // midnight the addition alone lands at 01:00, and every later day would run from 01:00 to 01:00;
    // the start of the day it lands in is the boundary. Absent when the calendar cannot form it.
    std::optional<Date> startOfDayByAdding(std::int64_t days, Date date) const;
    // Adds year, month, week, day (wall time) first, then hour, minute, second and nanosecond
    // (absolute time).
    std::optional<Date> dateByAdding(const DateComponents& components, Date date) const;

    // The interval of the hour, day, week of year, month or year that contains `date`. Hours come from
    // the zone's offset, so half-hour zones work and the two repeated hours of a fall-back day are
    // two intervals with the same hour component.
    std::optional<DateInterval> dateInterval(CalendarComponent component, Date date) const;

    std::optional<int> component(CalendarComponent component, Date date) const;
    DateComponents dateComponents(std::initializer_list<CalendarComponent> components, Date date) const;
    // The date the components denote (fields not given take their lowest value). Absent when the
    // calendar cannot form it.
    std::optional<Date> date(const DateComponents& components) const;
    // The difference from `from` to `to` in the given units, largest first.
    DateComponents dateComponents(std::initializer_list<CalendarComponent> components, Date from, Date to) const;

private:
    // The zone's offset between two of its transitions (whole milliseconds since 1970, `until`
    // excluded). Passes over records in time order ask for the offsets of the same hours again and
    // again, so the span of the last answer is kept.
    struct OffsetSpan {
        double from;
        double until;
        int seconds;
    };

    // An hour with its hour of the day. The last one handed out is kept while the zone's offset is
    // the same over all of it, since a pass asks for each hour once per record piece.
    struct Hour {
        DateInterval interval;
        int hourOfDay;
    };

    explicit Calendar(std::unique_ptr<icu::Calendar> calendar);
    icu::Calendar& engine() const { return *calendar_; }
    std::optional<OffsetSpan> offsetSpanAround(double milliseconds, int seconds) const;
    // The first millisecond of the local day holding `milliseconds`, from the kept offset span alone
    // when it settles the answer; absent otherwise (ICU then works it out).
    std::optional<double> dayStartInKeptSpan(double milliseconds) const;
    std::optional<Hour> hourAround(Date date) const;

    std::unique_ptr<icu::Calendar> calendar_;
    mutable std::optional<OffsetSpan> offsetSpan_;
    mutable std::optional<Hour> hour_;
};

}  // namespace hushtally
