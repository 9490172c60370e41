#pragma once

#include "base/Calendar.h"
#include "base/Cancellation.h"
#include "base/Date.h"
#include "formats/WidgetSnapshot.h"
#include "records/ListeningRecord.h"

#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The figures the widgets show, computed from the preview's records: the last 45 days (today
// included) and, for each known headphone, today, the last 7 days, the last 30 days and all time.
// The widgets do no analysis of their own, so what this writes is what they rely on: 45 consecutive
// days oldest first, each starting at a day start of the calendar, the last one today; 24 hours each;
// `generatedAt` the preview's now.
namespace hushtally::WidgetSnapshotBuilder {

struct Inputs {
    // Headphone id → display name, in the preview's headphone order with unique ids. It also decides
    // which devices are known: only these reach the archive, in this order at equal totals and names.
    std::vector<std::pair<std::string, std::string>> names;
    // Mood day key → the mood's text.
    std::map<std::string, std::string> moods;
    std::string languageCode;
    Date now;
};

inline constexpr int windowDays = 45;

// Pure and stateless; runs on a worker with its own calendar. Throws CancellationError at its checks
// once `cancellation` answers yes, and returns nothing partial. Every `accentHex` is 0: the writer
// fills them in.
[[nodiscard]] WidgetSnapshot build(std::span<const ListeningRecord> records, const Inputs& inputs,
                                   const Calendar& calendar, const CancellationPredicate& cancellation);

// Greatest total first; equal totals by name in the platform's text order; equal both: input order.
void sortArchiveDevices(std::vector<WidgetSnapshot::ArchiveDevice>& devices);

}  // namespace hushtally::WidgetSnapshotBuilder
