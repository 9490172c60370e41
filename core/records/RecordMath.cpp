/*
 * Adds up fitted records into a summary or into 24 readings, one for each hour of the day. The
 * overloads that take raw records run them through the session builder's fitting first and feed
 * the results one by one into the same sums. Levels are gathered as energy, power times seconds,
 * and become decibels only when a mean is asked for. Continuous runs are found by comparing a
 * record with the one before it, so summaries need their records in time order.
 */
#include "records/RecordMath.h"

#include "sessions/SessionBuilder.h"

namespace hushtally::RecordMath {
namespace {

constexpr std::size_t hoursPerDay = 24;

// Lower bounds belong to the upper band: exactly 60 dB is band 1 and exactly 85 dB is band 2.
std::size_t bandIndex(double decibels) {
    if (decibels < 60) {
        return 0;
    }
    return decibels < 85 ? 1 : 2;
}

// The body sees a record only for the length of the call and must copy what it wants to keep. Ids
// are left out of the fitting, as none of the sums here read them.
template <class Body>
void forEachFitted(std::span<const ListeningRecord> records, DateInterval interval, Body&& body) {
    SessionBuilder::forEachFittedInterval(
        records, interval, Date::distantFuture(), Cancellation::never(),
        [&](ListeningRecord&& record) { body(record); }, SessionBuilder::FittedIds::omitted);
}

std::vector<double> durations(const std::vector<HourlyReading>& readings) {
    std::vector<double> durations;
    durations.reserve(readings.size());
    for (const auto& reading : readings) {
        durations.push_back(reading.duration);
    }
    return durations;
}

}  // namespace

// Time without a level counts in `duration` alone, so it does not pull the mean down. For 60
// seconds at 80 dB and 60 without a level, the duration is 120, the level time 60 and the energy
// 60·10^8, which averages to 80 dB.
void HourlyReading::add(double seconds, std::optional<double> power) {
    duration += seconds;
    if (power) {
        levelDuration += seconds;
        energy += *power * seconds;
    }
}

std::optional<double> HourlyReading::averageLevel() const { return energyMeanLevel(energy, levelDuration); }

void SummaryAccumulator::add(const ListeningRecord& record) { add(record, power(record)); }

// `recordPower` must be present whenever the record has decibels, since it is read below without a
// check. It must also match them, because the bands use the decibels and the mean uses the power.
void SummaryAccumulator::add(const ListeningRecord& record, std::optional<double> recordPower) {
    // Runs continue only across records that touch exactly.
    if (!lastEnd || *lastEnd != record.start) {
        // The device plays no part in a run. Records from 10:00 to 10:10 and 10:10 to 10:15 make a
        // run of 900 seconds even on two headphones; a next start at 10:16 begins again from 0.
        continuous = 0;
        continuousStart = record.start;
    }
    lastEnd = record.end;
    const double seconds = record.end - record.start;
    result.duration += seconds;
    continuous += seconds;
    // The strict comparison keeps the interval of the earliest run among equally long ones.
    if (continuous > result.longest) {
        result.longest = continuous;
        result.longestInterval = DateInterval::between(*continuousStart, record.end);
    }
    const auto key = deviceKeys.keyFor(record);
    // Looking up by view avoids making a string for a device already in the map; only its first
    // record pays for one.
    if (const auto entry = result.devices.find(key); entry != result.devices.end()) {
        entry->second += seconds;
    } else {
        result.devices.emplace(std::string(key), seconds);
    }
    if (!record.decibels) {
        return;
    }
    const double decibels = *record.decibels;
    energy += seconds * *recordPower;
    result.levelDuration += seconds;
    // The 65 dB limit lies inside band 1, so this time cannot be derived from the bands: 62 dB
    // counts both here and in band 1.
    if (decibels < 65) {
        below65 += seconds;
    }
    const std::size_t band = bandIndex(decibels);
    if (band < result.bands.size()) {
        result.bands[band] += seconds;
    }
}

// Works on a copy, so it may be called at any point and more records added afterwards. The time
// below 65 dB is filled in only together with a level, which keeps "no level known" apart from "0
// seconds below 65".
ListeningSummary SummaryAccumulator::summary() const {
    ListeningSummary summary = result;
    summary.level = energyMeanLevel(energy, summary.levelDuration);
    if (summary.level) {
        summary.below65Duration = below65;
    }
    return summary;
}

ListeningSummary summarize(std::span<const ListeningRecord> fitted) {
    SummaryAccumulator accumulator;
    for (const auto& record : fitted) {
        accumulator.add(record);
    }
    return accumulator.summary();
}

ListeningSummary summarize(std::span<const ListeningRecord> records, DateInterval interval) {
    SummaryAccumulator accumulator;
    forEachFitted(records, interval, [&](const ListeningRecord& record) { accumulator.add(record); });
    return accumulator.summary();
}

// A record from 10:50 to 11:20 adds 600 seconds to entry 10 and 1200 to entry 11. Entries add up
// over all days, and an hour repeated by a clock change goes to the same entry twice. A piece
// whose hour is unknown or has no entry in `readings` is dropped.
void addHourlyReading(const ListeningRecord& record, const std::optional<DateInterval>& interval,
                      const Calendar& calendar, std::vector<HourlyReading>& readings) {
    forEachHour(record, interval, calendar, [&](Date hourStart, double seconds, std::optional<double> power) {
        const auto hour = calendar.component(CalendarComponent::hour, hourStart);
        if (hour && *hour >= 0 && static_cast<std::size_t>(*hour) < readings.size()) {
            readings[static_cast<std::size_t>(*hour)].add(seconds, power);
        }
    });
}

std::vector<HourlyReading> hourlyReadings(std::span<const ListeningRecord> fitted,
                                          const std::optional<DateInterval>& interval, const Calendar& calendar) {
    std::vector<HourlyReading> readings(hoursPerDay);
    for (const auto& record : fitted) {
        addHourlyReading(record, interval, calendar, readings);
    }
    return readings;
}

std::vector<double> hourlyDistribution(std::span<const ListeningRecord> fitted,
                                       const std::optional<DateInterval>& interval, const Calendar& calendar) {
    return durations(hourlyReadings(fitted, interval, calendar));
}

std::vector<double> hourlyDistribution(std::span<const ListeningRecord> records, DateInterval interval,
                                       const Calendar& calendar) {
    // Fitted records go straight into the readings, without a list of them being built in between.
    std::vector<HourlyReading> readings(hoursPerDay);
    // Fitting already clips to the interval.
    forEachFitted(records, interval,
                  [&](const ListeningRecord& record) { addHourlyReading(record, std::nullopt, calendar, readings); });
    return durations(readings);
}

}  // namespace hushtally::RecordMath

namespace hushtally::Json {

Value Coder<RecordMath::HourlyReading>::encode(const RecordMath::HourlyReading& reading, const CodingPath& path) {
    // The sums are stored rather than the mean, which `averageLevel` can work out again from the
    // energy and the level time.
    return ObjectWriter(path)
        .field("duration", reading.duration)
        .field("levelDuration", reading.levelDuration)
        .field("energy", reading.energy)
        .take();
}

RecordMath::HourlyReading Coder<RecordMath::HourlyReading>::decode(const Reader& reader) {
    return RecordMath::HourlyReading{
        reader.required<double>("duration"),
        reader.required<double>("levelDuration"),
        reader.required<double>("energy"),
    };
}

}  // namespace hushtally::Json
