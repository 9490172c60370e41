#pragma once

#include "base/Json.h"
#include "models/PhoneHistorySnapshot.h"
#include "models/DeviceCloudSyncStore.h"
#include "models/ListeningMood.h"
#include "models/PreviewHeadphone.h"
#include "models/RemovedDeviceDetails.h"
#include "models/SyncedHeadphoneList.h"
#include "store/HeadphoneJournal.h"
#include "store/Removals.h"
#include "store/SyncedHeadphonePresentation.h"
#include "sync/DeviceSyncState.h"
#include "wear/WearEdit.h"

#include <QFuture>
#include <QObject>

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hushtally {

class EventHub;
class JournalWriter;
class OutputHistoryForSync;
class UserDefaults;
struct MacOutputHistory;
struct MacOutputDevice;

// Why a change of the headphone settings was not stored.
struct StoreError {
    enum class Kind {
        unreadableJournal,  // the stored journal could not be read at start; nothing may replace it
        encodingFailed,     // the journal or a payload cannot be written as JSON
        defaultsWriteFailed,
    };
    Kind kind;
    std::string message;

    friend bool operator==(const StoreError&, const StoreError&) = default;
};

// Every per-headphone setting of the application (names, colours, artwork, removals, merges, links…)
// as one journal kept in the user defaults and merged with other machines' through sync. Owned by the
// composition root; main thread only. Setters return an error instead of storing when the stored
// journal could not be read at start, so an unreadable journal is never overwritten.
//
// Two counters tell readers what a change can affect: `durationRevision` (listening durations) and
// `presentationRevision` (how headphones look). Each rises by one at most per stored change, and only
// for changes that can matter to it; they, and `journalChanged`, signal only real changes.
//
// The journal can hold a million entries, so the window never waits for it: the stored journal is
// read and decoded on a worker from creation on (the first read waits for that), and a changed
// journal is in force at once while a writer thread encodes and stores it, one state at a time and
// the newest last. A change copies only the part of the journal it touches (its entries share storage
// with the previous state), and the writer reads the state it stores without copying it. A journal
// small in bytes, when no write is under way, is stored at once, so that its caller learns of a failed
// write. When the writer's write of the newest state fails, nothing shown may stay that the next start
// would not show: the journal goes back to the one last stored, published as any change is, and
// `journalStoreFailed` tells the window.
class MacHeadphoneStore : public QObject, public DeviceCloudSyncStore {
    Q_OBJECT

public:
    using Journal = HeadphoneJournal;
    using LocalKeyMap = journal::LocalKeyMap;
    using KnownDevices = journal::KnownDevices;

    static constexpr const char* journalKey = "mac.headphoneSyncJournal";
    static constexpr const char* olderPreferencesKey = "mac.headphonePreferences";

    // `timeZone` is the current zone's IANA name, for the days the journal stores.
    MacHeadphoneStore(UserDefaults& defaults, EventHub& events, DeviceSyncClock clock, std::string timeZone,
                      QObject* parent = nullptr);

    ~MacHeadphoneStore() override;

    const Journal& journal() const { return loaded(); }
    std::int64_t durationRevision() const { return durationRevision_; }
    std::int64_t presentationRevision() const { return presentationRevision_; }
    // Why the stored journal could not be read at start; kept for the life of the process.
    const std::optional<StoreError>& loadError() const {
        loaded();
        return loadError_;
    }
    // Whether the stored journal is still being read; reading the journal meanwhile waits for it.
    bool isLoading() const;
    // Journals whose JSON text reaches this size are encoded and stored by the writer thread, whatever
    // their number of entries (ten photos make a hundred megabytes). A smaller one takes about a
    // millisecond to encode and store: well within a frame.
    static constexpr std::size_t backgroundWriteBytes = 256 * 1024;
    void setBackgroundWriteBytes(std::size_t bytes) { backgroundWriteBytes_ = bytes; }
    // Blocks until every change made so far is stored or has failed; tells why the newest write that
    // ended failed (as storeError). For quitting and tests.
    std::expected<void, StoreError> waitUntilStored();
    // Why the newest write made on the writer thread failed, while no later write has been stored. Once
    // the store's thread hears of it, the journal in force is the one last stored.
    std::optional<StoreError> storeError() const;
    bool isStoring() const;

    // Stores a whole new journal (every change goes through here).
    [[nodiscard]] std::expected<void, StoreError> persist(Journal journal);

    // A headphone's settings as this computer shows them: its own entries first, then what other
    // machines set under its cloud key, then those under its alias key (the output of this computer
    // whose cloud key is the headphone's id).
    HeadphonePreferences preferences(const PreviewHeadphone& headphone, const std::optional<std::string>& aliasKey) const;
    // Writes what changed against the headphone's current preferences, under its id only (the
    // artwork selection, which never leaves this computer, also under the alias key). Posts only
    // when an entry was written.
    [[nodiscard]] std::expected<void, StoreError> setPreferences(const HeadphonePreferences& preferences,
                                                                 const PreviewHeadphone& headphone,
                                                                 const std::optional<std::string>& aliasKey);

    // Custom names of playback devices, and the account profile another machine published.
    std::optional<std::string> playbackDeviceName(const std::string& key) const;
    [[nodiscard]] std::expected<void, StoreError> setPlaybackDeviceName(const std::optional<std::string>& name,
                                                                        const std::string& key);
    std::optional<std::string> profileName() const;
    std::optional<Bytes> profileAvatar() const;

    // Removing and restoring. A removal of a syncable key is journaled for the other machines; the
    // empty key, "未知设备" and bare outputs ("mac-output:…") are removed on this computer only.
    [[nodiscard]] std::expected<void, StoreError> removeHeadphone(const std::string& key, const std::string& name,
                                                                  const std::optional<std::string>& modelCode);
    [[nodiscard]] std::expected<void, StoreError> restoreHeadphone(const std::string& key);
    // Every removed key, with both keys of each pair of the local key map one of which is removed.
    std::set<std::string> removedKeys(const LocalKeyMap& localKeyMap) const;
    // Whether an output of this computer is removed, by its id or its sync key (cloud key).
    bool isRemoved(const std::string& deviceID, const std::optional<std::string>& syncKey) const;
    // What the removed-devices list shows, by device key.
    std::map<std::string, RemovedDeviceDetails> removedHeadphones() const;

    // The headphones other machines know, and the links between those and the headphones here.
    // Merged key → surviving key; kept until the journal changes.
    const std::map<std::string, std::string>& resolvedMerges() const;
    bool hasSyncedHeadphoneList() const;
    bool hasCloudHeadphones() const;
    std::vector<std::string> cloudKeyCandidates(const PreviewHeadphone& headphone) const;
    std::optional<std::string> cloudKey(const PreviewHeadphone& headphone) const;
    // Links the headphone to a candidate (anything else is ignored) and posts, also when the link was
    // already set. A failure to store is logged, not returned: the menu has nothing to show for it.
    void setCloudKey(const PreviewHeadphone& headphone, const std::string& key);
    std::string cloudHeadphoneTitle(const std::string& key, const std::string& fallbackName, std::int64_t index) const;
    std::vector<PreviewHeadphone> syncedHeadphones(const std::set<std::string>& recordKeys,
                                                   const KnownDevices& knownDevices) const;
    std::map<std::string, ListeningMood> syncedMoods() const;

    // What other machines recorded, filed under one key per physical headphone.
    std::map<std::string, std::string> keyAliases(const LocalKeyMap& localKeyMap) const;
    std::vector<ListeningRecord> syncedOutputRecords(const LocalKeyMap& localKeyMap,
                                                     const std::set<std::string>& ownRecordIDs, Date reference) const;
    // `phone` is the last snapshot the phone link kept, when there is one.
    std::vector<WearEdit> wearEdits(const PhoneHistorySnapshot* phone, const LocalKeyMap& localKeyMap) const;

    // Cloud sync. The outgoing entries travel under cloud keys; a pass first turns this computer's
    // listening records into duration entries and gives removed outputs their cloud keys.
    std::map<std::string, DeviceSyncEntry> outgoingEntries() const override;
    [[nodiscard]] std::expected<void, ForeignError> prepareForSync() override;
    [[nodiscard]] std::expected<void, ForeignError> replaceRemoteEntries(
        const std::vector<DeviceSyncEntry>& entries) override;
    [[nodiscard]] std::expected<void, ForeignError> mergeRemoteEntries(
        const std::vector<DeviceSyncEntry>& entries) override;
    [[nodiscard]] std::expected<void, ForeignError> mergeRemoteEntry(const DeviceSyncEntry& entry) override;
    const QObject* notificationSender() const override { return this; }
    // Where the listening records to share come from (none: nothing to share).
    void setOutputHistory(OutputHistoryForSync* source) { outputHistory_ = source; }

    [[nodiscard]] std::expected<void, StoreError> queueMacOutputEntries(const MacOutputHistory& history);
    [[nodiscard]] std::expected<void, StoreError> queueRemovedMacOutputs(const std::vector<MacOutputDevice>& devices);
    [[nodiscard]] std::expected<void, StoreError> applyRemoteEntries(const std::vector<DeviceSyncEntry>& entries,
                                                                     bool replace);

    static constexpr const char* durationSyncStartKey = "mac.durationSyncStart";

signals:
    void journalChanged();
    void durationRevisionChanged();
    void presentationRevisionChanged();
    // The writer's write of the journal in force failed, and the journal went back to the one last
    // stored (already published when this is emitted, on the store's thread). Its callers had been told
    // their changes were made, so this is where the failure reaches the window. `playbackNamesOnly`:
    // what was undone is names given to playback devices and nothing else.
    void journalStoreFailed(const QString& message, bool playbackNamesOnly);

private:
    // The stored journal's decoding, or none when nothing readable is stored.
    struct Decoded {
        std::optional<Journal> journal;
        std::optional<StoreError> error;
        std::size_t storedBytes = 0;
    };
    void startLoading();
    const Journal& loaded() const;
    Journal migratedJournal() const;
    void postStateChanged();
    [[nodiscard]] std::expected<void, StoreError> persistAndPost(Journal journal);
    // Signals a change of the journal in force, and the counters it moves.
    void publish(const journal::Change& change);
    // How the writer's write of the state with that number ended (a failure's message, or none).
    void writeFinished(std::uint64_t number, std::shared_ptr<const Journal> journal, std::optional<std::string> failure);
    void replaceJournal(std::shared_ptr<const Journal> journal);
    [[nodiscard]] std::expected<void, StoreError> storeNow(const Journal& journal);
    std::optional<Bytes> settingPayload(DeviceSyncEntry::Field field, const PreviewHeadphone& headphone,
                                        const std::optional<std::string>& cloudKey,
                                        const std::optional<std::string>& aliasKey) const;
    std::optional<DeviceArtwork> customArtwork(const PreviewHeadphone& headphone,
                                               const std::optional<std::string>& cloudKey,
                                               const std::optional<std::string>& aliasKey) const;
    void assertMainThread() const;

    UserDefaults& defaults_;
    EventHub& events_;
    DeviceSyncClock clock_;
    std::string timeZone_;
    // The journal in force; replaced whole, never changed in place, shared with the writer thread.
    mutable std::shared_ptr<const Journal> journal_;
    mutable std::optional<StoreError> loadError_;
    // The stored journal being read on a pool thread (whose pages are warm from earlier work); taken
    // by the first reader.
    mutable QFuture<Decoded> loading_;
    mutable bool loadTaken_ = false;
    std::size_t backgroundWriteBytes_ = backgroundWriteBytes;
    std::unique_ptr<JournalWriter> writer_;
    // The journal the defaults hold, as far as this store has heard: the one read at start, then each
    // state stored. States are numbered as they come into force (`number_` is the one in force's), so
    // that an outcome heard late is weighed against what came after it.
    mutable std::shared_ptr<const Journal> stored_;
    std::uint64_t storedNumber_ = 0;
    std::uint64_t number_ = 0;
    std::uint64_t lastNumber_ = 0;
    // Read by every removal and alias question; built on first use after each change of the journal.
    mutable std::optional<std::map<std::string, std::string>> resolvedMerges_;
    std::int64_t durationRevision_ = 0;
    std::int64_t presentationRevision_ = 0;
    OutputHistoryForSync* outputHistory_ = nullptr;
};

}  // namespace hushtally
