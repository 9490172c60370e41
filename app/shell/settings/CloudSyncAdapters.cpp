/*
 * Puts the sync engine and the headphone store behind the interfaces the settings card uses, by
 * forwarding calls. Neither adapter keeps a copy of any state, so a read gives the current value.
 * Changes travel differently: the engine adapter names the engine as the object to listen to,
 * while the store adapter passes the store's signal on as its own. Both hold references, so the
 * engine and the store must outlive their use here.
 */
#include "shell/settings/CloudSyncAdapters.h"

#include "store/MacHeadphoneStore.h"
#include "sync/DeviceCloudSync.h"

namespace hushtally {

// Returns the engine rather than this adapter, which posts nothing itself: a listener that filters
// by sender would hear nothing if it were given the adapter.
const QObject* EngineCloudSyncSource::notifier() const { return &sync_; }
bool EngineCloudSyncSource::isEnabled() const { return sync_.isEnabled(); }
bool EngineCloudSyncSource::enabledNotStored() const { return sync_.enabledNotStored(); }
bool EngineCloudSyncSource::isSyncing() const { return sync_.isSyncing(); }
std::optional<Date> EngineCloudSyncSource::lastSync() const { return sync_.lastSync(); }
std::optional<QString> EngineCloudSyncSource::errorMessage() const { return sync_.errorMessage(); }
void EngineCloudSyncSource::setEnabled(bool on) { sync_.setEnabled(on); }

void EngineCloudSyncSource::startSync() {
    // The pass runs on by itself once its task is let go; its outcome arrives through the engine's
    // change notification, and a pass that resumes after the engine is gone touches nothing.
    [[maybe_unused]] auto pass = sync_.sync();
}

StoreCloudMatchingSource::StoreCloudMatchingSource(MacHeadphoneStore& store, QObject* parent)
    : CloudMatchingSource(parent), store_(store) {
    // Connects signal to signal, so listeners depend only on the interface and need not know the
    // store.
    connect(&store_, &MacHeadphoneStore::journalChanged, this, &CloudMatchingSource::changed);
}

std::optional<std::string> StoreCloudMatchingSource::profileName() const { return store_.profileName(); }
std::optional<Bytes> StoreCloudMatchingSource::profileAvatar() const { return store_.profileAvatar(); }
bool StoreCloudMatchingSource::hasCloudHeadphones() const { return store_.hasCloudHeadphones(); }

std::optional<std::string> StoreCloudMatchingSource::cloudKey(const PreviewHeadphone& headphone) const {
    return store_.cloudKey(headphone);
}

std::vector<std::string> StoreCloudMatchingSource::cloudKeyCandidates(const PreviewHeadphone& headphone) const {
    return store_.cloudKeyCandidates(headphone);
}

std::string StoreCloudMatchingSource::cloudHeadphoneTitle(const std::string& key, const std::string& fallbackName,
                                                          std::int64_t index) const {
    return store_.cloudHeadphoneTitle(key, fallbackName, index);
}

// Emits nothing itself; listeners learn of the new key only if the store reports it through
// `journalChanged`.
void StoreCloudMatchingSource::setCloudKey(const PreviewHeadphone& headphone, const std::string& key) {
    store_.setCloudKey(headphone, key);
}

}  // namespace hushtally
