#pragma once

#include "sync/CloudError.h"
#include "sync/CloudRecord.h"

#include <QFuture>
#include <QObject>

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {

template <class T>
using CloudResult = std::expected<T, CloudError>;

enum class CloudAccountStatus {
    couldNotDetermine,
    available,
    restricted,
    noAccount,
    temporarilyUnavailable,
};

// One page of the changes of a zone after a change token.
struct CloudZoneChanges {
    // Every record changed after the token, once, in its latest state.
    std::vector<CloudRecord> changedRecords;
    // Changed records that could not be read back (their stored form is damaged).
    std::vector<CloudItemError> unreadableRecords;
    // Records deleted after the token.
    std::vector<CloudRecordID> deletedRecordIDs;
    // Hand this back to read on after this page.
    CloudChangeToken changeToken;
    bool moreComing = false;
};

struct CloudModifyResult {
    struct Saved {
        CloudRecordID recordID;
        CloudResult<CloudRecord> result;
    };
    struct Deleted {
        CloudRecordID recordID;
        CloudResult<void> result;
    };
    // One result per record asked for, in the order asked.
    std::vector<Saved> saved;
    std::vector<Deleted> deleted;

    // The result for one saved record; absent when the request did not name it.
    const CloudResult<CloudRecord>* savedResult(const CloudRecordID& recordID) const;
};

// The private cloud database of the signed-in account, behind one interface for its backends (a
// SQLite file on this machine, or a PostgreSQL server that several machines share).
//
// One object is one connection: to reconnect (after the configuration changed, or to retry with a
// fresh connection), make a new one. Every request runs on the database's own thread, one after the
// other in the order they were made; the returned future finishes there. Callers on the main thread
// continue with `QFuture::then(context, …)` or a coroutine, and never block on the result. A request
// always finishes: on a server, a request that takes longer than its deadline fails with
// `networkFailure`. Failures are values (`CloudError`, codes as CloudKit numbers them); no exception
// leaves a request.
//
// Destroying the object waits for the request that is running (at most its deadline) and drops the
// ones still queued.
class CloudDatabase : public QObject {
    Q_OBJECT

public:
    ~CloudDatabase() override = default;

    // `available` while the account can be used; `noAccount` when the server refused the login.
    // Servers that cannot be reached fail the request instead.
    virtual QFuture<CloudResult<CloudAccountStatus>> accountStatus() = 0;
    // The account's user record name: random, made once per account and then kept.
    virtual QFuture<CloudResult<std::string>> userRecordName() = 0;

    // Makes the zone; saving a zone that exists already succeeds and keeps its records.
    virtual QFuture<CloudResult<CloudZoneID>> saveZone(const CloudZoneID& zone) = 0;
    // Deletes the zone with all its records and its change history. A missing zone fails with
    // `zoneNotFound`.
    virtual QFuture<CloudResult<void>> deleteZone(const CloudZoneID& zone) = 0;

    // One page of the zone's changes after `token` (from the beginning without one). A missing zone
    // fails with `partialFailure` whose item error for the zone is `zoneNotFound`; the token of a zone
    // that was deleted and made again fails with `changeTokenExpired`.
    virtual QFuture<CloudResult<CloudZoneChanges>> fetchZoneChanges(const CloudZoneID& zone,
                                                                    std::optional<CloudChangeToken> token) = 0;

    // Saves and deletes records, each on its own (not atomic), with one result per record. A save
    // succeeds only if the stored record is unchanged: a record without a change tag must be new, a
    // record with one must carry the stored record's tag; otherwise its result is
    // `serverRecordChanged` with the stored record attached. A saved record comes back with its new
    // change tag. Per record, a missing zone gives `zoneNotFound`, a record saved with a tag whose
    // stored record is gone `unknownItem`, an invalid name or field key `invalidArguments`. Deleting
    // a record that does not exist succeeds. A failure of the database itself fails the whole request
    // (records before it stay saved).
    virtual QFuture<CloudResult<CloudModifyResult>> modifyRecords(std::vector<CloudRecord> recordsToSave,
                                                                  std::vector<CloudRecordID> recordIDsToDelete) = 0;

signals:
    // The account behind the database may have changed (the configuration file changed): make a
    // new database object and check the account again.
    void accountChanged();
};

}  // namespace hushtally
