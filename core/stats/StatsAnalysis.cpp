/*
 * Ranks listening time per device, counts the days that have listening, and converts the analysis
 * and its nested types to and from JSON. Both forms of `ranked` end in the vector overload, which
 * holds the filter and the sort order, and `deviceUsage` applies that ranking to the summary's
 * totals. The coders mirror the nesting: an analysis holds buckets, a bucket can hold a daily
 * device, and that device carries a catalog entry. In each pair, `encode` and `decode` must use
 * the same key strings and agree on which values are optional.
 */
#include "stats/StatsAnalysis.h"

#include "base/Text.h"

#include <algorithm>

namespace hushtally {

std::vector<StatsAnalysis::DeviceUsage> StatsAnalysis::DeviceUsage::ranked(
    const std::map<std::string, double, std::less<>>& seconds) {
    std::vector<DeviceUsage> totals;
    totals.reserve(seconds.size());
    for (const auto& [key, duration] : seconds) {
        totals.push_back(DeviceUsage{key, duration});
    }
    // Moving the vector selects the overload that takes one, so this is not a recursive call, and
    // the entries are not copied again.
    return ranked(std::move(totals));
}

// Takes its own copy of the totals, so the caller's data keeps its order and its zero entries.
// With a 30, b 0, c 50 and d 30, b drops out, c comes first, and a and d tie, so their keys
// decide. Empty input gives an empty result.
std::vector<StatsAnalysis::DeviceUsage> StatsAnalysis::DeviceUsage::ranked(std::vector<DeviceUsage> totals) {
    // Zero, negative and not-a-number totals drop out.
    std::erase_if(totals, [](const DeviceUsage& usage) { return !(usage.duration > 0); });
    // The filter has to run before this sort: a not-a-number duration would break the consistent
    // ordering that the comparison must provide. Ties fall back to the key, and stability keeps
    // the input order of keys that compare equal.
    std::stable_sort(totals.begin(), totals.end(), [](const DeviceUsage& a, const DeviceUsage& b) {
        if (a.duration != b.duration) {
            return a.duration > b.duration;
        }
        return Text::compareCanonically(a.key, b.key) < 0;
    });
    return totals;
}

// Counts afresh from `days` at each call: 0, 600, 0 and 45 seconds give 2. An empty list gives 0,
// and a not-a-number entry is not counted.
std::int64_t StatsAnalysis::recordedDays() const {
    return std::count_if(days.begin(), days.end(), [](double seconds) { return seconds > 0; });
}

std::vector<StatsAnalysis::DeviceUsage> StatsAnalysis::deviceUsage() const {
    return DeviceUsage::ranked(summary.devices);
}

namespace Json {

Value Coder<DeviceCatalogEntry>::encode(const DeviceCatalogEntry& entry, const CodingPath& path) {
    return ObjectWriter(path).field("name", entry.name).optional("info", entry.info).take();
}

DeviceCatalogEntry Coder<DeviceCatalogEntry>::decode(const Reader& reader) {
    // The braces fill the members by position, so these reads must follow the order in which the
    // struct declares its members.
    return DeviceCatalogEntry{
        reader.required<std::string>("name"),
        reader.optional<HeadphoneDevice>("info"),
    };
}

Value Coder<StatsAnalysis::DeviceUsage>::encode(const StatsAnalysis::DeviceUsage& usage, const CodingPath& path) {
    return ObjectWriter(path).field("key", usage.key).field("duration", usage.duration).take();
}

StatsAnalysis::DeviceUsage Coder<StatsAnalysis::DeviceUsage>::decode(const Reader& reader) {
    return StatsAnalysis::DeviceUsage{
        reader.required<std::string>("key"),
        reader.required<double>("duration"),
    };
}

Value Coder<StatsAnalysis::DailyDevice>::encode(const StatsAnalysis::DailyDevice& device, const CodingPath& path) {
    return ObjectWriter(path).field("key", device.key).field("artwork", device.artwork).take();
}

StatsAnalysis::DailyDevice Coder<StatsAnalysis::DailyDevice>::decode(const Reader& reader) {
    return StatsAnalysis::DailyDevice{
        reader.required<std::string>("key"),
        reader.required<DeviceCatalogEntry>("artwork"),
    };
}

Value Coder<StatsAnalysis::TrendHour>::encode(const StatsAnalysis::TrendHour& hour, const CodingPath& path) {
    return ObjectWriter(path).field("start", hour.start).field("end", hour.end).field("reading", hour.reading).take();
}

StatsAnalysis::TrendHour Coder<StatsAnalysis::TrendHour>::decode(const Reader& reader) {
    return StatsAnalysis::TrendHour{
        reader.required<Date>("start"),
        reader.required<Date>("end"),
        reader.required<RecordMath::HourlyReading>("reading"),
    };
}

// `duration`, `averageLevel` and `mostWornDevice` go through `optional`, which keeps an absent
// value apart from a real 0.
Value Coder<StatsAnalysis::Bucket>::encode(const StatsAnalysis::Bucket& bucket, const CodingPath& path) {
    return ObjectWriter(path)
        .field("start", bucket.start)
        .field("end", bucket.end)
        .optional("duration", bucket.duration)
        .field("future", bucket.future)
        .field("sessionCount", bucket.sessionCount)
        .field("longestSession", bucket.longestSession)
        .optional("averageLevel", bucket.averageLevel)
        .field("recordedDays", bucket.recordedDays)
        .field("elapsedDays", bucket.elapsedDays)
        .optional("mostWornDevice", bucket.mostWornDevice)
        .field("dailyDeviceUsage", bucket.dailyDeviceUsage)
        .take();
}

StatsAnalysis::Bucket Coder<StatsAnalysis::Bucket>::decode(const Reader& reader) {
    // Members are filled by position, and several neighbours share a type, such as `start` and
    // `end` or the two day counts. Swapping two of those reads would still compile but exchange
    // their values.
    return StatsAnalysis::Bucket{
        reader.required<Date>("start"),
        reader.required<Date>("end"),
        reader.optional<double>("duration"),
        reader.required<bool>("future"),
        reader.required<std::int64_t>("sessionCount"),
        reader.required<double>("longestSession"),
        reader.optional<double>("averageLevel"),
        reader.required<std::int64_t>("recordedDays"),
        reader.required<std::int64_t>("elapsedDays"),
        reader.optional<StatsAnalysis::DailyDevice>("mostWornDevice"),
        reader.required<std::vector<StatsAnalysis::DeviceUsage>>("dailyDeviceUsage"),
    };
}

// The results of `recordedDays()` and `deviceUsage()` are not written, because both are computed
// from `days` and `summary`, which are.
Value Coder<StatsAnalysis>::encode(const StatsAnalysis& analysis, const CodingPath& path) {
    return ObjectWriter(path)
        .field("summary", analysis.summary)
        .field("buckets", analysis.buckets)
        .field("days", analysis.days)
        .optional("hourlyDistribution", analysis.hourlyDistribution)
        .optional("trendHours", analysis.trendHours)
        .optional("previousDuration", analysis.previousDuration)
        .field("dailyDeviceCatalog", analysis.dailyDeviceCatalog)
        .take();
}

// `std::less<>` is part of the catalog map's type and has to be spelled out, since a `std::map`
// with the default comparator is a different type and does not convert to it.
StatsAnalysis Coder<StatsAnalysis>::decode(const Reader& reader) {
    return StatsAnalysis{
        reader.required<ListeningSummary>("summary"),
        reader.required<std::vector<StatsAnalysis::Bucket>>("buckets"),
        reader.required<std::vector<double>>("days"),
        reader.optional<std::vector<double>>("hourlyDistribution"),
        reader.optional<std::vector<StatsAnalysis::TrendHour>>("trendHours"),
        reader.optional<double>("previousDuration"),
        reader.required<std::map<std::string, DeviceCatalogEntry, std::less<>>>("dailyDeviceCatalog"),
    };
}

}  // namespace Json
}  // namespace hushtally
