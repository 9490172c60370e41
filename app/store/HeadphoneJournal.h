#pragma once

#include "base/Base64.h"
#include "base/Date.h"
#include "base/Json.h"
#include "models/HeadphonePreferences.h"
#include "sync/DeviceSyncEntry.h"
#include "sync/DeviceSyncState.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally {

// Every per-headphone setting the user made, as one journal: the local entries not yet matched by the
// cloud (`pending`), the last known cloud state (`remote`) and a few local maps that never leave this
// computer. Stored whole under "mac.headphoneSyncJournal"; other machines merge into it through sync.
struct HeadphoneJournal {
    DeviceSyncState pending;
    DeviceSyncState remote;
    // Headphone id → the cloud key the user linked it to.
    std::map<std::string, std::string> links;
    // UUID text of one of this computer's records → end of the last duration entry written for it.
    std::optional<std::map<std::string, Date>> queuedOutputEnds;
    // Device key → name of headphones removed without an entry (keys that cannot sync).
    std::optional<std::map<std::string, std::string>> removedHeadphones;
    // Device key → name given when a syncable key was removed.
    std::optional<std::map<std::string, std::string>> removedHeadphoneNames;
    // Headphone id (and alias key) → selected artwork id; local only.
    std::optional<std::map<std::string, std::string>> artworkSelections;

    // An absent optional map differs from an empty one.
    friend bool operator==(const HeadphoneJournal&, const HeadphoneJournal&) = default;
};

namespace Json {
// "pending", "remote" and "links" are required; an entry with an unknown field makes the whole journal
// unreadable.
template <>
struct Coder<HeadphoneJournal> {
    static Value encode(const HeadphoneJournal& journal, const CodingPath& path);
    static HeadphoneJournal decode(const Reader& reader);
};
}  // namespace Json

// The rules every store operation shares, as functions of a journal.
namespace journal {

using Field = DeviceSyncEntry::Field;

// The fields that carry `HeadphonePreferences` values, compared and written one by one.
const std::set<Field>& preferenceFields();
// The preference fields plus the headphone model and the artwork.
const std::set<Field>& headphoneSettingFields();
// Remote changes of these fields can change listening durations.
const std::set<Field>& durationFields();

// The entry in force for a field and item key: a pending entry only when it is strictly newer than the
// remote one (a full tie goes to the remote entry).
std::optional<DeviceSyncEntry> effectiveEntry(const HeadphoneJournal& journal, Field field, std::string_view key);

// Whether a key is removed: its effective "removed" entry decoded as a Bool; an entry without payload
// is false; no entry, or a payload that is not a Bool, is undetermined.
enum class RemovalState { undetermined, restored, removed };
RemovalState removalState(const HeadphoneJournal& journal, std::string_view key);
// Undetermined matches neither value.
bool removedFlag(const HeadphoneJournal& journal, std::string_view key, bool expected);
std::set<std::string> keysMatchingRemovedFlag(const std::set<std::string>& keys, const HeadphoneJournal& journal,
                                              bool expected);
// The keys of every "removed" entry, remote and pending, whatever their payload.
std::set<std::string> removedEntryKeys(const HeadphoneJournal& journal);

// A key naming a headphone: not empty, not a playback device ("playback:") and not a bare output of
// this computer ("mac-output:"); both prefixes case-sensitive.
bool isHeadphoneKey(std::string_view key);

// The stored text fit to be shown as a headphone name: trimmed, and none when blank, the unknown-device
// key, a device key ("hkdevice…" in any case; "mac-output:", "hushtally-headphone:" as written).
std::optional<std::string> presentableName(const std::optional<std::string>& text);

// The payload decoded as T; none for no payload or any decoding error.
template <class T>
std::optional<T> decodePayload(const std::optional<Bytes>& payload) {
    if (!payload) return std::nullopt;
    auto decoded = Json::decode<T>(std::string_view(reinterpret_cast<const char*>(payload->data()), payload->size()));
    if (!decoded) return std::nullopt;
    return std::move(*decoded);
}

// A payload holding a list of keys, each in its composed form; none as for `decodePayload`.
std::optional<std::vector<std::string>> decodeKeyList(const std::optional<Bytes>& payload);

// The value's JSON text as bytes, as payloads and the stored journal keep it.
template <class T>
std::expected<Bytes, Json::JsonError> encodedBytes(const T& value) {
    auto text = Json::encode(value);
    if (!text) return std::unexpected(std::move(text.error()));
    return Bytes(text->begin(), text->end());
}

// The encoded value's bytes; none when it cannot be encoded.
template <class T>
std::optional<Bytes> encodePayload(const T& value) {
    auto bytes = encodedBytes(value);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

// One headphone's preferences as payloads of the preference fields (at most four; artwork and the
// artwork selection never appear). The history start is stored as midnight UTC of its day in `zone`.
std::map<Field, Bytes> preferencePayloads(const HeadphonePreferences& preferences, std::string_view zone);

// Whether the journal's JSON text has at least `bytes` bytes, told from the sizes of its parts (to
// within a few percent) without encoding it, and walking only as far as it takes to reach them: a
// journal of ten photos and one of a million entries are both told in a moment.
bool encodesToAtLeast(const HeadphoneJournal& journal, std::size_t bytes);

// What a change from `before` to `after` means for the two revision counters.
struct Change {
    bool durations = false;
    bool presentation = false;
};
Change change(const HeadphoneJournal& before, const HeadphoneJournal& after);

// Whether two journals differ, and only in the names given to playback devices: what a refused write
// undid was the user's renames of playback devices alone.
bool differInPlaybackNamesOnly(const HeadphoneJournal& a, const HeadphoneJournal& b);

}  // namespace journal
}  // namespace hushtally
