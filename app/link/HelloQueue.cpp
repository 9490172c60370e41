#include "link/HelloQueue.h"

namespace hushtally::LocalHistoryLink {

void HelloQueue::add(std::uint64_t opened, std::chrono::milliseconds heardAt, bool suspect) {
    if (!arrivals_.emplace(opened, Held{heardAt, suspect}).second) return;
    queueOf(suspect).emplace(heardAt, opened);
}

void HelloQueue::remove(std::uint64_t opened) {
    const auto found = arrivals_.find(opened);
    if (found == arrivals_.end()) return;
    queueOf(found->second.suspect).erase({found->second.heardAt, opened});
    arrivals_.erase(found);
}

void HelloQueue::setSuspect(std::uint64_t opened, bool suspect) {
    const auto found = arrivals_.find(opened);
    if (found == arrivals_.end() || found->second.suspect == suspect) return;
    queueOf(found->second.suspect).erase({found->second.heardAt, opened});
    found->second.suspect = suspect;
    queueOf(suspect).emplace(found->second.heardAt, opened);
}

std::optional<std::uint64_t> HelloQueue::next(bool suspectDue) const {
    if (!others_.empty()) return others_.rbegin()->second;
    if (suspectDue && !suspects_.empty()) return suspects_.rbegin()->second;
    return std::nullopt;
}

std::optional<std::uint64_t> HelloQueue::beyondKept() const {
    if (suspects_.size() <= suspectsKept_) return std::nullopt;
    return suspects_.begin()->second;
}

bool HelloQueue::isSuspect(std::uint64_t opened) const {
    const auto found = arrivals_.find(opened);
    return found != arrivals_.end() && found->second.suspect;
}

}  // namespace hushtally::LocalHistoryLink
