#pragma once

#include <cmath>
#include <compare>
#include <iosfwd>
#include <optional>

namespace hushtally {

// An absolute instant: seconds since 2001-01-01 00:00:00 UTC, kept as a double everywhere. Ids embed
// the exact text of these doubles and the sync journal adds 0.001 s steps, so no rounding or
// conversion to integers happens on the way.
struct Date {
    double timeIntervalSinceReferenceDate = 0;

    // Seconds from 1970-01-01 to 2001-01-01.
    static constexpr double referenceDateOffsetFrom1970 = 978307200.0;

    static constexpr Date distantPast() { return Date{-63114076800.0}; }
    static constexpr Date distantFuture() { return Date{63113904000.0}; }
    static constexpr Date fromUnixSeconds(double seconds) { return Date{seconds - referenceDateOffsetFrom1970}; }

    constexpr double unixSeconds() const { return timeIntervalSinceReferenceDate + referenceDateOffsetFrom1970; }
    constexpr double timeIntervalSince(Date other) const {
        return timeIntervalSinceReferenceDate - other.timeIntervalSinceReferenceDate;
    }
    constexpr Date addingTimeInterval(double seconds) const { return Date{timeIntervalSinceReferenceDate + seconds}; }
    bool isFinite() const { return std::isfinite(timeIntervalSinceReferenceDate); }

    // False when either side is not a number.
    constexpr bool isAtOrBefore(Date other) const {
        return timeIntervalSinceReferenceDate <= other.timeIntervalSinceReferenceDate;
    }
    constexpr bool isAtOrAfter(Date other) const {
        return timeIntervalSinceReferenceDate >= other.timeIntervalSinceReferenceDate;
    }

    friend constexpr bool operator==(Date, Date) = default;
    friend constexpr std::partial_ordering operator<=>(Date a, Date b) {
        return a.timeIntervalSinceReferenceDate <=> b.timeIntervalSinceReferenceDate;
    }
    friend constexpr Date operator+(Date date, double seconds) { return date.addingTimeInterval(seconds); }
    friend constexpr Date operator-(Date date, double seconds) { return date.addingTimeInterval(-seconds); }
    friend constexpr double operator-(Date a, Date b) { return a.timeIntervalSince(b); }
};

// Seconds since the reference date, for diagnostics (test failure messages).
std::ostream& operator<<(std::ostream& stream, Date date);

constexpr Date earlier(Date a, Date b) { return b < a ? b : a; }
constexpr Date later(Date a, Date b) { return b > a ? b : a; }

// A closed span of time given by its start and length, as the stored formats write it
// ({"start": …, "duration": …}).
struct DateInterval {
    Date start;
    double duration = 0;

    static constexpr DateInterval between(Date start, Date end) { return DateInterval{start, end - start}; }

    constexpr Date end() const { return start + duration; }
    // Both ends belong to the interval.
    constexpr bool contains(Date date) const { return start <= date && date <= end(); }
    constexpr bool intersects(const DateInterval& other) const {
        return start <= other.end() && other.start <= end();
    }
    // The common part of two intervals, absent when they do not meet.
    std::optional<DateInterval> intersection(const DateInterval& other) const;

    friend constexpr bool operator==(const DateInterval&, const DateInterval&) = default;
};

std::ostream& operator<<(std::ostream& stream, const DateInterval& interval);

}  // namespace hushtally
