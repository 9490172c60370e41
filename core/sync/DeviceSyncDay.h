#pragma once

#include "base/Calendar.h"
#include "base/Date.h"

#include <optional>
#include <string_view>

// Calendar days in the journal (such as a headphone's history start) are stored as the midnight, in
// UTC, of that day, so that every machine reads the same day whatever its time zone.
namespace hushtally::DeviceSyncDay {

// The Gregorian calendar in UTC that stored days are read in. A fresh copy on every call: a calendar
// must not be shared between threads.
Calendar storageCalendar();

// 00:00 UTC of the day that contains `date` in the given time zone; absent when the zone is unknown or
// the calendar cannot form the date.
std::optional<Date> stored(Date date, std::string_view timeZoneIdentifier);

// The start of the stored day in the given time zone; absent when the zone is unknown or the calendar
// cannot form the date.
std::optional<Date> local(Date storedDay, std::string_view timeZoneIdentifier);

}  // namespace hushtally::DeviceSyncDay
