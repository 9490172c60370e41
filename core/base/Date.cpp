#include "base/Date.h"

namespace hushtally {

std::optional<DateInterval> DateInterval::intersection(const DateInterval& other) const {
    if (!intersects(other)) {
        return std::nullopt;
    }
    return DateInterval::between(later(start, other.start), earlier(end(), other.end()));
}

}  // namespace hushtally
