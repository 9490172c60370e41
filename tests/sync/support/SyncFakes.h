/*
 * Answers the sync's requests with futures that are finished by the test's own calls: at once, on
 * release, or as the clock advances. Code waiting on such a future through the event loop goes on
 * only when settle runs that loop, so a test starts work, settles, then releases or advances. The
 * cloud fake uses up scripted answers before its stored zones answer, and checks change tags on
 * each save. The store fake offers its pending entries and drops them once the cloud's copies come
 * back through take. Nothing here locks, so all of it belongs on one thread.
 */
#pragma once

// Stand-ins for the cloud database, the clock and the journal, so that the sync's passes run step by
// step inside one test: requests answer at once (or when released), time moves only when told.
#include "models/DeviceCloudSyncStore.h"
#include "sync/CloudDatabase.h"
#include "sync/CloudRecordSchema.h"
#include "sync/DeviceSyncState.h"
#include "sync/SyncClock.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hushtally::testing {

// Lets queued signals (finished futures) reach the coroutines waiting for them.
inline void settle() {
    // One round is often too few: an event may resume a coroutine whose next request finishes at
    // once and queues another event. A chain longer than these rounds is left partly run, and
    // another call takes it further.
    for (int round = 0; round < 20; ++round) QCoreApplication::processEvents();
}

class FakeSyncClock final : public SyncClock {
public:
    Date now() const override { return now_; }
    // The future stays unfinished until advance reaches the deadline, so even a delay of zero
    // waits for the next advance.
    QFuture<void> sleep(std::chrono::milliseconds delay) override {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        sleepers_.push_back({now_.addingTimeInterval(static_cast<double>(delay.count()) / 1000), promise});
        return promise->future();
    }
    // Moves time on in steps of 100 ms, waking every sleeper whose time has come.
    void advance(std::chrono::milliseconds span) {
        const Date end = now_.addingTimeInterval(static_cast<double>(span.count()) / 1000);
        while (now_ < end) {
            // The last step is cut to the end: a span of 250 ms stops at 100, 200 and 250 ms.
            now_ = std::min(end, now_.addingTimeInterval(0.1));
            for (auto sleeper = sleepers_.begin(); sleeper != sleepers_.end();) {
                if (sleeper->deadline <= now_) {
                    sleeper->promise->finish();
                    sleeper = sleepers_.erase(sleeper);
                } else {
                    ++sleeper;
                }
            }
            // Settling inside the loop lets woken code go to sleep again from the current step.
            // Code that repeats a 300 ms sleep can therefore wake several times during one advance
            // of a second, as it would in real time.
            settle();
        }
    }
    std::size_t sleepers() const { return sleepers_.size(); }

private:
    // The shared pointer keeps the promise alive while its sleeper waits; a QPromise destroyed
    // before it is finished cancels its future.
    struct Sleeper {
        Date deadline;
        std::shared_ptr<QPromise<void>> promise;
    };
    Date now_{800000000};
    std::vector<Sleeper> sleepers_;
};

// One account's zones, kept in memory with the database's rules: change tags, 14 with the stored
// record, 26 for a missing zone.
class FakeCloudDatabase final : public CloudDatabase {
public:
    struct Zone {
        std::map<std::string, CloudRecord> records;
    };

    // Scripted answers, used before the stored state answers.
    CloudAccountStatus status = CloudAccountStatus::available;
    std::string account = "_alice";
    // Each queued answer serves one request, front first, and is then gone. The status and the
    // account above answer every request until the test changes them.
    std::deque<CloudError> fetchFailures;
    std::deque<CloudResult<CloudZoneChanges>> scriptedPages;
    std::deque<CloudError> saveFailures;
    std::deque<CloudError> zoneSaveFailures;
    // Not used up by a request: while it is set, each deletion fails and the zone stays.
    std::optional<CloudError> deleteFailure;
    // Runs before each save is applied (another machine writing meanwhile).
    std::function<void()> beforeSave;
    // Answers saves without naming the saved records.
    bool omitResults = false;
    // While set, answers wait for `release`.
    bool holding = false;

    std::map<std::string, Zone> zones;
    int fetches = 0;
    int saveRequests = 0;
    int zoneSaves = 0;
    // Records accepted through modifyRecords, in that order and with their new tags. Those stored
    // by put are not listed.
    std::vector<CloudRecord> savedRecords;

    // The list is moved out first, because finishing an answer can lead to a new request. While
    // holding is set, that request joins the emptied list and waits for the next release, without
    // disturbing this loop. The caller still has to settle.
    void release() {
        auto held = std::move(held_);
        for (auto& finish : held) finish();
    }
    std::size_t heldRequests() const { return held_.size(); }

    // Stores a record as another machine would have written it.
    void put(CloudRecord record) {
        // The new tag is given without comparing the old one, so a save that still carries the
        // earlier tag is then refused as a conflict. A missing zone is created.
        record.recordChangeTag = "t" + std::to_string(++tags_);
        zones[record.recordID.zoneID.zoneName].records.insert_or_assign(record.recordID.recordName, std::move(record));
    }
    // Looks only in the schema's own zone and gives null when the zone or the record is missing.
    // The pointer leads into the map, so it ends with the record or its zone.
    const CloudRecord* stored(const std::string& name) const {
        const auto zone = zones.find(std::string(CloudRecordSchema::zoneName));
        if (zone == zones.end()) return nullptr;
        const auto found = zone->second.records.find(name);
        return found == zone->second.records.end() ? nullptr : &found->second;
    }

    QFuture<CloudResult<CloudAccountStatus>> accountStatus() override { return answer(CloudResult<CloudAccountStatus>(status)); }
    QFuture<CloudResult<std::string>> userRecordName() override { return answer(CloudResult<std::string>(account)); }

    QFuture<CloudResult<CloudZoneID>> saveZone(const CloudZoneID& zone) override {
        ++zoneSaves;
        if (!zoneSaveFailures.empty()) {
            auto error = zoneSaveFailures.front();
            zoneSaveFailures.pop_front();
            return answer(CloudResult<CloudZoneID>(std::unexpected(error)));
        }
        // Indexing creates the zone only when it is missing; saving an existing zone again keeps
        // its records.
        zones[zone.zoneName];
        return answer(CloudResult<CloudZoneID>(zone));
    }
    QFuture<CloudResult<void>> deleteZone(const CloudZoneID& zone) override {
        if (deleteFailure) return answer(CloudResult<void>(std::unexpected(*deleteFailure)));
        if (zones.erase(zone.zoneName) == 0) return answer(CloudResult<void>(std::unexpected(CloudErrors::zoneNotFound(zone))));
        return answer(CloudResult<void>{});
    }
    QFuture<CloudResult<CloudZoneChanges>> fetchZoneChanges(const CloudZoneID& zone,
                                                            std::optional<CloudChangeToken>) override {
        // Counted before an answer is chosen, so failed fetches are included. The same holds for
        // the save counters.
        ++fetches;
        // Scripted pages go before scripted failures: with one of each queued, the first fetch
        // gets the page and the second the failure.
        if (!scriptedPages.empty()) {
            auto page = std::move(scriptedPages.front());
            scriptedPages.pop_front();
            return answer(std::move(page));
        }
        if (!fetchFailures.empty()) {
            auto error = fetchFailures.front();
            fetchFailures.pop_front();
            return answer(CloudResult<CloudZoneChanges>(std::unexpected(error)));
        }
        const auto found = zones.find(zone.zoneName);
        if (found == zones.end()) {
            // A fetch reports the missing zone as an item inside a partial failure, whereas
            // deleteZone returns that error directly. Code under test has to look into
            // partialErrors to recognise it here.
            CloudError error = CloudErrors::make(CloudErrorCode::partialFailure, "Partial failure");
            error.partialErrors.push_back(CloudItemError{zone, CloudErrors::zoneNotFound(zone)});
            return answer(CloudResult<CloudZoneChanges>(std::unexpected(error)));
        }
        CloudZoneChanges changes;
        // The change token is ignored, so each fetch that reaches this point returns the whole
        // zone, in order of record name, as a single page.
        for (const auto& [name, record] : found->second.records) changes.changedRecords.push_back(record);
        changes.changeToken = CloudChangeToken{"end"};
        return answer(CloudResult<CloudZoneChanges>(std::move(changes)));
    }
    QFuture<CloudResult<CloudModifyResult>> modifyRecords(std::vector<CloudRecord> recordsToSave,
                                                          std::vector<CloudRecordID>) override {
        ++saveRequests;
        // Runs before scripted failures and tag checks. A put made here changes the stored tag
        // after the caller built its record, which is how a test brings about a conflict.
        if (beforeSave) beforeSave();
        if (!saveFailures.empty()) {
            auto error = saveFailures.front();
            saveFailures.pop_front();
            return answer(CloudResult<CloudModifyResult>(std::unexpected(error)));
        }
        CloudModifyResult result;
        // Returns before anything is stored, so the zones and savedRecords stay as they were.
        if (omitResults) return answer(CloudResult<CloudModifyResult>(std::move(result)));
        for (auto& record : recordsToSave) {
            // Each record succeeds or fails alone, so one conflict does not hold back the others.
            // Braces evaluate from left to right, so the ID is copied before the record is moved
            // away.
            result.saved.push_back({record.recordID, saveOne(std::move(record))});
        }
        return answer(CloudResult<CloudModifyResult>(std::move(result)));
    }

private:
    CloudResult<CloudRecord> saveOne(CloudRecord record) {
        const auto zone = zones.find(record.recordID.zoneID.zoneName);
        if (zone == zones.end()) return std::unexpected(CloudErrors::zoneNotFound(record.recordID.zoneID));
        const auto held = zone->second.records.find(record.recordID.recordName);
        const std::optional<std::string> storedTag =
            held == zone->second.records.end() ? std::nullopt : held->second.recordChangeTag;
        // A record without a tag fits only a name not yet stored. If the stored tag is t3, a save
        // carrying t3 is accepted, while one carrying t2 or no tag gets the conflict with the
        // stored record attached. A tag on a record that is no longer stored is a conflict too,
        // with no record attached.
        if (record.recordChangeTag != storedTag) {
            return std::unexpected(CloudErrors::serverRecordChanged(
                held == zone->second.records.end() ? std::nullopt : std::optional(held->second)));
        }
        // The counter is shared with put and only goes up, so a tag is not used twice, even across
        // records or after a zone was deleted.
        record.recordChangeTag = "t" + std::to_string(++tags_);
        zone->second.records.insert_or_assign(record.recordID.recordName, record);
        savedRecords.push_back(record);
        return record;
    }

    template <class T>
    QFuture<T> answer(T value) {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        auto future = promise->future();
        // std::function needs something it can copy and a QPromise can only be moved, hence the
        // shared pointer. The value is moved out on the first call, so each closure is meant to
        // run once.
        auto finish = [promise, value = std::move(value)]() mutable {
            promise->addResult(std::move(value));
            promise->finish();
        };
        // The caller has already applied the request, so holding delays only the answer: a held
        // save is in the zone before the sync hears of it.
        if (holding) {
            held_.push_back(std::move(finish));
        } else {
            finish();
        }
        return future;
    }

    int tags_ = 0;
    std::vector<std::function<void()>> held_;
};

// A journal without the headphone rules: pending entries leave when the cloud copy equals or beats
// them.
class FakeSyncStore final : public QObject, public DeviceCloudSyncStore {
public:
    // The pending entries are what outgoingEntries offers for upload; remote is the store's
    // picture of the cloud, filled only through replace and merge.
    DeviceSyncState pending;
    DeviceSyncState remote;
    std::optional<ForeignError> prepareFailure;
    std::optional<ForeignError> mergeFailure;
    int prepares = 0;
    std::vector<std::vector<DeviceSyncEntry>> replaced;
    std::vector<DeviceSyncEntry> merged;
    // Runs inside `prepareForSync` (a local edit made as the pass starts).
    std::function<void()> onPrepare;

    void reset() {
        pending = {};
        remote = {};
        prepareFailure.reset();
        mergeFailure.reset();
        prepares = 0;
        replaced.clear();
        merged.clear();
        onPrepare = {};
    }

    std::map<std::string, DeviceSyncEntry> outgoingEntries() const override { return pending.entries; }
    std::expected<void, ForeignError> prepareForSync() override {
        ++prepares;
        // Runs before the scripted failure is looked at, so an edit made here stays in the journal
        // even when preparing fails.
        if (onPrepare) onPrepare();
        if (prepareFailure) return std::unexpected(*prepareFailure);
        return {};
    }
    std::expected<void, ForeignError> replaceRemoteEntries(const std::vector<DeviceSyncEntry>& entries) override {
        replaced.push_back(entries);
        // Replacing starts from an empty picture, so entries absent from the new list are
        // forgotten, while merging adds to what is there. The picture is emptied even when
        // mergeFailure then makes the call fail.
        remote = DeviceSyncState{};
        return take(entries);
    }
    std::expected<void, ForeignError> mergeRemoteEntries(const std::vector<DeviceSyncEntry>& entries) override {
        merged.insert(merged.end(), entries.begin(), entries.end());
        return take(entries);
    }
    std::expected<void, ForeignError> mergeRemoteEntry(const DeviceSyncEntry& entry) override {
        merged.push_back(entry);
        return take({entry});
    }
    const QObject* notificationSender() const override { return this; }

private:
    // A scripted failure leaves the pending entries alone. The callers have recorded the entries
    // before this, so failed attempts show in replaced and merged as well.
    std::expected<void, ForeignError> take(const std::vector<DeviceSyncEntry>& entries) {
        if (mergeFailure) return std::unexpected(*mergeFailure);
        for (const auto& entry : entries) remote.merge(entry);
        // Checks all pending entries against the whole picture, not just the entries handed in. An
        // edit made during an upload is newer than the copy that comes back, so it stays pending
        // for a later pass.
        erase_if(pending.entries, [this](const auto& item) {
            const auto held = remote.entries.find(item.first);
            return held != remote.entries.end() && !item.second.isNewer(held->second);
        });
        return {};
    }
};

}  // namespace hushtally::testing
