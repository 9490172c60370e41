#include "preview/WidgetSnapshotBuilder.h"

#include "base/Text.h"
#include "models/ListeningMood.h"
#include "records/RecordMath.h"
#include "sessions/ListeningSession.h"
#include "sessions/SessionBuilder.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace hushtally::WidgetSnapshotBuilder {
namespace {

// Records are grouped in strides of this many between cancellation checks.
constexpr std::size_t groupingStride = 2048;

using SessionBuilder::SessionBoundaries;

SessionBoundaries deviceSessions() { return SessionBoundaries{.separatingDevices = true}; }

struct DayStats {
    RecordMath::SummaryAccumulator totals;
    std::vector<RecordMath::HourlyReading> hourly = std::vector<RecordMath::HourlyReading>(24);
    SessionBoundaries sessions = deviceSessions();
    std::int64_t sessionCount = 0;
    std::optional<Date> latestRecordEnd;

    void add(const ListeningRecord& part, const Calendar& calendar) {
        totals.add(part);
        RecordMath::addHourlyReading(part, std::nullopt, calendar, hourly);
        if (sessions.startsSession(part)) ++sessionCount;
        latestRecordEnd = latestRecordEnd ? later(*latestRecordEnd, part.end) : part.end;
    }
};

// Day boundaries for dates that mostly come in time order: a history's pieces fall on the same day
// again and again, and asking the calendar for every one of them would cost more than the fitting.
class DaySteps {
public:
    explicit DaySteps(const Calendar& calendar) : calendar_(calendar) {}

    Date startOfDay(Date date) {
        if (!(start_ && next_ && *start_ <= date && date < *next_)) {
            start_ = calendar_.startOfDay(date);
            next_ = calendar_.startOfDayByAdding(1, *start_);
        }
        return *start_;
    }

    // The start of the next day after the day starting at `dayStart`; absent when the calendar
    // cannot form it.
    std::optional<Date> dayAfter(Date dayStart) {
        if (start_ != dayStart) {
            start_ = dayStart;
            next_ = calendar_.startOfDayByAdding(1, dayStart);
        }
        return next_;
    }

private:
    const Calendar& calendar_;
    std::optional<Date> start_;
    std::optional<Date> next_;
};

// What fitting and the range figures read of a record: its id (one record per id is fitted), times,
// level, device and final flag (gaps are bridged only between records that are not final). The
// source texts stay behind: copying a whole history into the groups is the costliest
// step of the build, and every shared text costs an atomic count on the way in and out.
ListeningRecord rangeCopy(const ListeningRecord& record) {
    ListeningRecord copy;
    copy.id = record.id;
    copy.start = record.start;
    copy.end = record.end;
    copy.decibels = record.decibels;
    copy.device = record.device;
    copy.deviceInfo = record.deviceInfo;
    copy.wearTimeIsFinal = record.wearTimeIsFinal;
    return copy;
}

// Day starts as keys: every one comes from the calendar, so equal days are equal numbers.
using DayTable = std::unordered_map<double, DayStats>;

bool isCanonicallyBefore(std::string_view a, std::string_view b) { return Text::compareCanonically(a, b) < 0; }

// The key with the greatest time; equal times go to the key first in the platform's text order, so the
// same records always give the same day.
std::optional<std::pair<std::string, double>> leadingDevice(const std::map<std::string, double, std::less<>>& devices,
                                                            bool includingUnknown) {
    std::optional<std::pair<std::string, double>> leading;
    for (const auto& [key, seconds] : devices) {
        if (!includingUnknown && key == ListeningRecord::unknownDeviceKey) continue;
        if (!leading || seconds > leading->second ||
            (seconds == leading->second && isCanonicallyBefore(key, leading->first))) {
            leading.emplace(key, seconds);
        }
    }
    return leading;
}

class Builder {
public:
    Builder(std::span<const ListeningRecord> records, const Inputs& inputs, const Calendar& calendar,
            const CancellationPredicate& cancellation)
        : records_(records), inputs_(inputs), calendar_(calendar), cancellation_(cancellation),
          today_(calendar.startOfDay(inputs.now)) {
        for (std::size_t i = 0; i < inputs.names.size(); ++i) nameIndex_.emplace(inputs.names[i].first, i);
    }

    WidgetSnapshot build() {
        throwIfCancelled(cancellation_);
        const Date windowStart = calendar_.startOfDayByAdding(-(windowDays - 1), today_).value_or(today_);
        const DayTable table = dayPass(windowStart);
        throwIfCancelled(cancellation_);

        WidgetSnapshot snapshot{inputs_.now, inputs_.languageCode, days(windowStart, table), archiveDevices()};
        return snapshot;
    }

private:
    DayTable dayPass(Date windowStart) {
        DayTable table;
        const DateInterval interval = DateInterval::between(windowStart, later(inputs_.now, windowStart));
        SessionBuilder::forEachFittedInterval(
            records_, interval, Date::distantFuture(), cancellation_,
            [&](ListeningRecord&& piece) { addToDays(std::move(piece), table); }, SessionBuilder::FittedIds::omitted);
        return table;
    }

    // A piece across midnight is split: each day counts its own part, session start and hours.
    void addToDays(ListeningRecord&& piece, DayTable& table) {
        Date day = calendar_.startOfDay(piece.start);
        while (day < piece.end) {
            if (cancellation_()) return;
            const auto next = calendar_.startOfDayByAdding(1, day);
            if (!next) return;
            const Date partStart = later(day, piece.start);
            const Date partEnd = earlier(*next, piece.end);
            if (partStart < partEnd) {
                auto& stats = table[day.timeIntervalSinceReferenceDate];
                if (partStart == piece.start && partEnd == piece.end) {
                    stats.add(piece, calendar_);
                } else {
                    ListeningRecord part = piece;
                    part.start = partStart;
                    part.end = partEnd;
                    stats.add(part, calendar_);
                }
            }
            day = *next;
        }
    }

    std::vector<WidgetSnapshot::Day> days(Date windowStart, const DayTable& table) const {
        std::vector<WidgetSnapshot::Day> result;
        result.reserve(windowDays);
        const DayStats none;
        for (int offset = 0; offset < windowDays; ++offset) {
            const auto dayStart = calendar_.startOfDayByAdding(offset, windowStart);
            if (!dayStart) continue;
            const auto found = table.find(dayStart->timeIntervalSinceReferenceDate);
            result.push_back(day(*dayStart, found == table.end() ? none : found->second));
        }
        return result;
    }

    WidgetSnapshot::Day day(Date start, const DayStats& stats) const {
        const ListeningSummary summary = stats.totals.summary();
        const bool levelled = summary.levelDuration > 0;
        const auto leading = leadingDevice(summary.devices, true);
        const auto leadingKnown = leadingDevice(summary.devices, false);

        WidgetSnapshot::Day day = WidgetSnapshot::Day::empty(start);
        day.duration = summary.duration;
        std::ranges::transform(stats.hourly, day.hourly.begin(), &RecordMath::HourlyReading::duration);
        day.averageLevel = levelled ? summary.level : std::nullopt;
        day.longest = summary.longest;
        day.sessionCount = stats.sessionCount;
        if (leading) {
            day.deviceKey = leading->first;
            day.deviceName = name(leading->first);
        }
        if (const auto mood = inputs_.moods.find(ListeningMoods::dayKey(start, calendar_)); mood != inputs_.moods.end()) {
            day.mood = mood->second;
        }
        if (leadingKnown) {
            day.leadingKnownDeviceKey = leadingKnown->first;
            day.leadingKnownDeviceDuration = leadingKnown->second;
            day.leadingKnownDeviceName = name(leadingKnown->first);
        }
        day.longestInterval = summary.longestInterval;
        day.levelDuration = levelled ? std::optional(summary.levelDuration) : std::nullopt;
        day.latestRecordEnd = stats.latestRecordEnd;
        return day;
    }

    std::optional<std::string> name(std::string_view key) const {
        const auto found = nameIndex_.find(key);
        if (found == nameIndex_.end()) return std::nullopt;
        return inputs_.names[found->second].second;
    }

    // Each known headphone's records, by its position in the names. Every group is allocated at its
    // final size: growing years of records step by step would copy them again and again.
    std::vector<std::vector<ListeningRecord>> groups() const {
        std::vector<std::vector<ListeningRecord>> groups(inputs_.names.size());
        if (groups.empty()) return groups;
        constexpr std::size_t unknown = std::numeric_limits<std::size_t>::max();
        std::vector<std::size_t> groupOf(records_.size(), unknown);
        std::vector<std::size_t> sizes(groups.size(), 0);
        ListeningRecord::DeviceKeys keys;
        for (std::size_t i = 0; i < records_.size(); ++i) {
            throwIfCancelledAt(i, groupingStride, cancellation_);
            const auto found = nameIndex_.find(keys.keyFor(records_[i]));
            if (found == nameIndex_.end()) continue;
            groupOf[i] = found->second;
            ++sizes[found->second];
        }
        for (std::size_t group = 0; group < groups.size(); ++group) groups[group].reserve(sizes[group]);
        for (std::size_t i = 0; i < records_.size(); ++i) {
            if (groupOf[i] != unknown) groups[groupOf[i]].push_back(rangeCopy(records_[i]));
        }
        return groups;
    }

    std::vector<WidgetSnapshot::ArchiveDevice> archiveDevices() const {
        const Date tomorrow = calendar_.startOfDayByAdding(1, today_).value_or(inputs_.now);
        const auto daysBefore = [&](int days) { return calendar_.startOfDayByAdding(-days, today_).value_or(today_); };
        const DateInterval todayRange = DateInterval::between(today_, later(inputs_.now, today_));
        const DateInterval weekRange = DateInterval::between(daysBefore(6), tomorrow);
        const DateInterval monthRange = DateInterval::between(daysBefore(29), tomorrow);

        const auto grouped = groups();
        std::vector<WidgetSnapshot::ArchiveDevice> devices;
        for (std::size_t i = 0; i < inputs_.names.size(); ++i) {
            throwIfCancelled(cancellation_);
            const auto& group = grouped[i];
            // A repeated id was grouped under its first entry and is listed once.
            if (group.empty()) continue;
            const Date earliest = std::ranges::min(group, {}, &ListeningRecord::start).start;
            const auto total = rangeStats(group, DateInterval::between(earlier(earliest, today_), tomorrow));
            if (!(total.duration > 0)) continue;
            const auto& [key, name] = inputs_.names[i];
            devices.push_back(WidgetSnapshot::ArchiveDevice{key, name, 0, rangeStats(group, todayRange),
                                                            rangeStats(group, weekRange),
                                                            rangeStats(group, monthRange), total});
        }
        sortArchiveDevices(devices);
        return devices;
    }

    ArchiveRangeStats rangeStats(std::span<const ListeningRecord> group, DateInterval range) const {
        double duration = 0;
        double levelDuration = 0;
        double energy = 0;
        std::optional<Date> first;
        std::optional<Date> last;
        SessionBoundaries sessions = deviceSessions();
        std::int64_t sessionCount = 0;
        std::unordered_set<double> recordedDays;
        std::optional<Date> lastRecordedDay;
        DaySteps days(calendar_);
        SessionBuilder::forEachFittedInterval(
            group, range, Date::distantFuture(), cancellation_,
            [&](ListeningRecord&& piece) {
                if (!first) first = piece.start;
                last = piece.end;
                const double seconds = piece.end - piece.start;
                duration += seconds;
                if (const auto power = RecordMath::power(piece)) {
                    levelDuration += seconds;
                    energy += *power * seconds;
                }
                if (sessions.startsSession(piece)) ++sessionCount;
                for (std::optional<Date> day = days.startOfDay(piece.start); day && *day < piece.end;
                     day = days.dayAfter(*day)) {
                    if (cancellation_()) return;
                    // Pieces come in time order, so a day already counted is mostly the last one.
                    if (day != lastRecordedDay) recordedDays.insert(day->timeIntervalSinceReferenceDate);
                    lastRecordedDay = day;
                }
            },
            SessionBuilder::FittedIds::omitted);
        throwIfCancelled(cancellation_);
        return ArchiveRangeStats{duration, static_cast<std::int64_t>(recordedDays.size()), sessionCount, first, last,
                                 RecordMath::energyMeanLevel(energy, levelDuration)};
    }

    std::span<const ListeningRecord> records_;
    const Inputs& inputs_;
    const Calendar& calendar_;
    const CancellationPredicate& cancellation_;
    const Date today_;
    std::unordered_map<std::string_view, std::size_t> nameIndex_;
};

}  // namespace

WidgetSnapshot build(std::span<const ListeningRecord> records, const Inputs& inputs, const Calendar& calendar,
                     const CancellationPredicate& cancellation) {
    return Builder(records, inputs, calendar, cancellation).build();
}

void sortArchiveDevices(std::vector<WidgetSnapshot::ArchiveDevice>& devices) {
    std::ranges::stable_sort(devices, [](const auto& a, const auto& b) {
        if (a.total.duration != b.total.duration) return a.total.duration > b.total.duration;
        return isCanonicallyBefore(a.name, b.name);
    });
}

}  // namespace hushtally::WidgetSnapshotBuilder
