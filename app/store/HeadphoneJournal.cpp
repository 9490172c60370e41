/*
 * Encodes and decodes the journal and answers questions about it without changing it. A setting's
 * state comes from matching the pending and remote entries that share an id, and the removal
 * functions build on that choice. Payload helpers turn preferences into bytes per field, a size
 * estimate tells large journals from small ones, and the comparisons at the end tell the store
 * what a change affects. The functions take the journal as an argument and hold no state beyond
 * fixed sets of fields.
 */
#include "store/HeadphoneJournal.h"

#include "base/Text.h"
#include "records/ListeningRecord.h"
#include "sync/DeviceSyncDay.h"

#include <algorithm>
#include <cctype>
#include <ranges>

namespace hushtally {

namespace {

// Maps keyed by device keys, read in the form every key takes here.
std::optional<std::map<std::string, std::string>> canonicalKeys(std::optional<std::map<std::string, std::string>> map) {
    // An absent map stays absent instead of turning empty, since journal equality tells the two
    // apart.
    if (map) *map = Text::withCanonicalKeys(std::move(*map));
    return map;
}

}  // namespace

namespace Json {

Value Coder<HeadphoneJournal>::encode(const HeadphoneJournal& journal, const CodingPath& path) {
    return ObjectWriter(path)
        .field("pending", journal.pending)
        .field("remote", journal.remote)
        .field("links", journal.links)
        .optional("queuedOutputEnds", journal.queuedOutputEnds)
        .optional("removedHeadphones", journal.removedHeadphones)
        .optional("removedHeadphoneNames", journal.removedHeadphoneNames)
        .optional("artworkSelections", journal.artworkSelections)
        .take();
}

HeadphoneJournal Coder<HeadphoneJournal>::decode(const Reader& reader) {
    reader.expectObject();
    // The values follow the order of the struct's members, which unnamed aggregate initialisation
    // relies on. `queuedOutputEnds` is keyed by UUID text, not by device keys, so its keys are
    // taken as they stand.
    return HeadphoneJournal{
        reader.required<DeviceSyncState>("pending"),
        reader.required<DeviceSyncState>("remote"),
        hushtally::Text::withCanonicalKeys(reader.required<std::map<std::string, std::string>>("links")),
        reader.optional<std::map<std::string, Date>>("queuedOutputEnds"),
        canonicalKeys(reader.optional<std::map<std::string, std::string>>("removedHeadphones")),
        canonicalKeys(reader.optional<std::map<std::string, std::string>>("removedHeadphoneNames")),
        canonicalKeys(reader.optional<std::map<std::string, std::string>>("artworkSelections")),
    };
}

}  // namespace Json

namespace journal {

// Built on first use and shared from then on, so the reference stays valid for callers. The set
// iterates in the order of the enum, whatever the order written here.
const std::set<Field>& preferenceFields() {
    static const std::set<Field> fields{Field::name, Field::color, Field::cardColor, Field::historyStart};
    return fields;
}

const std::set<Field>& headphoneSettingFields() {
    static const std::set<Field> fields{Field::name,         Field::color,          Field::cardColor,
                                        Field::historyStart, Field::headphoneModel, Field::artwork};
    return fields;
}

const std::set<Field>& durationFields() {
    static const std::set<Field> fields{Field::macOutput, Field::wearEdits, Field::merge, Field::removed,
                                        Field::headphoneList};
    return fields;
}

// The result is a copy, payload included, so it stays usable after the journal it came from is
// replaced.
std::optional<DeviceSyncEntry> effectiveEntry(const HeadphoneJournal& journal, Field field, std::string_view key) {
    const std::string id = DeviceSyncEntry::id(field, key);
    const auto remote = journal.remote.entries.find(id);
    const auto pending = journal.pending.entries.find(id);
    const bool hasRemote = remote != journal.remote.entries.end();
    const bool hasPending = pending != journal.pending.entries.end();
    if (!hasRemote && !hasPending) return std::nullopt;
    if (!hasRemote) return pending->second;
    if (!hasPending) return remote->second;
    return pending->second.isNewer(remote->second) ? pending->second : remote->second;
}

RemovalState removalState(const HeadphoneJournal& journal, std::string_view key) {
    const auto entry = effectiveEntry(journal, Field::removed, key);
    if (!entry) return RemovalState::undetermined;
    // Tested before decoding, because `decodePayload` gives none both for a missing payload and
    // for an unreadable one, and here the first means restored and the second undetermined.
    if (!entry->payload) return RemovalState::restored;
    const auto removed = decodePayload<bool>(entry->payload);
    if (!removed) return RemovalState::undetermined;
    return *removed ? RemovalState::removed : RemovalState::restored;
}

bool removedFlag(const HeadphoneJournal& journal, std::string_view key, bool expected) {
    const auto state = removalState(journal, key);
    // Without the first test, an undetermined key would match when `expected` is false, since it
    // is not equal to removed either.
    return state != RemovalState::undetermined && (state == RemovalState::removed) == expected;
}

std::set<std::string> keysMatchingRemovedFlag(const std::set<std::string>& keys, const HeadphoneJournal& journal,
                                              bool expected) {
    std::set<std::string> matching;
    for (const auto& key : keys) {
        if (removedFlag(journal, key, expected)) matching.insert(key);
    }
    return matching;
}

std::set<std::string> removedEntryKeys(const HeadphoneJournal& journal) {
    std::set<std::string> keys;
    // A key found on both sides enters the set once. Which side counts is left to `removedFlag`,
    // as this collects candidates and not removed headphones.
    for (const auto* state : {&journal.remote, &journal.pending}) {
        for (const auto& [id, entry] : state->fieldEntries(Field::removed)) keys.insert(entry.key);
    }
    return keys;
}

bool isHeadphoneKey(std::string_view key) {
    return !key.empty() && !key.starts_with(DeviceSyncEntry::playbackNameKeyPrefix) && !key.starts_with("mac-output:");
}

std::optional<std::string> presentableName(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string trimmed = Text::trimmed(*text);
    if (trimmed.empty() || trimmed == ListeningRecord::unknownDeviceKey) return std::nullopt;
    // Eight is the length of "hkdevice", so "HKDevice-12" is cut to "HKDevice", lowered and
    // refused. A shorter name is taken whole and cannot match.
    std::string lowered = trimmed.substr(0, 8);
    // `std::tolower` is defined for unsigned char values; a byte of a UTF-8 letter may be negative
    // as a plain char.
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lowered == "hkdevice" || trimmed.starts_with("mac-output:") || trimmed.starts_with("hushtally-headphone:")) {
        return std::nullopt;
    }
    return trimmed;
}

std::optional<std::vector<std::string>> decodeKeyList(const std::optional<Bytes>& payload) {
    auto keys = decodePayload<std::vector<std::string>>(payload);
    if (keys) {
        for (auto& key : *keys) key = Text::canonical(key);
    }
    return keys;
}

std::map<Field, Bytes> preferencePayloads(const HeadphonePreferences& preferences, std::string_view zone) {
    std::map<Field, Bytes> payloads;
    // A value that cannot be encoded is left out just like one that is not set, so a field absent
    // from the result can mean either.
    const auto put = [&](Field field, const std::optional<Bytes>& payload) {
        if (payload) payloads.emplace(field, *payload);
    };
    if (preferences.displayName) put(Field::name, encodePayload(*preferences.displayName));
    if (preferences.productColor) put(Field::color, encodePayload(*preferences.productColor));
    // Widened to 64 bits, the type the store decodes the card colour as before it checks the
    // range.
    if (preferences.cardColor) put(Field::cardColor, encodePayload(std::uint64_t{*preferences.cardColor}));
    if (preferences.historyStart) {
        if (auto day = DeviceSyncDay::stored(*preferences.historyStart, zone)) put(Field::historyStart, encodePayload(*day));
    }
    return payloads;
}

namespace {

// What a JSON number takes, as a date's seconds usually do.
constexpr std::size_t numberBytes = 18;

// Each group of three bytes, the last one padded, takes four characters: 4 bytes give (4 + 2) / 3
// = 2 groups and so 8 characters, and 0 bytes give 0.
std::size_t base64Bytes(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

// Adds up the encoded sizes of the journal's parts until they reach a limit.
class EncodedSize {
public:
    explicit EncodedSize(std::size_t limit) : limit_(limit) {}

    bool reached() const { return total_ >= limit_; }
    void add(std::size_t bytes) { total_ += bytes; }

    void add(const SyncEntries& entries) {
        // The limit is tested before each entry, so the walk ends with the entry that crosses it
        // and the total may overshoot by that entry's size.
        for (auto item = entries.begin(); item != entries.end() && !reached(); ++item) {
            const auto& [id, entry] = *item;
            // "id":{"field":"…","key":"…","modified":…,"revision":"…","payload":"…"},
            add(64 + numberBytes + id.size() + DeviceSyncEntry::rawValue(entry.field).size() + entry.key.size() +
                entry.revision.size() + (entry.payload ? base64Bytes(entry.payload->size()) : 0));
        }
    }

    template <class Value>
    void add(const std::optional<std::map<std::string, Value>>& map) {
        if (map) add(*map);
    }

    template <class Value>
    void add(const std::map<std::string, Value>& map) {
        add(24);
        for (auto item = map.begin(); item != map.end() && !reached(); ++item) {
            // "key":"text", or "key":number,
            if constexpr (std::is_same_v<Value, std::string>) {
                // Four quotes, a colon and a comma make 6: the key abc with the text hello counts
                // 6 + 3 + 5 = 14.
                add(6 + item->first.size() + item->second.size());
            } else {
                add(4 + item->first.size() + numberBytes);
            }
        }
    }

private:
    std::size_t limit_;
    std::size_t total_ = 0;
};

}  // namespace

// The parts are added in turn to one running total. Once it reaches the limit, the remaining calls
// stop before their first item and cost next to nothing.
bool encodesToAtLeast(const HeadphoneJournal& journal, std::size_t bytes) {
    EncodedSize size(bytes);
    size.add(64);
    size.add(journal.pending.entries);
    size.add(journal.remote.entries);
    size.add(journal.links);
    size.add(journal.queuedOutputEnds);
    size.add(journal.removedHeadphones);
    size.add(journal.removedHeadphoneNames);
    size.add(journal.artworkSelections);
    return size.reached();
}

namespace {

// Whether the entries of the duration fields differ, comparing them in place.
bool durationEntriesDiffer(const DeviceSyncState& before, const DeviceSyncState& after) {
    return std::ranges::any_of(durationFields(), [&](Field field) {
        return !before.sameFieldEntries(after, field);
    });
}

std::set<std::string> removedKeys(const HeadphoneJournal& journal) {
    return keysMatchingRemovedFlag(removedEntryKeys(journal), journal, true);
}

}  // namespace

// Changes to `queuedOutputEnds` or `removedHeadphoneNames` alone set neither flag. Pending entries
// affect durations through removals alone; a pending wear edit counts for presentation until it
// shows up in `remote`.
Change change(const HeadphoneJournal& before, const HeadphoneJournal& after) {
    // Removals are compared as resolved sets because a pending entry can remove or restore a
    // headphone while `remote` stands still, which the comparison of remote entries below would
    // miss.
    const bool removals = before.removedHeadphones != after.removedHeadphones || removedKeys(before) != removedKeys(after);
    Change result;
    result.durations = removals || durationEntriesDiffer(before.remote, after.remote);
    result.presentation = removals || before.remote != after.remote || before.pending != after.pending ||
                          before.links != after.links || before.artworkSelections != after.artworkSelections;
    return result;
}

bool differInPlaybackNamesOnly(const HeadphoneJournal& a, const HeadphoneJournal& b) {
    // Equal journals are turned away first, and everything except the pending entries has to match
    // here. Any difference that gets past this point lies in those entries.
    if (a == b || a.remote != b.remote || a.links != b.links || a.queuedOutputEnds != b.queuedOutputEnds ||
        a.removedHeadphones != b.removedHeadphones || a.removedHeadphoneNames != b.removedHeadphoneNames ||
        a.artworkSelections != b.artworkSelections || a.pending.schemaVersion != b.pending.schemaVersion) {
        return false;
    }
    // Every field's entries are one stretch of the map: those of the fields declared after the name
    // are compared whole, and the names of headphones apart from those of playback devices.
    for (auto raw = static_cast<int>(Field::name) + 1; raw <= static_cast<int>(Field::removedDeviceDetails); ++raw) {
        // The loop covers the fields from the one after `name` up to `removedDeviceDetails`. A
        // field declared outside that range would go uncompared, and a change to it would pass as
        // a rename.
        if (!a.pending.sameFieldEntries(b.pending, static_cast<Field>(raw))) return false;
    }
    const auto headphoneNames = [](const DeviceSyncState& state) {
        return state.fieldEntries(Field::name) | std::views::filter([](const auto& item) {
                   return !item.second.key.starts_with(DeviceSyncEntry::playbackNameKeyPrefix);
               });
    };
    // With the other fields equal and the headphone names equal too, what is left to differ is the
    // names of playback devices.
    return std::ranges::equal(headphoneNames(a.pending), headphoneNames(b.pending));
}

}  // namespace journal
}  // namespace hushtally
