#pragma once

#include "base/Json.h"
#include "models/RemovedDeviceDetails.h"
#include "store/HeadphoneJournal.h"
#include "sync/DeviceSyncState.h"

#include <QObject>

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace hushtally {

class EventHub;
class UserDefaults;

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
class MacHeadphoneStore : public QObject {
    Q_OBJECT

public:
    using Journal = HeadphoneJournal;

    static constexpr const char* journalKey = "mac.headphoneSyncJournal";
    static constexpr const char* olderPreferencesKey = "mac.headphonePreferences";

    // `timeZone` is the current zone's IANA name, for the days the journal stores.
    MacHeadphoneStore(UserDefaults& defaults, EventHub& events, DeviceSyncClock clock, std::string timeZone,
                      QObject* parent = nullptr);

    const Journal& journal() const { return journal_; }
    std::int64_t durationRevision() const { return durationRevision_; }
    std::int64_t presentationRevision() const { return presentationRevision_; }
    // Why the stored journal could not be read at start; kept for the life of the process.
    const std::optional<StoreError>& loadError() const { return loadError_; }

    // Stores a whole new journal (every change goes through here).
    [[nodiscard]] std::expected<void, StoreError> persist(const Journal& journal);

    // Removing and restoring. A removal of a syncable key is journaled for the other machines; the
    // empty key, "未知设备" and bare outputs ("mac-output:…") are removed on this computer only.
    [[nodiscard]] std::expected<void, StoreError> removeHeadphone(const std::string& key, const std::string& name,
                                                                  const std::optional<std::string>& modelCode);
    [[nodiscard]] std::expected<void, StoreError> restoreHeadphone(const std::string& key);
    // Every removed key, with both keys of each pair of the local key map (cloud key → output id) one
    // of which is removed.
    std::set<std::string> removedKeys(const std::map<std::string, std::string>& localKeyMap) const;
    // Whether an output of this computer is removed, by its id or its sync key (cloud key).
    bool isRemoved(const std::string& deviceID, const std::optional<std::string>& syncKey) const;

    // Custom names of playback devices, and the account profile another machine published.
    std::optional<std::string> playbackDeviceName(const std::string& key) const;
    [[nodiscard]] std::expected<void, StoreError> setPlaybackDeviceName(const std::optional<std::string>& name,
                                                                        const std::string& key);
    std::optional<std::string> profileName() const;
    std::optional<Bytes> profileAvatar() const;

signals:
    void journalChanged();
    void durationRevisionChanged();
    void presentationRevisionChanged();

private:
    void load();
    Journal migratedJournal() const;
    void postStateChanged();
    [[nodiscard]] std::expected<void, StoreError> persistAndPost(const Journal& journal);
    std::set<std::string> syncedRemovedKeys() const;
    void assertMainThread() const;

    UserDefaults& defaults_;
    EventHub& events_;
    DeviceSyncClock clock_;
    std::string timeZone_;
    Journal journal_;
    std::optional<StoreError> loadError_;
    std::int64_t durationRevision_ = 0;
    std::int64_t presentationRevision_ = 0;
};

}  // namespace hushtally
