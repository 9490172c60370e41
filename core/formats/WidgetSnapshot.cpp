/*
 * Looks days up in a snapshot of listening figures and maps the snapshot to and from JSON. The
 * three lookups first turn the given date into the calendar's start of its day and then search
 * with findDay, so they agree on what counts as the same day and differ only in what a missing day
 * becomes. They return copies, which stay valid after the snapshot is gone. The coders nest: the
 * one for the snapshot leads to those for days and devices, and a device holds four range figures
 * with a coder of their own.
 */
#include "formats/WidgetSnapshot.h"

#include <algorithm>
#include <array>

namespace hushtally {
namespace {

// Days match by the exact double of their start: a day written in another zone, or a few seconds
// off, is a different day and must not be shown as this one.
const WidgetSnapshot::Day* findDay(const std::vector<WidgetSnapshot::Day>& days, Date dayStart) {
    // A plain scan, so the stored days need no order, and the first of two equal starts wins. The
    // result points into the vector, which is why the callers copy it before they return.
    const auto found = std::ranges::find_if(days, [&](const auto& day) { return day.start == dayStart; });
    return found == days.end() ? nullptr : &*found;
}

}  // namespace

WidgetSnapshot::Day WidgetSnapshot::Day::empty(Date startingAt) {
    // Parentheses matter here: with braces the vector would hold the two values 24 and 0 instead
    // of 24 zeros. A default Day has no hours at all, so code that draws 24 bars needs this form.
    return Day{.start = startingAt, .duration = 0, .hourly = std::vector<double>(hoursPerDay, 0.0)};
}

// A negative duration counts as no records too.
bool WidgetSnapshot::Day::hasRecords() const { return duration > 0; }

std::optional<WidgetSnapshot::Day> WidgetSnapshot::day(Date containing, const Calendar& calendar) const {
    const Day* found = findDay(days, calendar.startOfDay(containing));
    return found ? std::optional(*found) : std::nullopt;
}

WidgetSnapshot::Day WidgetSnapshot::dayOrEmpty(Date containing, const Calendar& calendar) const {
    // Kept in a variable because the empty day must carry the same start that was searched for,
    // not the moment the caller passed in.
    const Date dayStart = calendar.startOfDay(containing);
    const Day* found = findDay(days, dayStart);
    return found ? *found : Day::empty(dayStart);
}

std::vector<WidgetSnapshot::Day> WidgetSnapshot::recentWeek(Date endingOn, const Calendar& calendar) const {
    // Backwards from the last day: the day before a start is the day holding the instant just before
    // it, so every start is the zone's own (a daylight-saving change keeps them at midnight), one
    // calendar step per day.
    std::array<Date, 7> starts;
    // Filled from the last place backwards, so the array ends up oldest first and needs no
    // reversing.
    starts[6] = calendar.startOfDay(endingOn);
    // The six earlier starts are stepped from this one, so without a finite start none of them can
    // be found; the result is then no days instead of seven empty ones.
    if (!starts[6].isFinite()) return {};
    // After a 23-hour Sunday, 1.0 back from Monday 00:00 is still on Sunday and gives Sunday
    // 00:00, while a fixed 24 hours back would be Saturday 23:00 and skip Sunday. The index runs
    // from 6 to 1 and writes 5 to 0; stopping above 0 keeps the unsigned index minus one from
    // wrapping.
    for (std::size_t index = 6; index > 0; --index) starts[index - 1] = calendar.startOfDay(starts[index] - 1.0);
    std::vector<Day> week;
    week.reserve(7);
    // Each start gives exactly one entry, stored or empty, so the caller can match positions to
    // weekdays.
    for (const Date start : starts) {
        const Day* found = findDay(days, start);
        week.push_back(found ? *found : Day::empty(start));
    }
    return week;
}

namespace Json {

// The split between field and optional must match decode: a member written as optional but read as
// required would fail the read whenever it is unset.
Value Coder<ArchiveRangeStats>::encode(const ArchiveRangeStats& stats, const CodingPath& path) {
    return ObjectWriter(path)
        .field("duration", stats.duration)
        .field("recordedDays", stats.recordedDays)
        .field("sessionCount", stats.sessionCount)
        .optional("first", stats.first)
        .optional("last", stats.last)
        .optional("averageLevel", stats.averageLevel)
        .take();
}

ArchiveRangeStats Coder<ArchiveRangeStats>::decode(const Reader& reader) {
    // The members are read in the order written here, and the first that fails ends the read, so
    // it is the one reported.
    return ArchiveRangeStats{
        .duration = reader.required<double>("duration"),
        .recordedDays = reader.required<std::int64_t>("recordedDays"),
        .sessionCount = reader.required<std::int64_t>("sessionCount"),
        .first = reader.optional<Date>("first"),
        .last = reader.optional<Date>("last"),
        .averageLevel = reader.optional<double>("averageLevel"),
    };
}

Value Coder<WidgetSnapshot::Day>::encode(const WidgetSnapshot::Day& day, const CodingPath& path) {
    return ObjectWriter(path)
        .field("start", day.start)
        .field("duration", day.duration)
        .field("hourly", day.hourly)
        .optional("averageLevel", day.averageLevel)
        .field("longest", day.longest)
        .field("sessionCount", day.sessionCount)
        .optional("deviceKey", day.deviceKey)
        .optional("deviceName", day.deviceName)
        .optional("mood", day.mood)
        .optional("leadingKnownDeviceName", day.leadingKnownDeviceName)
        .optional("leadingKnownDeviceDuration", day.leadingKnownDeviceDuration)
        .optional("leadingKnownDeviceKey", day.leadingKnownDeviceKey)
        .optional("longestInterval", day.longestInterval)
        .optional("levelDuration", day.levelDuration)
        .optional("latestRecordEnd", day.latestRecordEnd)
        .take();
}

// A member added later has to be read as optional, as a snapshot from an older writer lacks it and
// a required one would fail the whole read. The hours keep the length the file gives them; only
// Day::empty sets 24 itself.
WidgetSnapshot::Day Coder<WidgetSnapshot::Day>::decode(const Reader& reader) {
    return WidgetSnapshot::Day{
        .start = reader.required<Date>("start"),
        .duration = reader.required<double>("duration"),
        .hourly = reader.required<std::vector<double>>("hourly"),
        .averageLevel = reader.optional<double>("averageLevel"),
        .longest = reader.required<double>("longest"),
        .sessionCount = reader.required<std::int64_t>("sessionCount"),
        .deviceKey = reader.optional<std::string>("deviceKey"),
        .deviceName = reader.optional<std::string>("deviceName"),
        .mood = reader.optional<std::string>("mood"),
        .leadingKnownDeviceName = reader.optional<std::string>("leadingKnownDeviceName"),
        .leadingKnownDeviceDuration = reader.optional<double>("leadingKnownDeviceDuration"),
        .leadingKnownDeviceKey = reader.optional<std::string>("leadingKnownDeviceKey"),
        .longestInterval = reader.optional<DateInterval>("longestInterval"),
        .levelDuration = reader.optional<double>("levelDuration"),
        .latestRecordEnd = reader.optional<Date>("latestRecordEnd"),
    };
}

Value Coder<WidgetSnapshot::ArchiveDevice>::encode(const WidgetSnapshot::ArchiveDevice& device,
                                                   const CodingPath& path) {
    return ObjectWriter(path)
        .field("key", device.key)
        .field("name", device.name)
        .field("accentHex", device.accentHex)
        .field("today", device.today)
        .field("week", device.week)
        .field("month", device.month)
        .field("total", device.total)
        .take();
}

WidgetSnapshot::ArchiveDevice Coder<WidgetSnapshot::ArchiveDevice>::decode(const Reader& reader) {
    // All seven members are required, so a headphone without listening today still needs a "today"
    // object with zero figures.
    return WidgetSnapshot::ArchiveDevice{
        .key = reader.required<std::string>("key"),
        .name = reader.required<std::string>("name"),
        .accentHex = reader.required<std::int64_t>("accentHex"),
        .today = reader.required<ArchiveRangeStats>("today"),
        .week = reader.required<ArchiveRangeStats>("week"),
        .month = reader.required<ArchiveRangeStats>("month"),
        .total = reader.required<ArchiveRangeStats>("total"),
    };
}

Value Coder<WidgetSnapshot>::encode(const WidgetSnapshot& snapshot, const CodingPath& path) {
    // A present but empty device list is written as [], so readers can tell "none" from "not
    // supplied".
    return ObjectWriter(path)
        .field("generatedAt", snapshot.generatedAt)
        .field("languageCode", snapshot.languageCode)
        .field("days", snapshot.days)
        .optional("archiveDevices", snapshot.archiveDevices)
        .take();
}

WidgetSnapshot Coder<WidgetSnapshot>::decode(const Reader& reader) {
    // All or nothing: one bad day or device fails the whole snapshot. The days are kept as they
    // come, neither sorted nor freed of duplicates, which findDay allows for.
    return WidgetSnapshot{
        .generatedAt = reader.required<Date>("generatedAt"),
        .languageCode = reader.required<std::string>("languageCode"),
        .days = reader.required<std::vector<WidgetSnapshot::Day>>("days"),
        .archiveDevices = reader.optional<std::vector<WidgetSnapshot::ArchiveDevice>>("archiveDevices"),
    };
}

}  // namespace Json
}  // namespace hushtally
