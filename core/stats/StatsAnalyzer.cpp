/*
 * Turns listening records into the figures of one period, on the caller's thread. build cuts the
 * range into calendar days and chart buckets, has the records fitted to the range, then merges the
 * fitted list with the begun days, so that a piece of listening is added to its day and to its
 * bucket in one step. Distribution holds the running totals, which must be filled, then counted,
 * then read out. A cancellation predicate is polled along the way and ends the run by exception,
 * so a half-filled result never reaches the caller. comparisonRange stands apart and yields a
 * range that a caller can pass to build as the comparison.
 */
#include "stats/StatsAnalyzer.h"

#include "records/RecordMath.h"
#include "sessions/SessionBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hushtally::StatsAnalyzer {
namespace {

// Polling distances: loops over days or months ask every 64 items, loops over records every 1024,
// so that long runs stay cancellable without a predicate call per item.
constexpr std::size_t dayPollingStride = 64;
constexpr std::size_t recordPollingStride = 1024;

// Turns a yes from the predicate into a CancellationError, so that the nested helpers need no
// status to hand back. The predicate is held by reference and must outlive this object, as build's
// parameter does.
class Poll {
public:
    explicit Poll(const CancellationPredicate& predicate) : predicate_(predicate) {}

    void check() const {
        if (predicate_()) {
            throw CancellationError();
        }
    }
    // Item 0 checks too, so a run that is already cancelled stops before the loop does any work.
    // With a stride of 64 the next checks come before items 64 and 128.
    void checkBefore(std::size_t item, std::size_t stride) const {
        if (item % stride == 0) {
            check();
        }
    }

private:
    const CancellationPredicate& predicate_;
};

// A stretch of time kept as its two ends, so that ends compare exactly with the dates they came from.
struct Span {
    Date start;
    Date end;
};

// One begun day: from its start to the earlier of its end and now.
struct Bin {
    Date start;
    Date end;
    // Index into the day list, used for the per-day seconds; chart is the index of the bucket that
    // takes the same seconds.
    std::size_t day;
    std::size_t chart;
};

using DeviceId = std::size_t;

// The running figures of one chart bucket.
struct BucketTotals {
    double duration = 0;
    std::int64_t sessionCount = 0;
    double longestSession = 0;
    // Seconds of the pieces that had a power, kept apart from duration so that listening without
    // one does not dilute the mean. 3600 s at power 2 plus 1800 s without a power leave energy
    // 7200 over 3600 s, not over 5400 s.
    double levelDuration = 0;
    double energy = 0;
    std::int64_t recordedDays = 0;
    std::int64_t elapsedDays = 0;
    // Distinct devices; a bucket sees few of them.
    std::vector<std::pair<DeviceId, double>> deviceDurations;
    // Start of the session that is still open. It is set together with the first piece, because
    // lastEnd is absent then, so it holds a value wherever lastEnd does.
    std::optional<Date> sessionStart;
    std::optional<Date> lastEnd;
    std::optional<DeviceId> lastDevice;

    void addDeviceSeconds(DeviceId device, double seconds) {
        for (auto& [id, total] : deviceDurations) {
            if (id == device) {
                total += seconds;
                return;
            }
        }
        deviceDurations.emplace_back(device, seconds);
    }
};

// Numbers the device keys of one run, so that buckets compare and sum devices by number. Records of
// one device tend to follow each other, so the last key is checked before the table.
class DeviceIds {
public:
    // Numbers are handed out from 0 without gaps, in order of first appearance. noteLatest and
    // catalog rely on this to use a number as a vector index.
    DeviceId idFor(const ListeningRecord& record) {
        const std::string_view key = memo_.keyFor(record);
        // The emptiness test comes first because lastId_ starts at 0, which is no valid index
        // until a key has been stored.
        if (!keys_.empty() && key == keys_[lastId_]) {
            return lastId_;
        }
        if (const auto found = ids_.find(key); found != ids_.end()) {
            lastId_ = found->second;
        } else {
            // The size before the append is the position the key is about to take, so ids_ and
            // keys_ agree.
            lastId_ = keys_.size();
            ids_.emplace(key, lastId_);
            keys_.emplace_back(key);
        }
        return lastId_;
    }

    // The reference lasts only until idFor stores another key, which may move the strings.
    const std::string& key(DeviceId id) const { return keys_[id]; }

private:
    // Being transparent, the hash lets find take the string_view as it is, without building a
    // std::string for each lookup.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    ListeningRecord::DeviceKeys memo_;
    std::unordered_map<std::string, DeviceId, KeyHash, std::equal_to<>> ids_;
    std::vector<std::string> keys_;
    DeviceId lastId_ = 0;
};

// The start of the next day, or absent when the calendar cannot form one after the cursor.
std::optional<Date> nextDayStart(const Calendar& calendar, Date cursor) {
    const auto added = calendar.dateByAdding(CalendarComponent::day, 1, cursor);
    if (!added) {
        return std::nullopt;
    }
    // Going back to the start of the day matters when the cursor is not at midnight: from 15:00,
    // one day on is 15:00 tomorrow, and the day boundary is 00:00 tomorrow. If that start is not
    // after the cursor, the added date itself serves, provided it moves forward.
    if (const Date start = calendar.startOfDay(*added); start > cursor) {
        return start;
    }
    return *added > cursor ? added : std::nullopt;
}

// Calendar days covering the range from its start, the last one cut at the range's end. Where the
// calendar gives no next day, the last entry runs to the range's end. A range can span millennia, so
// listing checks for cancellation as it goes.
std::vector<Span> dayList(Date rangeStart, Date rangeEnd, const Calendar& calendar, const Poll& poll) {
    std::vector<Span> days;
    Date cursor = rangeStart;
    // Each pass moves the cursor forward, since the next day is later than the cursor or is the
    // range's end; that is what ends the loop. An empty range gives an empty list.
    while (cursor < rangeEnd) {
        poll.checkBefore(days.size(), dayPollingStride);
        const Date next = nextDayStart(calendar, cursor).value_or(rangeEnd);
        const Date end = rangeEnd < next ? rangeEnd : next;
        days.push_back(Span{cursor, end});
        cursor = end;
    }
    return days;
}

// The range cut at calendar month boundaries; the first and last months are cut to the range.
std::vector<Span> monthList(Date rangeStart, Date rangeEnd, const Calendar& calendar, const Poll& poll) {
    std::vector<Span> months;
    Date cursor = rangeStart;
    while (cursor < rangeEnd) {
        poll.checkBefore(months.size(), dayPollingStride);
        const auto month = calendar.dateInterval(CalendarComponent::month, cursor);
        // A missing month, or one that does not end after the cursor, would stall the loop, so the
        // rest of the range then becomes one entry.
        const Date monthEnd = month && month->end() > cursor ? month->end() : rangeEnd;
        const Date end = rangeEnd < monthEnd ? rangeEnd : monthEnd;
        months.push_back(Span{cursor, end});
        cursor = end;
    }
    return months;
}

struct DayLayout {
    // For every day, begun or not, the index of its chart bucket.
    std::vector<std::size_t> chartOfDay;
    std::vector<Bin> bins;
};

// Assigns each day to the bucket that holds its start, in one forward walk over both lists. With
// months as buckets, a day starting on 1 February at 00:00 is not before January's exclusive end,
// so the chart cursor moves on to February.
DayLayout layDays(const std::vector<Span>& days, const std::vector<Span>& charts, Date now, const Poll& poll) {
    DayLayout layout;
    layout.chartOfDay.reserve(days.size());
    std::size_t chart = 0;
    for (std::size_t day = 0; day < days.size(); ++day) {
        poll.checkBefore(day, dayPollingStride);
        // The bound keeps the cursor on the last bucket instead of running past it.
        while (chart + 1 < charts.size() && days[day].start >= charts[chart].end) {
            ++chart;
        }
        layout.chartOfDay.push_back(chart);
        // Days not yet begun get a bucket index but no bin, so no listening can be added to them.
        // At 14:00, today's bin runs from 00:00 to 14:00.
        if (days[day].start < now) {
            layout.bins.push_back(Bin{days[day].start, earlier(days[day].end, now), day, chart});
        }
    }
    return layout;
}

// One merge pass of the fitted records over the bins: both are in time order and the bin cursor
// never moves back.
class Distribution {
public:
    Distribution(std::size_t dayCount, std::size_t chartCount, bool annual)
        : days_(dayCount, 0.0), totals_(chartCount), annual_(annual) {}

    void add(std::span<const ListeningRecord> fitted, const std::vector<Bin>& bins, const Poll& poll) {
        std::size_t bin = 0;
        for (std::size_t index = 0; index < fitted.size(); ++index) {
            poll.checkBefore(index, recordPollingStride);
            const ListeningRecord& record = fitted[index];
            // Ends are exclusive: a record that starts at midnight skips the day that ends there.
            while (bin < bins.size() && record.start >= bins[bin].end) {
                ++bin;
            }
            const DeviceId device = devices_.idFor(record);
            if (!annual_) {
                noteLatest(device, index);
            }
            const auto power = RecordMath::power(record);
            // A record that crosses midnight is split: 23:00 to 01:00 adds 3600 s to each of the
            // two days. The break leaves the cursor on the bin where the record ended, because the
            // next record may begin in the same one.
            while (bin < bins.size() && bins[bin].start < record.end) {
                addPiece(bins[bin], record, device, power);
                if (bins[bin].end >= record.end) {
                    break;
                }
                ++bin;
            }
        }
    }

    // Must run after add, whose per-day seconds decide recordedDays, and before takeDays, which
    // moves them out.
    void countDays(const std::vector<Span>& days, const std::vector<std::size_t>& chartOfDay, Date now) {
        for (std::size_t day = 0; day < days.size(); ++day) {
            if (!(days[day].start < now)) {
                continue;
            }
            BucketTotals& totals = totals_[chartOfDay[day]];
            totals.elapsedDays += 1;
            if (days_[day] > 0) {
                totals.recordedDays += 1;
            }
        }
    }

    std::map<std::string, DeviceCatalogEntry, std::less<>> catalog(std::span<const ListeningRecord> fitted,
                                                                   const DeviceNaming& deviceName) const {
        // In annual runs latest_ was never filled, so the loop does nothing and deviceName is not
        // called.
        std::map<std::string, DeviceCatalogEntry, std::less<>> catalog;
        for (DeviceId device = 0; device < latest_.size(); ++device) {
            const ListeningRecord& record = fitted[latest_[device]];
            catalog.emplace(devices_.key(device), DeviceCatalogEntry{deviceName(record), record.deviceInfo.optional()});
        }
        return catalog;
    }

    std::vector<StatsAnalysis::Bucket> buckets(
        const std::vector<Span>& charts, Date now,
        const std::map<std::string, DeviceCatalogEntry, std::less<>>& catalog) const {
        std::vector<StatsAnalysis::Bucket> buckets;
        buckets.reserve(charts.size());
        for (std::size_t chart = 0; chart < charts.size(); ++chart) {
            const BucketTotals& totals = totals_[chart];
            auto usage = ranked(totals);
            auto mostWorn = mostWornDevice(usage, catalog);
            buckets.push_back(StatsAnalysis::Bucket{
                .start = charts[chart].start,
                .end = charts[chart].end,
                .duration = totals.duration > 0 ? std::optional(totals.duration) : std::nullopt,
                .future = charts[chart].start >= now,
                .sessionCount = totals.sessionCount,
                .longestSession = totals.longestSession,
                .averageLevel = RecordMath::energyMeanLevel(totals.energy, totals.levelDuration),
                .recordedDays = totals.recordedDays,
                .elapsedDays = totals.elapsedDays,
                .mostWornDevice = std::move(mostWorn),
                .dailyDeviceUsage = std::move(usage),
            });
        }
        return buckets;
    }

    std::vector<double> takeDays() { return std::move(days_); }

private:
    // Needs to be called straight after idFor for each record: a new device's number then equals
    // the size of latest_ and is appended. Later records overwrite the index, and as the list is
    // in time order the last one stays.
    void noteLatest(DeviceId device, std::size_t index) {
        if (device == latest_.size()) {
            latest_.push_back(index);
        } else {
            latest_[device] = index;
        }
    }

    void addPiece(const Bin& bin, const ListeningRecord& record, DeviceId device, std::optional<double> power) {
        const Date start = later(bin.start, record.start);
        const Date end = earlier(bin.end, record.end);
        const double seconds = end - start;
        // Negated so that a NaN length is dropped along with zero and negative ones.
        if (!(seconds > 0)) {
            return;
        }
        BucketTotals& totals = totals_[bin.chart];
        days_[bin.day] += seconds;
        totals.duration += seconds;
        // Exact comparison: only pieces that touch continue a session.
        if (!(totals.lastEnd && *totals.lastEnd == start && totals.lastDevice == device)) {
            totals.sessionCount += 1;
            totals.sessionStart = start;
        }
        // Measured from the session's start, so touching pieces grow one session: 9:00 to 10:00
        // and 10:00 to 10:30 on one device make one of 5400 s. A switch of device at 10:30 opens a
        // second. In a month bucket, pieces that meet at midnight also join.
        totals.longestSession = std::max(totals.longestSession, end - *totals.sessionStart);
        totals.lastEnd = end;
        totals.lastDevice = device;
        if (power) {
            totals.levelDuration += seconds;
            totals.energy += seconds * *power;
        }
        if (!annual_) {
            totals.addDeviceSeconds(device, seconds);
        }
    }

    std::vector<StatsAnalysis::DeviceUsage> ranked(const BucketTotals& totals) const {
        std::vector<StatsAnalysis::DeviceUsage> usage;
        usage.reserve(totals.deviceDurations.size());
        for (const auto& [device, seconds] : totals.deviceDurations) {
            usage.push_back(StatsAnalysis::DeviceUsage{devices_.key(device), seconds});
        }
        return StatsAnalysis::DeviceUsage::ranked(std::move(usage));
    }

    // Only the first known device is tried: when the catalog lacks it, the bucket has none.
    static std::optional<StatsAnalysis::DailyDevice> mostWornDevice(
        const std::vector<StatsAnalysis::DeviceUsage>& usage,
        const std::map<std::string, DeviceCatalogEntry, std::less<>>& catalog) {
        // The unknown device is passed over, not taken as the answer: with it at 7200 s and
        // another device at 600 s, the other one is looked up.
        for (const auto& entry : usage) {
            if (entry.key == ListeningRecord::unknownDeviceKey) {
                continue;
            }
            const auto found = catalog.find(entry.key);
            if (found == catalog.end()) {
                return std::nullopt;
            }
            return StatsAnalysis::DailyDevice{entry.key, found->second};
        }
        return std::nullopt;
    }

    std::vector<double> days_;
    std::vector<BucketTotals> totals_;
    bool annual_;
    DeviceIds devices_;
    // Index of the latest fitted record of each device, by device number.
    std::vector<std::size_t> latest_;
};

// One entry per calendar hour from the range's start to the earlier of now and the range's end; the
// last one ends exactly there.
std::vector<StatsAnalysis::TrendHour> trendHours(std::span<const ListeningRecord> fitted, Date rangeStart,
                                                 Date rangeEnd, const Calendar& calendar, Date now, const Poll& poll) {
    // Keyed by the hour's start as an exact double, so the lookup below finds a reading only under
    // the identical start value.
    std::unordered_map<double, RecordMath::HourlyReading> readings;
    for (std::size_t index = 0; index < fitted.size(); ++index) {
        poll.checkBefore(index, recordPollingStride);
        RecordMath::forEachHour(fitted[index], std::nullopt, calendar,
                                [&](Date hourStart, double seconds, std::optional<double> power) {
                                    readings[hourStart.timeIntervalSinceReferenceDate].add(seconds, power);
                                });
    }
    const Date limit = now < rangeEnd ? now : rangeEnd;
    std::vector<StatsAnalysis::TrendHour> hours;
    Date cursor = rangeStart;
    while (cursor < limit) {
        const auto hour = calendar.dateInterval(CalendarComponent::hour, cursor);
        // Without an hour that ends after the cursor the loop could not advance, so the trend
        // stops at the hours already listed.
        if (!hour || !(hour->end() > cursor)) {
            break;
        }
        const auto reading = readings.find(hour->start.timeIntervalSinceReferenceDate);
        hours.push_back(StatsAnalysis::TrendHour{
            .start = hour->start,
            .end = limit < hour->end() ? limit : hour->end(),
            .reading = reading != readings.end() ? reading->second : RecordMath::HourlyReading{},
        });
        cursor = hour->end();
    }
    return hours;
}

// Total fitted listening of the comparison range.
std::optional<double> previousDuration(std::span<const ListeningRecord> records, DateInterval comparison, Date now,
                                       const CancellationPredicate& cancellation, const Poll& poll) {
    // Only the ends of the fitted records are read, which is why their ids can be left out.
    double seconds = 0;
    const bool finished =
        SessionBuilder::forEachFittedInterval(
            records, comparison, now, cancellation,
            [&](ListeningRecord&& fitted) { seconds += fitted.end - fitted.start; }, SessionBuilder::FittedIds::omitted);
    if (!finished) {
        throw CancellationError();
    }
    poll.check();
    return seconds > 0 ? std::optional(seconds) : std::nullopt;
}

}  // namespace

std::optional<DateInterval> comparisonRange(DateInterval before, CalendarComponent period, const Calendar& calendar,
                                            Date now) {
    if (!(now > before.start)) {
        return std::nullopt;
    }
    // The start instant already belongs to the current period; one second earlier falls in the one
    // before.
    const auto previous = calendar.dateInterval(period, before.start - 1.0);
    if (!previous) {
        return std::nullopt;
    }
    if (now >= before.end()) {
        return previous;
    }
    // Largest unit is the day, so a month is matched by days elapsed. Wednesday 10:30 in a week
    // that began on Monday at 00:00 gives 2 days, 10 hours and 30 minutes, which leads to the
    // previous Wednesday at 10:30.
    const DateComponents elapsed =
        calendar.dateComponents({CalendarComponent::day, CalendarComponent::hour, CalendarComponent::minute,
                                 CalendarComponent::second, CalendarComponent::nanosecond},
                                before.start, now);
    const auto reached = calendar.dateByAdding(elapsed, previous->start);
    if (!reached || !(*reached > previous->start)) {
        return std::nullopt;
    }
    // The cap matters when the previous period is shorter: 29 days and 12 hours into March,
    // counted from 1 February of a 28-day month, would reach 2 March, so the range ends with
    // February.
    return DateInterval::between(previous->start, earlier(*reached, previous->end()));
}

StatsAnalysis build(std::span<const ListeningRecord> records, DateInterval range, bool annual, Calendar calendar,
                    Date now, std::optional<DateInterval> comparison, bool includeTrendHours,
                    const DeviceNaming& deviceName, const CancellationPredicate& cancellation) {
    const Poll poll(cancellation);
    poll.check();
    const Date rangeStart = range.start;
    const Date rangeEnd = range.end();
    const auto days = dayList(rangeStart, rangeEnd, calendar, poll);
    // Outside annual runs the buckets are the days themselves, so both indexes of a bin are equal.
    const auto charts = annual ? monthList(rangeStart, rangeEnd, calendar, poll) : days;
    const auto layout = layDays(days, charts, now, poll);

    // The naming callback is handed fitted records, ids and all.
    const auto fitted = SessionBuilder::fittedIntervals(records, range, now, cancellation);
    // Asked again before a figure is drawn from the list, in case the run was cancelled during
    // fitting.
    poll.check();

    StatsAnalysis analysis;
    analysis.summary = RecordMath::summarize(fitted);
    analysis.hourlyDistribution = RecordMath::hourlyDistribution(fitted, std::nullopt, calendar);
    if (includeTrendHours) {
        analysis.trendHours = trendHours(fitted, rangeStart, rangeEnd, calendar, now, poll);
    }

    Distribution distribution(days.size(), charts.size(), annual);
    // The order is fixed: add fills the totals, countDays reads the per-day seconds, buckets needs
    // the finished catalog for its devices, and takeDays empties the object's day list last.
    distribution.add(fitted, layout.bins, poll);
    distribution.countDays(days, layout.chartOfDay, now);
    analysis.dailyDeviceCatalog = distribution.catalog(fitted, deviceName);
    analysis.buckets = distribution.buckets(charts, now, analysis.dailyDeviceCatalog);
    analysis.days = distribution.takeDays();

    if (comparison && !fitted.empty()) {
        analysis.previousDuration = previousDuration(records, *comparison, now, cancellation, poll);
    }
    return analysis;
}

}  // namespace hushtally::StatsAnalyzer
