#pragma once

#include "base/Calendar.h"

#include <string>

namespace hushtally {

// The system's time zone as it is set at this moment: TZ when set, else the zone /etc/localtime links
// to, else /etc/timezone, else "UTC". Read afresh on every call (ICU's default zone is detected once
// per process and would miss a zone change while the program runs, e.g. after travelling).
std::string systemTimeZoneIdentifier();

// The user's calendar now: Gregorian, weeks from Monday with four days in the first, in the system's
// current zone. Make it again before each comparison of days.
Calendar currentCalendar();

}  // namespace hushtally
