/*
 * Builds a real MacOutputRecorder from in-memory defaults, a temporary folder and small fakes, so
 * that a test can hold a recorder whose probes come back empty, whose sync is off and for which no
 * output counts as removed.
 */
#pragma once

#include "monitoring/MacOutputRecorder.h"
#include "platform/defaults/UserDefaults.h"

#include <QTemporaryDir>

#include <memory>

namespace hushtally::testing {

class IdleProber final : public OutputProber {
public:
    OutputProbeResult probe(bool, const std::set<std::string>&) override { return {}; }
};

class SyncOff final : public OutputSyncRequests {
public:
    bool isEnabled() const override { return false; }
    void scheduleSync() override {}
};

class NoRemovals final : public RemovedOutputs {
public:
    bool isRemoved(const std::string&, const std::optional<std::string>&) const override { return false; }
};

// A recorder over a temporary folder that never finds an output: it waits for headphone output.
struct IdleRecorder {
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    SyncOff sync;
    NoRemovals removals;
    // Has to stay the last member: members are built in declaration order, and this initializer
    // already uses the folder, the defaults, removals and sync. Its clock stands still at
    // 800000000.
    MacOutputRecorder recorder{MacOutputRecorder::Services{
        *defaults, std::make_shared<IdleProber>(), MacOutputHistoryFile(folder.filePath("mac-output.json")),
        MacOutputIdentities(folder.filePath("ids.json")), removals, sync, nullptr, [] { return Date{800000000.0}; },
        [] { return Calendar::gregorianUTC(); }, [] { return UUID::random(); }}};
};

}  // namespace hushtally::testing
