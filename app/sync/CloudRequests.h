#pragma once

#include "sync/CloudDatabase.h"
#include "sync/CloudStorage.h"

#include <functional>
#include <memory>

namespace hushtally {

// The rules of the cloud database's requests (zones, change tags, change pages, per-record results),
// written once over the storage steps that each backend provides. Runs on the database's thread; the
// storage is opened at the first request, and again at the next one when opening failed.
class CloudRequests {
public:
    using OpenStorage = std::function<CloudResult<std::unique_ptr<CloudStorage>>()>;

    CloudRequests(OpenStorage open, int pageSize);

    CloudResult<CloudAccountStatus> accountStatus();
    CloudResult<std::string> userRecordName();
    CloudResult<CloudZoneID> saveZone(const CloudZoneID& zone);
    CloudResult<void> deleteZone(const CloudZoneID& zone);
    CloudResult<CloudZoneChanges> fetchZoneChanges(const CloudZoneID& zone, const std::optional<CloudChangeToken>& token);
    CloudResult<CloudModifyResult> modifyRecords(const std::vector<CloudRecord>& recordsToSave,
                                                 const std::vector<CloudRecordID>& recordIDsToDelete);

private:
    CloudResult<CloudStorage*> storage();
    // Runs `work` inside a transaction; commits when it succeeds, rolls back otherwise.
    template <class T, class Work>
    CloudResult<T> inTransaction(CloudStorage& storage, bool write, Work&& work);

    CloudResult<CloudResult<CloudRecord>> save(CloudStorage& storage, const CloudRecord& record);
    CloudResult<CloudResult<void>> remove(CloudStorage& storage, const CloudRecordID& recordID);

    OpenStorage open_;
    int pageSize_;
    std::unique_ptr<CloudStorage> storage_;
};

}  // namespace hushtally
