#pragma once

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/Json.h"
#include "records/ListeningRecord.h"
#include "records/ListeningSummary.h"

#include <cmath>
#include <optional>
#include <span>
#include <vector>

// Sums of fitted records: totals, runs, time per headphone, energy-mean levels, exposure bands and
// time per hour of the day. Levels are averaged as energy: a record adds seconds·10^(dB/10), and the
// mean is 10·log10 of the energy over the seconds that carried a level.
namespace hushtally::RecordMath {

// The linear power 10^(dB/10) of a record's level; absent when it has none.
inline std::optional<double> power(const ListeningRecord& record) {
    return record.decibels ? std::optional(std::pow(10.0, *record.decibels / 10.0)) : std::nullopt;
}

// The energy-mean level 10·log10(energy / seconds); absent unless some time carried a level.
inline std::optional<double> energyMeanLevel(double energy, double levelDuration) {
    return levelDuration > 0 ? std::optional(10.0 * std::log10(energy / levelDuration)) : std::nullopt;
}

// Sums of one calendar hour of the day.
struct HourlyReading {
    double duration = 0;
    double levelDuration = 0;
    double energy = 0;

    // `power` is 10^(dB/10) of the time's level, absent when it had none.
    void add(double seconds, std::optional<double> power);
    std::optional<double> averageLevel() const;
};

// One pass over fitted records in time order.
struct SummaryAccumulator {
    // Its level and time below 65 dB stay absent until `summary()` fills them.
    ListeningSummary result;
    double energy = 0;
    double continuous = 0;
    double below65 = 0;
    std::optional<Date> continuousStart;
    std::optional<Date> lastEnd;
    ListeningRecord::DeviceKeys deviceKeys;

    void add(const ListeningRecord& record);
    // The same, with the record's `power` already known to the caller.
    void add(const ListeningRecord& record, std::optional<double> power);
    ListeningSummary summary() const;
};

// Sums fitted records as given, in their order (no clipping, no fitting).
ListeningSummary summarize(std::span<const ListeningRecord> fitted);
// Fits the raw records into the interval (no cap, not cancellable) and sums the fitted records.
ListeningSummary summarize(std::span<const ListeningRecord> records, DateInterval interval);

// Cuts the record (clipped to the interval, when one is given) at the calendar's hour boundaries and
// calls body(hourStart, seconds, power) for each piece in time order. Hours come from the calendar,
// so across daylight-saving changes a piece never crosses the start of an hour.
template <class Body>
void forEachHour(const ListeningRecord& record, const std::optional<DateInterval>& interval, const Calendar& calendar,
                 Body&& body) {
    const Date lower = interval ? later(record.start, interval->start) : record.start;
    const Date upper = interval ? earlier(record.end, interval->end()) : record.end;
    if (!(lower < upper)) {
        return;
    }
    const auto recordPower = power(record);
    Date cursor = lower;
    while (cursor < upper) {
        const auto hour = calendar.dateInterval(CalendarComponent::hour, cursor);
        if (!hour) {
            return;
        }
        const Date pieceEnd = earlier(hour->end(), upper);
        if (!(pieceEnd > cursor)) {
            return;
        }
        body(hour->start, pieceEnd - cursor, recordPower);
        cursor = pieceEnd;
    }
}

// Adds the record's hour pieces to `readings`, indexed by hour of the day (24 entries).
void addHourlyReading(const ListeningRecord& record, const std::optional<DateInterval>& interval,
                      const Calendar& calendar, std::vector<HourlyReading>& readings);
// 24 readings, index = hour of the day.
std::vector<HourlyReading> hourlyReadings(std::span<const ListeningRecord> fitted,
                                          const std::optional<DateInterval>& interval, const Calendar& calendar);
// The duration of each of the 24 hourly readings.
std::vector<double> hourlyDistribution(std::span<const ListeningRecord> fitted,
                                       const std::optional<DateInterval>& interval, const Calendar& calendar);
// Fits the raw records into the interval as `summarize` does, then distributes the fitted records. (The
// overload for records that are already fitted takes an optional interval.)
std::vector<double> hourlyDistribution(std::span<const ListeningRecord> records, DateInterval interval,
                                       const Calendar& calendar);

}  // namespace hushtally::RecordMath

namespace hushtally::Json {
template <>
struct Coder<RecordMath::HourlyReading> {
    static Value encode(const RecordMath::HourlyReading& reading, const CodingPath& path);
    static RecordMath::HourlyReading decode(const Reader& reader);
};
}  // namespace hushtally::Json
