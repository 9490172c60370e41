#include "widgets/ZoneCalendar.h"

#include "platform/CurrentCalendar.h"

#include <map>
#include <string>

namespace hushtally {

const Calendar& zoneCalendar(std::string_view timeZone) {
    // Only zones ICU knows are kept, so the map stays within its list of zones; entries are never
    // dropped, so a lent calendar outlives any later call.
    thread_local std::map<std::string, Calendar, std::less<>> calendars;
    if (const auto found = calendars.find(timeZone); found != calendars.end()) return found->second;
    if (auto calendar = Calendar::gregorian(timeZone)) {
        return calendars.emplace(std::string(timeZone), std::move(*calendar)).first->second;
    }
    thread_local Calendar fallback = currentCalendar();
    fallback = currentCalendar();
    return fallback;
}

}  // namespace hushtally
