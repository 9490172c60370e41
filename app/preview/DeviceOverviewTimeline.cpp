/*
 * Spreads listening seconds per device over calendar buckets. buckets first lays out empty buckets
 * along the interval and indexes them by start, then clips each session to the interval, cuts it
 * at day ends and adds each piece to the bucket its day belongs to. A cache of one day saves
 * calendar lookups between pieces. sevenDayInterval gives a range of whole days ending with a
 * given date.
 */
#include "preview/DeviceOverviewTimeline.h"

#include <unordered_map>

namespace hushtally::DeviceOverviewTimeline {

namespace {

// The day that holds the last piece's start, and the bucket it credits, kept across pieces and
// sessions: consecutive pieces mostly fall on the same day.
struct DayCache {
    DateInterval day;
    // Points into the result vector, which must not grow once a cache exists. Null means that the
    // day has no bucket.
    Bucket* bucket = nullptr;

    bool holds(Date date) const { return !(date < day.start) && date < day.end(); }
};

}  // namespace

std::vector<Bucket> buckets(std::span<const ListeningSession> sessions, DateInterval interval,
                            CalendarComponent component, const Calendar& calendar,
                            const CancellationPredicate& cancellation) {
    std::vector<Bucket> result;
    const Date intervalEnd = interval.end();
    for (Date cursor = interval.start; cursor < intervalEnd;) {
        const auto span = calendar.dateInterval(component, cursor);
        // A span that does not move the cursor forward would loop forever, so the layout stops
        // with the buckets made so far.
        if (!span || !(span->end() > cursor)) {
            break;
        }
        throwIfCancelled(cancellation);
        // The first bucket can start before the interval: with months and an interval from the
        // 15th it starts on the 1st, though sessions still count from the 15th.
        result.push_back(Bucket{span->start, {}});
        cursor = span->end();
    }
    std::unordered_map<double, std::size_t> indexByStart;
    for (std::size_t index = 0; index < result.size(); ++index) {
        // Adding 0.0 turns -0.0 into 0.0, so the index and the lookup use the same form of a date.
        indexByStart.emplace(result[index].start.timeIntervalSinceReferenceDate + 0.0, index);
    }
    const auto bucketAt = [&](Date dayStart, Date cursor) -> Bucket* {
        std::optional<Date> key;
        if (component == CalendarComponent::day) {
            key = dayStart;
        } else if (const auto span = calendar.dateInterval(component, cursor)) {
            key = span->start;
        }
        if (!key) {
            return nullptr;
        }
        const auto found = indexByStart.find(key->timeIntervalSinceReferenceDate + 0.0);
        return found == indexByStart.end() ? nullptr : &result[found->second];
    };

    std::optional<DayCache> cache;
    for (auto session = sessions.rbegin(); session != sessions.rend(); ++session) {
        throwIfCancelled(cancellation);
        const Date clippedStart = later(session->start, interval.start);
        const Date clippedEnd = earlier(session->end, intervalEnd);
        Date cursor = clippedStart;
        while (cursor < clippedEnd) {
            if (!cache || !cache->holds(cursor)) {
                const auto day = calendar.dateInterval(CalendarComponent::day, cursor);
                if (!day || !(day->end() > cursor)) {
                    break;
                }
                cache = DayCache{*day, bucketAt(day->start, cursor)};
            }
            // A session from 23:30 to 00:20 becomes two pieces: 1800 seconds for the first day and
            // 1200 for the next.
            const Date pieceEnd = earlier(clippedEnd, cache->day.end());
            if (cache->bucket) {
                cache->bucket->durations[session->deviceKey] += pieceEnd - cursor;
            }
            // Moves on even when no bucket took the piece, otherwise the loop would not end.
            cursor = pieceEnd;
        }
    }
    return result;
}

// For a date on the 10th the range runs from the start of the 4th to the start of the 11th.
DateInterval sevenDayInterval(Date date, const Calendar& calendar) {
    const Date dayStart = calendar.startOfDay(date);
    const Date dayEnd = calendar.startOfDayByAdding(1, date).value_or(dayStart + 86400);
    // From the start of the sixth day before: stepping back in wall time from a day start would land
    // an hour late on a day whose midnight a daylight-saving change skipped.
    const Date first = calendar.startOfDayByAdding(-6, date).value_or(dayStart - 6 * 86400);
    return DateInterval::between(first, dayEnd);
}

}  // namespace hushtally::DeviceOverviewTimeline
