/*
 * Answers what a snapshot says about an entry's day and about a headphone over a chosen period.
 * The day is resolved once in the constructor, and the other methods read that stored result. The
 * range functions map each period to its raw value, its text and its stored figures.
 */
#include "widgets/SnapshotDay.h"

namespace hushtally {

LockSnapshotDay::LockSnapshotDay(const WidgetEntry& entry, const Calendar& calendar) {
    if (entry.snapshot) day = entry.snapshot->dayOrEmpty(entry.date, calendar);
}

bool LockSnapshotDay::hasListening() const { return day && day->duration > 0; }

std::optional<std::string> LockSnapshotDay::deviceKey() const {
    // The day is dereferenced only after the listening test has shown that it exists; the key may
    // still be none on a day with listening.
    return hasListening() ? day->deviceKey : std::nullopt;
}

QString LockSnapshotDay::deviceCaption(const WidgetLanguage& language) const {
    if (!hasListening()) return WidgetL10n::text("今天还没有聆听", language);
    // An empty stored name counts as no name and falls through to the unknown-device text.
    if (day->deviceName && !day->deviceName->empty()) return QString::fromStdString(*day->deviceName);
    return WidgetL10n::text("未知设备", language);
}

namespace ArchiveRanges {

std::string_view rawValue(ArchiveRange range) {
    switch (range) {
        case ArchiveRange::today: return "today";
        case ArchiveRange::week: return "week";
        case ArchiveRange::month: return "month";
        case ArchiveRange::total: return "total";
    }
    return "today";
}

std::optional<ArchiveRange> fromRawValue(std::string_view raw) {
    // Searches through rawValue, so both directions share one table of texts. A new range must
    // also join allCases, or its text will not be recognised.
    for (const ArchiveRange range : allCases) {
        if (rawValue(range) == raw) return range;
    }
    return std::nullopt;
}

QString displayText(ArchiveRange range, const WidgetLanguage& language) {
    switch (range) {
        case ArchiveRange::today: return WidgetL10n::text("今天", language);
        case ArchiveRange::week: return WidgetL10n::text("近 7 天", language);
        case ArchiveRange::month: return WidgetL10n::text("近 30 天", language);
        case ArchiveRange::total: return WidgetL10n::text("总共", language);
    }
    return {};
}

QString typeDisplayName(const WidgetLanguage& language) { return WidgetL10n::text("时间范围", language); }

// The reference points into the device and is valid only as long as it is.
const ArchiveRangeStats& storedStats(ArchiveRange range, const WidgetSnapshot::ArchiveDevice& device) {
    switch (range) {
        case ArchiveRange::today: return device.today;
        case ArchiveRange::week: return device.week;
        case ArchiveRange::month: return device.month;
        case ArchiveRange::total: return device.total;
    }
    return device.total;
}

ArchiveRangeStats stats(ArchiveRange range, const WidgetSnapshot::ArchiveDevice& device, const WidgetSnapshot& snapshot,
                        Date date, const Calendar& calendar) {
    // A snapshot made on Monday at 23:00 and shown on Tuesday at 00:10 gives empty figures for
    // today, while the week, month and total stay as stored.
    if (range == ArchiveRange::today && !calendar.isSameDay(snapshot.generatedAt, date)) return ArchiveRangeStats{};
    return storedStats(range, device);
}

}  // namespace ArchiveRanges

}  // namespace hushtally
