#pragma once

#include "base/Calendar.h"
#include "base/Cancellation.h"
#include "base/Date.h"
#include "base/Json.h"
#include "records/ListeningRecord.h"
#include "sessions/ListeningSession.h"

#include <optional>
#include <span>
#include <string>

namespace hushtally {

// The user's all-time records as the Stats page shows them. Each is absent when nothing qualifies.
struct ListeningHighlights {
    struct Day {
        Date date;  // the start of the calendar day
        double duration = 0;

        friend bool operator==(const Day&, const Day&) = default;
    };

    struct Month {
        Date start;  // the start of the calendar month
        double duration = 0;

        friend bool operator==(const Month&, const Month&) = default;
    };

    // `end` is the start of the run's last day, not the end of that day.
    struct Streak {
        Date start;
        Date end;
        int days = 0;

        friend bool operator==(const Streak&, const Streak&) = default;
    };

    struct Device {
        std::string key;
        double duration = 0;

        friend bool operator==(const Device&, const Device&) = default;
    };

    // The day with the most listening inside its bounds.
    std::optional<Day> longestDay;
    // The session with the longest `duration`.
    std::optional<ListeningSession> longestSession;
    // The longest run of consecutive calendar days with listening, anywhere in the history.
    std::optional<Streak> longestStreak;
    // The month whose days have the most listening.
    std::optional<Month> longestMonth;
    // The known headphone with the longest sum of session durations.
    std::optional<Device> mostWornDevice;

    // All five absent; built once.
    static const ListeningHighlights& empty();

    friend bool operator==(const ListeningHighlights&, const ListeningHighlights&) = default;
};

namespace ListeningHighlightsAnalyzer {

// Fits the records (any order) from the earliest start up to `now`, joins them into sessions per
// device and finds the five highlights; days and months are those of `calendar` (the run's own
// copy). Every tie keeps the older candidate. Throws CancellationError when cancelled, returning
// nothing partial.
ListeningHighlights build(std::span<const ListeningRecord> records, Calendar calendar, Date now,
                          const CancellationPredicate& cancellation);

}  // namespace ListeningHighlightsAnalyzer

namespace Json {
template <>
struct Coder<ListeningHighlights::Day> {
    static Value encode(const ListeningHighlights::Day& day, const CodingPath& path);
    static ListeningHighlights::Day decode(const Reader& reader);
};

template <>
struct Coder<ListeningHighlights::Month> {
    static Value encode(const ListeningHighlights::Month& month, const CodingPath& path);
    static ListeningHighlights::Month decode(const Reader& reader);
};

template <>
struct Coder<ListeningHighlights::Streak> {
    static Value encode(const ListeningHighlights::Streak& streak, const CodingPath& path);
    static ListeningHighlights::Streak decode(const Reader& reader);
};

template <>
struct Coder<ListeningHighlights::Device> {
    static Value encode(const ListeningHighlights::Device& device, const CodingPath& path);
    static ListeningHighlights::Device decode(const Reader& reader);
};

template <>
struct Coder<ListeningHighlights> {
    static Value encode(const ListeningHighlights& highlights, const CodingPath& path);
    static ListeningHighlights decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
