#pragma once

#include "base/Date.h"
#include "sessions/ListeningSession.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hushtally {

// One headphone's sessions within a period, newest first. Years of sessions are kept as their times
// and figures: the device key is held once and each distinct list of playback sources once, so a
// five-year report is a few bytes a session instead of a key and a list allocated for each. The page
// shows ten at a time; a session is built whole when it is read.
class DeviceSessions {
public:
    DeviceSessions() = default;
    explicit DeviceSessions(std::string deviceKey) : deviceKey_(std::move(deviceKey)) {}

    std::size_t size() const { return kept_.size(); }
    bool empty() const { return kept_.empty(); }
    // The session at `index` counted from the newest.
    ListeningSession operator[](std::size_t index) const;

    // Adds a session newer than every one held; its sources are copied only when they differ from
    // the lists held.
    void appendNewest(Date start, Date end, double duration, std::optional<double> level,
                      std::span<const ListeningSession::PlaybackSource> sources);
    // Gives back the room kept for more: a finished report is held for as long as its period is shown.
    void shrinkToFit() { kept_.shrink_to_fit(); }

private:
    static constexpr std::uint32_t noSources = UINT32_MAX;
    // How many of the newest source lists are compared before a list is held again: sessions of one
    // headphone come from a few phones, so a list repeats within the last few.
    static constexpr std::size_t comparedLists = 8;

    struct Kept {
        Date start;
        Date end;
        double duration = 0;
        std::optional<double> level;
        std::uint32_t sources = noSources;
    };

    std::uint32_t sourcesIndex(std::span<const ListeningSession::PlaybackSource> sources);

    std::string deviceKey_;
    // Oldest first, so that adding never moves what is held.
    std::vector<Kept> kept_;
    std::vector<std::vector<ListeningSession::PlaybackSource>> sourceLists_;
};

}  // namespace hushtally
