/*
 * Joins fitted records into listening sessions, and converts sessions to and from JSON. One part
 * decides whether a record begins a new session, by its start and, if asked, its device key;
 * another holds the open session and grows it record by record. `merge` drives both over a list
 * and returns the sessions with the latest first. A record is compared only with the one just
 * before it, so records must arrive in time order.
 */
#include "sessions/ListeningSession.h"

#include "base/Text.h"
#include "sessions/SessionBuilder.h"

#include <algorithm>
#include <cmath>

namespace hushtally {
namespace {

// When nothing is held, only a record that also lacks the text matches.
bool sameText(const std::optional<std::string>& held, const SharedText& text) {
    return held ? text == std::string_view(*held) : !text;
}

bool isSourceOf(const ListeningSession::PlaybackSource& source, const ListeningRecord& record) {
    return sameText(source.productType, record.sourceProductType) && sameText(source.sourceName, record.sourceName);
}

}  // namespace

// Made of the key and the start, so a session keeps its id while later records extend its end, and
// gets another one if its start moves.
std::string ListeningSession::id() const {
    return deviceKey + "@" + Text::secondsText(start.timeIntervalSinceReferenceDate);
}

DateInterval ListeningSession::interval() const {
    // An end before the start, which decoding does not rule out, gives an empty interval at the
    // start instead of a negative one.
    if (!(end >= start)) {
        return DateInterval{start, 0};
    }
    return DateInterval::between(start, end);
}

namespace SessionBuilder {

// Call it exactly once per record, in order, because each call replaces the remembered end and
// key. A session starts at the first record, after a gap or overlap of any size, or at a change of
// device. When devices are not separated no key is remembered, so only the times decide.
bool SessionBoundaries::startsSession(const ListeningRecord& record) {
    const auto key = separatingDevices ? std::optional(deviceKeys.keyFor(record)) : std::nullopt;
    const bool sameKey = key ? previousKey && *previousKey == *key : !previousKey;
    const bool starts = !previousEnd || *previousEnd != record.start || !sameKey;
    if (!key) {
        previousKey.reset();
    } else if (!sameKey && previousKey) {
        // Devices that alternate change the key at most records: the text's room is reused.
        previousKey->assign(*key);
    } else if (!sameKey) {
        // The key is copied because the view is valid only until the next `keyFor` call, while the
        // comparison happens at the next record.
        previousKey.emplace(*key);
    }
    previousEnd = record.end;
    return starts;
}

std::optional<ListeningSession> SessionAccumulator::add(const ListeningRecord& record) {
    return add(record, RecordMath::power(record));
}

std::optional<ListeningSession> SessionAccumulator::add(const ListeningRecord& record, std::optional<double> power) {
    std::optional<ListeningSession> closed;
    // The callback moves the finished session out; if it is not called, no session was closed and
    // the result stays absent.
    add(record, power, [&](const SessionAccumulator&) { closed = takeCurrent(); });
    return closed;
}

// Sets every part of the session except its end, which `extend` fills in. The key and the sources
// may have been moved out by `takeCurrent`, so they are given fresh contents here before anything
// reads them.
void SessionAccumulator::open(const ListeningRecord& record) {
    // When devices are separated the boundaries have just built this record's key.
    deviceKey.assign(boundaries.previousKey ? std::string_view(*boundaries.previousKey) : deviceKeys.keyFor(record));
    start = record.start;
    reading = RecordMath::HourlyReading{};
    playbackSources.clear();
}

void SessionAccumulator::extend(const ListeningRecord& record, std::optional<double> power) {
    // Each pair of product type and source name is listed once, in order of first appearance. A
    // record that has neither adds nothing.
    if (includingPlaybackSources && (record.sourceProductType || record.sourceName) &&
        std::none_of(playbackSources.begin(), playbackSources.end(),
                     [&](const auto& source) { return isSourceOf(source, record); })) {
        playbackSources.push_back({record.sourceProductType.optional(), record.sourceName.optional()});
    }
    // The new end is taken without comparing it to the old one, which relies on the records of a
    // session following each other in time.
    end = record.end;
    reading.add(record.end - record.start, power);
}

// Copies the open session and leaves it in place, so it can go on growing after the call.
std::optional<ListeningSession> SessionAccumulator::current() const {
    if (!isOpen()) {
        return std::nullopt;
    }
    return ListeningSession{
        deviceKey,
        *start,
        *end,
        reading.duration,
        reading.averageLevel(),
        playbackSources.empty() ? std::nullopt : std::optional(playbackSources),
    };
}

// Needs an open session, since start and end are read without a check. It moves the key and
// sources out, so `open` has to run before the accumulator is read again.
ListeningSession SessionAccumulator::takeCurrent() {
    return ListeningSession{
        std::move(deviceKey),
        *start,
        *end,
        reading.duration,
        reading.averageLevel(),
        playbackSources.empty() ? std::nullopt : std::optional(std::move(playbackSources)),
    };
}

// Take headphone A from 10:00 to 10:10 and 10:10 to 10:20, then B from 10:20 to 10:30. With
// devices separated the result is B with 600 seconds, then A with 1200. Otherwise it is one
// session of 1800 seconds under A's key, the key of its first record.
std::vector<ListeningSession> merge(std::span<const ListeningRecord> records, bool separatingDevices,
                                    bool includingPlaybackSources) {
    SessionAccumulator accumulator{.includingPlaybackSources = includingPlaybackSources,
                                   .boundaries = {.separatingDevices = separatingDevices}};
    std::vector<ListeningSession> sessions;
    for (const auto& record : records) {
        if (auto closed = accumulator.add(record)) {
            sessions.push_back(std::move(*closed));
        }
    }
    // The last session has no later record to close it, so it is collected here. An empty list
    // leaves nothing open and gives no sessions.
    if (auto open = accumulator.current()) {
        sessions.push_back(std::move(*open));
    }
    // Sessions were collected from earliest to latest; callers get the latest first.
    std::reverse(sessions.begin(), sessions.end());
    return sessions;
}

std::vector<ListeningSession> make(std::span<const ListeningRecord> records, DateInterval interval) {
    // Separates devices and leaves playback sources out. The fitted records are a temporary that
    // lasts until `merge` returns.
    return merge(fittedIntervals(records, interval, Date::distantFuture(), Cancellation::never()), true, false);
}

}  // namespace SessionBuilder

namespace Json {

Value Coder<ListeningSession::PlaybackSource>::encode(const ListeningSession::PlaybackSource& source,
                                                      const CodingPath& path) {
    return ObjectWriter(path)
        .optional("productType", source.productType)
        .optional("sourceName", source.sourceName)
        .take();
}

ListeningSession::PlaybackSource Coder<ListeningSession::PlaybackSource>::decode(const Reader& reader) {
    // Both values have the same type, so their order here must follow the struct.
    return ListeningSession::PlaybackSource{
        reader.optional<std::string>("productType"),
        reader.optional<std::string>("sourceName"),
    };
}

Value Coder<ListeningSession>::encode(const ListeningSession& session, const CodingPath& path) {
    return ObjectWriter(path)
        .field("deviceKey", session.deviceKey)
        .field("start", session.start)
        .field("end", session.end)
        .field("duration", session.duration)
        .optional("level", session.level)
        .optional("playbackSources", session.playbackSources)
        .take();
}

ListeningSession Coder<ListeningSession>::decode(const Reader& reader) {
    // Positional like the other decoders: start and end share a type, and a swap would compile.
    // Start and end are not checked against each other here; `interval()` copes with a reversed
    // pair.
    return ListeningSession{
        reader.required<std::string>("deviceKey"),
        reader.required<Date>("start"),
        reader.required<Date>("end"),
        reader.required<double>("duration"),
        reader.optional<double>("level"),
        reader.optional<std::vector<ListeningSession::PlaybackSource>>("playbackSources"),
    };
}

}  // namespace Json
}  // namespace hushtally
