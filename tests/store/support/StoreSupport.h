/*
 * Gives tests a MacHeadphoneStore and a way to fill its journal without a sync pass. StoreFixture
 * makes the store on the first call that needs it; withRemote then merges entries into a copy of
 * the journal and persists that, so repeated calls add up. storedJournal reads the defaults
 * directly, without going through the store.
 */
#pragma once

#include "platform/EventHub.h"
#include "platform/defaults/UserDefaults.h"
#include "store/MacHeadphoneStore.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A store over in-memory defaults with a fixed clock, and entries written by hand as other machines
// would have synced them.
namespace hushtally {

using Field = DeviceSyncEntry::Field;

inline Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string text(const Bytes& data) { return std::string(data.begin(), data.end()); }

inline DeviceSyncClock fixedClock() {
    // Shared, so that copies of the clock go on counting together instead of each repeating the
    // same IDs. The first ID ends in 01, the next in 02; being one byte, the count wraps after
    // 255.
    auto counter = std::make_shared<std::uint8_t>(0);
    return DeviceSyncClock{[] { return Date{800000000}; },
                           [counter] {
                               UUID::Bytes raw{};
                               raw[15] = ++*counter;
                               return UUID(raw);
                           }};
}

inline DeviceSyncEntry entry(Field field, std::string key, double modified, std::string revision,
                      std::optional<std::string_view> payload) {
    return DeviceSyncEntry{field, std::move(key), Date{modified}, std::move(revision),
                           payload ? std::optional(bytes(*payload)) : std::nullopt};
}

class StoreFixture {
public:
    explicit StoreFixture(std::string zone = "Asia/Shanghai") : defaults(UserDefaults::inMemory()), zone_(std::move(zone)) {}

    MacHeadphoneStore& store() {
        if (!store_) store_ = std::make_unique<MacHeadphoneStore>(*defaults, events, fixedClock(), zone_);
        return *store_;
    }
    // Stores a journal whose cloud part holds `remote` (as a sync pass would), the rest as it is.
    MacHeadphoneStore& withRemote(std::initializer_list<DeviceSyncEntry> remote) {
        auto journal = store().journal();
        for (const auto& synced : remote) journal.remote.merge(synced);
        // Throws because a fatal GoogleTest assertion cannot be used in a function that returns a
        // value.
        if (!store().persist(journal)) throw std::runtime_error("the fixture's journal was not stored");
        return store();
    }
    std::optional<std::string> storedJournal() const {
        const auto data = defaults->dataValue(MacHeadphoneStore::journalKey);
        return data ? std::optional(text(*data)) : std::nullopt;
    }
    int posts() const { return posts_; }

    // Declared before store_, as is events: members are destroyed in reverse order, so both
    // outlive the store.
    std::unique_ptr<UserDefaults> defaults;
    EventHub events;

    StoreFixture(const StoreFixture&) = delete;

private:
    std::string zone_;
    int posts_ = 0;
    // Connected before the store is made, so posts are counted from the start. The handler holds
    // this, so the fixture must not be copied.
    QMetaObject::Connection observed_ = events.observe(QString::fromUtf8(NotificationName::deviceStateChanged), &events,
                                                       [this](const Notification&) { ++posts_; });
    std::unique_ptr<MacHeadphoneStore> store_;
};
}  // namespace hushtally
