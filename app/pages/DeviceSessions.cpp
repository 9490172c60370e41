/*
 * Stores sessions as small records that point into a shared table of source lists, and rebuilds a
 * full session on each read.
 */
#include "pages/DeviceSessions.h"

#include <algorithm>

namespace hushtally {

ListeningSession DeviceSessions::operator[](std::size_t index) const {
    // Storage runs oldest first, so index 0 reads the last element. The index must be below
    // size(), or the unsigned subtraction wraps.
    const Kept& kept = kept_[kept_.size() - 1 - index];
    return ListeningSession{
        .deviceKey = deviceKey_,
        .start = kept.start,
        .end = kept.end,
        .duration = kept.duration,
        .level = kept.level,
        .playbackSources = kept.sources == noSources ? std::nullopt : std::optional(sourceLists_[kept.sources]),
    };
}

void DeviceSessions::appendNewest(Date start, Date end, double duration, std::optional<double> level,
                                  std::span<const ListeningSession::PlaybackSource> sources) {
    kept_.push_back(Kept{start, end, duration, level, sources.empty() ? noSources : sourcesIndex(sources)});
}

std::uint32_t DeviceSessions::sourcesIndex(std::span<const ListeningSession::PlaybackSource> sources) {
    // An equal list further back than the compared ones is stored again; that costs room but reads
    // the same. Lists are only appended, so indexes already handed out stay valid.
    const std::size_t compared = std::min(sourceLists_.size(), comparedLists);
    for (std::size_t back = 1; back <= compared; ++back) {
        const std::size_t index = sourceLists_.size() - back;
        if (std::ranges::equal(sourceLists_[index], sources)) return static_cast<std::uint32_t>(index);
    }
    sourceLists_.emplace_back(sources.begin(), sources.end());
    return static_cast<std::uint32_t>(sourceLists_.size() - 1);
}

}  // namespace hushtally
