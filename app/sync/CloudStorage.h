#pragma once

#include "sync/CloudDatabase.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally {

// A record as a backend stores it: the fields in their encoded form (CloudFieldCoding), a deletion
// as a row without fields that keeps its change number, so that reads after a token see it.
struct StoredRecord {
    std::string recordName;
    std::string recordType;
    std::string changeTag;
    std::int64_t changeNumber = 0;
    bool deleted = false;
    Bytes fields;
};

// A stored row where the backend holds it while it reads: the texts and the fields point into the
// backend's own buffers and stay valid only during the call that hands the row out. A zone is read
// by the thousands of rows: each is turned into its record once, straight from those buffers.
struct StoredRecordView {
    std::string_view recordName;
    std::string_view recordType;
    std::string_view changeTag;
    std::int64_t changeNumber = 0;
    bool deleted = false;
    std::span<const std::uint8_t> fields;

    static StoredRecordView of(const StoredRecord& record) {
        return {record.recordName, record.recordType, record.changeTag, record.changeNumber, record.deleted,
                record.fields};
    }
    StoredRecord owned() const {
        return {std::string(recordName), std::string(recordType), std::string(changeTag), changeNumber, deleted,
                Bytes(fields.begin(), fields.end())};
    }
};

using StoredRowVisitor = std::function<void(const StoredRecordView&)>;

// A zone's row while a write transaction holds it.
struct ZoneChange {
    std::int64_t zoneKey = 0;       // never reused, also not after the zone is deleted
    std::int64_t changeNumber = 0;  // the number this transaction's change takes
};

// The small set of storage steps that the backends (SQLite, PostgreSQL) implement and the request
// logic (CloudRequests) composes. Every step fails with a `CloudError` already mapped from the
// backend's own error. Steps run on the database's thread only.
class CloudStorage {
public:
    virtual ~CloudStorage() = default;

    // Called once at the start of each request; a server takes its deadline from here.
    virtual void startRequest() {}

    virtual CloudResult<CloudAccountStatus> accountStatus() = 0;
    // Reads the account's user record name, storing `candidate` first when it has none yet.
    virtual CloudResult<std::string> userRecordName(const std::string& candidate) = 0;

    // A write transaction sees the latest committed state and keeps other writers of the same zone
    // waiting until it ends; a read transaction sees one consistent state.
    virtual CloudResult<void> beginWrite() = 0;
    virtual CloudResult<void> beginRead() = 0;
    virtual CloudResult<void> commit() = 0;
    virtual void rollback() = 0;
    // Ends the open transaction: commits it when `result` succeeded and should be kept, rolls it
    // back otherwise; a failed commit becomes the result.
    template <class T>
    CloudResult<T> finish(CloudResult<T> result, bool keep) {
        if (result && keep) {
            if (auto committed = commit(); !committed) {
                rollback();
                return std::unexpected(committed.error());
            }
            return result;
        }
        rollback();
        return result;
    }

    virtual CloudResult<std::optional<std::int64_t>> zoneKey(std::string_view zoneName) = 0;
    virtual CloudResult<void> createZone(std::string_view zoneName) = 0;
    // False when there was no such zone.
    virtual CloudResult<bool> deleteZone(std::string_view zoneName) = 0;
    // Takes the zone's next change number inside the write transaction. Numbers therefore follow
    // commit order: a reader that saw number n has seen every change numbered below it. Absent when
    // the zone does not exist.
    virtual CloudResult<std::optional<ZoneChange>> takeChangeNumber(std::string_view zoneName) = 0;

    virtual CloudResult<std::optional<StoredRecord>> record(std::int64_t zoneKey, std::string_view recordName) = 0;
    // Inserts or replaces the record's row.
    virtual CloudResult<void> writeRecord(std::int64_t zoneKey, const StoredRecord& record) = 0;
    // Hands `visit` the rows changed after `changeNumber`, in change order, at most `limit`.
    virtual CloudResult<void> changesAfter(std::int64_t zoneKey, std::int64_t changeNumber, int limit,
                                           const StoredRowVisitor& visit) = 0;
    // Hands `visit` the zone's rows changed after `changeNumber` (at most `limit`, in change order,
    // all from one consistent state) and gives the zone's key; absent when the zone does not exist
    // (then no row is visited). By default a read transaction around `zoneKey` and `changesAfter`; a
    // server answers it in one statement, since a whole zone is read page by page and every round
    // trip counts.
    virtual CloudResult<std::optional<std::int64_t>> zoneChanges(std::string_view zoneName, std::int64_t changeNumber,
                                                                 int limit, const StoredRowVisitor& visit);
};

}  // namespace hushtally
