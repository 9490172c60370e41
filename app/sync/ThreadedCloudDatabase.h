#pragma once

#include "sync/CloudDatabase.h"
#include "sync/CloudRequests.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QThreadPool>

#include <memory>
#include <mutex>

namespace hushtally {

// The one `CloudDatabase` implementation: requests run one at a time on a thread of the object's
// own (or of a caller that waits for one), over the storage of a backend. When given a configuration file, it watches it and reports a
// change as an account change.
class ThreadedCloudDatabase final : public CloudDatabase {
    Q_OBJECT

public:
    ThreadedCloudDatabase(CloudRequests::OpenStorage open, int pageSize, const QString& configurationFile = {});
    ~ThreadedCloudDatabase() override;

    QFuture<CloudResult<CloudAccountStatus>> accountStatus() override;
    QFuture<CloudResult<std::string>> userRecordName() override;
    QFuture<CloudResult<CloudZoneID>> saveZone(const CloudZoneID& zone) override;
    QFuture<CloudResult<void>> deleteZone(const CloudZoneID& zone) override;
    QFuture<CloudResult<CloudZoneChanges>> fetchZoneChanges(const CloudZoneID& zone,
                                                            std::optional<CloudChangeToken> token) override;
    QFuture<CloudResult<CloudModifyResult>> modifyRecords(std::vector<CloudRecord> recordsToSave,
                                                          std::vector<CloudRecordID> recordIDsToDelete) override;

private:
    // Runs `request` on the requests, one at a time; an exception (out of memory, …) ends it as a
    // failed request.
    template <class T, class Request>
    QFuture<CloudResult<T>> run(Request request);

    void watchConfiguration();
    void configurationMayHaveChanged();

    struct FileState {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;

        friend bool operator==(const FileState&, const FileState&) = default;
    };
    FileState configurationState() const;

    QString configurationFile_;
    FileState configurationSeen_;
    QFileSystemWatcher watcher_;
    std::unique_ptr<CloudRequests> requests_;
    std::mutex requestsMutex_;
    // Declared after the requests so that it goes first: its thread may still be using them.
    QThreadPool pool_;
};

}  // namespace hushtally
