#include "monitoring/MacOutputIdentities.h"

#include "base/Text.h"
#include "platform/Files.h"

#include <QDir>

#include <algorithm>
#include <new>
#include <thread>

namespace hushtally {
namespace {

using Identity = MacOutputIdentities::Identity;
using Map = MacOutputIdentities::Map;
using Clock = std::chrono::steady_clock;

// Another process holds the lock only for one read-merge-write, so a short poll finds it free soon;
// a holder that keeps it longer than the wait makes this reconciliation use the local identities.
std::optional<FileLock> exclusiveLockWithin(const QString& path, std::chrono::milliseconds wait) {
    constexpr auto pollInterval = std::chrono::milliseconds(5);
    const auto deadline = Clock::now() + wait;
    for (;;) {
        auto attempt = FileLock::tryAcquire(path, FileLock::Mode::exclusive);
        if (!attempt) {
            return std::nullopt;
        }
        if (*attempt) {
            return std::move(*attempt);
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

// The file's identities; an empty map when there is no file, absent when the file cannot be used. A
// reconciliation runs on the window's thread: a file this machine has no memory for is one it cannot
// use, never an exception.
std::optional<Map> storedIdentities(const QString& path) {
    try {
        const auto bytes = Files::readWholeFile(path, MacOutputIdentities::largestFile);
        if (!bytes) {
            return bytes.error().kind == FileReadError::Kind::noSuchFile ? std::optional<Map>(Map{}) : std::nullopt;
        }
        auto decoded = Json::decode<Map>(*bytes);
        return decoded ? std::optional<Map>(Text::withCanonicalKeys(std::move(*decoded))) : std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// Never longer than a read takes in, so that what one reconciliation writes the next one can read.
bool write(const QString& path, const Map& identities) {
    try {
        const auto text = Json::encode(identities);
        return text && text->size() <= MacOutputIdentities::largestFile &&
               Files::writeAtomically(path, QByteArray::fromRawData(text->data(), static_cast<qsizetype>(text->size())))
                   .has_value();
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// An output first recorded strictly earlier keeps its identity: the identity it had when it first
// produced records is the one other machines are most likely to know.
bool recordedEarlier(const Identity& candidate, const Identity& stored) {
    return candidate.firstRecordedAt.value_or(Date::distantFuture()) <
           stored.firstRecordedAt.value_or(Date::distantFuture());
}

}  // namespace

MacOutputIdentities MacOutputIdentities::in(const AppPaths& paths) {
    if (paths.sharedContainer.isEmpty()) {
        return MacOutputIdentities();
    }
    return MacOutputIdentities(QDir(paths.sharedContainer).filePath(QString::fromLatin1(fileName)));
}

Map MacOutputIdentities::reconcile(const Map& local) const {
    if (!path_ || local.empty()) {
        return local;
    }
    const auto lock = exclusiveLockWithin(*path_, lockWait_);
    if (!lock) {
        return local;
    }
    auto stored = storedIdentities(*path_);
    if (!stored) {
        return local;
    }
    // The file's keys are read composed; the caller's are matched in that form and come back as given.
    Map result = local;
    bool fileChanged = false;
    for (auto& [key, identity] : result) {
        const std::string fileKey = Text::canonical(key);
        const auto entry = stored->find(fileKey);
        if (entry == stored->end()) {
            stored->emplace(fileKey, identity);
            fileChanged = true;
        } else if (recordedEarlier(identity, entry->second)) {
            entry->second = identity;
            fileChanged = true;
        } else {
            identity = entry->second;
        }
    }
    if (fileChanged && !write(*path_, *stored)) {
        return local;
    }
    return result;
}

bool refreshSyncIDs(MacOutputHistory& history, bool storageUnavailable, const MacOutputIdentities& identities,
                    const RandomUUID& randomUUID) {
    if (storageUnavailable || history.devices.empty()) {
        return false;
    }
    std::map<std::string, Date, std::less<>> firstRecords;
    for (const auto& record : history.allRecords()) {
        const auto [entry, added] = firstRecords.try_emplace(record.deviceKey(), record.start);
        if (!added) {
            entry->second = earlier(entry->second, record.start);
        }
    }
    Map local;
    for (const auto& device : history.devices) {
        if (local.contains(device.id)) {
            continue;
        }
        const auto first = firstRecords.find(device.id);
        local.emplace(device.id, Identity{device.syncID ? *device.syncID : randomUUID(),
                                          first == firstRecords.end() ? std::nullopt : std::optional(first->second)});
    }
    const Map reconciled = identities.reconcile(local);
    bool changed = false;
    for (auto& device : history.devices) {
        const auto entry = reconciled.find(device.id);
        if (entry != reconciled.end() && device.syncID != entry->second.id) {
            device.syncID = entry->second.id;
            changed = true;
        }
    }
    return changed;
}

MacOutputDevice identifiedDevice(const MacOutputDevice& device, const MacOutputHistory& history,
                                 const std::optional<MacOutputDevice>& currentOutput,
                                 const MacOutputIdentities& identities, const RandomUUID& randomUUID) {
    MacOutputDevice identified = device;
    identified.id = Text::canonical(device.id);
    const auto known = std::ranges::find(history.devices, identified.id, &MacOutputDevice::id);
    if (known != history.devices.end() && known->syncID) {
        identified.syncID = known->syncID;
        return identified;
    }
    if (currentOutput && Text::canonical(currentOutput->id) == identified.id && currentOutput->syncID) {
        identified.syncID = currentOutput->syncID;
        return identified;
    }
    const Identity offered{device.syncID ? *device.syncID : randomUUID(), std::nullopt};
    const Map reconciled = identities.reconcile(Map{{identified.id, offered}});
    const auto entry = reconciled.find(identified.id);
    identified.syncID = entry != reconciled.end() ? entry->second.id : offered.id;
    return identified;
}

namespace Json {

Value Coder<MacOutputIdentities::Identity>::encode(const MacOutputIdentities::Identity& identity,
                                                   const CodingPath& path) {
    return ObjectWriter(path).field("id", identity.id).optional("firstRecordedAt", identity.firstRecordedAt).take();
}

MacOutputIdentities::Identity Coder<MacOutputIdentities::Identity>::decode(const Reader& reader) {
    return MacOutputIdentities::Identity{
        reader.required<UUID>("id"),
        reader.optional<Date>("firstRecordedAt"),
    };
}

}  // namespace Json
}  // namespace hushtally
