/*
 * Builds one headphone's listening history in a single streaming pass. Fitting runs over the
 * records of every headphone, and the fragments whose device key matches go on to an action that
 * feeds the summary, day, playback device, hour and session totals. Two entry points share that
 * pass through a template that takes the fragment source as a callable; the third collects the
 * fragments and merges them into sessions afterwards. The totals rely on fragments arriving oldest
 * first, and cancellation leaves by exception, so a half-filled total is not returned.
 */
#include "stats/DeviceHistoryAnalyzer.h"

#include "stats/DayTotals.h"

#include "base/Text.h"
#include "records/RecordMath.h"
#include "sessions/SessionBuilder.h"
#include "stats/PlaybackDeviceNames.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace hushtally::DeviceHistoryAnalyzer {
namespace {

// Spaces out the cancellation checks in the scan for the interval's bounds, where each record
// costs just two comparisons.
constexpr std::size_t recordsPerCheck = 2048;
constexpr std::size_t hoursPerDay = 24;
// Counts today, so the offsets from today run from 1 - 30 = -29 up to 0.
constexpr std::int64_t recentDayCount = 30;


// The result views the shared text's own storage, so it must not outlive the text it was made
// from.
std::optional<std::string_view> textOf(const SharedText& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// The marketing name of the fragment's product type, trimmed; the key keeps the type as stored.
std::optional<std::string> playbackDeviceModel(const ListeningRecord& fragment) {
    if (!fragment.sourceProductType) {
        return std::nullopt;
    }
    const std::string type = Text::trimmed(*fragment.sourceProductType);
    // A type of nothing but white space counts as no type and is not looked up.
    if (type.empty()) {
        return std::nullopt;
    }
    const auto model = marketingName(type);
    return model ? std::optional<std::string>(*model) : std::nullopt;
}

// Names the playback device of each fragment. Fragments come in runs from one source, so the name of
// the last pair of source fields is kept.
class PlaybackNaming {
public:
    // The returned reference is to the kept name, so the next call with other source fields
    // overwrites it. Callers must use or copy it before then.
    const std::optional<std::string>& nameFor(const ListeningRecord& fragment) {
        // Without `named_`, a first fragment with neither field could match the still empty
        // members and pass for already named.
        if (!(named_ && fragment.sourceProductType == productType_ && fragment.sourceName == sourceName_)) {
            productType_ = fragment.sourceProductType;
            sourceName_ = fragment.sourceName;
            name_ = playbackDeviceName(textOf(productType_), textOf(sourceName_), false);
            named_ = true;
        }
        return name_;
    }

private:
    bool named_ = false;
    SharedText productType_;
    SharedText sourceName_;
    std::optional<std::string> name_;
};

// The running totals of one pass over a headphone's fragments.
class HistoryTotals {
public:
    HistoryTotals(const Calendar& calendar, const CancellationPredicate& cancellation)
        : dailyDuration(calendar, cancellation) {}

    // Expects fragments that do not overlap, in time order: each one's full length goes into the
    // totals as it is, and the day totals remember the last day they cut.
    void add(const ListeningRecord& fragment) {
        summary.add(fragment);
        attributePlayback(fragment, fragment.end - fragment.start);
        dailyDuration.add(fragment.start, fragment.end);
    }

    RecordMath::SummaryAccumulator summary;
    DayTotals dailyDuration;
    std::map<std::string, PlaybackDeviceTotal, std::less<>> playbackDevices;
    double unattributedPlaybackDuration = 0;

private:
    // A fragment with a source field that yields no name is unattributed, like one without any.
    void attributePlayback(const ListeningRecord& fragment, double seconds) {
        if (!fragment.sourceProductType && !fragment.sourceName) {
            unattributedPlaybackDuration += seconds;
            return;
        }
        const auto& name = naming_.nameFor(fragment);
        if (!name) {
            unattributedPlaybackDuration += seconds;
            return;
        }
        // The product type wins over the source name, so fragments of one type share an entry even
        // when their source names differ. Fragments with just a name are keyed by that name.
        const std::string_view key = fragment.sourceProductType ? *fragment.sourceProductType : *fragment.sourceName;
        // The map's transparent comparison finds a text view directly, so a key string is built
        // just when a device first appears. Later fragments add their seconds and leave the first
        // name and model alone. Two fragments of 120 and 30 seconds under one key give one entry
        // of 150.
        if (const auto found = playbackDevices.find(key); found != playbackDevices.end()) {
            found->second.duration += seconds;
            return;
        }
        playbackDevices.emplace(
            key, PlaybackDeviceTotal{.name = *name, .model = playbackDeviceModel(fragment), .duration = seconds});
    }

    PlaybackNaming naming_;
};

// Turns the fitting's false result into an exception, since the action may already have received
// some of the fragments. The second check catches a cancellation that arrives after the last
// fragment.
void throwIfFittingCancelled(bool finished, const CancellationPredicate& cancellation) {
    if (!finished) {
        throw CancellationError();
    }
    throwIfCancelled(cancellation);
}

// From the later of `startingAt` and the earliest record start to the earlier of now and the latest
// record end; empty, not reversed, when the start lies after the end.
DateInterval analysedInterval(std::span<const ListeningRecord> records, std::optional<Date> startingAt, Date now,
                              const CancellationPredicate& cancellation) {
    // Reads the first record unconditionally, so the caller must rule out an empty span.
    Date earliest = records.front().start;
    Date latest = records.front().end;
    for (std::size_t position = 1; position < records.size(); ++position) {
        // The loop starts at position 1, so subtracting 1 puts a check at the very first step and
        // then at positions 2049, 4097 and so on.
        if ((position - 1) % recordsPerCheck == 0) {
            throwIfCancelled(cancellation);
        }
        earliest = earlier(earliest, records[position].start);
        latest = later(latest, records[position].end);
    }
    const Date lower = later(startingAt.value_or(earliest), earliest);
    const Date upper = earlier(now, latest);
    // With a start of 500, a latest end of 300 and now at 400, lower is 500 and upper 300. Taking
    // the earlier of the two as the start gives 300 to 300.
    return DateInterval::between(earlier(lower, upper), upper);
}

// Hands the headphone's fitted fragments from `startingAt` up to now to `action`, oldest first.
template <class Action>
void forEachDeviceFragment(std::span<const ListeningRecord> records, std::string_view deviceKey,
                           std::optional<Date> startingAt, Date now, const CancellationPredicate& cancellation,
                           SessionBuilder::FittedIds ids, Action&& action) {
    // Checked before the empty test, so a cancelled call throws even when there are no records.
    throwIfCancelled(cancellation);
    if (records.empty()) {
        return;
    }
    // The bounds come from the records of every headphone, as the fitting needs them all to cut
    // overlaps.
    const DateInterval interval = analysedInterval(records, startingAt, now, cancellation);
    ListeningRecord::DeviceKeys deviceKeys;
    const bool finished =
        SessionBuilder::forEachFittedInterval(records, interval, now, cancellation, [&](ListeningRecord&& fragment) {
            // The key is compared after fitting, not before. Dropping other headphones' records
            // first would change where fragments are cut and what their covering records agree on.
            if (deviceKeys.keyFor(fragment) == deviceKey) {
                action(std::move(fragment));
            }
        }, ids);
    throwIfFittingCancelled(finished, cancellation);
}

// The same inside `range`, adding every headphone's fragments to `total` on the way.
template <class Action>
void forEachShareFragment(std::span<const ListeningRecord> records, std::string_view deviceKey, DateInterval range,
                          Date now, double& total, const CancellationPredicate& cancellation, Action&& action) {
    throwIfCancelled(cancellation);
    ListeningRecord::DeviceKeys deviceKeys;
    const bool finished =
        SessionBuilder::forEachFittedInterval(records, range, now, cancellation, [&](ListeningRecord&& fragment) {
            // Added before the key test and before the fragment can be moved away, so the total
            // includes the other headphones.
            total += fragment.end - fragment.start;
            if (deviceKeys.keyFor(fragment) == deviceKey) {
                action(std::move(fragment));
            }
        }, SessionBuilder::FittedIds::omitted);
    throwIfFittingCancelled(finished, cancellation);
}

// Relies on sessions arriving oldest first: first and last are taken from the order of the calls,
// not from comparing dates.
struct SessionTally {
    std::int64_t count = 0;
    double longest = 0;
    std::optional<ListeningSession> first;
    std::optional<ListeningSession> last;

    // An equal duration replaces the longest; the first session is kept once set.
    void add(ListeningSession session) {
        count += 1;
        if (longest <= session.duration) {
            longest = session.duration;
        }
        // The copy has to come before the move below, which gives the session's contents away.
        // With a single session, first and last both hold it.
        if (!first) {
            first = session;
        }
        last = std::move(session);
    }
};

// Today and the 29 days before it, without the days that begin before the start day.
std::vector<StatsBucket> recentDays(const std::map<Date, double>& dailyDuration, std::optional<Date> startDay,
                                    const Calendar& calendar, Date now) {
    const Date today = calendar.startOfDay(now);
    std::vector<StatsBucket> buckets;
    buckets.reserve(recentDayCount);
    for (std::int64_t offset = 1 - recentDayCount; offset <= 0; ++offset) {
        // Steps through the calendar instead of adding 86400 seconds, so a day made shorter or
        // longer by a clock change still starts at its own boundary. A day the calendar cannot
        // form is left out, which makes the list shorter than 30.
        const auto day = calendar.startOfDayByAdding(offset, today);
        if (!day || (startDay && *day < *startDay)) {
            continue;
        }
        const auto end = calendar.startOfDayByAdding(1, *day);
        if (!end) {
            continue;
        }
        // An exact match on the date works because the totals are keyed by day starts from the
        // same calendar. A miss means no listening that day and gives an absent duration, not 0.
        const auto found = dailyDuration.find(*day);
        buckets.push_back(StatsBucket{
            .start = *day,
            .end = *end,
            .duration = found != dailyDuration.end() ? std::optional(found->second) : std::nullopt,
            .future = false,
        });
    }
    return buckets;
}

// Longest first, equal durations by key in ascending text order.
std::vector<DeviceHistoryAnalysis::PlaybackDeviceUsage> rankedPlaybackDevices(
    const std::map<std::string, PlaybackDeviceTotal, std::less<>>& totals) {
    std::vector<DeviceHistoryAnalysis::PlaybackDeviceUsage> usage;
    usage.reserve(totals.size());
    for (const auto& [key, total] : totals) {
        usage.push_back({.key = key, .name = total.name, .model = total.model, .duration = total.duration});
    }
    // Totals of 300 for a, 600 for b and 300 for c come out as b, a, c. The stable sort keeps the
    // map's order for keys the text comparison finds equal.
    std::stable_sort(usage.begin(), usage.end(), [](const auto& a, const auto& b) {
        if (a.duration != b.duration) {
            return a.duration > b.duration;
        }
        return Text::compareCanonically(a.key, b.key) < 0;
    });
    return usage;
}

// The body of `build` and `buildForShare`: `select` hands the headphone's fragments, oldest first, to
// the action it is given.
template <class Selection>
DeviceHistoryAnalysis analyse(std::optional<Date> startDay, const std::optional<DateInterval>& distributionRange,
                              const Calendar& calendar, Date now, const CancellationPredicate& cancellation,
                              Selection&& select) {
    HistoryTotals totals(calendar, cancellation);
    // One reading per hour exists from the start, so the distribution has 24 values even when no
    // fragment arrives.
    std::vector<RecordMath::HourlyReading> readings(hoursPerDay);
    // The fragments already belong to one headphone, so the session boundaries need not look at
    // the device.
    SessionBuilder::SessionAccumulator sessions{.includingPlaybackSources = false,
                                                .boundaries = {.separatingDevices = false}};
    SessionTally tally;

    // The steps here just read the fragment, so their order does not matter to its contents. The
    // accumulator returns a session when this fragment begins a new one, and that closed session
    // is tallied at once.
    select([&](ListeningRecord&& fragment) {
        totals.add(fragment);
        RecordMath::addHourlyReading(fragment, distributionRange, calendar, readings);
        if (auto closed = sessions.add(fragment)) {
            tally.add(std::move(*closed));
        }
    });
    // The newest session has no later fragment to close it. Without this step it would be missing
    // from the count, the longest and the last session, and a history of one session would show
    // none.
    if (auto open = sessions.current()) {
        tally.add(std::move(*open));
    }

    std::vector<double> hourlyDistribution;
    hourlyDistribution.reserve(readings.size());
    for (const auto& reading : readings) {
        hourlyDistribution.push_back(reading.duration);
    }
    // Members are initialised in the order written, so the first start and last end are read
    // before the sessions holding them are moved out.
    return DeviceHistoryAnalysis{
        .summary = totals.summary.summary(),
        .playbackDevices = rankedPlaybackDevices(totals.playbackDevices),
        .unattributedPlaybackDuration = totals.unattributedPlaybackDuration,
        .sessionCount = tally.count,
        .longest = tally.longest,
        .recordedDays = static_cast<std::int64_t>(totals.dailyDuration.seconds().size()),
        .first = tally.first ? std::optional(tally.first->start) : std::nullopt,
        .last = tally.last ? std::optional(tally.last->end) : std::nullopt,
        .firstSession = std::move(tally.first),
        .lastSession = std::move(tally.last),
        .recentDays = recentDays(totals.dailyDuration.seconds(), startDay, calendar, now),
        .hourlyDistribution = std::move(hourlyDistribution),
    };
}

}  // namespace

DeviceHistoryAnalysis build(std::span<const ListeningRecord> records, std::string_view deviceKey,
                            std::optional<Date> startDate, std::optional<DateInterval> distributionRange,
                            Calendar calendar, Date now, const CancellationPredicate& cancellation) {
    // Widening to the start of the day makes the first day count in full. The same value starts
    // the fitted interval and limits the recent days, so the start day itself stays in the list.
    const auto startDay = startDate ? std::optional(calendar.startOfDay(*startDate)) : std::nullopt;
    return analyse(startDay, distributionRange, calendar, now, cancellation, [&](auto&& action) {
        forEachDeviceFragment(records, deviceKey, startDay, now, cancellation, SessionBuilder::FittedIds::omitted,
                              action);
    });
}

ShareHistory buildForShare(std::span<const ListeningRecord> records, std::string_view deviceKey, DateInterval range,
                           Calendar calendar, Date now, const CancellationPredicate& cancellation) {
    // Filled by reference while `analyse` runs the selection, so it is complete only once the
    // history has been returned.
    double total = 0;
    // No distribution range is passed, because the fitted fragments are already clipped to
    // `range`.
    auto history = analyse(range.start, std::nullopt, calendar, now, cancellation, [&](auto&& action) {
        forEachShareFragment(records, deviceKey, range, now, total, cancellation, action);
    });
    return ShareHistory{.history = std::move(history), .total = total};
}

ProcessedHistory process(std::span<const ListeningRecord> records, std::string_view deviceKey,
                         std::optional<Date> startingAt, Calendar calendar, Date now,
                         const CancellationPredicate& cancellation) {
    HistoryTotals totals(calendar, cancellation);
    std::vector<ListeningRecord> intervals;
    // The fragments are handed back, ids and all.
    forEachDeviceFragment(records, deviceKey, startingAt, now, cancellation, SessionBuilder::FittedIds::built,
                          [&](ListeningRecord&& fragment) {
        // The totals must read the fragment before the next line moves it into the list.
        totals.add(fragment);
        intervals.push_back(std::move(fragment));
    });
    // Merging needs the collected list, so it runs after the stream ends and before the list is
    // moved into the result. It is not given the cancellation predicate, hence the check that
    // follows.
    auto sessions = SessionBuilder::merge(intervals, true, false);
    throwIfCancelled(cancellation);
    // Taking the day totals and moving the playback devices empties `totals`, which is fine as the
    // last use of it.
    return ProcessedHistory{
        .intervals = std::move(intervals),
        .sessions = std::move(sessions),
        .summary = totals.summary.summary(),
        .dailyDuration = totals.dailyDuration.take(),
        .playbackDeviceDurations = std::move(totals.playbackDevices),
        .unattributedPlaybackDuration = totals.unattributedPlaybackDuration,
    };
}

}  // namespace hushtally::DeviceHistoryAnalyzer
