#pragma once

#include "base/Date.h"
#include "base/Json.h"
#include "base/Uuid.h"
#include "monitoring/MacOutputHistory.h"
#include "platform/AppPaths.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace hushtally {

// The sync identities of this computer's outputs, kept in "mac-output-identities.json" in the shared
// container so that an output keeps its identity even when the history file is lost or replaced.
// Every access is one read-merge-write while holding an exclusive lock on the side file
// "mac-output-identities.json.lock", so two processes reconciling at once leave one valid file with
// one identity per output.
class MacOutputIdentities {
public:
    static constexpr const char* fileName = "mac-output-identities.json";
    static constexpr std::chrono::milliseconds defaultLockWait{2000};
    // The longest file a reconciliation reads or writes. An output's entry is a few hundred bytes at
    // most: this holds tens of thousands of outputs, far more than a computer ever plays through.
    static constexpr std::size_t largestFile = std::size_t{16} << 20;

    // What the file remembers of one output.
    struct Identity {
        UUID id;
        // The earliest start of a record of the output that the writer knew; absent for an output
        // known before anything was recorded on it.
        std::optional<Date> firstRecordedAt;

        friend bool operator==(const Identity&, const Identity&) = default;
    };
    // Output key ("mac-output:…") → identity.
    using Map = std::map<std::string, Identity, std::less<>>;

    // No shared container: nothing is read or written, every reconciliation returns its input.
    MacOutputIdentities() = default;
    explicit MacOutputIdentities(QString path, std::chrono::milliseconds lockWait = defaultLockWait)
        : path_(std::move(path)), lockWait_(lockWait) {}
    static MacOutputIdentities in(const AppPaths& paths);

    // The identities to use for the local outputs. For an output both sides know, the identity with
    // the strictly earlier first record wins (an absent one counts as the distant future), a tie goes
    // to the file; outputs only the local side knows are added to the file, and the file's other
    // entries are kept. Whenever the file cannot be locked (within the lock wait), read, decoded or
    // written (also when it is longer than `largestFile` or would become so), the local map comes back
    // unchanged and the file stays as it was.
    [[nodiscard]] Map reconcile(const Map& local) const;

    const std::optional<QString>& path() const { return path_; }

private:
    std::optional<QString> path_;
    std::chrono::milliseconds lockWait_ = defaultLockWait;
};

// Brings the sync identity of every output of the history in line with the identities file; true when
// one changed. Nothing is offered while the history file is unavailable (its outputs and first
// records may be incomplete) or when there are no outputs.
[[nodiscard]] bool refreshSyncIDs(MacOutputHistory& history, bool storageUnavailable,
                                  const MacOutputIdentities& identities, const RandomUUID& randomUUID);

// The output carrying its sync identity: the history's, else that of the current output, else the
// one the identities file holds for it (added there when the file has none).
[[nodiscard]] MacOutputDevice identifiedDevice(const MacOutputDevice& device, const MacOutputHistory& history,
                                               const std::optional<MacOutputDevice>& currentOutput,
                                               const MacOutputIdentities& identities, const RandomUUID& randomUUID);

namespace Json {
template <>
struct Coder<MacOutputIdentities::Identity> {
    static Value encode(const MacOutputIdentities::Identity& identity, const CodingPath& path);
    static MacOutputIdentities::Identity decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
