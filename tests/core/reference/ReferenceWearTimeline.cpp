#include "core/reference/ReferenceWearTimeline.h"

#include "base/Cancellation.h"
#include "base/Text.h"
#include "core/reference/ReferenceFitting.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

namespace hushtally::reference::WearTimeline {
namespace {

constexpr std::string_view manualIdPrefix = "manual-";

bool endsAfterStart(const WearEdit& edit) { return edit.start < edit.end; }

bool overlaps(const WearEdit& edit, const WearEdit& other) { return other.end > edit.start && other.start < edit.end; }

// The older edit minus the part that the newer one covers: nothing, or one or two parts in time order.
void appendUncovered(const WearEdit& older, const WearEdit& newer, std::vector<WearEdit>& result) {
    if (!overlaps(newer, older)) {
        result.push_back(older);
        return;
    }
    if (older.start < newer.start) {
        result.push_back(older.withBounds(older.start, newer.start));
    }
    if (older.end > newer.end) {
        result.push_back(older.withBounds(newer.end, older.end));
    }
}

bool joins(const WearEdit& first, const WearEdit& next) {
    return first.end == next.start && first.isListening == next.isListening &&
           first.assignedDevice == next.assignedDevice;
}

constexpr auto byStart = [](const auto& a, const auto& b) { return a.start < b.start; };

// The span of one call: from the earliest start to the latest end over every element, edits that
// will be skipped included, capped at `through`.
struct Span {
    Date lower;
    Date upper;
};

template <class Item>
Date earliestStart(std::span<const Item> items, Date fallback) {
    return items.empty() ? fallback
                         : std::accumulate(items.begin(), items.end(), items.front().start,
                                           [](Date date, const Item& item) { return earlier(date, item.start); });
}

template <class Item>
Date latestEnd(std::span<const Item> items, Date fallback) {
    return items.empty() ? fallback
                         : std::accumulate(items.begin(), items.end(), items.front().end,
                                           [](Date date, const Item& item) { return later(date, item.end); });
}

Span spanOf(std::span<const WearEdit> edits, std::span<const ListeningRecord> records,
            std::span<const ListeningRecord> adding, Date through) {
    const Date lower = earlier(earlier(earliestStart(records, through), earliestStart(edits, through)),
                               earliestStart(adding, through));
    const Date latest = later(later(latestEnd(records, lower), latestEnd(edits, lower)), latestEnd(adding, lower));
    return Span{lower, earlier(through, latest)};
}

std::string suffixedId(std::string_view id, Date start) {
    const std::string seconds = Text::secondsText(start.timeIntervalSinceReferenceDate);
    std::string suffixed;
    suffixed.reserve(id.size() + 1 + seconds.size());
    suffixed.append(id).append("-").append(seconds);
    return suffixed;
}

// A stretch of a record under an id naming the stretch's start, with the record's level, device and
// sources. Not final until the whole timeline is.
ListeningRecord partOf(const ListeningRecord& record, Date start, Date end) {
    return ListeningRecord{
        .id = suffixedId(record.id, start),
        .start = start,
        .end = end,
        .decibels = record.decibels,
        .device = record.device,
        .deviceInfo = record.deviceInfo,
        .sourceProductType = record.sourceProductType,
        .sourceName = record.sourceName,
        .sourceBundleIdentifier = record.sourceBundleIdentifier,
        .sourceVersion = record.sourceVersion,
        .sourceOSVersion = record.sourceOSVersion,
    };
}

// Each secondary record minus the union of the main records, in maximal stretches. Both lists are
// fitted (in time order, no overlaps), so one position in the main records serves every secondary
// record and only moves forward.
std::vector<ListeningRecord> uncoveredParts(std::span<const ListeningRecord> main,
                                            std::span<const ListeningRecord> secondary) {
    std::vector<ListeningRecord> parts;
    std::size_t position = 0;
    for (const auto& record : secondary) {
        while (position < main.size() && main[position].end <= record.start) {
            ++position;
        }
        Date cursor = record.start;
        for (std::size_t i = position; i < main.size() && cursor < record.end; ++i) {
            const auto& covering = main[i];
            if (covering.start >= record.end) {
                break;
            }
            if (covering.end <= cursor) {
                continue;
            }
            if (cursor < covering.start) {
                parts.push_back(partOf(record, cursor, covering.start));
            }
            cursor = covering.end;
        }
        if (cursor < record.end) {
            parts.push_back(partOf(record, cursor, record.end));
        }
    }
    return parts;
}

// Everything listening between `start` and `end` cut away; records that only touch the stretch stay.
std::vector<ListeningRecord> cuttingOut(std::vector<ListeningRecord>&& working, Date start, Date end) {
    std::vector<ListeningRecord> result;
    result.reserve(working.size() + 1);
    for (auto& record : working) {
        if (!(record.start < end && record.end > start)) {
            result.push_back(std::move(record));
            continue;
        }
        if (record.start < start) {
            result.push_back(partOf(record, record.start, start));
        }
        if (record.end > end) {
            result.push_back(partOf(record, end, record.end));
        }
    }
    return result;
}

// The device of the neighbours when they all have one device key, credited as the earliest of them
// describes it.
std::optional<WearEdit::Device> commonDevice(const std::vector<const ListeningRecord*>& neighbours) {
    if (neighbours.empty()) {
        return std::nullopt;
    }
    ListeningRecord::DeviceKeys keys;
    const std::string key(keys.keyFor(*neighbours.front()));
    for (const auto* neighbour : neighbours) {
        if (keys.keyFor(*neighbour) != key) {
            return std::nullopt;
        }
    }
    return WearEdit::Device{key, neighbours.front()->deviceInfo};
}

// Manual records on one device (or on none) for the stretches of a listening edit.
class ManualRecords {
public:
    explicit ManualRecords(const std::optional<WearEdit::Device>& device) {
        if (device) {
            key_ = device->key;
            info_ = device->info;
        }
    }

    void append(Date start, Date end, std::vector<ListeningRecord>& records) const {
        records.push_back(ListeningRecord{
            .id = std::string(manualIdPrefix) + Text::secondsText(start.timeIntervalSinceReferenceDate),
            .start = start,
            .end = end,
            .device = key_,
            .deviceInfo = info_,
        });
    }

private:
    SharedText key_;
    Shared<HeadphoneDevice> info_;
};

// Fills what no record covers between the edit's start and `end`. The records already there are not
// changed: they keep their device, level and sources.
void filling(std::vector<ListeningRecord>& working, const WearEdit& edit, Date end) {
    std::vector<const ListeningRecord*> neighbours;
    for (const auto& record : working) {
        if (record.end >= edit.start && record.start <= end) {
            neighbours.push_back(&record);
        }
    }
    std::stable_sort(neighbours.begin(), neighbours.end(),
                     [](const auto* a, const auto* b) { return byStart(*a, *b); });
    const ManualRecords manual(edit.assignedDevice ? edit.assignedDevice : commonDevice(neighbours));

    std::vector<ListeningRecord> made;
    Date cursor = edit.start;
    for (const auto* neighbour : neighbours) {
        if (cursor < neighbour->start) {
            manual.append(cursor, earlier(neighbour->start, end), made);
        }
        if (neighbour->end >= cursor) {
            cursor = neighbour->end;
        }
    }
    if (cursor < end) {
        manual.append(cursor, end, made);
    }
    working.insert(working.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
}

std::vector<ListeningRecord> fitted(std::span<const ListeningRecord> records, const Span& span, Date through) {
    return reference::fittedIntervals(records, DateInterval::between(span.lower, span.upper), through,
                                           Cancellation::never());
}

}  // namespace

bool isManual(const ListeningRecord& record) { return Text::startsWith(record.id, manualIdPrefix); }

std::vector<WearEdit> overwriting(std::span<const WearEdit> edits, const WearEdit& newEdit) {
    if (!endsAfterStart(newEdit)) {
        return std::vector<WearEdit>(edits.begin(), edits.end());
    }
    std::vector<WearEdit> working;
    working.reserve(edits.size() + 2);
    for (const auto& edit : edits) {
        appendUncovered(edit, newEdit, working);
    }
    working.push_back(newEdit);
    std::stable_sort(working.begin(), working.end(), byStart);

    std::vector<WearEdit> joined;
    joined.reserve(working.size());
    for (const auto& edit : working) {
        if (!joined.empty() && joins(joined.back(), edit)) {
            joined.back() = edit.withBounds(joined.back().start, edit.end);
        } else {
            joined.push_back(edit);
        }
    }
    return joined;
}

std::vector<ListeningRecord> applying(std::span<const WearEdit> edits, std::span<const ListeningRecord> records,
                                      std::span<const ListeningRecord> adding, Date through) {
    if (edits.empty() && adding.empty()) {
        return std::vector<ListeningRecord>(records.begin(), records.end());
    }
    const Span span = spanOf(edits, records, adding, through);
    if (!(span.lower < span.upper)) {
        return {};
    }

    auto working = fitted(records, span, through);
    if (!adding.empty()) {
        auto parts = uncoveredParts(working, fitted(adding, span, through));
        working.insert(working.end(), std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end()));
    }

    for (const auto& edit : edits) {
        // An edit that does not end after it starts would cut one record into two overlapping
        // remainders and count their common time twice.
        if (!(edit.start < through) || !endsAfterStart(edit)) {
            continue;
        }
        const Date clippedEnd = earlier(edit.end, through);
        if (edit.isListening) {
            filling(working, edit, clippedEnd);
        } else {
            working = cuttingOut(std::move(working), edit.start, clippedEnd);
        }
    }

    std::stable_sort(working.begin(), working.end(), byStart);
    for (auto& record : working) {
        record.wearTimeIsFinal = true;
    }
    return working;
}

}  // namespace hushtally::reference::WearTimeline
