/*
 * Keeps the device's store and one cloud zone in step, in passes written as coroutines that resume
 * on the main thread. A pass reads the zone page by page, hands the decoded entries to the store,
 * then uploads the outgoing entries that differ from the cloud's copies. Store changes, the
 * switch, the foreground and account changes lead to scheduleSync, which waits a little first,
 * while the foreground timer runs passes directly; no pass starts while isSyncing_ is set. Object
 * and settings may change during an await, so a resumed step tests `alive` before it touches
 * members, and ensureCurrent then compares the generation and the token.
 */
#include "sync/DeviceCloudSync.h"

#include "platform/EventHub.h"
#include "platform/L10n.h"
#include "platform/Logging.h"
#include "platform/defaults/UserDefaults.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <coroutine>

namespace hushtally {

namespace {

// Resumes the awaiting coroutine on the main thread once the future has finished (or was dropped).
template <class T>
struct Finished {
    QFuture<T> future;

    // A future that is already finished continues at once, without a watcher or a turn of the
    // event loop.
    bool await_ready() const { return future.isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting) {
        auto* watcher = new QFutureWatcher<T>();
        // The watcher is still emitting its signal here, hence deleteLater and not delete. It is
        // queued before the resume, after which the lambda touches nothing: the coroutine may run
        // to its end in there.
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, waiting] {
            watcher->deleteLater();
            waiting.resume();
        });
        // Set after the connection, so that a future finishing right now cannot signal before the
        // slot is there.
        watcher->setFuture(future);
    }
    // Gives no value: a dropped future has none, so the caller looks at the future itself.
    void await_resume() const {}
};

// The finished future's first result, moved out of it. Not `takeResult`: in Qt 6.4 that resets the
// future's state, and the promise that finished it (a continuation's, on another thread) may still be
// on its way out; finding its future unfinished again, it cancels and finishes it a second time.
template <class T>
T movedResult(const QFuture<T>& future) {
    // Needs at least one result, which the callers test first. The future keeps a moved-from
    // value, so this may be done once per future.
    return std::move(const_cast<T&>(*future.begin()));
}

const SyncFailure cancelled{SyncCancelled{}};

// The request's value or error; a request that was dropped (the database went away) counts as
// cancelled.
template <class T>
QCoro::Task<std::expected<T, SyncFailure>> requested(QFuture<CloudResult<T>> future) {
    // A named awaiter: GCC 12 mishandles the lifetime of temporary awaiters that own a future.
    Finished<CloudResult<T>> finished{future};
    co_await finished;
    // Tested before movedResult, which dereferences the first result and would have nothing to
    // point to.
    if (future.isCanceled() || future.resultCount() == 0) co_return std::unexpected(cancelled);
    // Moved, not copied: a page of the zone read holds many records.
    auto result = movedResult(future);
    if (!result) co_return std::unexpected(SyncFailure{std::move(result.error())});
    if constexpr (std::is_void_v<T>) {
        co_return std::expected<void, SyncFailure>{};
    } else {
        co_return std::move(*result);
    }
}

// The domain is compared too, since the same code number can mean something else in another
// domain.
bool isCloudCode(const CloudError& error, CloudErrorCode code) {
    return error.domain == cloudErrorDomain && error.code == code;
}

// Null unless the failure is a cloud error with that code. The pointer leads into `failure` and is
// good only as long as that lives.
const CloudError* cloudError(const SyncFailure& failure, CloudErrorCode code) {
    const auto* error = std::get_if<CloudError>(&failure);
    return error != nullptr && isCloudCode(*error, code) ? error : nullptr;
}

// The one failure that fetchSnapshot answers with a new container and a second read.
bool isClientValidationFailure(const SyncFailure& failure) {
    const auto* error = cloudError(failure, CloudErrorCode::internalError);
    return error != nullptr && error->underlying && error->underlying->domain == "CKInternalErrorDomain" &&
           error->underlying->code == 2005;
}

std::string itemName(const CloudItemID& item) {
    if (const auto* record = std::get_if<CloudRecordID>(&item)) return record->recordName;
    return std::get<CloudZoneID>(item).zoneName;
}

std::vector<DeviceSyncEntry> journaledEntries(const std::vector<DeviceSyncEntry>& entries) {
    std::vector<DeviceSyncEntry> journaled;
    for (const auto& entry : entries) {
        if (DeviceSyncEntry::isJournaled(entry.field)) journaled.push_back(entry);
    }
    return journaled;
}

void logLine(const QString& line) { qCInfo(logCloudSync).noquote() << line; }

// A zone read in progress.
struct SnapshotReading {
    DeviceCloudSync::Snapshot snapshot;
    // Entries of records that a later page replaced or deleted: they stay in `entries` until the read
    // ends.
    std::size_t supersededEntries = 0;
};

// Erasing the entry itself would shift the indexes that other copies hold, so it is only counted
// and `finished` removes it later. A name not read before is ignored, such as a record deleted
// before this read began.
void forget(SnapshotReading& reading, const std::string& recordName) {
    const auto found = reading.snapshot.records.find(recordName);
    if (found == reading.snapshot.records.end()) return;
    // A copy that holds a decode failure has no entry in `entries`, so nothing is left over from
    // it.
    if (found->second.entry) ++reading.supersededEntries;
    reading.snapshot.records.erase(found);
}

// A record of a zone page, decoded.
struct DecodedRecord {
    std::string name;
    std::expected<DeviceSyncEntry, CloudRecordSchema::DecodeFailure> entry;
    std::optional<std::string> changeTag;
    CloudFields otherFields;
};

// A zone page with its records decoded.
struct DecodedPage {
    std::vector<DecodedRecord> records;
    std::vector<CloudItemError> unreadableRecords;
    std::vector<CloudRecordID> deletedRecordIDs;
    CloudChangeToken changeToken;
    bool moreComing = false;
};

DecodedRecord decodedRecord(CloudRecord&& record) {
    // The braced initialisers run from left to right: the entry is decoded before the change tag
    // is moved out. The fields and the name are read from `record` again below, so they have to
    // survive the decoding.
    DecodedRecord decoded{{}, CloudRecordSchema::decodeEntry(std::move(record)), std::move(record.recordChangeTag), {}};
    if (decoded.entry) {
        // A decoded record holds the six fields written always, and the payload unless deleted.
        const std::size_t schemaFields =
            decoded.entry->payload ? 7 : 6 + record.fields.count(CloudRecordSchema::Key::payload);
        // The count spares the loop when there is nothing foreign to find. An entry without
        // payload whose record still has a payload field expects 6 + 1 = 7 fields, so only an
        // eighth starts the search.
        if (record.fields.size() > schemaFields) {
            for (auto& [key, value] : record.fields) {
                // Fields outside the schema are kept so that recordToWriteOver can put them back
                // into an upload.
                if (!CloudRecordSchema::isSchemaKey(key)) decoded.otherFields.emplace(key, std::move(value));
            }
        }
    }
    decoded.name = std::move(record.recordID.recordName);
    return decoded;
}

DecodedPage decodedPage(CloudZoneChanges&& page) {
    DecodedPage decoded{{}, std::move(page.unreadableRecords), std::move(page.deletedRecordIDs),
                        std::move(page.changeToken), page.moreComing};
    decoded.records.reserve(page.changedRecords.size());
    // A record that fails to decode stays in the page with its failure, so one bad record does not
    // cost the others.
    for (auto& record : page.changedRecords) decoded.records.push_back(decodedRecord(std::move(record)));
    return decoded;
}

// Asks for a zone page and decodes it on the thread that read it, right after the read: the records
// are still in that thread's cache and are freed by the thread that made them, and this thread only
// files the entries (on the server database that halves the pass's read).
QFuture<CloudResult<DecodedPage>> requestPage(CloudDatabase& database, const CloudZoneID& zone,
                                              const std::optional<CloudChangeToken>& token) {
    const auto decode = [](QFuture<CloudResult<CloudZoneChanges>> read) -> CloudResult<DecodedPage> {
        // A dropped read never gets here: its cancellation passes on to the caller.
        if (read.resultCount() == 0) {
            return std::unexpected(CloudErrors::make(CloudErrorCode::internalError, "The zone read gave no answer"));
        }
        auto page = movedResult(read);
        if (!page) return std::unexpected(std::move(page.error()));
        // Nothing may leave as an exception: the caller's await would rethrow it.
        try {
            return decodedPage(std::move(*page));
        } catch (const std::exception& error) {
            return std::unexpected(CloudErrors::make(CloudErrorCode::internalError,
                                                     std::string("Cannot decode the zone's records: ") + error.what()));
        }
    };
    // Launch::Sync runs the decoding on the thread that finishes the read; if the read has
    // finished already, it runs right here in the caller.
    return database.fetchZoneChanges(zone, token).then(QtFuture::Launch::Sync, decode);
}

// Files the decoded record in the snapshot. A later record of the same name replaces the earlier one.
void takeRecord(SnapshotReading& reading, DecodedRecord&& record) {
    auto& snapshot = reading.snapshot;
    // The index 0 is a placeholder; both branches below replace it.
    DeviceCloudSync::CloudCopy copy{std::size_t{0}, std::move(record.changeTag), std::move(record.otherFields)};
    if (record.entry) {
        // Taken before the push, so it names the element about to be added: with 3 entries held,
        // the new one gets index 3.
        copy.entry = snapshot.entries.size();
        snapshot.entries.push_back(std::move(*record.entry));
    } else {
        copy.entry = std::unexpected(std::move(record.entry.error()));
    }
    // try_emplace leaves its arguments untouched when the name exists, which is why `copy` can
    // still be moved from below.
    const auto [held, added] = snapshot.records.try_emplace(std::move(record.name), std::move(copy));
    if (!added) {
        if (held->second.entry) ++reading.supersededEntries;
        held->second = std::move(copy);
    }
}

// The snapshot with only the entries of records still held, in the order they arrived.
DeviceCloudSync::Snapshot finished(SnapshotReading&& reading) {
    auto& snapshot = reading.snapshot;
    // Without superseded entries the indexes already match and nothing has to move.
    if (reading.supersededEntries == 0) return std::move(snapshot);
    // The size itself marks an entry that no record points to. With 4 entries of which the second
    // was superseded, the list starts as 4, 4, 4, 4, the records turn it into 0, 4, 0, 0, and the
    // numbering below into 0, 4, 1, 2.
    std::vector<std::size_t> newIndex(snapshot.entries.size(), snapshot.entries.size());
    for (const auto& [name, copy] : snapshot.records) {
        if (copy.entry) newIndex[*copy.entry] = 0;
    }
    std::size_t kept = 0;
    for (std::size_t index = 0; index < snapshot.entries.size(); ++index) {
        if (newIndex[index] == snapshot.entries.size()) continue;
        newIndex[index] = kept;
        // Entries move only towards the front, so none is overwritten before it has been moved
        // itself. The test avoids moving an entry onto itself.
        if (kept != index) snapshot.entries[kept] = std::move(snapshot.entries[index]);
        ++kept;
    }
    snapshot.entries.resize(kept);
    // The records follow last, since their old indexes are the keys into `newIndex`. Afterwards
    // each entry belongs to exactly one record, which passSteps relies on when it counts.
    for (auto& [name, copy] : snapshot.records) {
        if (copy.entry) copy.entry = newIndex[*copy.entry];
    }
    return std::move(snapshot);
}

// A full read holds an entry per record: tens of thousands of small blocks, freed on a pool thread
// so that the pass ends without freeing them one by one here.
void releaseInBackground(DeviceCloudSync::Snapshot&& snapshot) {
    (void)QtConcurrent::run([released = std::move(snapshot)] {});
}

// The record the cloud holds, as an upload writes over it: the decoded entry in the schema's fields
// (which the upload writes anew), the other fields and the stored version as read.
CloudRecord recordToWriteOver(const DeviceCloudSync::CloudCopy& copy, const DeviceSyncEntry& cloudEntry) {
    CloudRecord record = CloudRecordSchema::newRecord(cloudEntry);
    // The tag marks the record as one read from the cloud: `upload` compares entries only for
    // records that carry one.
    record.recordChangeTag = copy.changeTag;
    for (const auto& [key, value] : copy.otherFields) record.fields.insert_or_assign(key, value);
    return record;
}

}  // namespace

// The switch starts as stored, and one that was not stored counts as off. The database is not
// opened here; that waits for the first call of `container`.
DeviceCloudSync::DeviceCloudSync(Services services, Platform platform, std::optional<ReadOverride> readOverride,
                                 QObject* parent)
    : QObject(parent),
      store_(services.store),
      defaults_(services.defaults),
      events_(services.events),
      clock_(services.clock),
      openContainer_(std::move(services.openContainer)),
      isShared_(std::move(services.isShared)),
      platform_(std::move(platform)),
      readOverride_(std::move(readOverride)),
      zoneID_(CloudRecordSchema::zoneID()),
      isEnabled_(defaults_.boolValue(enabledKey).value_or(false)) {
    connect(&defaults_, &UserDefaults::writeFailed, this, &DeviceCloudSync::followStoredSwitch);
}

// Suspended coroutines hold their own share of the `alive_` flag. One that resumes after this
// object is gone reads false there and ends without touching a member.
DeviceCloudSync::~DeviceCloudSync() {
    *alive_ = false;
    if (pending_) pending_->cancel();
    if (foregroundRefresh_) foregroundRefresh_->cancel();
    for (const auto& observer : observers_) disconnect(observer);
    disconnect(containerAccountChanged_);
}

void DeviceCloudSync::postChanged() { events_.post(QString::fromUtf8(NotificationName::cloudSyncChanged), this); }

// Opens the database at first use, and again after handleAccountChange has let go of the previous
// one.
std::shared_ptr<CloudDatabase> DeviceCloudSync::container() {
    if (!container_) replaceContainer();
    return container_;
}

void DeviceCloudSync::replaceContainer() {
    // Running requests may keep the old container alive, so it is disconnected first; otherwise
    // its later account changes would still arrive here.
    disconnect(containerAccountChanged_);
    // Requests still running on the old connection keep it alive until they finish.
    container_ = openContainer_();
    // Asked anew for every container. Without an isShared_ function the container counts as not
    // shared, and the owner is pinned.
    pinsOwner_ = !isShared_ || isShared_();
    containerAccountChanged_ =
        connect(container_.get(), &CloudDatabase::accountChanged, this, &DeviceCloudSync::handleAccountChange);
}

void DeviceCloudSync::start(const std::function<std::vector<QMetaObject::Connection>()>& extraObservers) {
    // A second start would observe the same notifications twice and schedule double.
    if (started_) return;
    started_ = true;
    observers_.push_back(events_.observe(
        QString::fromUtf8(NotificationName::deviceStateChanged), this, [this](const Notification&) { scheduleSync(); },
        store_.notificationSender()));
    if (extraObservers) {
        for (auto& observer : extraObservers()) observers_.push_back(std::move(observer));
    }
    // The account behind the database changes with its configuration; the database reports it.
    container();
}

// Each call restarts the delay, so a burst of changes ends in one pass. While a pass runs the wish
// is only noted, and runPass schedules one more pass at its end, however many calls came in.
void DeviceCloudSync::scheduleSync() {
    if (!isEnabled_) return;
    if (isSyncing_) {
        needsAnotherPass_ = true;
        return;
    }
    // The earlier coroutine finds its token cancelled when its sleep ends and returns without a
    // pass.
    if (pending_) pending_->cancel();
    pending_ = SyncTaskToken{};
    scheduledPass(*pending_);
}

QCoro::Task<> DeviceCloudSync::scheduledPass(SyncTaskToken token) {
    // A copy in the coroutine's own frame, readable even when the object has been destroyed during
    // the sleep.
    const auto alive = alive_;
    Finished<void> slept{clock_.sleep(scheduleDelay)};
    co_await slept;
    if (!*alive || token.isCancelled()) co_return;
    co_await runPass(token);
}

// Runs without the delay. Nobody else holds this token, so only the generation or the switch can
// stop the pass; if another is running, this returns at once.
QCoro::Task<> DeviceCloudSync::sync() { return runPass(SyncTaskToken{}); }

void DeviceCloudSync::setEnabled(bool on) {
    if (on == isEnabled_) return;
    // Stored first, applied after: when storing fails, isEnabled_ stays as it was and the
    // observers learn of it through enabledNotStored_.
    enabledNotStored_ = !defaults_.set(enabledKey, on);
    if (enabledNotStored_) {
        postChanged();
        return;
    }
    applyEnabled(on);
}

// The new generation makes a running pass end as cancelled at its next check and keeps its failure
// from being reported. That pass still holds isSyncing_ until it returns, so the scheduleSync
// below may only note the wish for another one.
void DeviceCloudSync::applyEnabled(bool on) {
    ++generation_;
    isEnabled_ = on;
    lastSync_.reset();
    errorMessage_.reset();
    if (pending_) pending_->cancel();
    pending_.reset();
    if (platform_.stateChanged) platform_.stateChanged({Platform::StateChange::Kind::settingChanged, on, false, false});
    postChanged();
    // Reads isEnabled_, so it has to follow the assignment above.
    restartForegroundRefresh();
    if (on) scheduleSync();
}

// The stored value wins over the one in memory: if sync was switched on but the store still says
// off, it is switched off again here. When both agree, the observers are only told that the write
// failed.
void DeviceCloudSync::followStoredSwitch(const QString& key) {
    if (key != QLatin1String(enabledKey)) return;
    enabledNotStored_ = true;
    // The settings read the stored value again by now.
    if (const bool stored = defaults_.boolValue(enabledKey).value_or(false); stored != isEnabled_) {
        applyEnabled(stored);
    } else {
        postChanged();
    }
}

void DeviceCloudSync::setForeground(bool active) {
    if (active == isForeground_) return;
    isForeground_ = active;
    restartForegroundRefresh();
    if (active) scheduleSync();
}

// The old loop's token is cancelled before a new loop begins, so two live loops do not run side by
// side.
void DeviceCloudSync::restartForegroundRefresh() {
    if (foregroundRefresh_) foregroundRefresh_->cancel();
    foregroundRefresh_.reset();
    if (isForeground_ && isEnabled_) {
        foregroundRefresh_ = SyncTaskToken{};
        foregroundLoop(*foregroundRefresh_);
    }
}

QCoro::Task<> DeviceCloudSync::foregroundLoop(SyncTaskToken token) {
    const auto alive = alive_;
    while (!token.isCancelled()) {
        Finished<void> slept{clock_.sleep(foregroundRefreshPeriod)};
        co_await slept;
        if (!*alive || token.isCancelled()) co_return;
        // The pass gets the loop's own token, so leaving the foreground or switching sync off
        // stops it midway too. The next period begins when the pass has ended, not when it
        // started.
        co_await runPass(token);
        // The loop's condition reads only the token, but the next sleep reads clock_, so a
        // destroyed object has to be noticed here.
        if (!*alive) co_return;
    }
}

void DeviceCloudSync::handleAccountChange() {
    // Answers still on their way from the previous account then fail ensureCurrent and are not
    // merged.
    ++generation_;
    lastSync_.reset();
    // The next request opens the database again, as the changed configuration names it.
    disconnect(containerAccountChanged_);
    container_.reset();
    if (platform_.stateChanged) {
        platform_.stateChanged({Platform::StateChange::Kind::accountChanged, isEnabled_, false, false});
    }
    postChanged();
    scheduleSync();
}

std::expected<void, SyncFailure> DeviceCloudSync::ensureCurrent(std::int64_t generation,
                                                                const SyncTaskToken& token) const {
    // Reported as a cancellation, which reportFailure drops silently: being overtaken is not an
    // error to show.
    if (token.isCancelled()) return std::unexpected(cancelled);
    if (generation != generation_ || !isEnabled_) return std::unexpected(cancelled);
    return {};
}

QCoro::Task<std::expected<std::string, SyncFailure>> DeviceCloudSync::currentAccountName() {
    // With an override the account is known without opening the database.
    if (readOverride_) co_return readOverride_->account();
    const auto alive = alive_;
    // Held across both awaits: an account change in between resets container_, and the name has to
    // come from the database whose status was checked.
    const auto database = container();
    const auto status = co_await requested(database->accountStatus());
    if (!*alive) co_return std::unexpected(cancelled);
    if (!status) co_return std::unexpected(status.error());
    if (*status != CloudAccountStatus::available) co_return std::unexpected(SyncFailure{SyncError::noAccount});
    // Nothing of this object is used after this await, so `alive` is left to the caller to test.
    co_return co_await requested(database->userRecordName());
}

// One pass --------------------------------------------------------------------------------------------

QCoro::Task<> DeviceCloudSync::runPass(SyncTaskToken token) {
    // A call that meets a running pass is dropped, not remembered as in scheduleSync; the
    // foreground loop simply tries again after its next period.
    if (!isEnabled_ || isSyncing_) co_return;
    isSyncing_ = true;
    errorMessage_.reset();
    // Taken before the first await, so that any later change of switch or account shows as a
    // difference.
    const std::int64_t generation = generation_;
    postChanged();

    const auto alive = alive_;
    const auto result = co_await passSteps(generation, token);
    if (!*alive) co_return;
    // Before isSyncing_ is cleared, so that the one notification below shows the end of the pass
    // together with its error.
    if (!result) reportFailure(result.error(), generation);
    isSyncing_ = false;
    postChanged();
    // isSyncing_ has to be false by now, or scheduleSync would just set the flag again.
    if (needsAnotherPass_) {
        needsAnotherPass_ = false;
        scheduleSync();
    }
}

void DeviceCloudSync::reportFailure(const SyncFailure& failure, std::int64_t generation) {
    // A failure from an older generation concerns a switch setting or account that has been
    // replaced since.
    if (isCancellation(failure) || generation != generation_) return;
    errorMessage_ = failureMessage(failure, currentOperation_);
    // Null for cloud and store errors, which therefore count as not related to the account.
    const auto* own = std::get_if<SyncError>(&failure);
    if (platform_.stateChanged) {
        platform_.stateChanged({Platform::StateChange::Kind::failed, isEnabled_, own != nullptr && isAccountRelated(*own),
                                lastSync_.has_value()});
    }
}

QCoro::Task<std::expected<void, SyncFailure>> DeviceCloudSync::passSteps(std::int64_t generation, SyncTaskToken token) {
    const auto alive = alive_;
    if (auto prepared = store_.prepareForSync(); !prepared) co_return std::unexpected(SyncFailure{prepared.error()});

    auto snapshot = co_await fetchSnapshot(generation, token);
    if (!*alive) co_return std::unexpected(cancelled);
    if (!snapshot) co_return std::unexpected(snapshot.error());

    const auto& entries = snapshot->entries;
    // Every entry belongs to one record, so the difference is the number of records that failed to
    // decode: 10 records with 8 entries give 2.
    const auto undecodable = static_cast<long>(snapshot->records.size() - entries.size());
    if (undecodable > 0) {
        // By name, so that the log reads the same in every pass.
        std::vector<std::pair<std::string_view, const DecodeFailure*>> failed;
        for (const auto& [name, copy] : snapshot->records) {
            if (!copy.entry) failed.emplace_back(name, &copy.entry.error());
        }
        std::ranges::sort(failed, {}, [](const auto& item) { return item.first; });
        for (const auto& [name, failure] : failed) CloudRecordSchema::logSkipped(name, *failure);
    }
    if (const long skipped = snapshot->unreadable + undecodable; skipped >= 1) {
        logLine(Log::message("Skipped %ld unsupported cloud record(s); continuing with %ld",
                             {skipped, static_cast<long>(entries.size())}));
    }

    const auto isJournaled = [](const DeviceSyncEntry& entry) { return DeviceSyncEntry::isJournaled(entry.field); };
    // The filtered copy is made only when some entry is not journaled. An empty zone counts as all
    // journaled and replaces the remote entries with none.
    const auto merged = std::ranges::all_of(entries, isJournaled) ? store_.replaceRemoteEntries(entries)
                                                                  : store_.replaceRemoteEntries(journaledEntries(entries));
    if (!merged) co_return std::unexpected(SyncFailure{merged.error()});

    std::vector<DeviceSyncEntry> outgoing;
    // Asked after the replacement, so that the store answers with the cloud's present entries
    // known to it. The entries are copied out because the store may change during the uploads.
    for (const auto& [id, entry] : store_.outgoingEntries()) {
        if (DeviceSyncEntry::isJournaled(entry.field)) outgoing.push_back(entry);
    }
    if (platform_.collectExtraEntries) {
        // Gets the cloud's entries unfiltered, including those kept from the store above, and a
        // check with which it can stop once the pass is overtaken.
        auto extras = platform_.collectExtraEntries(entries,
                                                    [this, generation, token] { return ensureCurrent(generation, token); });
        if (!extras) co_return std::unexpected(extras.error());
        outgoing.insert(outgoing.end(), extras->begin(), extras->end());
    }

    for (const auto& entry : outgoing) {
        if (auto current = ensureCurrent(generation, token); !current) co_return current;
        currentOperation_ = L10n::format("上传 %@", DeviceSyncEntry::rawValue(entry.field));
        std::optional<CloudRecord> cloudRecord;
        if (const auto found = snapshot->records.find(recordName(entry)); found != snapshot->records.end()) {
            const auto& copy = found->second;
            // The cloud holds a record under this name that cannot be decoded. It is left as it
            // is, since writing would replace data nobody here could read, and the other entries
            // still go up.
            if (!copy.entry) {
                CloudRecordSchema::logSkipped(found->first, copy.entry.error());
                logLine(Log::message("Skipped upload for %{private}s: remote record is unsupported", {entry.id()}));
                continue;
            }
            const auto& cloudEntry = entries[*copy.entry];
            // Equal entries cost no request, so a pass over a zone already in step uploads
            // nothing.
            if (cloudEntry == entry) continue;
            cloudRecord = recordToWriteOver(copy, cloudEntry);
        }
        const auto uploaded = co_await upload(entry, std::move(cloudRecord), generation, token);
        if (!*alive) co_return std::unexpected(cancelled);
        // The first failed upload ends the pass; the entries behind it wait for a later one.
        if (!uploaded) co_return uploaded;
    }

    if (auto current = ensureCurrent(generation, token); !current) co_return current;
    // Reached only when no upload failed and the pass is still current, so a pass that broke off
    // leaves the previous time in place.
    lastSync_ = clock_.now();
    // Last, because `entries` refers into the snapshot.
    releaseInBackground(std::move(*snapshot));
    co_return std::expected<void, SyncFailure>{};
}

// The zone read -------------------------------------------------------------------------------------------

QCoro::Task<std::expected<DeviceCloudSync::Snapshot, SyncFailure>> DeviceCloudSync::fetchSnapshot(
    std::int64_t generation, SyncTaskToken token) {
    const auto alive = alive_;
    auto first = co_await readSnapshot(generation, token);
    if (!*alive) co_return std::unexpected(cancelled);
    // Under this policy the first read stands as it is: there is no second try, and unreadable
    // records are skipped instead of failing the read.
    if (platform_.snapshotPolicy == Platform::SnapshotPolicy::createZoneBeforeReading) co_return first;

    // Otherwise one unreadable record fails the whole read. The store's remote entries are
    // replaced as a set, so a missing record would look like one the cloud does not have. Records
    // that were read but not decoded do not count here; passSteps skips those.
    const auto complete = [](std::expected<Snapshot, SyncFailure> read) -> std::expected<Snapshot, SyncFailure> {
        if (read && read->unreadable > 0) return std::unexpected(SyncFailure{SyncError::invalidData});
        return read;
    };
    if (first || !isClientValidationFailure(first.error())) co_return complete(std::move(first));

    if (auto current = ensureCurrent(generation, token); !current) co_return std::unexpected(current.error());
    logLine(QStringLiteral(
        "CloudKit client validation failed. Recreating the container and retrying the cloud read once."));
    replaceContainer();
    auto second = co_await readSnapshot(generation, token);
    if (!*alive) co_return std::unexpected(cancelled);
    co_return complete(std::move(second));
}

QCoro::Task<std::expected<DeviceCloudSync::Snapshot, SyncFailure>> DeviceCloudSync::readSnapshot(
    std::int64_t generation, SyncTaskToken token) {
    const auto alive = alive_;
    if (auto current = ensureCurrent(generation, token); !current) co_return std::unexpected(current.error());
    currentOperation_ = L10n::string("检查 iCloud 账号");
    const auto account = co_await currentAccountName();
    if (!*alive) co_return std::unexpected(cancelled);
    if (!account) co_return std::unexpected(account.error());
    if (auto current = ensureCurrent(generation, token); !current) co_return std::unexpected(current.error());

    // The first account that syncs here owns this computer's settings: another account's data never
    // mixes with them.
    if (pinsOwner_) {
        // Compared before the zone is created or read. Without a stored owner the present account
        // becomes it.
        if (const auto owner = defaults_.stringValue(ownerKey); owner && *owner != *account) {
            co_return std::unexpected(SyncFailure{SyncError::differentAccount});
        }
        (void)defaults_.set(ownerKey, *account);
    }

    // The override replaces the zone read, but the owner check above still applies to it.
    if (readOverride_) {
        auto snapshot = readOverride_->snapshot();
        if (!snapshot) co_return std::unexpected(snapshot.error());
        if (auto current = ensureCurrent(generation, token); !current) co_return std::unexpected(current.error());
        co_return snapshot;
    }
    const bool createFirst = platform_.snapshotPolicy == Platform::SnapshotPolicy::createZoneBeforeReading;
    if (createFirst) {
        // Runs at every read under this policy, so saving the zone has to work when it exists
        // already.
        if (auto created = co_await createZone(generation, token); !created) co_return std::unexpected(created.error());
        if (!*alive) co_return std::unexpected(cancelled);
    }

    SnapshotReading reading;
    std::optional<CloudChangeToken> changeToken;
    // The next page, asked for before the current one is filed: the database reads it meanwhile.
    std::optional<QFuture<CloudResult<DecodedPage>>> nextPage;
    bool zoneCreated = false;
    while (true) {
        currentOperation_ = L10n::string("读取云端记录");
        // The first round has no token and reads the zone from its beginning.
        auto request = nextPage ? std::move(*nextPage) : requestPage(*container(), zoneID_, changeToken);
        // A moved-from optional still holds a value; without the reset a later round would take
        // the emptied future.
        nextPage.reset();
        auto page = co_await requested(std::move(request));
        if (!*alive) co_return std::unexpected(cancelled);
        if (page) {
            if (auto current = ensureCurrent(generation, token); !current) co_return std::unexpected(current.error());
            // The token is copied here, since it is moved into `changeToken` further down.
            if (page->moreComing) nextPage = requestPage(*container(), zoneID_, page->changeToken);
            for (const auto& unreadable : page->unreadableRecords) {
                ++reading.snapshot.unreadable;
                logLine(Log::message("Skipped unreadable cloud record %{public}s: %{public}s",
                                     {itemName(unreadable.item), unreadable.error.description}));
            }
            for (auto& record : page->records) takeRecord(reading, std::move(record));
            // After the changed records, so a name that stands in both lists of a page ends up
            // absent.
            for (const auto& deleted : page->deletedRecordIDs) forget(reading, deleted.recordName);
            if (!page->moreComing) co_return finished(std::move(reading));
            // A set token also tells the error branch below that a page has been filed, which
            // rules out creating the zone.
            changeToken = std::move(page->changeToken);
            continue;
        }
        // The zone was saved just before, so a missing one is not mended a second time here.
        if (createFirst) co_return std::unexpected(page.error());
        SyncFailure used = page.error();
        // An error for the whole request may carry one for the zone itself. That one is the more
        // precise: it decides what follows and is what the caller gets.
        if (const auto* error = std::get_if<CloudError>(&page.error())) {
            if (const auto* item = error->itemError(zoneID_)) used = *item;
        }
        // Only for the first page, and once: a missing zone is created and read again from the
        // start, and if it is still not found, that failure is returned. A zone that vanishes
        // between two pages fails the read.
        if (!changeToken && !zoneCreated && cloudError(used, CloudErrorCode::zoneNotFound) != nullptr) {
            if (auto created = co_await createZone(generation, token); !created) {
                co_return std::unexpected(created.error());
            }
            if (!*alive) co_return std::unexpected(cancelled);
            zoneCreated = true;
            reading = SnapshotReading{};
            continue;
        }
        co_return std::unexpected(std::move(used));
    }
}

QCoro::Task<std::expected<void, SyncFailure>> DeviceCloudSync::createZone(std::int64_t generation, SyncTaskToken token) {
    const auto alive = alive_;
    if (auto current = ensureCurrent(generation, token); !current) co_return current;
    currentOperation_ = L10n::string("创建或读取同步区域");
    const auto saved = co_await requested(container()->saveZone(zoneID_));
    if (!*alive) co_return std::unexpected(cancelled);
    if (!saved) co_return std::unexpected(saved.error());
    // Checked again after the request, so the caller can go on without a check of its own.
    co_return ensureCurrent(generation, token);
}

// The upload -----------------------------------------------------------------------------------------------

QCoro::Task<std::expected<void, SyncFailure>> DeviceCloudSync::upload(DeviceSyncEntry entry,
                                                                      std::optional<CloudRecord> serverRecord,
                                                                      std::int64_t generation, SyncTaskToken token) {
    const auto alive = alive_;
    // Entries that are not journaled come from the platform's callback and are not looked up in
    // the store, so they go up with the value given.
    const bool journaled = DeviceSyncEntry::isJournaled(entry.field);
    // A new record has no change tag, so the comparison below is skipped for it in the first
    // round.
    CloudRecord record = serverRecord ? std::move(*serverRecord) : CloudRecordSchema::newRecord(entry);
    constexpr int maximumRetries = 2;
    int retries = 0;
    while (true) {
        if (auto current = ensureCurrent(generation, token); !current) co_return current;
        DeviceSyncEntry local = entry;
        if (journaled) {
            // The store may have changed while the previous request ran: write its latest value.
            const auto outgoing = store_.outgoingEntries();
            const auto found = outgoing.find(entry.id());
            // The store no longer wants this entry sent, which counts as done.
            if (found == outgoing.end()) co_return std::expected<void, SyncFailure>{};
            local = found->second;
        }
        if (record.recordChangeTag) {
            const auto server = decodeEntryOrSkip(record);
            if (!server) {
                logLine(Log::message("Skipped upload for %{private}s: server record is unsupported", {local.id()}));
                co_return std::expected<void, SyncFailure>{};
            }
            // The cloud's newer entry wins and nothing is written. A journaled one is taken into
            // the store; for the others the platform sees it again at the next read.
            if (server->isNewer(local)) {
                if (!journaled) co_return std::expected<void, SyncFailure>{};
                auto merged = store_.mergeRemoteEntries({*server});
                if (!merged) co_return std::unexpected(SyncFailure{merged.error()});
                co_return std::expected<void, SyncFailure>{};
            }
        }
        CloudRecordSchema::fill(record, local);

        // A copy, because the record's ID is needed afterwards to find its result.
        std::vector<CloudRecord> toSave{record};
        auto request = container()->modifyRecords(std::move(toSave), std::vector<CloudRecordID>{});
        auto saved = co_await requested(std::move(request));
        if (!*alive) co_return std::unexpected(cancelled);
        // A starting value only: both ways of going on below assign the real failure.
        SyncFailure failure = cancelled;
        if (saved) {
            if (auto current = ensureCurrent(generation, token); !current) co_return current;
            // The request can succeed while this record's save failed, so its own result is looked
            // up. An answer without one is invalid.
            const auto* result = saved->savedResult(record.recordID);
            if (result == nullptr) co_return std::unexpected(SyncFailure{SyncError::invalidData});
            if (*result) {
                if (!journaled) co_return std::expected<void, SyncFailure>{};
                // Merges `local`, the value that was written, and not `entry`, which may be older.
                auto merged = store_.mergeRemoteEntry(local);
                if (!merged) co_return std::unexpected(SyncFailure{merged.error()});
                co_return std::expected<void, SyncFailure>{};
            }
            failure = result->error();
        } else {
            failure = saved.error();
        }

        // Failures of the request and of the single record meet here. Only a record changed in the
        // meantime is tried again; the rest end the upload.
        const auto* changed = cloudError(failure, CloudErrorCode::serverRecordChanged);
        if (changed == nullptr) co_return std::unexpected(std::move(failure));
        if (auto current = ensureCurrent(generation, token); !current) co_return current;
        if (!changed->serverRecord) co_return std::unexpected(std::move(failure));
        // Two retries mean three saves: the conflicts after the first and second raise `retries`
        // to 1 and 2, and a third conflict gives up.
        if (retries == maximumRetries) co_return std::unexpected(SyncFailure{SyncError::conflict});
        // The next round starts from the server's record with its present tag, and so first
        // decides again whether that one is newer.
        record = *changed->serverRecord;
        ++retries;
    }
}

// Deleting the cloud copy -----------------------------------------------------------------------------------

QCoro::Task<std::expected<void, SyncFailure>> DeviceCloudSync::deleteSteps(
    std::int64_t generation, std::function<std::expected<void, ForeignError>()> reset) {
    const auto alive = alive_;
    const auto account = co_await currentAccountName();
    // The generation alone is compared, not the switch as in ensureCurrent: the cloud copy can be
    // deleted while sync is off.
    if (!*alive || generation != generation_) co_return std::unexpected(cancelled);
    if (!account) co_return std::unexpected(account.error());
    if (const auto owner = defaults_.stringValue(ownerKey); pinsOwner_ && owner && *owner != *account) {
        co_return std::unexpected(SyncFailure{SyncError::differentAccount});
    }
    const auto deleted = co_await requested(container()->deleteZone(zoneID_));
    if (!*alive) co_return std::unexpected(cancelled);
    // A zone that is not there counts as deleted, so a repeated deletion still reaches the reset.
    if (!deleted && cloudError(deleted.error(), CloudErrorCode::zoneNotFound) == nullptr) {
        co_return std::unexpected(deleted.error());
    }
    if (generation != generation_) co_return std::unexpected(cancelled);
    // Runs only after the zone is gone, so a failed deletion leaves untouched whatever the reset
    // would clear.
    if (auto cleared = reset(); !cleared) co_return std::unexpected(SyncFailure{cleared.error()});
    lastSync_.reset();
    co_return std::expected<void, SyncFailure>{};
}

QCoro::Task<std::expected<void, SyncFailure>> DeviceCloudSync::deleteCloudData(
    std::function<std::expected<void, ForeignError>()> reset) {
    // A pass under way is overtaken by this and stops at its next check, before it starts another
    // upload.
    ++generation_;
    const std::int64_t generation = generation_;
    if (pending_) pending_->cancel();
    pending_.reset();
    isSyncing_ = true;
    errorMessage_.reset();
    postChanged();

    const auto alive = alive_;
    auto result = co_await deleteSteps(generation, std::move(reset));
    // The result lives in this coroutine's frame, so it can be returned even though the object is
    // gone.
    if (!*alive) co_return result;
    isSyncing_ = false;
    postChanged();
    co_return result;
}

}  // namespace hushtally
