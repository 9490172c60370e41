#include "store/MacHeadphoneStore.h"

#include "base/Base64.h"
#include "base/Text.h"
#include "base/Uuid.h"
#include "records/DeviceCatalog.h"
#include "records/ListeningRecord.h"
#include "platform/EventHub.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QThread>

namespace hushtally {
namespace {

using Field = DeviceSyncEntry::Field;

constexpr const char* syncsDurationsKey = "mac.syncsDurations";
constexpr const char* durationSyncStartKey = "mac.durationSyncStart";

StoreError encodingError(const Json::JsonError& error) {
    return StoreError{StoreError::Kind::encodingFailed, error.description()};
}

// A key that cannot travel as a journal entry: removed on this computer only.
bool isLocalKey(std::string_view key) {
    return key.empty() || key == ListeningRecord::unknownDeviceKey || key.starts_with("mac-output:");
}

Date entryDateOrDistantPast(const std::optional<DeviceSyncEntry>& entry) {
    return entry ? entry->modified : Date::distantPast();
}

}  // namespace

MacHeadphoneStore::MacHeadphoneStore(UserDefaults& defaults, EventHub& events, DeviceSyncClock clock,
                                     std::string timeZone, QObject* parent)
    : QObject(parent), defaults_(defaults), events_(events), clock_(std::move(clock)), timeZone_(std::move(timeZone)) {
    load();
}

void MacHeadphoneStore::assertMainThread() const {
    Q_ASSERT(QCoreApplication::instance() == nullptr || QThread::currentThread() == thread());
}

void MacHeadphoneStore::load() {
    if (defaults_.boolValue(syncsDurationsKey) == false) (void)defaults_.remove(durationSyncStartKey);
    (void)defaults_.remove(syncsDurationsKey);

    const auto stored = defaults_.dataValue(journalKey);
    if (!stored) {
        journal_ = migratedJournal();
        return;
    }
    auto decoded = Json::decode<Journal>(std::string_view(reinterpret_cast<const char*>(stored->data()), stored->size()));
    if (!decoded) {
        loadError_ = StoreError{StoreError::Kind::unreadableJournal, decoded.error().description()};
        return;
    }
    journal_ = std::move(*decoded);
}

HeadphoneJournal MacHeadphoneStore::migratedJournal() const {
    Journal journal;
    const auto older = defaults_.dataValue(olderPreferencesKey);
    if (!older) return journal;
    const auto preferences = Json::decode<std::map<std::string, HeadphonePreferences>>(
        std::string_view(reinterpret_cast<const char*>(older->data()), older->size()));
    if (!preferences) return journal;
    for (const auto& [key, value] : *preferences) {
        for (const auto& [field, payload] : journal::preferencePayloads(value, timeZone_)) {
            journal.pending.merge(
                DeviceSyncEntry{field, key, Date::distantPast(), clock_.randomUUID().uuidString(), payload});
        }
    }
    return journal;
}

std::expected<void, StoreError> MacHeadphoneStore::persist(const Journal& journal) {
    assertMainThread();
    if (loadError_) return std::unexpected(*loadError_);
    if (journal == journal_) return {};
    const auto change = journal::change(journal_, journal);
    const auto text = Json::encode(journal);
    if (!text) return std::unexpected(encodingError(text.error()));
    if (auto stored = defaults_.set(journalKey, DefaultsValue(Bytes(text->begin(), text->end()))); !stored) {
        return std::unexpected(StoreError{StoreError::Kind::defaultsWriteFailed, stored.error().message});
    }
    journal_ = journal;
    emit journalChanged();
    if (change.durations) {
        ++durationRevision_;
        emit durationRevisionChanged();
    }
    if (change.presentation) {
        ++presentationRevision_;
        emit presentationRevisionChanged();
    }
    return {};
}

void MacHeadphoneStore::postStateChanged() { events_.post(QString::fromUtf8(NotificationName::deviceStateChanged), this); }

std::expected<void, StoreError> MacHeadphoneStore::persistAndPost(const Journal& journal) {
    auto persisted = persist(journal);
    if (persisted) postStateChanged();
    return persisted;
}

std::expected<void, StoreError> MacHeadphoneStore::removeHeadphone(const std::string& key, const std::string& name,
                                                                   const std::optional<std::string>& modelCode) {
    Journal changed = journal_;
    if (isLocalKey(key)) {
        if (!changed.removedHeadphones) changed.removedHeadphones.emplace();
        (*changed.removedHeadphones)[key] = name;
        return persistAndPost(changed);
    }
    if (!changed.removedHeadphoneNames) changed.removedHeadphoneNames.emplace();
    (*changed.removedHeadphoneNames)[key] = name;
    const auto removed = journal::encodePayload(true);
    changed.pending.set(Field::removed, key, removed, false,
                        entryDateOrDistantPast(journal::effectiveEntry(journal_, Field::removed, key)), clock_);
    if (auto normalizedName = RemovedDeviceDetails::normalizedName(name)) {
        std::optional<std::string> code;
        if (modelCode) {
            code = RemovedDeviceDetails::normalizedModelCode(*modelCode);
        } else if (auto identity = DeviceCatalog::identity(key)) {
            code = RemovedDeviceDetails::normalizedModelCode(identity->model);
        }
        const auto details = journal::encodePayload(RemovedDeviceDetails{*normalizedName, code});
        if (!details) return std::unexpected(StoreError{StoreError::Kind::encodingFailed, "removed device details"});
        changed.pending.set(
            Field::removedDeviceDetails, key, details, false,
            entryDateOrDistantPast(journal::effectiveEntry(journal_, Field::removedDeviceDetails, key)), clock_);
    }
    return persistAndPost(changed);
}

std::expected<void, StoreError> MacHeadphoneStore::restoreHeadphone(const std::string& key) {
    const bool locallyRemoved = journal_.removedHeadphones && journal_.removedHeadphones->contains(key);
    if (!journal::removedFlag(journal_, key, true) && !locallyRemoved) return {};
    Journal changed = journal_;
    if (changed.removedHeadphones) changed.removedHeadphones->erase(key);
    if (!isLocalKey(key)) {
        changed.pending.set(Field::removed, key, std::nullopt, false,
                            entryDateOrDistantPast(journal::effectiveEntry(journal_, Field::removed, key)), clock_);
    }
    return persistAndPost(changed);
}

std::set<std::string> MacHeadphoneStore::syncedRemovedKeys() const {
    auto keys = journal::keysMatchingRemovedFlag(journal::removedEntryKeys(journal_), journal_, true);
    for (const auto& [merged, survivor] : journal::resolvedMerges(journal_)) keys.erase(merged);
    return keys;
}

std::set<std::string> MacHeadphoneStore::removedKeys(const std::map<std::string, std::string>& localKeyMap) const {
    auto keys = syncedRemovedKeys();
    if (journal_.removedHeadphones) {
        for (const auto& [key, name] : *journal_.removedHeadphones) keys.insert(key);
    }
    // One pass: pairs connected only through keys added here are not followed.
    const auto before = keys;
    for (const auto& [cloudKey, deviceID] : localKeyMap) {
        if (before.contains(cloudKey) || before.contains(deviceID)) {
            keys.insert(cloudKey);
            keys.insert(deviceID);
        }
    }
    return keys;
}

bool MacHeadphoneStore::isRemoved(const std::string& deviceID, const std::optional<std::string>& syncKey) const {
    const auto locallyRemoved = [&](const std::string& key) {
        return journal_.removedHeadphones && journal_.removedHeadphones->contains(key);
    };
    if (locallyRemoved(deviceID)) return true;
    if (!syncKey) return false;
    if (locallyRemoved(*syncKey)) return true;
    std::string key = *syncKey;
    const auto merges = journal::resolvedMerges(journal_);
    if (const auto survivor = merges.find(key); survivor != merges.end()) {
        key = survivor->second;
        if (locallyRemoved(key)) return true;
    }
    return journal::removedFlag(journal_, key, true);
}

std::optional<std::string> MacHeadphoneStore::playbackDeviceName(const std::string& key) const {
    const std::string id = DeviceSyncEntry::id(Field::name, std::string(DeviceSyncEntry::playbackNameKeyPrefix) + key);
    for (const auto* state : {&journal_.pending, &journal_.remote}) {
        if (const auto entry = state->entries.find(id); entry != state->entries.end()) {
            return journal::decodePayload<std::string>(entry->second.payload);
        }
    }
    return std::nullopt;
}

std::expected<void, StoreError> MacHeadphoneStore::setPlaybackDeviceName(const std::optional<std::string>& name,
                                                                         const std::string& key) {
    std::optional<std::string> trimmed = name ? std::optional(Text::trimmed(*name)) : std::nullopt;
    if (trimmed && trimmed->empty()) trimmed.reset();
    if (trimmed == playbackDeviceName(key)) return {};
    const std::string itemKey = std::string(DeviceSyncEntry::playbackNameKeyPrefix) + key;
    const auto remote = journal_.remote.entries.find(DeviceSyncEntry::id(Field::name, itemKey));
    const Date after = remote != journal_.remote.entries.end() ? remote->second.modified : Date::distantPast();
    std::optional<Bytes> payload;
    if (trimmed) {
        payload = journal::encodePayload(*trimmed);
        if (!payload) return std::unexpected(StoreError{StoreError::Kind::encodingFailed, "playback device name"});
    }
    Journal changed = journal_;
    changed.pending.set(Field::name, itemKey, payload, false, after, clock_);
    return persistAndPost(changed);
}

std::optional<std::string> MacHeadphoneStore::profileName() const {
    const auto entry = journal_.remote.entries.find(DeviceSyncEntry::id(Field::profileName, "account"));
    if (entry == journal_.remote.entries.end()) return std::nullopt;
    return journal::decodePayload<std::string>(entry->second.payload);
}

std::optional<Bytes> MacHeadphoneStore::profileAvatar() const {
    const auto entry = journal_.remote.entries.find(DeviceSyncEntry::id(Field::profileAvatar, "account"));
    if (entry == journal_.remote.entries.end()) return std::nullopt;
    // Data travels as a Base64 JSON string.
    const auto base64 = journal::decodePayload<std::string>(entry->second.payload);
    if (!base64) return std::nullopt;
    return Base64::decoded(*base64);
}

}  // namespace hushtally
