#include "wear/WearTimeline.h"

#include "base/Cancellation.h"
#include "base/Text.h"
#include "sessions/SessionBuilder.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

namespace hushtally::WearTimeline {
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

// The working timeline while edits are applied: records that overlap nothing, keyed by their start,
// so an edit finds the records it reaches by a tree lookup instead of a walk over the whole list.
using Timeline = std::map<Date, ListeningRecord>;

// The first record that ends after `date` (or at it, when touching records count). Records that
// overlap nothing end in the order they start, so at most two steps back from the first record that
// starts after `date`.
Timeline::iterator firstReaching(Timeline& timeline, Date date, bool touching) {
    const auto reaches = [&](const ListeningRecord& record) {
        return record.end > date || (touching && record.end == date);
    };
    auto found = timeline.upper_bound(date);
    while (found != timeline.begin() && reaches(std::prev(found)->second)) {
        --found;
    }
    return found;
}

void insert(Timeline& timeline, ListeningRecord&& record) {
    const Date start = record.start;
    timeline.insert_or_assign(start, std::move(record));
}

// Everything listening between `start` and `end` cut away; records that only touch the stretch stay.
void cuttingOut(Timeline& timeline, Date start, Date end) {
    std::vector<ListeningRecord> remainders;
    auto record = firstReaching(timeline, start, false);
    while (record != timeline.end() && record->second.start < end) {
        const ListeningRecord& covered = record->second;
        if (covered.start < start) {
            remainders.push_back(partOf(covered, covered.start, start));
        }
        if (covered.end > end) {
            remainders.push_back(partOf(covered, end, covered.end));
        }
        record = timeline.erase(record);
    }
    for (auto& remainder : remainders) {
        insert(timeline, std::move(remainder));
    }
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
// changed: they keep their device, level and sources. Neighbours are the records that reach into
// the stretch or touch it, in time order.
void filling(Timeline& timeline, const WearEdit& edit, Date end) {
    std::vector<const ListeningRecord*> neighbours;
    for (auto record = firstReaching(timeline, edit.start, true);
         record != timeline.end() && record->second.start <= end; ++record) {
        neighbours.push_back(&record->second);
    }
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
    for (auto& record : made) {
        insert(timeline, std::move(record));
    }
}

std::vector<ListeningRecord> fitted(std::span<const ListeningRecord> records, const Span& span, Date through) {
    return SessionBuilder::fittedIntervals(records, DateInterval::between(span.lower, span.upper), through,
                                           Cancellation::never());
}

// An edit that does not end after it starts would cut one record into two overlapping remainders
// and count their common time twice.
bool isApplied(const WearEdit& edit, Date through) { return edit.start < through && endsAfterStart(edit); }

// The edits in list order over the fitted records (in time order, overlapping nothing); the result
// is in time order too.
std::vector<ListeningRecord> applyingEdits(std::span<const WearEdit> edits, std::vector<ListeningRecord>&& records,
                                           Date through) {
    Timeline timeline;
    for (auto& record : records) {
        const Date start = record.start;
        timeline.emplace_hint(timeline.end(), start, std::move(record));
    }
    // The moved-from list would hold a whole history's room until the result is built beside it.
    records = std::vector<ListeningRecord>();
    for (const auto& edit : edits) {
        if (!isApplied(edit, through)) {
            continue;
        }
        const Date clippedEnd = earlier(edit.end, through);
        if (edit.isListening) {
            filling(timeline, edit, clippedEnd);
        } else {
            cuttingOut(timeline, edit.start, clippedEnd);
        }
    }
    std::vector<ListeningRecord> result;
    result.reserve(timeline.size());
    for (auto& [start, record] : timeline) {
        result.push_back(std::move(record));
    }
    return result;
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
        // Both lists are in time order and the parts lie where no main record does.
        auto parts = uncoveredParts(working, fitted(adding, span, through));
        std::vector<ListeningRecord> merged;
        merged.reserve(working.size() + parts.size());
        std::ranges::merge(std::make_move_iterator(working.begin()), std::make_move_iterator(working.end()),
                           std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end()),
                           std::back_inserter(merged), byStart);
        working = std::move(merged);
    }
    if (std::ranges::any_of(edits, [&](const WearEdit& edit) { return isApplied(edit, through); })) {
        working = applyingEdits(edits, std::move(working), through);
    }
    for (auto& record : working) {
        record.wearTimeIsFinal = true;
    }
    return working;
}

}  // namespace hushtally::WearTimeline
