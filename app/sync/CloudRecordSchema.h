#pragma once

#include "sync/CloudRecord.h"
#include "sync/DeviceSyncEntry.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally::CloudRecordSchema {

// Where the headphone settings live in the cloud: one record per journal entry, all in one zone of
// the private database.
inline constexpr std::string_view containerIdentifier = "iCloud.hushtally.Hushtally";
inline constexpr std::string_view zoneName = "DevicePreferencesV1";
inline constexpr std::string_view recordType = "DevicePreference";
// Written into every record; records of a higher version are refused when read.
inline constexpr std::int64_t currentSchemaVersion = 1;

namespace Key {
inline constexpr std::string_view schemaVersion = "schemaVersion";  // integer
inline constexpr std::string_view field = "field";                  // text: the field's raw value
inline constexpr std::string_view itemKey = "itemKey";              // text
inline constexpr std::string_view modified = "modified";            // date
inline constexpr std::string_view revision = "revision";            // text
inline constexpr std::string_view deleted = "deleted";              // integer 0 or 1
inline constexpr std::string_view payload = "payload";              // asset; absent when deleted
}  // namespace Key

CloudZoneID zoneID();

// Lower-case hexadecimal SHA-256 of the entry's id ("<field>:<key>" in UTF-8): 64 characters,
// whatever the key.
std::string recordName(const DeviceSyncEntry& entry);
// A new record for the entry (no change tag), with the entry's fields.
CloudRecord newRecord(const DeviceSyncEntry& entry);
// Writes the entry into the record's fields; an entry without payload removes an earlier payload.
void fill(CloudRecord& record, const DeviceSyncEntry& entry);

// Why a record was not turned into an entry.
struct DecodeFailure {
    enum class Kind { recordType, schemaVersion, unknownField, missing, recordNameMismatch };
    Kind kind = Kind::recordNameMismatch;
    // The record type, the unknown field text or the missing key.
    std::string text;
    // The refused schema version; absent when the record holds no number there.
    std::optional<std::int64_t> number;

    // Plain text for the log, e.g. "missing payload" or "schemaVersion=nil".
    std::string description() const;

    friend bool operator==(const DecodeFailure&, const DecodeFailure&) = default;
};

// Checks in a fixed order, the first failure decides: type, schema version, field, key, date,
// revision, deletion flag, payload, and that the record's name is the entry's.
std::expected<DeviceSyncEntry, DecodeFailure> decodeEntry(const CloudRecord& record);
// The same verdict, taking the texts and the payload out of a record that is no longer needed (a
// full read decodes every record of the zone once).
std::expected<DeviceSyncEntry, DecodeFailure> decodeEntry(CloudRecord&& record);
// Whether `recordName` is the entry's record name.
bool isRecordNameOf(std::string_view recordName, const DeviceSyncEntry& entry);
// Whether the schema writes the field: every other field of a record is left as it is.
bool isSchemaKey(std::string_view key);
// Logs why the record of that name was skipped.
void logSkipped(std::string_view recordName, const DecodeFailure& failure);
// The entry, or nothing after logging why the record was skipped.
std::optional<DeviceSyncEntry> decodeEntryOrSkip(const CloudRecord& record);

struct DecodedEntries {
    std::vector<DeviceSyncEntry> entries;  // in record order
    int skipped = 0;
};
// Decodes every record, logging and counting those that cannot be decoded.
DecodedEntries decodeEntries(const std::vector<CloudRecord>& records);

}  // namespace hushtally::CloudRecordSchema
