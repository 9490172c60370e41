#pragma once

#include "sync/CloudRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hushtally {

inline constexpr std::string_view cloudErrorDomain = "CKErrorDomain";

// The cloud error codes, with the numbers callers and messages key on.
enum class CloudErrorCode : int {
    internalError = 1,
    partialFailure = 2,
    networkUnavailable = 3,
    networkFailure = 4,
    badContainer = 5,
    serviceUnavailable = 6,
    requestRateLimited = 7,
    notAuthenticated = 9,
    permissionFailure = 10,
    unknownItem = 11,
    invalidArguments = 12,
    serverRecordChanged = 14,
    serverRejectedRequest = 15,
    changeTokenExpired = 21,
    zoneBusy = 23,
    zoneNotFound = 26,
};

// The error of the layer below (SQLite, PostgreSQL) that caused a cloud error.
struct CloudUnderlyingError {
    std::string domain;
    std::int64_t code = 0;
    std::string description;

    friend bool operator==(const CloudUnderlyingError&, const CloudUnderlyingError&) = default;
};

struct CloudItemError;

// A failed request or a failed item of a request. The description is plain English for logs and
// for the messages that show an error's own text.
struct CloudError {
    std::string domain{cloudErrorDomain};
    CloudErrorCode code = CloudErrorCode::internalError;
    std::string description;
    std::optional<CloudUnderlyingError> underlying;
    // For `partialFailure`: the error of each zone or record that failed.
    std::vector<CloudItemError> partialErrors;
    // For `serverRecordChanged`: the stored record that the save did not replace.
    std::optional<CloudRecord> serverRecord;

    int codeValue() const { return static_cast<int>(code); }
    // The per-item error of one zone, if this error carries one.
    const CloudError* itemError(const CloudZoneID& zone) const;
};

using CloudItemID = std::variant<CloudZoneID, CloudRecordID>;

struct CloudItemError {
    CloudItemID item;
    CloudError error;
};

namespace CloudErrors {

CloudError make(CloudErrorCode code, std::string description,
                std::optional<CloudUnderlyingError> underlying = std::nullopt);
CloudError zoneNotFound(const CloudZoneID& zone);
// A stale or missing change tag: the stored record rides along so the caller can merge with it.
CloudError serverRecordChanged(std::optional<CloudRecord> serverRecord);

}  // namespace CloudErrors

}  // namespace hushtally
