#pragma once

#include "base/Date.h"
#include "base/Json.h"
#include "records/ListeningRecord.h"
#include "records/RecordMath.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hushtally {

// An unbroken run of listening on one headphone: what the pages list, count and rank. Built from
// fitted records, so a session continues only across records that touch exactly.
struct ListeningSession {
    // The playing device or app that a record's source reported.
    struct PlaybackSource {
        std::optional<std::string> productType;
        std::optional<std::string> sourceName;

        // The product type when present, else the source name.
        const std::optional<std::string>& key() const { return productType ? productType : sourceName; }

        friend bool operator==(const PlaybackSource&, const PlaybackSource&) = default;
    };

    // The device key of the session's first record.
    std::string deviceKey;
    Date start;
    Date end;
    // The sum of the records' durations, in seconds.
    double duration = 0;
    // Energy mean in dB of the records that had a level.
    std::optional<double> level;
    // Distinct sources in order of first appearance; absent when not collected or none was found.
    std::optional<std::vector<PlaybackSource>> playbackSources;

    // The device key, "@" and the seconds text of the start.
    std::string id() const;
    // From start to end; a session whose end lies before its start (only a decoded one can) gives
    // an empty interval at its start.
    DateInterval interval() const;

    friend bool operator==(const ListeningSession&, const ListeningSession&) = default;
};

namespace SessionBuilder {

// Decides where sessions break: a record continues the session only when it starts exactly where the
// previous record ended and, when devices are separated, has the previous record's device key.
struct SessionBoundaries {
    bool separatingDevices = false;
    ListeningRecord::DeviceKeys deviceKeys;
    std::optional<std::string> previousKey;
    std::optional<Date> previousEnd;

    // True when the record starts a new session (always for the first record seen).
    bool startsSession(const ListeningRecord& record);
};

// Builds sessions record by record. There is no explicit finish: after the last record the caller
// reads `current()`.
struct SessionAccumulator {
    bool includingPlaybackSources = false;
    SessionBoundaries boundaries;
    // The open session's key and start, taken from its first record; the key is built once per
    // session, not again when the session is closed.
    ListeningRecord::DeviceKeys deviceKeys;
    std::string deviceKey;
    std::optional<Date> start;
    std::optional<Date> end;
    // Used as running sums of the open session.
    RecordMath::HourlyReading reading;
    std::vector<ListeningSession::PlaybackSource> playbackSources;

    // The session that this record closed, if it starts a new one.
    std::optional<ListeningSession> add(const ListeningRecord& record);
    // The same, with the record's `RecordMath::power` already known to the caller.
    std::optional<ListeningSession> add(const ListeningRecord& record, std::optional<double> power);
    // The same without building the closed session: `closing` reads it in place, from this
    // accumulator, before the record opens the next one. Its key's and sources' room is then reused,
    // so a pass that keeps sessions in a form of its own allocates nothing per session.
    template <class Closing>
    void add(const ListeningRecord& record, std::optional<double> power, Closing&& closing) {
        if (boundaries.startsSession(record)) {
            if (isOpen()) closing(static_cast<const SessionAccumulator&>(*this));
            open(record);
        }
        extend(record, power);
    }
    // The open session, absent before the first record.
    std::optional<ListeningSession> current() const;
    bool isOpen() const { return start && end; }

private:
    // The open session, its key and sources moved out: it is being replaced.
    ListeningSession takeCurrent();
    void open(const ListeningRecord& record);
    void extend(const ListeningRecord& record, std::optional<double> power);
};

// The sessions of fitted records in time order, newest first. The records are taken in the order
// given, not sorted.
std::vector<ListeningSession> merge(std::span<const ListeningRecord> records, bool separatingDevices,
                                    bool includingPlaybackSources);

// Fits the records into the interval (no cap, not cancellable) and merges the fitted records with
// devices separated and without playback sources.
std::vector<ListeningSession> make(std::span<const ListeningRecord> records, DateInterval interval);

}  // namespace SessionBuilder

namespace Json {
template <>
struct Coder<ListeningSession::PlaybackSource> {
    static Value encode(const ListeningSession::PlaybackSource& source, const CodingPath& path);
    static ListeningSession::PlaybackSource decode(const Reader& reader);
};

template <>
struct Coder<ListeningSession> {
    static Value encode(const ListeningSession& session, const CodingPath& path);
    static ListeningSession decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
