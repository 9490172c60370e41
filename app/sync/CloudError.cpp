/*
 * Builds the errors that cloud requests return and looks up one zone's error among the item errors
 * of a failed request.
 */
#include "sync/CloudError.h"

namespace hushtally {

const CloudError* CloudError::itemError(const CloudZoneID& zone) const {
    for (const auto& item : partialErrors) {
        // An item is a zone or a record id, and get_if gives null for a record id, so an error of
        // a record inside the zone is not taken for the zone's own error.
        if (const auto* itemZone = std::get_if<CloudZoneID>(&item.item); itemZone != nullptr && *itemZone == zone) {
            return &item.error;
        }
    }
    return nullptr;
}

CloudError CloudErrors::make(CloudErrorCode code, std::string description,
                             std::optional<CloudUnderlyingError> underlying) {
    CloudError error;
    error.code = code;
    error.description = std::move(description);
    error.underlying = std::move(underlying);
    return error;
}

CloudError CloudErrors::zoneNotFound(const CloudZoneID& zone) {
    return make(CloudErrorCode::zoneNotFound, "Zone '" + zone.zoneName + "' does not exist");
}

CloudError CloudErrors::serverRecordChanged(std::optional<CloudRecord> serverRecord) {
    CloudError error = make(CloudErrorCode::serverRecordChanged, "The record was changed on the server");
    error.serverRecord = std::move(serverRecord);
    return error;
}

}  // namespace hushtally
