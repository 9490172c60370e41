#include "base/Calendar.h"

#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>

namespace hushtally {
namespace {

constexpr double millisecondsPerSecond = 1000.0;
constexpr double millisecondsPerHour = 3600.0 * 1000.0;
constexpr double millisecondsPerDay = 24.0 * millisecondsPerHour;
// Zones' offsets lie between -12:00 and +14:00, so no change of offset moves the clock by more than
// 26 hours: an instant two days before a change's local midnight is on an earlier local day.
constexpr double offsetChangeReach = 48.0 * millisecondsPerHour;
// About 142 000 years either way: whole milliseconds are exact doubles up to here, so a millisecond
// can still be added to one (beyond 2^53 adding 1 changes nothing, and splitting a date would never
// finish); inside ICU's range. Beyond it the calendar forms no dates.
constexpr double maximumMilliseconds = 4503599627370496.0;  // 2^52

// Milliseconds from 1970-01-01 to 2001-01-01.
constexpr double referenceDateOffsetMilliseconds = Date::referenceDateOffsetFrom1970 * millisecondsPerSecond;

// An instant split into whole milliseconds since 1970 (what ICU counts) and the seconds left over.
struct SplitDate {
    UDate wholeMilliseconds;
    double remainderSeconds;
};

// One rounding only: the offset subtraction is exact for whole milliseconds.
Date fromMilliseconds(UDate milliseconds) {
    return Date{(milliseconds - referenceDateOffsetMilliseconds) / millisecondsPerSecond};
}

// The whole millisecond at or before `date`, checked against the date it stands for: a product
// rounded the wrong way would put an instant just before midnight into the next day.
std::optional<SplitDate> split(Date date) {
    if (!date.isFinite()) {
        return std::nullopt;
    }
    double milliseconds =
        std::floor(date.timeIntervalSinceReferenceDate * millisecondsPerSecond) + referenceDateOffsetMilliseconds;
    if (std::fabs(milliseconds) > maximumMilliseconds) {
        return std::nullopt;
    }
    while (fromMilliseconds(milliseconds) > date) {
        milliseconds -= 1;
    }
    while (fromMilliseconds(milliseconds + 1) <= date) {
        milliseconds += 1;
    }
    return SplitDate{milliseconds, date - fromMilliseconds(milliseconds)};
}

// An instant in nanoseconds since 2001 with 40 bits of fraction: exact for every date the calendar
// forms (up to 2^42 s, a double's 53 bits times 10^9 shifted by at most 30 bits stay below 2^113);
// for instants so close to 2001 that their bits reach below 2^-40 ns, those bits are dropped.
__extension__ using FixedNanoseconds = __int128;
constexpr int fixedFractionBits = 40;

FixedNanoseconds fixedNanoseconds(Date date) {
    int exponent = 0;
    const double fraction = std::frexp(date.timeIntervalSinceReferenceDate, &exponent);
    const auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 53));
    const FixedNanoseconds scaled = static_cast<FixedNanoseconds>(mantissa) * 1'000'000'000;
    const int shift = exponent - 53 + fixedFractionBits;
    if (shift >= 0) {
        return scaled << shift;
    }
    return shift < -120 ? 0 : scaled >> -shift;
}

// To the nearest nanosecond, halves away from zero.
std::int64_t roundedNanoseconds(FixedNanoseconds fixed) {
    constexpr FixedNanoseconds half = FixedNanoseconds{1} << (fixedFractionBits - 1);
    if (fixed < 0) {
        return -static_cast<std::int64_t>((-fixed + half) >> fixedFractionBits);
    }
    return static_cast<std::int64_t>((fixed + half) >> fixedFractionBits);
}

// The whole millisecond ICU measures a difference to: one short of (or past) `to` when its fraction
// is smaller (or larger) than the start's, so that no unit is counted that the full instants do not
// span and every component carries the sign of the difference.
UDate differenceTarget(const SplitDate& from, const SplitDate& to) {
    const bool forward = to.wholeMilliseconds != from.wholeMilliseconds
                             ? to.wholeMilliseconds > from.wholeMilliseconds
                             : to.remainderSeconds >= from.remainderSeconds;
    if (forward && to.remainderSeconds < from.remainderSeconds) {
        return to.wholeMilliseconds - 1;
    }
    if (!forward && to.remainderSeconds > from.remainderSeconds) {
        return to.wholeMilliseconds + 1;
    }
    return to.wholeMilliseconds;
}

std::optional<UCalendarDateFields> wallField(CalendarComponent component) {
    switch (component) {
        case CalendarComponent::era: return UCAL_ERA;
        case CalendarComponent::year: return UCAL_YEAR;
        case CalendarComponent::month: return UCAL_MONTH;
        case CalendarComponent::day: return UCAL_DATE;
        case CalendarComponent::weekOfYear: return UCAL_WEEK_OF_YEAR;
        case CalendarComponent::weekday: return UCAL_DAY_OF_WEEK;
        case CalendarComponent::yearForWeekOfYear: return UCAL_YEAR_WOY;
        case CalendarComponent::hour: return UCAL_HOUR_OF_DAY;
        case CalendarComponent::minute: return UCAL_MINUTE;
        case CalendarComponent::second: return UCAL_SECOND;
        case CalendarComponent::nanosecond: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> absoluteSeconds(CalendarComponent component) {
    switch (component) {
        case CalendarComponent::hour: return 3600.0;
        case CalendarComponent::minute: return 60.0;
        case CalendarComponent::second: return 1.0;
        case CalendarComponent::nanosecond: return 1e-9;
        default: return std::nullopt;
    }
}

// Largest unit first: the order in which differences and additions are taken.
constexpr std::array<CalendarComponent, 11> canonicalOrder{
    CalendarComponent::era,    CalendarComponent::yearForWeekOfYear, CalendarComponent::year,
    CalendarComponent::month,  CalendarComponent::weekOfYear,        CalendarComponent::weekday,
    CalendarComponent::day,    CalendarComponent::hour,              CalendarComponent::minute,
    CalendarComponent::second, CalendarComponent::nanosecond,
};

bool contains(std::initializer_list<CalendarComponent> components, CalendarComponent component) {
    return std::find(components.begin(), components.end(), component) != components.end();
}

std::optional<int>& slot(DateComponents& components, CalendarComponent component) {
    switch (component) {
        case CalendarComponent::era: return components.era;
        case CalendarComponent::year: return components.year;
        case CalendarComponent::month: return components.month;
        case CalendarComponent::day: return components.day;
        case CalendarComponent::hour: return components.hour;
        case CalendarComponent::minute: return components.minute;
        case CalendarComponent::second: return components.second;
        case CalendarComponent::weekday: return components.weekday;
        case CalendarComponent::weekOfYear: return components.weekOfYear;
        case CalendarComponent::yearForWeekOfYear:
        case CalendarComponent::nanosecond: break;
    }
    return components.yearForWeekOfYear;
}

std::unique_ptr<icu::Calendar> makeGregorian(icu::TimeZone* zone, int firstWeekday, int minimumDays) {
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone, status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(std::clamp(firstWeekday, 1, 7)));
    calendar->setMinimalDaysInFirstWeek(static_cast<uint8_t>(std::clamp(minimumDays, 1, 7)));
    // A wall time that a daylight-saving change skips moves forward by the gap; one that occurs twice
    // means its first occurrence (so the start of a day is its first moment).
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return calendar;
}

}  // namespace

Calendar::Calendar(std::unique_ptr<icu::Calendar> calendar) : calendar_(std::move(calendar)) {}
Calendar::Calendar(const Calendar& other)
    : calendar_(other.calendar_->clone()), offsetSpan_(other.offsetSpan_), hour_(other.hour_) {}
Calendar& Calendar::operator=(const Calendar& other) {
    if (this != &other) {
        calendar_.reset(other.calendar_->clone());
        offsetSpan_ = other.offsetSpan_;
        hour_ = other.hour_;
    }
    return *this;
}
Calendar::Calendar(Calendar&&) noexcept = default;
Calendar& Calendar::operator=(Calendar&&) noexcept = default;
Calendar::~Calendar() = default;

std::expected<Calendar, CalendarError> Calendar::gregorian(std::string_view timeZoneIdentifier, int firstWeekday,
                                                          int minimumDaysInFirstWeek) {
    const auto identifier = icu::UnicodeString::fromUTF8(icu::StringPiece(timeZoneIdentifier.data(),
                                                                          static_cast<int32_t>(timeZoneIdentifier.size())));
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(identifier));
    icu::UnicodeString resolved;
    zone->getID(resolved);
    if (resolved == icu::UnicodeString(u"Etc/Unknown")) {
        return std::unexpected(CalendarError{"Unknown time zone \"" + std::string(timeZoneIdentifier) + "\"."});
    }
    auto calendar = makeGregorian(zone.release(), firstWeekday, minimumDaysInFirstWeek);
    if (!calendar) {
        return std::unexpected(CalendarError{"The Gregorian calendar could not be created."});
    }
    return Calendar(std::move(calendar));
}

Calendar Calendar::gregorianUTC(int firstWeekday, int minimumDaysInFirstWeek) {
    return Calendar(makeGregorian(icu::TimeZone::getGMT()->clone(), firstWeekday, minimumDaysInFirstWeek));
}

Calendar Calendar::gregorianInCurrentTimeZone(int firstWeekday, int minimumDaysInFirstWeek) {
    auto calendar = makeGregorian(icu::TimeZone::detectHostTimeZone(), firstWeekday, minimumDaysInFirstWeek);
    if (!calendar) {
        return gregorianUTC(firstWeekday, minimumDaysInFirstWeek);
    }
    return Calendar(std::move(calendar));
}

std::string Calendar::timeZoneIdentifier() const {
    icu::UnicodeString identifier;
    engine().getTimeZone().getID(identifier);
    std::string text;
    identifier.toUTF8String(text);
    return text;
}

int Calendar::firstWeekday() const { return engine().getFirstDayOfWeek(); }
int Calendar::minimumDaysInFirstWeek() const { return engine().getMinimalDaysInFirstWeek(); }

std::optional<int> Calendar::secondsFromGMT(Date date) const {
    const auto parts = split(date);
    if (!parts) {
        return std::nullopt;
    }
    const UDate milliseconds = parts->wholeMilliseconds;
    if (offsetSpan_ && offsetSpan_->from <= milliseconds && milliseconds < offsetSpan_->until) {
        return offsetSpan_->seconds;
    }
    int32_t raw = 0;
    int32_t daylight = 0;
    UErrorCode status = U_ZERO_ERROR;
    engine().getTimeZone().getOffset(milliseconds, false, raw, daylight, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    const int seconds = (raw + daylight) / 1000;
    offsetSpan_ = offsetSpanAround(milliseconds, seconds);
    return seconds;
}

std::optional<Calendar::OffsetSpan> Calendar::offsetSpanAround(double milliseconds, int seconds) const {
    const auto* zone = dynamic_cast<const icu::BasicTimeZone*>(&engine().getTimeZone());
    if (zone == nullptr) {
        return std::nullopt;
    }
    OffsetSpan span{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), seconds};
    icu::TimeZoneTransition transition;
    // The latest change at or before the instant and the first one after it.
    if (zone->getPreviousTransition(milliseconds, true, transition)) {
        span.from = transition.getTime();
    }
    if (zone->getNextTransition(milliseconds, false, transition)) {
        span.until = transition.getTime();
    }
    return span;
}

std::optional<double> Calendar::dayStartInKeptSpan(double milliseconds) const {
    if (!offsetSpan_ || milliseconds < offsetSpan_->from || milliseconds >= offsetSpan_->until) {
        return std::nullopt;
    }
    // Midnight at the span's offset is the day's only midnight when the offset was the same since two
    // days before it: every earlier instant then lies on an earlier local day.
    const double offsetMilliseconds = offsetSpan_->seconds * millisecondsPerSecond;
    const double local = milliseconds + offsetMilliseconds;
    const double start = std::floor(local / millisecondsPerDay) * millisecondsPerDay - offsetMilliseconds;
    if (start - offsetSpan_->from < offsetChangeReach) {
        return std::nullopt;
    }
    return start;
}

Date Calendar::startOfDay(Date date) const {
    const auto parts = split(date);
    if (!parts) {
        return date;
    }
    // Passes over days ask ICU for the same offsets again and again; the span kept by earlier questions
    // answers most of them. It is not looked up here: a calendar made for one question would pay
    // for the zone's rules and gain nothing.
    if (const auto start = dayStartInKeptSpan(parts->wholeMilliseconds)) {
        return fromMilliseconds(*start);
    }
    auto& calendar = engine();
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(parts->wholeMilliseconds, status);
    calendar.set(UCAL_HOUR_OF_DAY, 0);
    calendar.set(UCAL_MINUTE, 0);
    calendar.set(UCAL_SECOND, 0);
    calendar.set(UCAL_MILLISECOND, 0);
    const UDate start = calendar.getTime(status);
    if (U_FAILURE(status)) {
        return date;
    }
    return fromMilliseconds(start);
}

bool Calendar::isSameDay(Date a, Date b) const { return startOfDay(a) == startOfDay(b); }

std::optional<Date> Calendar::dateByAdding(CalendarComponent component, std::int64_t value, Date date) const {
    if (const auto seconds = absoluteSeconds(component)) {
        const Date result = date + static_cast<double>(value) * *seconds;
        return result.isFinite() ? std::optional(result) : std::nullopt;
    }
    const auto field = wallField(component);
    const auto parts = split(date);
    if (!field || !parts || value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    auto& calendar = engine();
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(parts->wholeMilliseconds, status);
    const auto icuField = component == CalendarComponent::weekday ? UCAL_DATE : *field;
    calendar.add(icuField, static_cast<int32_t>(value), status);
    const UDate result = calendar.getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return fromMilliseconds(result) + parts->remainderSeconds;
}

std::optional<Date> Calendar::startOfDayByAdding(std::int64_t days, Date date) const {
    const auto moved = dateByAdding(CalendarComponent::day, days, date);
    return moved ? std::optional(startOfDay(*moved)) : std::nullopt;
}

std::optional<Date> Calendar::dateByAdding(const DateComponents& components, Date date) const {
    std::optional<Date> result = date;
    const auto addWall = [&](CalendarComponent component, std::optional<int> value) {
        if (result && value && *value != 0) {
            result = dateByAdding(component, *value, *result);
        }
    };
    addWall(CalendarComponent::era, components.era);
    addWall(CalendarComponent::year, components.year);
    addWall(CalendarComponent::month, components.month);
    addWall(CalendarComponent::weekOfYear, components.weekOfYear);
    addWall(CalendarComponent::day, components.day);
    addWall(CalendarComponent::weekday, components.weekday);
    if (!result) {
        return std::nullopt;
    }
    double seconds = 0;
    seconds += components.hour.value_or(0) * 3600.0;
    seconds += components.minute.value_or(0) * 60.0;
    seconds += components.second.value_or(0);
    Date shifted = *result + seconds;
    if (components.nanosecond) {
        shifted = shifted + static_cast<double>(*components.nanosecond) * 1e-9;
    }
    return shifted.isFinite() ? std::optional(shifted) : std::nullopt;
}

std::optional<Calendar::Hour> Calendar::hourAround(Date date) const {
    if (hour_ && hour_->interval.start <= date && date < hour_->interval.end()) {
        return hour_;
    }
    const auto parts = split(date);
    const auto offset = secondsFromGMT(date);
    if (!parts || !offset) {
        return std::nullopt;
    }
    // From the zone's offset at the instant, so half-hour zones and repeated hours come out right.
    const double offsetMilliseconds = *offset * millisecondsPerSecond;
    const double local = parts->wholeMilliseconds + offsetMilliseconds;
    const double startLocal = std::floor(local / millisecondsPerHour) * millisecondsPerHour;
    const double dayMilliseconds = 24.0 * millisecondsPerHour;
    const double inDay = startLocal - std::floor(startLocal / dayMilliseconds) * dayMilliseconds;
    const double start = startLocal - offsetMilliseconds;
    const Hour hour{DateInterval{fromMilliseconds(start), 3600.0}, static_cast<int>(inDay / millisecondsPerHour)};
    if (offsetSpan_ && offsetSpan_->from <= start && start + millisecondsPerHour <= offsetSpan_->until) {
        hour_ = hour;
    }
    return hour;
}

std::optional<DateInterval> Calendar::dateInterval(CalendarComponent component, Date date) const {
    if (component == CalendarComponent::hour) {
        const auto hour = hourAround(date);
        return hour ? std::optional(hour->interval) : std::nullopt;
    }
    const auto parts = split(date);
    if (!parts) {
        return std::nullopt;
    }
    if (const auto unit = absoluteSeconds(component); unit && component != CalendarComponent::nanosecond) {
        // Minutes and seconds from the zone's offset at the instant.
        const auto offset = secondsFromGMT(date);
        if (!offset) {
            return std::nullopt;
        }
        const double unitMilliseconds = *unit * millisecondsPerSecond;
        const double local = parts->wholeMilliseconds + *offset * millisecondsPerSecond;
        const double startLocal = std::floor(local / unitMilliseconds) * unitMilliseconds;
        return DateInterval{fromMilliseconds(startLocal - *offset * millisecondsPerSecond), *unit};
    }

    const Date dayStart = startOfDay(date);
    auto& calendar = engine();
    UErrorCode status = U_ZERO_ERROR;
    std::optional<Date> start;
    CalendarComponent step = CalendarComponent::day;
    switch (component) {
        case CalendarComponent::day:
        case CalendarComponent::weekday: {
            // A whole day at one offset ends 24 hours after it began.
            const auto startParts = split(dayStart);
            if (startParts && dayStartInKeptSpan(startParts->wholeMilliseconds) &&
                startParts->wholeMilliseconds + millisecondsPerDay < offsetSpan_->until) {
                return DateInterval{dayStart, 24 * 3600.0};
            }
            start = dayStart;
            break;
        }
        case CalendarComponent::weekOfYear: {
            const auto weekday = this->component(CalendarComponent::weekday, dayStart);
            if (!weekday) {
                return std::nullopt;
            }
            const int back = (*weekday - calendar.getFirstDayOfWeek() + 7) % 7;
            const auto shifted = dateByAdding(CalendarComponent::day, -back, dayStart);
            start = shifted ? std::optional(startOfDay(*shifted)) : std::nullopt;
            step = CalendarComponent::weekOfYear;
            break;
        }
        case CalendarComponent::month:
        case CalendarComponent::year: {
            // The day's start lies before the first date the calendar forms when the date is just
            // after it.
            const auto dayStartParts = split(dayStart);
            if (!dayStartParts) {
                return std::nullopt;
            }
            calendar.setTime(dayStartParts->wholeMilliseconds, status);
            if (component == CalendarComponent::month) {
                calendar.set(UCAL_DATE, 1);
            } else {
                calendar.set(UCAL_DAY_OF_YEAR, 1);
            }
            const UDate first = calendar.getTime(status);
            if (U_FAILURE(status)) {
                return std::nullopt;
            }
            start = startOfDay(fromMilliseconds(first));
            step = component;
            break;
        }
        default:
            return std::nullopt;
    }
    if (!start) {
        return std::nullopt;
    }
    const auto next = dateByAdding(step, 1, *start);
    if (!next) {
        return std::nullopt;
    }
    return DateInterval::between(*start, startOfDay(*next));
}

std::optional<int> Calendar::component(CalendarComponent component, Date date) const {
    if (component == CalendarComponent::hour) {
        // From the offset: this runs once per hour piece of every record.
        const auto hour = hourAround(date);
        return hour ? std::optional(hour->hourOfDay) : std::nullopt;
    }
    const auto parts = split(date);
    if (!parts) {
        return std::nullopt;
    }
    auto& calendar = engine();
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(parts->wholeMilliseconds, status);
    if (component == CalendarComponent::nanosecond) {
        return static_cast<int>(
            std::llround(calendar.get(UCAL_MILLISECOND, status) * 1e6 + parts->remainderSeconds * 1e9));
    }
    const auto field = wallField(component);
    if (!field) {
        return std::nullopt;
    }
    int value = calendar.get(*field, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    if (component == CalendarComponent::month) {
        value += 1;
    }
    return value;
}

DateComponents Calendar::dateComponents(std::initializer_list<CalendarComponent> components, Date date) const {
    DateComponents result;
    for (const auto component : components) {
        const auto value = this->component(component, date);
        if (component == CalendarComponent::nanosecond) {
            result.nanosecond = value;
        } else {
            slot(result, component) = value;
        }
    }
    return result;
}

std::optional<Date> Calendar::date(const DateComponents& components) const {
    auto& calendar = engine();
    calendar.clear();
    if (components.yearForWeekOfYear || components.weekOfYear) {
        if (components.yearForWeekOfYear) {
            calendar.set(UCAL_YEAR_WOY, *components.yearForWeekOfYear);
        }
        if (components.weekOfYear) {
            calendar.set(UCAL_WEEK_OF_YEAR, *components.weekOfYear);
        }
        calendar.set(UCAL_DAY_OF_WEEK, components.weekday.value_or(calendar.getFirstDayOfWeek()));
    }
    if (components.era) {
        calendar.set(UCAL_ERA, *components.era);
    }
    if (components.year) {
        calendar.set(UCAL_YEAR, *components.year);
    }
    if (components.month) {
        calendar.set(UCAL_MONTH, *components.month - 1);
    }
    if (components.day) {
        calendar.set(UCAL_DATE, *components.day);
    }
    calendar.set(UCAL_HOUR_OF_DAY, components.hour.value_or(0));
    calendar.set(UCAL_MINUTE, components.minute.value_or(0));
    calendar.set(UCAL_SECOND, components.second.value_or(0));
    UErrorCode status = U_ZERO_ERROR;
    const UDate result = calendar.getTime(status);
    if (U_FAILURE(status) || !std::isfinite(result) || std::fabs(result) > maximumMilliseconds) {
        return std::nullopt;
    }
    Date date = fromMilliseconds(result);
    if (components.nanosecond) {
        date = date + static_cast<double>(*components.nanosecond) * 1e-9;
    }
    return date;
}

DateComponents Calendar::dateComponents(std::initializer_list<CalendarComponent> components, Date from,
                                        Date to) const {
    DateComponents result;
    const auto start = split(from);
    const auto end = split(to);
    if (!start || !end) {
        return result;
    }
    auto& calendar = engine();
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(start->wholeMilliseconds, status);
    const UDate target = differenceTarget(*start, *end);
    for (const auto component : canonicalOrder) {
        if (!contains(components, component) || component == CalendarComponent::nanosecond) {
            continue;
        }
        const auto field = wallField(component);
        if (!field) {
            continue;
        }
        const auto icuField = component == CalendarComponent::weekday ? UCAL_DATE : *field;
        const int32_t difference = calendar.fieldDifference(target, icuField, status);
        if (U_FAILURE(status)) {
            return DateComponents{};
        }
        slot(result, component) = difference;
    }
    if (contains(components, CalendarComponent::nanosecond)) {
        // What the other components leave: the time from `from` to `to` less the whole
        // milliseconds they span, exactly (each remainder alone is off by up to half a step of the
        // date's double, some 60 ns today).
        const UDate reached = calendar.getTime(status);
        const auto spannedMilliseconds = static_cast<std::int64_t>(reached - start->wholeMilliseconds);
        const FixedNanoseconds left = fixedNanoseconds(to) - fixedNanoseconds(from) -
                                      (static_cast<FixedNanoseconds>(spannedMilliseconds) * 1'000'000 << fixedFractionBits);
        result.nanosecond = roundedNanoseconds(left);
    }
    return result;
}

}  // namespace hushtally
