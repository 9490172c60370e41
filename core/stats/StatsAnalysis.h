#pragma once

#include "base/Date.h"
#include "base/Json.h"
#include "records/ListeningRecord.h"
#include "records/ListeningSummary.h"
#include "records/RecordMath.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {

// A time bucket with its listening; the producer decides every value.
struct StatsBucket {
    Date start;
    // Exclusive.
    Date end;
    // Absent when there was no listening.
    std::optional<double> duration;
    // The producer counts the bucket as not yet begun.
    bool future = false;
};

// How a device key is shown: the name the caller gives its latest record, and the headphone
// description that record carries.
struct DeviceCatalogEntry {
    std::string name;
    std::optional<HeadphoneDevice> info;
};

// The statistics of one period, as the Stats page, the calendar and the usage cards read them.
struct StatsAnalysis {
    struct DeviceUsage {
        std::string key;
        double duration = 0;

        // The keys with more than 0 seconds, longest first, equal durations by key in ascending
        // text order.
        static std::vector<DeviceUsage> ranked(const std::map<std::string, double, std::less<>>& seconds);
        // The same rule over totals whose keys are distinct.
        static std::vector<DeviceUsage> ranked(std::vector<DeviceUsage> totals);
    };

    struct DailyDevice {
        std::string key;
        DeviceCatalogEntry artwork;
    };

    struct TrendHour {
        Date start;
        // The hour's end, or now for the current hour.
        Date end;
        RecordMath::HourlyReading reading;
    };

    // One chart bucket: a day, or a month of annual statistics.
    struct Bucket {
        Date start;
        // Exclusive.
        Date end;
        // Absent when not greater than 0.
        std::optional<double> duration;
        // The bucket starts at or after now.
        bool future = false;
        // Sessions that begin in the bucket; one cut by the bucket's start counts again here.
        std::int64_t sessionCount = 0;
        // The longest session part within the bucket.
        double longestSession = 0;
        // Energy mean; absent when no listening in the bucket had a level.
        std::optional<double> averageLevel;
        // Begun days with listening.
        std::int64_t recordedDays = 0;
        // Begun days.
        std::int64_t elapsedDays = 0;
        // The top-ranked device unless it is the unknown device; absent for annual statistics.
        std::optional<DailyDevice> mostWornDevice;
        // Ranked; empty for annual statistics.
        std::vector<DeviceUsage> dailyDeviceUsage;
    };

    // All fitted listening of the period up to now.
    ListeningSummary summary;
    // In time order.
    std::vector<Bucket> buckets;
    // Seconds of each calendar day of the period, in time order; 0 for days not yet begun.
    std::vector<double> days;
    // 24 values, seconds per hour of the day.
    std::optional<std::vector<double>> hourlyDistribution;
    // Every calendar hour from the period's start to now; present only when asked for.
    std::optional<std::vector<TrendHour>> trendHours;
    // The comparison range's listening; absent when none was asked for or either side has none.
    std::optional<double> previousDuration;
    // Every device key of the period's listening; empty for annual statistics.
    std::map<std::string, DeviceCatalogEntry, std::less<>> dailyDeviceCatalog;

    // Days with listening.
    std::int64_t recordedDays() const;
    // The summary's devices, ranked.
    std::vector<DeviceUsage> deviceUsage() const;
};

namespace Json {
template <>
struct Coder<DeviceCatalogEntry> {
    static Value encode(const DeviceCatalogEntry& entry, const CodingPath& path);
    static DeviceCatalogEntry decode(const Reader& reader);
};

template <>
struct Coder<StatsAnalysis::DeviceUsage> {
    static Value encode(const StatsAnalysis::DeviceUsage& usage, const CodingPath& path);
    static StatsAnalysis::DeviceUsage decode(const Reader& reader);
};

template <>
struct Coder<StatsAnalysis::DailyDevice> {
    static Value encode(const StatsAnalysis::DailyDevice& device, const CodingPath& path);
    static StatsAnalysis::DailyDevice decode(const Reader& reader);
};

template <>
struct Coder<StatsAnalysis::TrendHour> {
    static Value encode(const StatsAnalysis::TrendHour& hour, const CodingPath& path);
    static StatsAnalysis::TrendHour decode(const Reader& reader);
};

template <>
struct Coder<StatsAnalysis::Bucket> {
    static Value encode(const StatsAnalysis::Bucket& bucket, const CodingPath& path);
    static StatsAnalysis::Bucket decode(const Reader& reader);
};

template <>
struct Coder<StatsAnalysis> {
    static Value encode(const StatsAnalysis& analysis, const CodingPath& path);
    static StatsAnalysis decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
