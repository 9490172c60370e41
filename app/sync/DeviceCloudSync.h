#pragma once

#include "base/Date.h"
#include "models/DeviceCloudSyncStore.h"
#include "monitoring/MacOutputRecorder.h"
#include "sync/CloudDatabase.h"
#include "sync/CloudRecordSchema.h"
#include "sync/SyncClock.h"
#include "sync/SyncError.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace hushtally {

class EventHub;
class UserDefaults;

// Keeps the headphone store's settings journal in step with the account's private cloud database: the
// on/off switch, the passes (read the whole zone, merge, upload what the cloud lacks), when they run,
// and the status views show. One object per process, owned by the composition root; main thread only.
// Every change of its public state is posted as "Hushtally.cloudSyncChanged" with the object as
// sender.
//
// Running work is stopped two ways: `generation` rises when the switch changes, the account changes or
// the cloud data is deleted, and each task has a token that is cancelled when the task is replaced.
// Every step checks both after each wait (`ensureCurrent`), so stale work ends silently and writes
// nothing more.
class DeviceCloudSync : public QObject, public OutputSyncRequests {
    Q_OBJECT

public:
    using DecodeFailure = CloudRecordSchema::DecodeFailure;
    using DecodedEntries = CloudRecordSchema::DecodedEntries;

    static constexpr std::string_view containerIdentifier = CloudRecordSchema::containerIdentifier;
    static constexpr const char* enabledKey = "deviceCloudSyncEnabled";
    static constexpr const char* ownerKey = "deviceCloudSyncOwner";
    static constexpr std::chrono::milliseconds scheduleDelay{1000};
    static constexpr std::chrono::milliseconds foregroundRefreshPeriod{60000};

    static std::string recordName(const DeviceSyncEntry& entry) { return CloudRecordSchema::recordName(entry); }
    static std::expected<DeviceSyncEntry, DecodeFailure> decodeEntry(const CloudRecord& record) {
        return CloudRecordSchema::decodeEntry(record);
    }
    static std::optional<DeviceSyncEntry> decodeEntryOrSkip(const CloudRecord& record) {
        return CloudRecordSchema::decodeEntryOrSkip(record);
    }
    static DecodedEntries decodeEntries(const std::vector<CloudRecord>& records) {
        return CloudRecordSchema::decodeEntries(records);
    }

    // What the zone holds under one record name.
    struct CloudCopy {
        // Where the decoded entry is in `Snapshot::entries`, or why the record could not be decoded.
        std::expected<std::size_t, DecodeFailure> entry;
        // With the entry, these give back the record to write over: its stored version and the fields
        // the schema does not write.
        std::optional<std::string> changeTag;
        CloudFields otherFields;
    };

    // The zone as read: each record decoded as its page arrived, so that no page outlives its turn.
    struct Snapshot {
        // By record name; unordered, as twenty thousand names are looked up one by one while pages arrive.
        std::unordered_map<std::string, CloudCopy> records;
        // The decoded entries, in the order their records arrived (the store's merge does not depend
        // on it: one record name stands for one entry id).
        std::vector<DeviceSyncEntry> entries;
        // Records the database could not read back.
        int unreadable = 0;
    };

    // Fails with `SyncCancelled` when the work it guards has gone stale.
    using CurrencyCheck = std::function<std::expected<void, SyncFailure>()>;

    // What differs between hosts.
    struct Platform {
        enum class SnapshotPolicy {
            createZoneBeforeReading,  // save the zone before every read; unreadable records are skipped
            recoverMissingZone,       // create the zone only when a read finds it missing; unreadable records fail
        };
        struct StateChange {
            enum class Kind { accountChanged, settingChanged, failed };
            Kind kind = Kind::failed;
            bool isEnabled = false;       // accountChanged, settingChanged
            bool accountRelated = false;  // failed
            bool hasSynced = false;       // failed

            friend bool operator==(const StateChange&, const StateChange&) = default;
        };

        SnapshotPolicy snapshotPolicy = SnapshotPolicy::recoverMissingZone;
        std::function<void(const StateChange&)> stateChanged;
        // Further entries to upload after the store's, given every entry read from the cloud. Called once
        // per pass, after the merge.
        std::function<std::expected<std::vector<DeviceSyncEntry>, SyncFailure>(const std::vector<DeviceSyncEntry>&,
                                                                              const CurrencyCheck&)>
            collectExtraEntries;
    };

    // Replaces the account look-up and the zone read.
    struct ReadOverride {
        std::function<std::expected<std::string, SyncFailure>()> account;
        std::function<std::expected<Snapshot, SyncFailure>()> snapshot;
    };

    struct Services {
        DeviceCloudSyncStore& store;
        UserDefaults& defaults;
        EventHub& events;
        SyncClock& clock;
        // Opens the cloud database (a new connection each call).
        std::function<std::shared_ptr<CloudDatabase>()> openContainer;
        // Whether the database just opened is shared by several computers (a server), asked at each
        // opening; none: always. Only a shared database pins this computer to its first account: the
        // local file is this computer's own copy, and pinning it would lock the user out of the server
        // set up next.
        std::function<bool()> isShared = {};
    };

    DeviceCloudSync(Services services, Platform platform, std::optional<ReadOverride> readOverride = std::nullopt,
                    QObject* parent = nullptr);
    ~DeviceCloudSync() override;

    // Registers the observers (the store's changes, `extraObservers`' and the account's); once only.
    void start(const std::function<std::vector<QMetaObject::Connection>()>& extraObservers = {});
    // A pass one second after the last request; during a pass, one more pass after it.
    void scheduleSync() override;
    // One pass now, unless the switch is off or a pass runs.
    QCoro::Task<> sync();
    // Stores the switch first: a change the settings refuse at once changes nothing. One they take
    // and then fail to store is undone when they say so, the engine following the stored value, the
    // one the next start reads. Either way `enabledNotStored` holds until a change is stored.
    void setEnabled(bool on);
    void setForeground(bool active);
    // The account changed: running work goes stale, and the next pass checks the account.
    void handleAccountChange();
    // Deletes the account's zone from the cloud, then runs `reset`. A missing zone counts as deleted.
    QCoro::Task<std::expected<void, SyncFailure>> deleteCloudData(
        std::function<std::expected<void, ForeignError>()> reset);

    bool isEnabled() const override { return isEnabled_; }
    bool enabledNotStored() const { return enabledNotStored_; }
    bool isSyncing() const { return isSyncing_; }
    const std::optional<Date>& lastSync() const { return lastSync_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    const QString& currentOperation() const { return currentOperation_; }
    std::int64_t generation() const { return generation_; }
    bool isForeground() const { return isForeground_; }

    // The user record name of the signed-in account.
    QCoro::Task<std::expected<std::string, SyncFailure>> currentAccountName();
    // Whether work of generation `generation`, running in the task of `token`, is still current.
    [[nodiscard]] std::expected<void, SyncFailure> ensureCurrent(std::int64_t generation,
                                                                 const SyncTaskToken& token) const;

    // The steps of a pass, for tests.
    QCoro::Task<std::expected<Snapshot, SyncFailure>> fetchSnapshot(std::int64_t generation, SyncTaskToken token);
    QCoro::Task<std::expected<void, SyncFailure>> upload(DeviceSyncEntry entry, std::optional<CloudRecord> serverRecord,
                                                         std::int64_t generation, SyncTaskToken token);

private:
    QCoro::Task<> runPass(SyncTaskToken token);
    QCoro::Task<std::expected<void, SyncFailure>> passSteps(std::int64_t generation, SyncTaskToken token);
    QCoro::Task<std::expected<Snapshot, SyncFailure>> readSnapshot(std::int64_t generation, SyncTaskToken token);
    QCoro::Task<std::expected<void, SyncFailure>> createZone(std::int64_t generation, SyncTaskToken token);
    QCoro::Task<std::expected<void, SyncFailure>> deleteSteps(std::int64_t generation,
                                                              std::function<std::expected<void, ForeignError>()> reset);
    QCoro::Task<> scheduledPass(SyncTaskToken token);
    QCoro::Task<> foregroundLoop(SyncTaskToken token);
    void restartForegroundRefresh();
    void applyEnabled(bool on);
    void followStoredSwitch(const QString& key);
    void reportFailure(const SyncFailure& failure, std::int64_t generation);
    void postChanged();
    std::shared_ptr<CloudDatabase> container();
    void replaceContainer();

    DeviceCloudSyncStore& store_;
    UserDefaults& defaults_;
    EventHub& events_;
    SyncClock& clock_;
    std::function<std::shared_ptr<CloudDatabase>()> openContainer_;
    std::function<bool()> isShared_;
    bool pinsOwner_ = true;
    Platform platform_;
    std::optional<ReadOverride> readOverride_;
    CloudZoneID zoneID_;
    std::shared_ptr<CloudDatabase> container_;
    QMetaObject::Connection containerAccountChanged_;

    bool isEnabled_ = false;
    bool enabledNotStored_ = false;
    bool isSyncing_ = false;
    std::optional<Date> lastSync_;
    std::optional<QString> errorMessage_;
    QString currentOperation_;
    std::int64_t generation_ = 0;
    std::optional<SyncTaskToken> pending_;
    std::optional<SyncTaskToken> foregroundRefresh_;
    bool isForeground_ = false;
    std::vector<QMetaObject::Connection> observers_;
    bool started_ = false;
    bool needsAnotherPass_ = false;
    // Set false when the object goes: a task that resumes after that touches nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace hushtally
