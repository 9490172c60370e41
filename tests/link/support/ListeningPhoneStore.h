#pragma once

#include "LinkFakes.h"
#include "link/MacPhoneHistoryStore.h"
#include "platform/defaults/UserDefaults.h"

#include <QTemporaryDir>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace hushtally::testing {

// A phone history store over fakes (settings in memory, keyring, announcer) in a folder of its own,
// listening on 127.0.0.1: for the programs that measure a phone against it.
class ListeningPhoneStore {
public:
    ListeningPhoneStore() = default;
    // With the keyring as `prepare` sets it up before the store's first read (a code kept locked).
    explicit ListeningPhoneStore(const std::function<void(FakeKeyring&)>& prepare) : keyring(prepared(prepare)) {}

    // Starts the store with a fresh code; false when it did not listen within 20 s.
    bool listen() {
        store.start();
        store.ensurePairingCode();
        return processEventsUntil([&] { return store.listeningPort() && store.pairingCode(); }, 20000);
    }

    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    FakeKeyring keyring;
    Announcements announcements;
    QThreadPool pool;
    MacPhoneHistoryStore store{MacPhoneHistoryStore::Services{
        .defaults = *defaults,
        .file = folder.filePath("phone-history.json"),
        .keyring = keyring,
        .makeAnnouncer = [this] { return std::make_unique<FakeAnnouncer>(announcements); },
        .computerName = []() -> QCoro::Task<std::optional<std::string>> { co_return "Studio"; },
        .now = [] { return Date{800000000.5}; },
        .listenAddress = QHostAddress::LocalHost,
        .pool = &pool,
    }};

private:
    static FakeKeyring prepared(const std::function<void(FakeKeyring&)>& prepare) {
        FakeKeyring keyring;
        prepare(keyring);
        return keyring;
    }
};

}  // namespace hushtally::testing
