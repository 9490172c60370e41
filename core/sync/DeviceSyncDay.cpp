#include "sync/DeviceSyncDay.h"

namespace hushtally::DeviceSyncDay {
namespace {

// The day goes through its calendar fields, not a fixed offset, so that days before a zone's
// offset changed (or before the Gregorian reform) convert as the calendar reads them.
std::optional<Date> sameDay(Date date, const Calendar& from, const Calendar& to) {
    using enum CalendarComponent;
    const DateComponents parts = from.dateComponents({era, year, month, day}, date);
    if (!parts.era || !parts.year || !parts.month || !parts.day) {
        return std::nullopt;
    }
    return to.date(parts);
}

}  // namespace

Calendar storageCalendar() {
    static const Calendar calendar = Calendar::gregorianUTC();
    return calendar;
}

std::optional<Date> stored(Date date, std::string_view timeZoneIdentifier) {
    const auto calendar = Calendar::gregorian(timeZoneIdentifier);
    if (!calendar) {
        return std::nullopt;
    }
    return sameDay(date, *calendar, storageCalendar());
}

std::optional<Date> local(Date storedDay, std::string_view timeZoneIdentifier) {
    const auto calendar = Calendar::gregorian(timeZoneIdentifier);
    if (!calendar) {
        return std::nullopt;
    }
    // Midnight, or the first moment after a daylight-saving gap that swallows it.
    return sameDay(storedDay, storageCalendar(), *calendar);
}

}  // namespace hushtally::DeviceSyncDay
