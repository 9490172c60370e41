#include "monitoring/MacOutputHistory.h"

#include "base/Text.h"

#include <algorithm>

namespace hushtally {
namespace {

constexpr std::string_view recordingSource = "Mac";

// Records of this file carry only what a sample knows; anything else a record held (an older
// format, a hand edit) is dropped when it changes.
ListeningRecord outputRecord(std::string id, Date start, Date end, SharedText device, SharedText sourceName) {
    ListeningRecord record;
    record.id = std::move(id);
    record.start = start;
    record.end = end;
    record.device = std::move(device);
    record.sourceName = std::move(sourceName);
    record.wearTimeIsFinal = true;
    return record;
}

ListeningRecord endingAt(const ListeningRecord& record, Date end) {
    return outputRecord(record.id, record.start, end, record.device, record.sourceName);
}

bool isWithinGap(Date end, Date t) {
    const double gap = t - end;
    return gap >= 0 && gap <= MacOutputHistory::longestGap;
}

}  // namespace

std::vector<ListeningRecord> MacOutputHistory::allRecords() const {
    std::vector<ListeningRecord> all;
    all.reserve(records.size() + 1);
    all.insert(all.end(), records.begin(), records.end());
    if (active && active->end > active->start) {
        all.push_back(*active);
    }
    return all;
}

void MacOutputHistory::upsertDevice(const MacOutputDevice& device, const RandomUUID& randomUUID) {
    const std::string id = Text::canonical(device.id);
    const auto stored = std::ranges::find(devices, id, &MacOutputDevice::id);
    if (stored == devices.end()) {
        MacOutputDevice added = device;
        added.id = id;
        if (!added.syncID) {
            added.syncID = randomUUID();
        }
        devices.push_back(std::move(added));
        return;
    }
    MacOutputDevice merged{
        id,
        device.name,
        device.modelName ? device.modelName : stored->modelName,
        stored->syncID ? stored->syncID : device.syncID,
    };
    if (!merged.syncID) {
        merged.syncID = randomUUID();
    }
    if (merged != *stored) {
        *stored = std::move(merged);
    }
}

void MacOutputHistory::extendOrStart(const std::optional<MacOutputDevice>& device, Date t,
                                     const RandomUUID& randomUUID) {
    // Records carry the composed key, so an output whose name comes in another canonically equivalent
    // form still extends its own record.
    const std::optional<std::string> key = device ? std::optional(Text::canonical(device->id)) : std::nullopt;
    if (active) {
        if (key && *key == active->deviceKey() && isWithinGap(active->end, t)) {
            active = endingAt(*active, t);
            return;
        }
        closeActive(t);
    }
    // A record must be writable: a time that is not a finite number would make the whole history
    // fail to encode, and every later save with it.
    if (device && t.isFinite()) {
        active = outputRecord(randomUUID().uuidString(), t, t, *key, std::string(recordingSource));
    }
}

void MacOutputHistory::closeActive(std::optional<Date> t) {
    if (!active) {
        return;
    }
    ListeningRecord closed = t && isWithinGap(active->end, *t) ? endingAt(*active, *t) : std::move(*active);
    active.reset();
    if (closed.end > closed.start) {
        records.push_back(std::move(closed));
    }
}

namespace Json {

Value Coder<MacOutputHistory>::encode(const MacOutputHistory& history, const CodingPath& path) {
    return ObjectWriter(path)
        .field("devices", history.devices)
        .field("records", history.records)
        .optional("active", history.active)
        .take();
}

MacOutputHistory Coder<MacOutputHistory>::decode(const Reader& reader) {
    return MacOutputHistory{
        reader.required<std::vector<MacOutputDevice>>("devices"),
        reader.required<std::vector<ListeningRecord>>("records"),
        reader.optional<ListeningRecord>("active"),
    };
}

}  // namespace Json
}  // namespace hushtally
