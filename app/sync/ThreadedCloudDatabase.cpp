#include "sync/ThreadedCloudDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <new>

namespace hushtally {

namespace {

CloudError failureOf(std::string description) {
    return CloudErrors::make(CloudErrorCode::internalError, std::move(description));
}

}  // namespace

template <class T, class Request>
QFuture<CloudResult<T>> ThreadedCloudDatabase::run(Request request) {
    return QtConcurrent::run(&pool_, [this, request = std::move(request)]() -> CloudResult<T> {
        // A caller that waits for its future may run a queued request on its own thread while the
        // pool's thread is busy with another: the lock keeps the connection to one request at a time.
        const std::lock_guard lock(requestsMutex_);
        // Nothing may leave the task as an exception: the future would rethrow it in the caller.
        try {
            return request(*requests_);
        } catch (const std::bad_alloc&) {
            return std::unexpected(failureOf("Out of memory while running the request"));
        } catch (const std::exception& error) {
            return std::unexpected(failureOf(std::string("The request failed: ") + error.what()));
        }
    });
}

ThreadedCloudDatabase::ThreadedCloudDatabase(CloudRequests::OpenStorage open, int pageSize,
                                             const QString& configurationFile)
    : configurationFile_(configurationFile),
      requests_(std::make_unique<CloudRequests>(std::move(open), pageSize)) {
    pool_.setMaxThreadCount(1);
    // The connection lives on the thread; keeping the thread keeps its per-thread state simple.
    pool_.setExpiryTimeout(-1);
    if (!configurationFile_.isEmpty()) watchConfiguration();
}

ThreadedCloudDatabase::~ThreadedCloudDatabase() {
    pool_.clear();
    pool_.waitForDone();
}

ThreadedCloudDatabase::FileState ThreadedCloudDatabase::configurationState() const {
    const QFileInfo info(configurationFile_);
    return FileState{info.exists(), info.size(), info.lastModified()};
}

void ThreadedCloudDatabase::watchConfiguration() {
    configurationSeen_ = configurationState();
    // The folder shows the file appearing or being replaced; the file shows edits in place.
    const QString folder = QFileInfo(configurationFile_).absolutePath();
    QDir().mkpath(folder);
    watcher_.addPath(folder);
    if (configurationSeen_.exists) watcher_.addPath(configurationFile_);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
            &ThreadedCloudDatabase::configurationMayHaveChanged);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &ThreadedCloudDatabase::configurationMayHaveChanged);
}

void ThreadedCloudDatabase::configurationMayHaveChanged() {
    const FileState now = configurationState();
    // A replaced file drops out of the watch; watch the new one.
    if (now.exists && !watcher_.files().contains(configurationFile_)) watcher_.addPath(configurationFile_);
    if (now == configurationSeen_) return;
    configurationSeen_ = now;
    emit accountChanged();
}

QFuture<CloudResult<CloudAccountStatus>> ThreadedCloudDatabase::accountStatus() {
    return run<CloudAccountStatus>([](CloudRequests& requests) { return requests.accountStatus(); });
}

QFuture<CloudResult<std::string>> ThreadedCloudDatabase::userRecordName() {
    return run<std::string>([](CloudRequests& requests) { return requests.userRecordName(); });
}

QFuture<CloudResult<CloudZoneID>> ThreadedCloudDatabase::saveZone(const CloudZoneID& zone) {
    return run<CloudZoneID>([zone](CloudRequests& requests) { return requests.saveZone(zone); });
}

QFuture<CloudResult<void>> ThreadedCloudDatabase::deleteZone(const CloudZoneID& zone) {
    return run<void>([zone](CloudRequests& requests) { return requests.deleteZone(zone); });
}

QFuture<CloudResult<CloudZoneChanges>> ThreadedCloudDatabase::fetchZoneChanges(const CloudZoneID& zone,
                                                                               std::optional<CloudChangeToken> token) {
    return run<CloudZoneChanges>([zone, token = std::move(token)](CloudRequests& requests) {
        return requests.fetchZoneChanges(zone, token);
    });
}

QFuture<CloudResult<CloudModifyResult>> ThreadedCloudDatabase::modifyRecords(
    std::vector<CloudRecord> recordsToSave, std::vector<CloudRecordID> recordIDsToDelete) {
    return run<CloudModifyResult>([save = std::move(recordsToSave), remove = std::move(recordIDsToDelete)](
                                      CloudRequests& requests) { return requests.modifyRecords(save, remove); });
}

}  // namespace hushtally
