#pragma once

#include "base/Calendar.h"
#include "formats/WidgetSnapshot.h"
#include "widgets/WidgetEntry.h"
#include "widgets/WidgetL10n.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hushtally {

// The snapshot day an entry shows: the stored day that starts at the calendar's start of the entry's
// day, else an empty day there (never a neighbouring day); none without a snapshot.
struct LockSnapshotDay {
    std::optional<WidgetSnapshot::Day> day;

    LockSnapshotDay(const WidgetEntry& entry, const Calendar& calendar);

    bool hasListening() const;
    // The day's leading headphone, only on a day with listening.
    std::optional<std::string> deviceKey() const;
    // The headphone's name as stored, "未知设备" for listening without a name, "今天还没有聆听" without
    // listening.
    QString deviceCaption(const WidgetLanguage& language) const;
};

// The four periods of the per-headphone figures.
enum class ArchiveRange { today, week, month, total };

namespace ArchiveRanges {

inline constexpr std::array<ArchiveRange, 4> allCases{ArchiveRange::today, ArchiveRange::week, ArchiveRange::month,
                                                      ArchiveRange::total};

std::string_view rawValue(ArchiveRange range);
// Exactly the four raw values; any other text (another letter case too) gives none.
std::optional<ArchiveRange> fromRawValue(std::string_view raw);
QString displayText(ArchiveRange range, const WidgetLanguage& language);
QString typeDisplayName(const WidgetLanguage& language);

// The stored figures of the range, without any date test.
const ArchiveRangeStats& storedStats(ArchiveRange range, const WidgetSnapshot::ArchiveDevice& device);
// As stored, except today's figures, which count only on the day the snapshot was made: a snapshot
// of yesterday shows zero figures for today after midnight.
ArchiveRangeStats stats(ArchiveRange range, const WidgetSnapshot::ArchiveDevice& device, const WidgetSnapshot& snapshot,
                        Date date, const Calendar& calendar);

}  // namespace ArchiveRanges

}  // namespace hushtally
