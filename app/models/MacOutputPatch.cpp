/*
 * Turns Mac output patches into listening records, folds neighbouring Mac records into longer
 * ones, and reads and writes patches as JSON. Merging sorts first and then walks the records once,
 * comparing each with the last one kept, so a chain of short pieces collapses into a single
 * record. Validity is a separate question: neither decoding a patch nor building a record from it
 * asks `isValid`.
 */
#include "models/MacOutputPatch.h"

#include "base/Text.h"

#include <algorithm>
#include <cmath>
#include <compare>

namespace hushtally {
namespace {

constexpr std::string_view macSourceName = "Mac";
constexpr std::string_view macOutputKeyPrefix = "mac-output:";

// Either sign is enough: an application id on the device, or a key with the Mac output prefix. The
// caller passes the key because it has already computed it.
bool isMacRecord(const ListeningRecord& record, std::string_view deviceKey) {
    return (record.deviceInfo && record.deviceInfo->appDeviceID) || deviceKey.starts_with(macOutputKeyPrefix);
}

// Starts from a fresh record, so a field added to the record type must be copied here to survive a
// join. The device details come from the piece that ends later, the second on a tie: 10:00–10:30
// joined with 10:10–10:20 still ends at 10:30 and keeps the first piece's details.
ListeningRecord joined(const ListeningRecord& last, const ListeningRecord& next) {
    ListeningRecord result;
    result.id = last.id;
    result.start = last.start;
    result.end = later(last.end, next.end);
    result.device = last.device;
    result.deviceInfo = next.end >= last.end ? next.deviceInfo : last.deviceInfo;
    result.sourceName = last.sourceName;
    result.wearTimeIsFinal = true;
    return result;
}

}  // namespace

bool MacOutputPatch::isValid() const {
    // The strict comparison turns away empty spans and NaN dates; an infinite end would pass it
    // and is caught by the length check.
    return start < end && std::isfinite(std::abs(end - start)) &&
           (!headphone || !Text::trimmed(headphone->name).empty());
}

std::optional<HeadphoneDevice> MacOutputPatch::deviceInfo() const {
    if (!headphone) return std::nullopt;
    return HeadphoneDevice{headphone->name, std::nullopt, headphone->model, std::nullopt, headphone->id};
}

ListeningRecord MacOutputPatch::listeningRecord(std::string_view id) const {
    const auto info = deviceInfo();
    ListeningRecord record;
    record.id = std::string(id);
    record.start = start;
    record.end = end;
    // Without a headphone the record is filed under the plain name "Mac" and carries no device
    // details.
    record.device = info ? info->id() : std::string(macSourceName);
    record.deviceInfo = info;
    record.sourceName = std::string(macSourceName);
    record.wearTimeIsFinal = true;
    return record;
}

std::vector<ListeningRecord> MacOutputPatch::mergeAdjacentRecords(std::vector<ListeningRecord> records, Date before) {
    if (records.size() < 2) return records;
    // A total order even for dates that are not numbers, which a plain comparison would leave
    // unordered and so break the sort.
    std::ranges::stable_sort(records, [](const ListeningRecord& a, const ListeningRecord& b) {
        const auto byStart =
            std::weak_order(a.start.timeIntervalSinceReferenceDate, b.start.timeIntervalSinceReferenceDate);
        if (byStart != 0) return byStart < 0;
        // Equal starts are ordered by id, so the id that survives a join does not depend on the
        // order of the input.
        return Text::compareCanonically(a.id, b.id) < 0;
    });
    std::vector<ListeningRecord> merged;
    merged.reserve(records.size());
    std::string lastKey;
    for (auto& record : records) {
        // Taken before the record may be moved into the result below, after which its contents can
        // no longer be relied on.
        std::string key = record.deviceKey();
        // A NaN gap fails the comparison, so such a record is never joined.
        const bool joins = record.start < before && !merged.empty() && key == lastKey && isMacRecord(record, key) &&
                           record.start - merged.back().end <= adjacentRecordGap;
        if (joins) {
            // The joined record takes part in the next comparison under its own key.
            merged.back() = joined(merged.back(), record);
            lastKey = merged.back().deviceKey();
        } else {
            merged.push_back(std::move(record));
            lastKey = std::move(key);
        }
    }
    return merged;
}

namespace Json {

Value Coder<MacOutputPatch::Headphone>::encode(const MacOutputPatch::Headphone& headphone, const CodingPath& path) {
    return ObjectWriter(path)
        .field("id", headphone.id)
        .field("name", headphone.name)
        .optional("model", headphone.model)
        .take();
}

MacOutputPatch::Headphone Coder<MacOutputPatch::Headphone>::decode(const Reader& reader) {
    return MacOutputPatch::Headphone{
        reader.required<UUID>("id"),
        reader.required<std::string>("name"),
        reader.optional<std::string>("model"),
    };
}

Value Coder<MacOutputPatch>::encode(const MacOutputPatch& patch, const CodingPath& path) {
    return ObjectWriter(path)
        .field("start", patch.start)
        .field("end", patch.end)
        .optional("headphone", patch.headphone)
        .take();
}

MacOutputPatch Coder<MacOutputPatch>::decode(const Reader& reader) {
    return MacOutputPatch{
        reader.required<Date>("start"),
        reader.required<Date>("end"),
        reader.optional<MacOutputPatch::Headphone>("headphone"),
    };
}

}  // namespace Json
}  // namespace hushtally
