/*
 * Maps each period to its raw text and back, and turns a period into a date interval that closes
 * with today's end.
 */
#include "pages/DevicePeriod.h"

#include "platform/L10n.h"
#include "preview/ListeningPreview.h"

namespace hushtally {

std::string_view rawValue(DevicePeriod period) {
    switch (period) {
    case DevicePeriod::week: return L10n::key("近 7 天");
    case DevicePeriod::month: return L10n::key("近 30 天");
    case DevicePeriod::all: return L10n::key("总共");
    }
    // Reached only by a value outside the enumerators, which then reads as the week.
    return L10n::key("近 7 天");
}

std::optional<DevicePeriod> devicePeriod(std::string_view text) {
    for (const DevicePeriod period : allDevicePeriods) {
        if (rawValue(period) == text) return period;
    }
    return std::nullopt;
}

DateInterval interval(DevicePeriod period, const ListeningPreview& preview) {
    const DateInterval today = preview.todayInterval();
    if (period == DevicePeriod::all) return DateInterval::between(preview.historyStart(), today.end());
    // Today counts as well, so 6 days back spans 7 days and 29 spans 30.
    const std::int64_t daysBack = period == DevicePeriod::week ? 6 : 29;
    const Date start = preview.calendar().startOfDayByAdding(-daysBack, today.start).value_or(today.start);
    return DateInterval::between(start, today.end());
}

}  // namespace hushtally
