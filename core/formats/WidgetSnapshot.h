#pragma once

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {

// One headphone's figures over one range (a day, a week, a month or its whole history). A range
// without listening has zero figures and no dates or level.
struct ArchiveRangeStats {
    double duration = 0;
    std::int64_t recordedDays = 0;
    std::int64_t sessionCount = 0;
    std::optional<Date> first;
    std::optional<Date> last;
    std::optional<double> averageLevel;

    friend bool operator==(const ArchiveRangeStats&, const ArchiveRangeStats&) = default;
};

// The figures the application hands to the widgets. The application computes everything; the
// widgets only decode this value and look days up in it, so the JSON form is the contract between
// two programs that may be of different versions.
struct WidgetSnapshot {
    // The figures of one calendar day. `start` is the day's start in the writer's calendar.
    struct Day {
        Date start;
        double duration = 0;
        std::vector<double> hourly;
        std::optional<double> averageLevel;
        double longest = 0;
        std::int64_t sessionCount = 0;
        std::optional<std::string> deviceKey;
        std::optional<std::string> deviceName;
        std::optional<std::string> mood;
        std::optional<std::string> leadingKnownDeviceName;
        std::optional<double> leadingKnownDeviceDuration;
        std::optional<std::string> leadingKnownDeviceKey;
        std::optional<DateInterval> longestInterval;
        std::optional<double> levelDuration;
        std::optional<Date> latestRecordEnd;

        static constexpr std::size_t hoursPerDay = 24;

        // A day without listening: zero figures, 24 zero hours, nothing optional. `startingAt` is
        // stored as given.
        static Day empty(Date startingAt);

        // False for a zero or not-a-number duration.
        bool hasRecords() const;
    };

    // One headphone's figures over today, the last 7 days, the last 30 days and all time.
    struct ArchiveDevice {
        std::string key;
        std::string name;
        std::int64_t accentHex = 0;  // 0xRRGGBB
        ArchiveRangeStats today;
        ArchiveRangeStats week;
        ArchiveRangeStats month;
        ArchiveRangeStats total;

        friend bool operator==(const ArchiveDevice&, const ArchiveDevice&) = default;
    };

    Date generatedAt;
    std::string languageCode;
    std::vector<Day> days;
    std::optional<std::vector<ArchiveDevice>> archiveDevices;

    // The first stored day whose start is exactly the calendar's start of the day of `date`. A day
    // written in another time zone does not match and is not found.
    std::optional<Day> day(Date containing, const Calendar& calendar) const;
    Day dayOrEmpty(Date containing, const Calendar& calendar) const;
    // The seven days ending with the day of `endingOn`, oldest first; missing days are empty days.
    // A day the calendar cannot form is left out.
    std::vector<Day> recentWeek(Date endingOn, const Calendar& calendar) const;
};

namespace Json {
template <>
struct Coder<ArchiveRangeStats> {
    static Value encode(const ArchiveRangeStats& stats, const CodingPath& path);
    static ArchiveRangeStats decode(const Reader& reader);
};

template <>
struct Coder<WidgetSnapshot::Day> {
    static Value encode(const WidgetSnapshot::Day& day, const CodingPath& path);
    static WidgetSnapshot::Day decode(const Reader& reader);
};

template <>
struct Coder<WidgetSnapshot::ArchiveDevice> {
    static Value encode(const WidgetSnapshot::ArchiveDevice& device, const CodingPath& path);
    static WidgetSnapshot::ArchiveDevice decode(const Reader& reader);
};

template <>
struct Coder<WidgetSnapshot> {
    static Value encode(const WidgetSnapshot& snapshot, const CodingPath& path);
    static WidgetSnapshot decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
