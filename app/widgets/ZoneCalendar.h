#pragma once

#include "base/Calendar.h"

#include <string_view>

namespace hushtally {

// The widgets' calendar in one time zone (Gregorian, weeks from Monday with four days in the first),
// lent for the length of one call. Making a calendar reads ICU's week data and the zone's rules, which
// cost more than a widget's whole model, and every entry of a timeline asks for the same zone, so
// each thread keeps one calendar per zone it has met; an ICU calendar changes state even while it
// only reads, hence one per thread rather than one per process. An unknown zone lends the system's
// current calendar, made afresh.
const Calendar& zoneCalendar(std::string_view timeZone);

}  // namespace hushtally
