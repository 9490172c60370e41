/*
 * Adapts the phone-history store to the interface of the pairing card. Reads and commands go
 * straight through, with nothing cached here, and four store signals are folded into the single
 * `changed`, so a listener is not told which part changed and has to read again.
 */
#include "shell/settings/PhoneHistorySource.h"

#include "link/MacPhoneHistoryStore.h"

namespace hushtally {

StorePhoneHistorySource::StorePhoneHistorySource(MacPhoneHistoryStore& store, QObject* parent)
    : PhoneHistorySource(parent), store_(store) {
    // A braced list needs one common type, so this loop can take a further signal only if its
    // parameters match the others.
    for (auto signal : {&MacPhoneHistoryStore::pairingCodeChanged, &MacPhoneHistoryStore::pairedPhoneChanged,
                        &MacPhoneHistoryStore::snapshotChanged, &MacPhoneHistoryStore::statusChanged}) {
        connect(&store_, signal, this, &PhoneHistorySource::changed);
    }
}

std::optional<std::string> StorePhoneHistorySource::pairingCode() const { return store_.pairingCode(); }
std::optional<LocalHistoryPeer> StorePhoneHistorySource::pairedPhone() const { return store_.pairedPhone(); }
std::optional<QString> StorePhoneHistorySource::status() const { return store_.status(); }
bool StorePhoneHistorySource::statusIsFailure() const { return store_.statusIsFailure(); }
// Passes on only that a snapshot exists, not its contents.
bool StorePhoneHistorySource::hasSnapshot() const { return store_.snapshot() != nullptr; }
void StorePhoneHistorySource::ensurePairingCode() { store_.ensurePairingCode(); }
void StorePhoneHistorySource::unpair() { store_.unpair(); }
void StorePhoneHistorySource::clearLocalCopy() { store_.clearLocalCopy(); }
void StorePhoneHistorySource::readCodeAgainAfterFailure() { store_.readCodeAgainAfterFailure(); }

}  // namespace hushtally
