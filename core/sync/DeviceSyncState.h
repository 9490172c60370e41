#pragma once

#include "base/Date.h"
#include "base/Json.h"
#include "base/Uuid.h"
#include "sync/DeviceSyncEntry.h"
#include "sync/SyncEntries.h"

#include <functional>
#include <map>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>

namespace hushtally {

// Where a local write takes its date and revision from: the system clock and random UUIDs in the
// application, fixed ones in tests.
struct DeviceSyncClock {
    std::function<Date()> now;
    std::function<UUID()> randomUUID;
};

// One journal of settings: one entry per (field, key), stored under the entry's id. Changed only
// through `set` (local edits), `merge` (entries from other machines) and decoding; entries are never
// removed (a cleared setting is an entry without payload).
struct DeviceSyncState {
    using Entries = SyncEntries;

    int schemaVersion = 1;
    Entries entries;

    // The (id, entry) pairs of one field, in key order, found without walking the other fields: ids
    // begin with the field's raw value and ":", so one field's entries are one stretch of the map
    // (the colon keeps "removed:" apart from "removedDeviceDetails:"). An entry whose own field is
    // not the one its id names (a hand-edited journal) is left out, so it is seen by no field at
    // all rather than by one rule walking everything and missed by another.
    auto fieldEntries(DeviceSyncEntry::Field field) const {
        return fieldStretch(field) |
               std::views::filter([field](const Entries::value_type& item) { return item.second.field == field; });
    }

    // Whether both states hold the same entries of one field. A copy and its original compare in the
    // time of what changed between them.
    bool sameFieldEntries(const DeviceSyncState& other, DeviceSyncEntry::Field field) const;

    // Stores a local edit. Writing the stored payload again changes nothing; a baseline write (a value
    // found in place before the user changed anything) is kept only where the id has no entry yet and
    // is dated 1970-01-01, so that any real edit on any machine wins over it. Every other write is
    // dated at least 1 ms after every entry of the state and after `after` (the same id's date in
    // another journal the caller holds, or the distant past), even when the clock stands behind them.
    void set(DeviceSyncEntry::Field field, std::string_view key, std::optional<Bytes> payload, bool baseline,
             Date after, const DeviceSyncClock& clock);

    // Stores an entry from another machine when it is newer than the one held under its id (or there
    // is none); tells whether it was stored.
    bool merge(const DeviceSyncEntry& entry);

    // Whether the state is what merging exactly these entries into an empty state gives: each held
    // entry once, nothing else. Found without building that state (a full read mostly repeats it).
    bool holdsExactly(std::span<const DeviceSyncEntry> incoming) const;

    // Follows chains of merges (source key → target key) to their ends. A cycle resolves to its
    // smallest key (byte order); keys that resolve to themselves are left out, so the result holds
    // no chain and no cycle.
    static std::map<std::string, std::string> resolvedMergeKeys(const std::map<std::string, std::string>& merges);

    friend bool operator==(const DeviceSyncState&, const DeviceSyncState&) = default;

private:
    // The entries filed under the field's ids, whatever field they carry.
    std::ranges::subrange<Entries::const_iterator> fieldStretch(DeviceSyncEntry::Field field) const;
};

namespace Json {
template <>
struct Coder<DeviceSyncState> {
    static Value encode(const DeviceSyncState& state, const CodingPath& path);
    static DeviceSyncState decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
