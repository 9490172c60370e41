#include "stats/ListeningHighlights.h"

#include "stats/DayTotals.h"

#include "records/RecordMath.h"
#include "sessions/SessionBuilder.h"

#include <cmath>
#include <cstddef>
#include <map>
#include <vector>

namespace hushtally {
namespace {

constexpr std::size_t recordsPerCheck = 2048;
constexpr std::size_t itemsPerCheck = 1024;

// The earliest start of a record that starts before it ends; `now` when none starts earlier.
Date earliestStart(std::span<const ListeningRecord> records, Date now, const CancellationPredicate& cancellation) {
    Date earliest = now;
    for (std::size_t position = 0; position < records.size(); ++position) {
        throwIfCancelledAt(position, recordsPerCheck, cancellation);
        const auto& record = records[position];
        if (record.start < record.end && record.start < earliest) {
            earliest = record.start;
        }
    }
    return earliest;
}


// A session while its fragments stream in, holding only what the highlights read: the session
// value itself is made for the longest one alone.
struct OpenSession {
    std::string deviceKey;
    Date start;
    Date end;
    RecordMath::HourlyReading reading;

    double duration() const { return reading.duration; }

    ListeningSession session() const {
        return ListeningSession{.deviceKey = deviceKey, .start = start, .end = end, .duration = reading.duration,
                                .level = reading.averageLevel(), .playbackSources = std::nullopt};
    }
};

double durationOf(const OpenSession& session) { return session.duration(); }

template <class Candidate>
double durationOf(const Candidate& candidate) {
    return candidate.duration;
}

// Whether a candidate replaces the best so far: the first one needs a duration above 0, later ones a
// strictly longer one, so a tie keeps the older.
template <class Candidate>
bool outlasts(const Candidate& candidate, const std::optional<Candidate>& best) {
    return best ? durationOf(candidate) > durationOf(*best) : durationOf(candidate) > 0;
}

class DeviceTotals {
public:
    void add(const std::string& key, double seconds) {
        auto found = indices_.find(key);
        if (found == indices_.end()) {
            found = indices_.emplace(key, totals_.size()).first;
            totals_.push_back({.key = key, .duration = 0});
        }
        totals_[found->second].duration += seconds;
    }

    // Visits the devices in the order of their first session.
    std::optional<ListeningHighlights::Device> mostWorn() const {
        std::optional<ListeningHighlights::Device> best;
        for (const auto& device : totals_) {
            if (outlasts(device, best)) {
                best = device;
            }
        }
        return best;
    }

private:
    std::map<std::string, std::size_t, std::less<>> indices_;
    std::vector<ListeningHighlights::Device> totals_;
};

// The sums of the session pass, oldest session first: each session's span cut at the calendar's day
// boundaries into day totals, its duration into its device's total, and the longest session.
class SessionPass {
public:
    SessionPass(const Calendar& calendar, const CancellationPredicate& cancellation)
        : cancellation_(cancellation), days_(calendar, cancellation) {}

    void add(const OpenSession& session) {
        throwIfCancelledAt(sessions_++, itemsPerCheck, cancellation_);
        if (outlasts(session, longestSession_)) {
            longestSession_ = session;
        }
        if (session.deviceKey != ListeningRecord::unknownDeviceKey) {
            devices_.add(session.deviceKey, session.duration());
        }
        days_.add(session.start, session.end);
    }

    std::optional<ListeningSession> longestSession() const {
        return longestSession_ ? std::optional(longestSession_->session()) : std::nullopt;
    }
    const DeviceTotals& devices() const { return devices_; }
    const std::map<Date, double>& days() const { return days_.seconds(); }

private:
    const CancellationPredicate& cancellation_;
    std::size_t sessions_ = 0;
    std::optional<OpenSession> longestSession_;
    DeviceTotals devices_;
    // The session's span, not its duration, is cut into the day totals.
    DayTotals days_;
};

// Joins the fitted records into sessions as they stream in, with the session builder's boundaries
// (devices separated) and sums, and hands each closed session to the pass.
class SessionStream {
public:
    explicit SessionStream(SessionPass& pass) : pass_(pass) {}

    void add(const ListeningRecord& fragment) {
        if (boundaries_.startsSession(fragment)) {
            finish();
            open(fragment);
        }
        open_->end = fragment.end;
        open_->reading.add(fragment.end - fragment.start, RecordMath::power(fragment));
    }

    // Closes the open session, if any.
    void finish() {
        if (open_) {
            pass_.add(*open_);
        }
    }

private:
    void open(const ListeningRecord& fragment) {
        if (!open_) {
            open_.emplace();
        }
        // With devices separated, the boundaries hold the key of the record just seen; assigning
        // reuses the text's storage.
        open_->deviceKey.assign(*boundaries_.previousKey);
        open_->start = fragment.start;
        open_->reading = {};
    }

    SessionPass& pass_;
    SessionBuilder::SessionBoundaries boundaries_{.separatingDevices = true};
    std::optional<OpenSession> open_;
};

// The pass over the days in ascending order: the longest day, the month totals and the longest run
// of consecutive days.
class DayPass {
public:
    explicit DayPass(const Calendar& calendar) : calendar_(calendar) {}

    void add(const ListeningHighlights::Day& day) {
        if (outlasts(day, longestDay_)) {
            longestDay_ = day;
        }
        if (const auto month = calendar_.dateInterval(CalendarComponent::month, day.date)) {
            monthTotals_[month->start] += day.duration;
        }
        extendRun(day.date);
    }

    const std::optional<ListeningHighlights::Day>& longestDay() const { return longestDay_; }
    const std::optional<ListeningHighlights::Streak>& longestStreak() const { return longestStreak_; }

    std::optional<ListeningHighlights::Month> longestMonth() const {
        std::optional<ListeningHighlights::Month> best;
        for (const auto& [start, duration] : monthTotals_) {
            const ListeningHighlights::Month month{.start = start, .duration = duration};
            if (outlasts(month, best)) {
                best = month;
            }
        }
        return best;
    }

private:
    void extendRun(Date dayStart) {
        if (previousDay_ && calendar_.startOfDayByAdding(1, *previousDay_) == dayStart) {
            ++runLength_;
        } else {
            runStart_ = dayStart;
            runLength_ = 1;
        }
        if (!longestStreak_ || runLength_ > longestStreak_->days) {
            longestStreak_ = ListeningHighlights::Streak{.start = runStart_, .end = dayStart, .days = runLength_};
        }
        previousDay_ = dayStart;
    }

    const Calendar& calendar_;
    std::optional<ListeningHighlights::Day> longestDay_;
    std::map<Date, double> monthTotals_;
    std::optional<ListeningHighlights::Streak> longestStreak_;
    std::optional<Date> previousDay_;
    Date runStart_;
    int runLength_ = 0;
};

}  // namespace

const ListeningHighlights& ListeningHighlights::empty() {
    static const ListeningHighlights value{};
    return value;
}

namespace ListeningHighlightsAnalyzer {

ListeningHighlights build(std::span<const ListeningRecord> records, Calendar calendar, Date now,
                          const CancellationPredicate& cancellation) {
    throwIfCancelled(cancellation);
    const Date earliest = earliestStart(records, now, cancellation);
    if (!(earliest < now)) {
        return ListeningHighlights::empty();
    }

    // Sessions are summed as fitting hands out their records, so no fragment is held after its session.
    SessionPass sessionPass(calendar, cancellation);
    SessionStream sessions(sessionPass);
    const bool finished = SessionBuilder::forEachFittedInterval(
        records, DateInterval::between(earliest, now), now, cancellation,
        [&](ListeningRecord&& fragment) { sessions.add(fragment); }, SessionBuilder::FittedIds::omitted);
    if (!finished || cancellation()) {
        throw CancellationError();
    }
    sessions.finish();

    DayPass dayPass(calendar);
    std::size_t position = 0;
    for (const auto& [start, seconds] : sessionPass.days()) {
        throwIfCancelledAt(position++, itemsPerCheck, cancellation);
        dayPass.add(ListeningHighlights::Day{.date = start, .duration = seconds});
    }

    ListeningHighlights highlights{
        .longestDay = dayPass.longestDay(),
        .longestSession = sessionPass.longestSession(),
        .longestStreak = dayPass.longestStreak(),
        .longestMonth = dayPass.longestMonth(),
        .mostWornDevice = sessionPass.devices().mostWorn(),
    };
    throwIfCancelled(cancellation);
    return highlights;
}

}  // namespace ListeningHighlightsAnalyzer

namespace Json {

Value Coder<ListeningHighlights::Day>::encode(const ListeningHighlights::Day& day, const CodingPath& path) {
    return ObjectWriter(path).field("date", day.date).field("duration", day.duration).take();
}

ListeningHighlights::Day Coder<ListeningHighlights::Day>::decode(const Reader& reader) {
    return ListeningHighlights::Day{
        .date = reader.required<Date>("date"),
        .duration = reader.required<double>("duration"),
    };
}

Value Coder<ListeningHighlights::Month>::encode(const ListeningHighlights::Month& month, const CodingPath& path) {
    return ObjectWriter(path).field("start", month.start).field("duration", month.duration).take();
}

ListeningHighlights::Month Coder<ListeningHighlights::Month>::decode(const Reader& reader) {
    return ListeningHighlights::Month{
        .start = reader.required<Date>("start"),
        .duration = reader.required<double>("duration"),
    };
}

Value Coder<ListeningHighlights::Streak>::encode(const ListeningHighlights::Streak& streak, const CodingPath& path) {
    return ObjectWriter(path).field("start", streak.start).field("end", streak.end).field("days", streak.days).take();
}

ListeningHighlights::Streak Coder<ListeningHighlights::Streak>::decode(const Reader& reader) {
    return ListeningHighlights::Streak{
        .start = reader.required<Date>("start"),
        .end = reader.required<Date>("end"),
        .days = reader.required<int>("days"),
    };
}

Value Coder<ListeningHighlights::Device>::encode(const ListeningHighlights::Device& device, const CodingPath& path) {
    return ObjectWriter(path).field("key", device.key).field("duration", device.duration).take();
}

ListeningHighlights::Device Coder<ListeningHighlights::Device>::decode(const Reader& reader) {
    return ListeningHighlights::Device{
        .key = reader.required<std::string>("key"),
        .duration = reader.required<double>("duration"),
    };
}

Value Coder<ListeningHighlights>::encode(const ListeningHighlights& highlights, const CodingPath& path) {
    return ObjectWriter(path)
        .optional("longestDay", highlights.longestDay)
        .optional("longestSession", highlights.longestSession)
        .optional("longestStreak", highlights.longestStreak)
        .optional("longestMonth", highlights.longestMonth)
        .optional("mostWornDevice", highlights.mostWornDevice)
        .take();
}

ListeningHighlights Coder<ListeningHighlights>::decode(const Reader& reader) {
    return ListeningHighlights{
        .longestDay = reader.optional<ListeningHighlights::Day>("longestDay"),
        .longestSession = reader.optional<ListeningSession>("longestSession"),
        .longestStreak = reader.optional<ListeningHighlights::Streak>("longestStreak"),
        .longestMonth = reader.optional<ListeningHighlights::Month>("longestMonth"),
        .mostWornDevice = reader.optional<ListeningHighlights::Device>("mostWornDevice"),
    };
}

}  // namespace Json
}  // namespace hushtally
