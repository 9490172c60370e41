/*
 * Holds the headphone journal in memory, answers queries from it and turns user changes into new
 * journal states. The stored journal is decoded on a pool thread, and the first query takes the
 * result, waiting if needed. A change copies the journal, edits the copy and passes it to
 * `persist`, which stores it at once or through the writer thread, swaps it in and raises the
 * revision counters. If a queued write fails, `writeFinished` goes back to the last stored state.
 * Journals are immutable and shared, so the writer reads one while the store moves on.
 */
#include "store/MacHeadphoneStore.h"

#include "base/Base64.h"
#include "base/Text.h"
#include "base/Uuid.h"
#include "records/DeviceCatalog.h"
#include "records/ListeningRecord.h"
#include "platform/EventHub.h"
#include "platform/Logging.h"
#include "platform/defaults/UserDefaults.h"
#include "store/JournalWriter.h"
#include "store/SyncedHeadphones.h"
#include "store/SyncedOutputRecords.h"
#include "sync/DeviceSyncDay.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace hushtally {
namespace {

using Field = DeviceSyncEntry::Field;

// An older on/off value that `startLoading` reads, acts on and then deletes.
constexpr const char* syncsDurationsKey = "mac.syncsDurations";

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

// The pointer leads into the given state, so it must not be kept past a change of journal. Null
// means no entry, which differs from an entry without payload.
const DeviceSyncEntry* findEntry(const DeviceSyncState& state, Field field, std::string_view key) {
    const auto entry = state.entries.find(DeviceSyncEntry::id(field, key));
    return entry == state.entries.end() ? nullptr : &entry->second;
}

// The older form of artwork payloads: the picture alone, always a cut-out.
struct LegacyArtwork {
    Bytes png;
};

// Later date first; at equal dates the greater revision; a full tie keeps the earlier one.
bool isNewerArtwork(const DeviceSyncEntry& candidate, const DeviceSyncEntry& held) {
    if (candidate.modified != held.modified) return candidate.modified > held.modified;
    return candidate.revision > held.revision;
}

}  // namespace

namespace Json {
template <>
struct Coder<LegacyArtwork> {
    static LegacyArtwork decode(const Reader& reader) {
        reader.expectObject();
        return {reader.required<Bytes>("png")};
    }
};
}  // namespace Json

namespace {

std::optional<std::uint32_t> decodeCardColor(const std::optional<Bytes>& payload) {
    const auto value = journal::decodePayload<std::uint64_t>(payload);
    // Values that do not fit 32 bits give no colour instead of being cut: 4294967296 would
    // otherwise become 0.
    if (!value || *value > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}


}  // namespace

// The writer has to exist before anything calls `loaded`, which tells it the size of the stored
// text. Its callback runs on the writer's thread and so touches no member of the store, but passes
// the outcome on as a queued call.
MacHeadphoneStore::MacHeadphoneStore(UserDefaults& defaults, EventHub& events, DeviceSyncClock clock,
                                     std::string timeZone, QObject* parent)
    : QObject(parent), defaults_(defaults), events_(events), clock_(std::move(clock)), timeZone_(std::move(timeZone)) {
    writer_ = std::make_unique<JournalWriter>(defaults_, journalKey, [this](JournalWriter::Outcome outcome) {
        std::optional<std::string> failure;
        if (outcome.failure) {
            qCWarning(logCloudSync) << "the headphone journal was not stored:"
                                    << QString::fromStdString(outcome.failure->message);
            failure = std::move(outcome.failure->message);
            // Only a stored state is kept; this one is let go here, off the store's thread.
            outcome.journal.reset();
        }
        // `writeFinished` replaces the journal and emits signals, so it has to run on the store's
        // own thread. Being queued, the calls run in the order of the writes.
        QMetaObject::invokeMethod(
            this,
            [this, number = outcome.number, journal = std::move(outcome.journal), failure = std::move(failure)]() mutable {
                writeFinished(number, std::move(journal), std::move(failure));
            },
            Qt::QueuedConnection);
    });
    startLoading();
}

// Quitting waits for the newest journal to be stored.
MacHeadphoneStore::~MacHeadphoneStore() {
    // The loading task reads the defaults by reference and has to end before they may go away.
    // Once the result has been taken, the task is done and the future is no longer usable.
    if (!loadTaken_) loading_.waitForFinished();
    // Ended here, while the rest of the store still exists, because the writer's callback uses
    // `this` until its thread has been joined.
    writer_.reset();
}

void MacHeadphoneStore::assertMainThread() const {
    // Without an application object the check is lifted, so the store can be used from code that
    // runs no Qt application.
    Q_ASSERT(QCoreApplication::instance() == nullptr || QThread::currentThread() == thread());
}

void MacHeadphoneStore::startLoading() {
    // Removing a key that is not there would still cost a synced write on every start.
    const auto syncsDurations = defaults_.value(syncsDurationsKey);
    // The start date goes before the old switch is deleted below. In the other order, a stop
    // between the two would leave the date with nothing to show that it should go.
    if (syncsDurations == DefaultsValue(false) && defaults_.value(durationSyncStartKey)) {
        (void)defaults_.remove(durationSyncStartKey);
    }
    if (syncsDurations) (void)defaults_.remove(syncsDurationsKey);

    // The task captures the defaults and not the store. Its result comes back through the future,
    // so no member needs a lock.
    loading_ = QtConcurrent::run(QThreadPool::globalInstance(), [&defaults = defaults_]() -> Decoded {
        const auto stored = defaults.dataValue(journalKey);
        // Neither a journal nor an error: `loaded` takes this as a first start and looks for older
        // preferences to migrate.
        if (!stored) return {};
        auto decoded =
            Json::decode<Journal>(std::string_view(reinterpret_cast<const char*>(stored->data()), stored->size()));
        if (!decoded) {
            return {std::nullopt, StoreError{StoreError::Kind::unreadableJournal, decoded.error().description()}, 0};
        }
        return {std::move(*decoded), std::nullopt, stored->size()};
    });
}

// The first call blocks until decoding has finished; later ones just return the journal. The
// reference is good until the next `replaceJournal`, so a caller that changes the store must not
// go on using it.
const HeadphoneJournal& MacHeadphoneStore::loaded() const {
    if (!loadTaken_) {
        loadTaken_ = true;
        Decoded decoded = loading_.takeResult();
        writer_->expectTextSize(decoded.storedBytes);
        if (decoded.journal) {
            journal_ = std::make_shared<const Journal>(std::move(*decoded.journal));
        } else {
            // Nothing readable stored: an unreadable journal keeps its error and the empty journal.
            loadError_ = std::move(decoded.error);
            journal_ = std::make_shared<const Journal>(loadError_ ? Journal{} : migratedJournal());
        }
        // What the next start reads (a migrated journal is made again from the same older value).
        stored_ = journal_;
    }
    return *journal_;
}

bool MacHeadphoneStore::isLoading() const {
    // The flag is tested first, since a future whose result was taken can no longer be asked.
    return !loadTaken_ && !loading_.isFinished();
}

// Builds pending entries from the older preferences without writing anything, so the older value
// stays in the defaults. If it is missing or unreadable, the result is an empty journal and no
// error.
HeadphoneJournal MacHeadphoneStore::migratedJournal() const {
    Journal journal;
    const auto older = defaults_.dataValue(olderPreferencesKey);
    if (!older) return journal;
    const auto preferences = Json::decode<std::map<std::string, HeadphonePreferences>>(
        std::string_view(reinterpret_cast<const char*>(older->data()), older->size()));
    if (!preferences) return journal;
    for (const auto& [key, value] : *preferences) {
        for (const auto& [field, payload] : journal::preferencePayloads(value, timeZone_)) {
            // Dated in the distant past, so that an entry with a real date for the same setting is
            // newer than the migrated one.
            journal.pending.merge(
                DeviceSyncEntry{field, key, Date::distantPast(), clock_.randomUUID().uuidString(), payload});
        }
    }
    return journal;
}

// Takes an edited copy of the journal and makes it the current one. An equal copy succeeds without
// a write or a signal. After an immediate write that fails, memory is unchanged and the caller
// gets the error; after a queued write, success means accepted, and a later failure is undone by
// `writeFinished`.
std::expected<void, StoreError> MacHeadphoneStore::persist(Journal journal) {
    assertMainThread();
    const Journal& current = loaded();
    // After an unreadable journal, memory holds an empty one. Refusing every change keeps that
    // from being written over the stored bytes.
    if (loadError_) return std::unexpected(*loadError_);
    if (journal == current) return {};
    const auto change = journal::change(current, journal);
    auto changed = std::make_shared<const Journal>(std::move(journal));
    // A number is used up even if the immediate write below fails. Gaps do no harm, since numbers
    // are compared just for order and equality.
    const std::uint64_t number = ++lastNumber_;
    // A write under way finishes first either way, so that the newest state is stored last. A store
    // that would only queue the write here (the settings file, on the window's thread) gets every state
    // through the writer, which learns whether each one was stored.
    if (writer_->isIdle() && !defaults_.queuesWritesHere() &&
        !journal::encodesToAtLeast(*changed, backgroundWriteBytes_)) {
        if (auto stored = storeNow(*changed); !stored) return stored;
        writer_->forgetFailure();
        stored_ = changed;
        storedNumber_ = number;
    } else {
        // `stored_` stays at the last confirmed state until the outcome arrives, as that is what a
        // failed write falls back to.
        writer_->store(changed, number);
    }
    // Swapped in before the signals, so that a slot reading the store sees the new state.
    // `current` may refer to a freed journal from here on, which is why the change is worked out
    // further up.
    replaceJournal(std::move(changed));
    number_ = number;
    publish(change);
    return {};
}

// Each counter is raised before its signal, so a slot that reads it gets the new value.
// `journalChanged` is sent even when neither counter moves.
void MacHeadphoneStore::publish(const journal::Change& change) {
    emit journalChanged();
    if (change.durations) {
        ++durationRevision_;
        emit durationRevisionChanged();
    }
    if (change.presentation) {
        ++presentationRevision_;
        emit presentationRevisionChanged();
    }
}

// Settles a queued write. Say 4 is stored and 5 and 6 are queued: if 5 fails, nothing happens,
// because 6 is current and contains it. If 6 is stored, it becomes the fallback; if it fails too,
// the journal returns to 4. If 5 failed but 6 was meanwhile stored directly, the late outcome of 5
// is ignored.
void MacHeadphoneStore::writeFinished(std::uint64_t number, std::shared_ptr<const Journal> journal,
                                      std::optional<std::string> failure) {
    // Outcomes come in the order of their writes; one of a state older than one known stored says
    // nothing about what is stored.
    if (number <= storedNumber_) return;
    if (!failure) {
        stored_ = std::move(journal);
        storedNumber_ = number;
        return;
    }
    // A newer state on its way holds this change too: its own write decides whether it is lost.
    if (number != number_) return;
    // What the user sees is what the next start shows: the journal last stored, and the refused change
    // undone wherever it shows, each page told through the counters as by any change.
    const auto change = journal::change(*journal_, *stored_);
    // Both comparisons need the refused journal, so they come before `replaceJournal`; afterwards
    // the two sides would be the same.
    const bool playbackNamesOnly = journal::differInPlaybackNamesOnly(*journal_, *stored_);
    replaceJournal(stored_);
    // `lastNumber_` is not set back, so the next change gets a fresh number and cannot be confused
    // with the refused one.
    number_ = storedNumber_;
    publish(change);
    postStateChanged();
    emit journalStoreFailed(QString::fromStdString(*failure), playbackNamesOnly);
}

// Encodes and writes on the calling thread, which is why `persist` keeps it for journals below the
// size limit.
std::expected<void, StoreError> MacHeadphoneStore::storeNow(const Journal& journal) {
    auto bytes = journal::encodedBytes(journal);
    if (!bytes) return std::unexpected(encodingError(bytes.error()));
    if (auto stored = defaults_.set(journalKey, DefaultsValue(std::move(*bytes))); !stored) {
        return std::unexpected(StoreError{StoreError::Kind::defaultsWriteFailed, stored.error().message});
    }
    return {};
}

// Waits for the writer but not for the queued `writeFinished`. A failure can therefore be returned
// here while the journal in memory still holds the refused change, until the event loop runs.
std::expected<void, StoreError> MacHeadphoneStore::waitUntilStored() {
    writer_->waitUntilStored();
    if (auto error = storeError()) return std::unexpected(std::move(*error));
    return {};
}

std::optional<StoreError> MacHeadphoneStore::storeError() const {
    const auto failure = writer_->lastFailure();
    if (!failure) return std::nullopt;
    const auto kind = failure->kind == JournalWriter::Failure::Kind::encoding ? StoreError::Kind::encodingFailed
                                                                              : StoreError::Kind::defaultsWriteFailed;
    return StoreError{kind, failure->message};
}

bool MacHeadphoneStore::isStoring() const { return !writer_->isIdle(); }

// Once loaded, the journal has to be swapped through here: the cached merges are derived from it
// and would otherwise describe the previous one.
void MacHeadphoneStore::replaceJournal(std::shared_ptr<const Journal> journal) {
    journal_ = std::move(journal);
    resolvedMerges_.reset();
}

const std::map<std::string, std::string>& MacHeadphoneStore::resolvedMerges() const {
    // Worked out on first need and kept until the journal is replaced, so the reference returned
    // lasts no longer than that.
    if (!resolvedMerges_) resolvedMerges_ = journal::resolvedMerges(loaded());
    return *resolvedMerges_;
}

void MacHeadphoneStore::postStateChanged() { events_.post(QString::fromUtf8(NotificationName::deviceStateChanged), this); }

// Posts after any success, including the case where `persist` found nothing to change and sent no
// signals itself.
std::expected<void, StoreError> MacHeadphoneStore::persistAndPost(Journal journal) {
    auto persisted = persist(std::move(journal));
    if (persisted) postStateChanged();
    return persisted;
}

// A local key is noted in a map of this computer and nothing else is written. Any other key gets
// its name in a local map, a "removed" entry holding true and, if the name can be normalised, an
// entry with details for other machines. All of it is stored in one step.
std::expected<void, StoreError> MacHeadphoneStore::removeHeadphone(const std::string& key, const std::string& name,
                                                                   const std::optional<std::string>& modelCode) {
    Journal changed = loaded();
    if (isLocalKey(key)) {
        if (!changed.removedHeadphones) changed.removedHeadphones.emplace();
        (*changed.removedHeadphones)[key] = name;
        return persistAndPost(std::move(changed));
    }
    if (!changed.removedHeadphoneNames) changed.removedHeadphoneNames.emplace();
    (*changed.removedHeadphoneNames)[key] = name;
    const auto removed = journal::encodePayload(true);
    // The date of the entry in force, pending or remote, is handed over as the one this removal
    // has to follow.
    changed.pending.set(Field::removed, key, removed, false,
                        entryDateOrDistantPast(journal::effectiveEntry(loaded(), Field::removed, key)), clock_);
    if (auto normalizedName = RemovedDeviceDetails::normalizedName(name)) {
        std::optional<std::string> code;
        // A model code passed in is decisive even if it normalises to none; the catalogue is asked
        // just when no code was given.
        if (modelCode) {
            code = RemovedDeviceDetails::normalizedModelCode(*modelCode);
        } else if (auto identity = DeviceCatalog::identity(key)) {
            code = RemovedDeviceDetails::normalizedModelCode(identity->model);
        }
        const auto details = journal::encodePayload(RemovedDeviceDetails{*normalizedName, code});
        // Returning here drops the edited copy, so the removal itself is not kept either.
        if (!details) return std::unexpected(StoreError{StoreError::Kind::encodingFailed, "removed device details"});
        changed.pending.set(
            Field::removedDeviceDetails, key, details, false,
            entryDateOrDistantPast(journal::effectiveEntry(loaded(), Field::removedDeviceDetails, key)), clock_);
    }
    return persistAndPost(std::move(changed));
}

std::expected<void, StoreError> MacHeadphoneStore::restoreHeadphone(const std::string& key) {
    const bool locallyRemoved = loaded().removedHeadphones && loaded().removedHeadphones->contains(key);
    // A headphone that is not removed gets no entry, which spares other machines a change without
    // meaning.
    if (!journal::removedFlag(loaded(), key, true) && !locallyRemoved) return {};
    Journal changed = loaded();
    if (changed.removedHeadphones) changed.removedHeadphones->erase(key);
    if (!isLocalKey(key)) {
        // An entry without payload reads as restored. Erasing the pending entry would not do,
        // because a remote removal would then be in force again.
        changed.pending.set(Field::removed, key, std::nullopt, false,
                            entryDateOrDistantPast(journal::effectiveEntry(loaded(), Field::removed, key)), clock_);
    }
    return persistAndPost(std::move(changed));
}

std::set<std::string> MacHeadphoneStore::removedKeys(const LocalKeyMap& localKeyMap) const {
    return journal::removedKeys(loaded(), resolvedMerges(), localKeyMap);
}

bool MacHeadphoneStore::isRemoved(const std::string& deviceID, const std::optional<std::string>& syncKey) const {
    return journal::isRemoved(loaded(), resolvedMerges(), deviceID, syncKey);
}

std::map<std::string, RemovedDeviceDetails> MacHeadphoneStore::removedHeadphones() const {
    return journal::removedHeadphones(loaded(), resolvedMerges());
}

// The pending entry comes first whatever its date, unlike in `effectiveEntry`. The first entry
// found ends the search, so a name cleared here returns none even if the cloud still has one.
std::optional<std::string> MacHeadphoneStore::playbackDeviceName(const std::string& key) const {
    const std::string id = DeviceSyncEntry::id(Field::name, std::string(DeviceSyncEntry::playbackNameKeyPrefix) + key);
    for (const auto* state : {&loaded().pending, &loaded().remote}) {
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
    // Compared after trimming, with blank text counting as no name: "  " for a device that has no
    // name stops here and writes nothing.
    if (trimmed == playbackDeviceName(key)) return {};
    const std::string itemKey = std::string(DeviceSyncEntry::playbackNameKeyPrefix) + key;
    const auto remote = loaded().remote.entries.find(DeviceSyncEntry::id(Field::name, itemKey));
    const Date after = remote != loaded().remote.entries.end() ? remote->second.modified : Date::distantPast();
    std::optional<Bytes> payload;
    // Without a name the payload stays empty, and the entry is still written so that it covers a
    // name held in `remote`.
    if (trimmed) {
        payload = journal::encodePayload(*trimmed);
        if (!payload) return std::unexpected(StoreError{StoreError::Kind::encodingFailed, "playback device name"});
    }
    Journal changed = loaded();
    changed.pending.set(Field::name, itemKey, payload, false, after, clock_);
    return persistAndPost(std::move(changed));
}

// Read from `remote` alone, under the fixed item key "account"; pending entries are not consulted.
std::optional<std::string> MacHeadphoneStore::profileName() const {
    const auto entry = loaded().remote.entries.find(DeviceSyncEntry::id(Field::profileName, "account"));
    if (entry == loaded().remote.entries.end()) return std::nullopt;
    return journal::decodePayload<std::string>(entry->second.payload);
}

std::optional<Bytes> MacHeadphoneStore::profileAvatar() const {
    const auto entry = loaded().remote.entries.find(DeviceSyncEntry::id(Field::profileAvatar, "account"));
    if (entry == loaded().remote.entries.end()) return std::nullopt;
    // Data travels as a Base64 JSON string.
    const auto base64 = journal::decodePayload<std::string>(entry->second.payload);
    if (!base64) return std::nullopt;
    return Base64::decoded(*base64);
}

// Preferences.

std::optional<Bytes> MacHeadphoneStore::settingPayload(Field field, const PreviewHeadphone& headphone,
                                                       const std::optional<std::string>& cloudKey,
                                                       const std::optional<std::string>& aliasKey) const {
    // The first entry found decides, also without payload: a setting cleared here hides the cloud's.
    const DeviceSyncEntry* entry = findEntry(loaded().pending, field, headphone.id);
    // Entries made here are filed under the headphone's id, those from the cloud under its cloud
    // key. The alias is the last resort and counts when neither has an entry.
    if (!entry && cloudKey) entry = findEntry(loaded().remote, field, *cloudKey);
    if (!entry && aliasKey) entry = findEntry(loaded().pending, field, *aliasKey);
    // None stands for both no entry and a cleared one; `preferences` looks the entry up again
    // where the difference matters.
    return entry ? entry->payload : std::nullopt;
}

// Artwork follows its own rule: the newest of the three entries wins, not the first found. On a
// full tie the order of the list decides, the headphone's own entry first. If the newest has no
// payload there is no picture, even if an older entry has one.
std::optional<DeviceArtwork> MacHeadphoneStore::customArtwork(const PreviewHeadphone& headphone,
                                                              const std::optional<std::string>& cloudKey,
                                                              const std::optional<std::string>& aliasKey) const {
    const DeviceSyncEntry* newest = nullptr;
    for (const auto* candidate : {findEntry(loaded().pending, Field::artwork, headphone.id),
                                  cloudKey ? findEntry(loaded().remote, Field::artwork, *cloudKey) : nullptr,
                                  aliasKey ? findEntry(loaded().pending, Field::artwork, *aliasKey) : nullptr}) {
        if (candidate && (!newest || isNewerArtwork(*candidate, *newest))) newest = candidate;
    }
    if (!newest) return std::nullopt;
    if (auto artwork = journal::decodePayload<DeviceArtwork>(newest->payload)) return artwork;
    // Tried second, because this form asks for nothing but "png" and would drop whatever else a
    // newer payload holds.
    if (auto legacy = journal::decodePayload<LegacyArtwork>(newest->payload)) {
        return DeviceArtwork{std::move(legacy->png), std::nullopt, true, std::nullopt};
    }
    return std::nullopt;
}

// Puts together the settings to show. Most come through `settingPayload`, artwork through
// `customArtwork`, and the artwork selection from its local map. A payload that cannot be decoded
// counts as not set.
HeadphonePreferences MacHeadphoneStore::preferences(const PreviewHeadphone& headphone,
                                                    const std::optional<std::string>& aliasKey) const {
    assertMainThread();
    const auto cloud = cloudKey(headphone);
    const auto payload = [&](Field field) { return settingPayload(field, headphone, cloud, aliasKey); };
    HeadphonePreferences result;
    result.productColor = journal::decodePayload<AirPodsMaxColor>(payload(Field::color));
    // The palette's default colour is filled in just for headphones tied to a cloud key. It is
    // never stored from here, so `setPreferences` has to allow for it.
    if (!result.productColor && cloud) {
        if (const auto palette = headphone.productPalette()) result.productColor = AirPodsMaxPalettes::defaultColor(*palette);
    }
    result.customArtwork = customArtwork(headphone, cloud, aliasKey);
    result.displayName = journal::presentableName(journal::decodePayload<std::string>(payload(Field::name)));
    // The name the headphone arrived with is a fallback for when nothing was entered here. A
    // pending entry blocks it, so a name the user cleared does not come back.
    if (!result.displayName && !findEntry(loaded().pending, Field::name, headphone.id)) {
        result.displayName = headphone.preferences.displayName;
    }
    result.cardColor = decodeCardColor(payload(Field::cardColor));
    // The reverse of the step in `preferencePayloads`: the stored UTC midnight is turned back into
    // a day in the store's time zone.
    if (const auto day = journal::decodePayload<Date>(payload(Field::historyStart))) {
        result.historyStart = DeviceSyncDay::local(*day, timeZone_);
    }
    if (loaded().artworkSelections) {
        const auto& selections = *loaded().artworkSelections;
        auto selection = selections.find(headphone.id);
        if (selection == selections.end() && aliasKey) selection = selections.find(*aliasKey);
        if (selection != selections.end()) result.artworkSelectionID = selection->second;
    }
    return result;
}

// Writes just what differs from the state shown, so saving one setting does not fix the others as
// choices of the user. Old and new values are compared as encoded payloads, the form in which they
// are stored.
std::expected<void, StoreError> MacHeadphoneStore::setPreferences(const HeadphonePreferences& preferences,
                                                                  const PreviewHeadphone& headphone,
                                                                  const std::optional<std::string>& aliasKey) {
    assertMainThread();
    // Compared with what the user saw, the colour shown included.
    HeadphonePreferences baseline = headphone.preferences;
    // Without this, saving with an untouched default colour on display would look like a new
    // choice and write a colour entry.
    if (const auto shown = headphone.effectiveColor()) baseline.productColor = shown;
    const auto oldPayloads = journal::preferencePayloads(baseline, timeZone_);
    const auto newPayloads = journal::preferencePayloads(preferences, timeZone_);
    // The latest date among all remote entries, not just this setting's, serves as the date the
    // new entries have to follow.
    const Date after = loaded().remote.entries.latestModified();

    Journal changed = loaded();
    for (const Field field : journal::preferenceFields()) {
        const auto oldPayload = oldPayloads.find(field);
        const auto newPayload = newPayloads.find(field);
        const bool hadOld = oldPayload != oldPayloads.end();
        const bool hasNew = newPayload != newPayloads.end();
        // Skips a field that is absent on both sides or has equal bytes on both. An old name with
        // no new one goes on and writes an entry without payload, which clears it.
        if (hadOld == hasNew && (!hasNew || oldPayload->second == newPayload->second)) continue;
        changed.pending.set(field, headphone.id, hasNew ? std::optional(newPayload->second) : std::nullopt, false, after,
                            clock_);
    }
    // Compared directly, since `preferencePayloads` leaves artwork out.
    if (baseline.customArtwork != preferences.customArtwork) {
        std::optional<Bytes> artwork;
        if (preferences.customArtwork) {
            artwork = journal::encodePayload(*preferences.customArtwork);
            if (!artwork) return std::unexpected(StoreError{StoreError::Kind::encodingFailed, "custom artwork"});
        }
        changed.pending.set(Field::artwork, headphone.id, artwork, false, after, clock_);
    }
    if (baseline.artworkSelectionID != preferences.artworkSelectionID) {
        auto selections = changed.artworkSelections.value_or(std::map<std::string, std::string>{});
        // The selection is kept under the id and the alias. Clearing has to erase both, or
        // `preferences` would fall back to the alias and show the old choice again.
        for (const auto* key : {&headphone.id, aliasKey ? &*aliasKey : nullptr}) {
            if (!key) continue;
            if (preferences.artworkSelectionID) selections[*key] = *preferences.artworkSelectionID;
            else selections.erase(*key);
        }
        // An empty map is stored as an absent one. The two compare as different, so leaving it
        // empty could make the check below see a change where there is none.
        changed.artworkSelections = selections.empty() ? std::nullopt : std::optional(std::move(selections));
    }
    if (changed == loaded()) return {};
    // Artwork selections stay on this computer, so a change to them alone posts no event. This has
    // to be worked out before `persist`, which takes the copy and replaces the loaded journal.
    const bool entriesWritten = changed.pending != loaded().pending;
    auto persisted = persist(std::move(changed));
    if (persisted && entriesWritten) postStateChanged();
    return persisted;
}

// Cloud headphones.

bool MacHeadphoneStore::hasSyncedHeadphoneList() const { return journal::syncedHeadphoneList(loaded()).has_value(); }

bool MacHeadphoneStore::hasCloudHeadphones() const { return !journal::syncedHeadphoneKeys(loaded()).empty(); }

std::vector<std::string> MacHeadphoneStore::cloudKeyCandidates(const PreviewHeadphone& headphone) const {
    return journal::cloudKeyCandidates(headphone, loaded());
}

std::optional<std::string> MacHeadphoneStore::cloudKey(const PreviewHeadphone& headphone) const {
    return journal::cloudKey(headphone, loaded());
}

void MacHeadphoneStore::setCloudKey(const PreviewHeadphone& headphone, const std::string& key) {
    assertMainThread();
    const auto candidates = cloudKeyCandidates(headphone);
    // A key that is not among the headphone's current candidates is ignored, so a choice made from
    // an outdated list changes nothing.
    if (std::ranges::find(candidates, key) == candidates.end()) return;
    Journal changed = loaded();
    changed.links[headphone.id] = key;
    if (auto persisted = persist(std::move(changed)); !persisted) {
        qCWarning(logCloudSync) << "the cloud link was not stored:" << QString::fromStdString(persisted.error().message);
        return;
    }
    postStateChanged();
}

std::string MacHeadphoneStore::cloudHeadphoneTitle(const std::string& key, const std::string& fallbackName,
                                                   std::int64_t index) const {
    return journal::cloudHeadphoneTitle(loaded(), key, fallbackName, index);
}

std::vector<PreviewHeadphone> MacHeadphoneStore::syncedHeadphones(const std::set<std::string>& recordKeys,
                                                                  const KnownDevices& knownDevices) const {
    // The cached merges are passed in, which saves resolving them from the journal again on each
    // query.
    return journal::syncedHeadphones(loaded(), resolvedMerges(), recordKeys, knownDevices);
}

std::map<std::string, ListeningMood> MacHeadphoneStore::syncedMoods() const { return journal::syncedMoods(loaded()); }

// Records and edits of other machines.

std::map<std::string, std::string> MacHeadphoneStore::keyAliases(const LocalKeyMap& localKeyMap) const {
    return journal::keyAliases(loaded(), resolvedMerges(), localKeyMap);
}

std::vector<ListeningRecord> MacHeadphoneStore::syncedOutputRecords(const LocalKeyMap& localKeyMap,
                                                                    const std::set<std::string>& ownRecordIDs,
                                                                    Date reference) const {
    // Aliases and removed keys depend on the caller's key map as well as the journal, so they are
    // worked out anew for each call, unlike the merges.
    return journal::syncedOutputRecords(loaded(), resolvedMerges(), keyAliases(localKeyMap), removedKeys(localKeyMap),
                                        ownRecordIDs, reference);
}

std::vector<WearEdit> MacHeadphoneStore::wearEdits(const PhoneHistorySnapshot* phone,
                                                   const LocalKeyMap& localKeyMap) const {
    return journal::wearEdits(loaded(), keyAliases(localKeyMap), phone);
}

}  // namespace hushtally
