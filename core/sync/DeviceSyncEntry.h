#pragma once

#include "base/Base64.h"
#include "base/Date.h"
#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hushtally {

// One journaled setting value: which setting (`field`) of which item (`key`), when it was last
// written and a revision that breaks ties between writes of the same date. Between two copies of the
// same entry the later `modified` wins, then the greater revision. The payload is opaque here.
struct DeviceSyncEntry {
    // The journaled settings. Their raw values (the case names) are what the stored journal, entry
    // ids and cloud records carry.
    enum class Field : std::uint8_t {
        name,
        color,
        cardColor,
        removed,
        merge,
        order,
        artwork,
        wearEdits,
        mood,
        profileName,
        profileAvatar,
        betaUserID,
        betaNumber,
        headphoneModel,
        headphoneList,
        historyStart,
        macOutput,
        macBattery,
        removedDeviceDetails,
    };

    Field field = Field::name;
    std::string key;
    Date modified;
    std::string revision;
    // Absent is a cleared setting.
    std::optional<Bytes> payload;

    // Keys that begin with this name a playback device rather than a headphone.
    static constexpr std::string_view playbackNameKeyPrefix = "playback:";

    // The exact, case-sensitive raw value of a field; absent for any other text.
    static std::optional<Field> fieldFromRawValue(std::string_view rawValue);
    static std::string_view rawValue(Field field);
    // False only for battery entries, which the application builds from its readings instead of
    // keeping them in a journal.
    static bool isJournaled(Field field);

    // The field's raw value, ":" and the key: the entry's identity within a journal and across
    // machines.
    static std::string id(Field field, std::string_view key);
    std::string id() const { return id(field, key); }

    // Last writer wins: a later `modified`, or the same date and a greater revision (byte order,
    // which for UTF-8 is the order of the Unicode scalars).
    bool isNewer(const DeviceSyncEntry& other) const;

    friend bool operator==(const DeviceSyncEntry&, const DeviceSyncEntry&) = default;
};

namespace Json {
template <>
struct Coder<DeviceSyncEntry::Field> {
    static Value encode(DeviceSyncEntry::Field field, const CodingPath& path);
    static DeviceSyncEntry::Field decode(const Reader& reader);
};

template <>
struct Coder<DeviceSyncEntry> {
    static Value encode(const DeviceSyncEntry& entry, const CodingPath& path);
    static DeviceSyncEntry decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
