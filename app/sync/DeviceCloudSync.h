#pragma once

#include "sync/CloudRecordSchema.h"

namespace hushtally {

// The headphone-settings sync. Its record schema is the one of CloudRecordSchema, reachable here under
// the names the sync's code uses.
class DeviceCloudSync {
public:
    using DecodeFailure = CloudRecordSchema::DecodeFailure;
    using DecodedEntries = CloudRecordSchema::DecodedEntries;

    static constexpr std::string_view containerIdentifier = CloudRecordSchema::containerIdentifier;

    static std::string recordName(const DeviceSyncEntry& entry) { return CloudRecordSchema::recordName(entry); }
    static std::expected<DeviceSyncEntry, DecodeFailure> decodeEntry(const CloudRecord& record) {
        return CloudRecordSchema::decodeEntry(record);
    }
    static std::optional<DeviceSyncEntry> decodeEntryOrSkip(const CloudRecord& record) {
        return CloudRecordSchema::decodeEntryOrSkip(record);
    }
    static DecodedEntries decodeEntries(const std::vector<CloudRecord>& records) {
        return CloudRecordSchema::decodeEntries(records);
    }
};

}  // namespace hushtally
