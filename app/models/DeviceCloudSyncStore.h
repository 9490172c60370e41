#pragma once

#include "models/ForeignError.h"
#include "sync/DeviceSyncEntry.h"

#include <expected>
#include <map>
#include <string>
#include <vector>

class QObject;

namespace hushtally {

// What cloud sync needs of the journal it keeps in step: the local entries the cloud has not
// acknowledged, and places to put what the cloud holds. Main thread only.
class DeviceCloudSyncStore {
public:
    virtual ~DeviceCloudSyncStore() = default;

    // By entry id ("<field>:<key>", keys as the cloud knows them).
    virtual std::map<std::string, DeviceSyncEntry> outgoingEntries() const = 0;
    // Brings the outgoing entries up to date before a pass.
    [[nodiscard]] virtual std::expected<void, ForeignError> prepareForSync() = 0;
    // The cloud's entries after a full read: they replace what the store knew of the cloud.
    [[nodiscard]] virtual std::expected<void, ForeignError> replaceRemoteEntries(
        const std::vector<DeviceSyncEntry>& entries) = 0;
    [[nodiscard]] virtual std::expected<void, ForeignError> mergeRemoteEntries(
        const std::vector<DeviceSyncEntry>& entries) = 0;
    [[nodiscard]] virtual std::expected<void, ForeignError> mergeRemoteEntry(const DeviceSyncEntry& entry) = 0;

    // The sender of the store's "Hushtally.deviceStateChanged" posts.
    virtual const QObject* notificationSender() const = 0;
};

}  // namespace hushtally
