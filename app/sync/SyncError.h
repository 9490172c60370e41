#pragma once

#include "models/ForeignError.h"
#include "sync/CloudError.h"

#include <QString>

#include <string>
#include <variant>

namespace hushtally {

// The sync's own failures, each with a text for the user.
enum class SyncError {
    noAccount,
    differentAccount,
    invalidData,
    conflict,
};

// The looked-up text of the error.
QString description(SyncError error);
// No account, or another account than the one this computer syncs with.
bool isAccountRelated(SyncError error);

// Work that was superseded (switch turned off, account changed, task cancelled): ends silently.
struct SyncCancelled {
    friend bool operator==(const SyncCancelled&, const SyncCancelled&) = default;
};

// Why a sync step stopped.
using SyncFailure = std::variant<SyncCancelled, SyncError, CloudError, ForeignError>;

inline bool isCancellation(const SyncFailure& failure) { return std::holds_alternative<SyncCancelled>(failure); }

// The line the user reads for a failure that is not a `SyncError`, naming the step (`operation`, already
// looked up) that failed.
QString cloudKitMessage(const SyncFailure& failure, const QString& operation);

// The text shown for a failed pass: a `SyncError` its own text, anything else `cloudKitMessage`.
QString failureMessage(const SyncFailure& failure, const QString& operation);

// Plain English for the log.
std::string logDescription(const SyncFailure& failure);

}  // namespace hushtally
