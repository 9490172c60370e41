/*
 * Works out the overlap of two closed intervals and prints dates and intervals as plain seconds.
 */
#include "base/Date.h"

#include "base/Text.h"

#include <ostream>

namespace hushtally {

std::optional<DateInterval> DateInterval::intersection(const DateInterval& other) const {
    if (!intersects(other)) {
        return std::nullopt;
    }
    // Intervals that merely touch also meet, so 0 to 5 and 5 to 9 give a zero-length result at 5.
    return DateInterval::between(later(start, other.start), earlier(end(), other.end()));
}

std::ostream& operator<<(std::ostream& stream, Date date) {
    return stream << Text::secondsText(date.timeIntervalSinceReferenceDate);
}

std::ostream& operator<<(std::ostream& stream, const DateInterval& interval) {
    return stream << interval.start << "+" << Text::secondsText(interval.duration);
}

}  // namespace hushtally
