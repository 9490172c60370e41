/*
 * Keeps each waiting hello in a map by its order of acceptance, and again in ordered sets:
 * suspects by arrival, the others both by arrival and by deadline. The two ends of these sets give
 * the newest and the oldest without a search. next only chooses; the caller then reports the start
 * through started, with the same time, so that the count of late starts in a row stays right.
 */
#include "link/HelloQueue.h"

namespace hushtally::LocalHistoryLink {
namespace {

// Of the starts of hellos not suspect, at least one in this many goes to the newest.
constexpr int newestAtLeastOneIn = 8;

}  // namespace

void HelloQueue::add(std::uint64_t opened, std::chrono::milliseconds heardAt, std::chrono::milliseconds deadline,
                     bool suspect) {
    const Held held{heardAt, deadline, suspect};
    // A hello already held keeps its first times, and the sets are left as they are.
    if (!arrivals_.emplace(opened, held).second) return;
    enter(opened, held);
}

void HelloQueue::remove(std::uint64_t opened) {
    const auto found = arrivals_.find(opened);
    if (found == arrivals_.end()) return;
    leave(opened, found->second);
    arrivals_.erase(found);
}

void HelloQueue::setSuspect(std::uint64_t opened, bool suspect) {
    const auto found = arrivals_.find(opened);
    if (found == arrivals_.end() || found->second.suspect == suspect) return;
    // leave finds the sets by the old flag, so it must run before the flag changes; otherwise a
    // stale entry would stay behind.
    leave(opened, found->second);
    found->second.suspect = suspect;
    enter(opened, found->second);
}

std::optional<std::uint64_t> HelloQueue::next(std::chrono::milliseconds now, bool suspectDue) const {
    if (lateMayStart()) {
        if (const auto late = lateAt(now)) return late;
    }
    if (!others_.empty()) return others_.rbegin()->second;
    if (suspectDue && !suspects_.empty()) return suspects_.rbegin()->second;
    return std::nullopt;
}

void HelloQueue::started(std::uint64_t opened, std::chrono::milliseconds now) {
    const auto found = arrivals_.find(opened);
    if (found == arrivals_.end()) return;
    // While late ones may start, `next` gives the newest only when none is late: this one started as
    // late exactly when it is.
    if (!found->second.suspect) {
        // A suspect's start leaves the count alone, since it takes no turn from the others. When
        // late ones may not start, the count returns to 0.
        lateInARow_ = lateMayStart() && isLate(found->second.deadline, now) ? lateInARow_ + 1 : 0;
    }
    remove(opened);
}

std::optional<std::uint64_t> HelloQueue::beyondKept() const {
    // Names one at a time: the caller removes it and asks again until none is left over.
    if (suspects_.size() <= suspectsKept_) return std::nullopt;
    return suspects_.begin()->second;
}

bool HelloQueue::isSuspect(std::uint64_t opened) const {
    const auto found = arrivals_.find(opened);
    return found != arrivals_.end() && found->second.suspect;
}

void HelloQueue::enter(std::uint64_t opened, const Held& held) {
    if (held.suspect) {
        suspects_.emplace(held.heardAt, opened);
        return;
    }
    others_.emplace(held.heardAt, opened);
    othersByDeadline_.emplace(held.deadline, opened);
}

void HelloQueue::leave(std::uint64_t opened, const Held& held) {
    if (held.suspect) {
        suspects_.erase({held.heardAt, opened});
        return;
    }
    others_.erase({held.heardAt, opened});
    othersByDeadline_.erase({held.deadline, opened});
}

// True for counts 0 to 6, so the seventh late start in a row brings the count to 7 and the next
// turn goes to the newest.
bool HelloQueue::lateMayStart() const { return lateInARow_ + 1 < newestAtLeastOneIn; }

bool HelloQueue::isLate(std::chrono::milliseconds deadline, std::chrono::milliseconds now) const {
    return deadline >= now + leastLeft_ && deadline <= now + lateWithin_;
}

std::optional<std::uint64_t> HelloQueue::lateAt(std::chrono::milliseconds now) const {
    // Skips deadlines too close to finish. The id 0 keeps one exactly leastLeft_ away in the
    // search, and if the first found is not late yet, those after it are not either.
    const auto first = othersByDeadline_.lower_bound({now + leastLeft_, 0});
    if (first == othersByDeadline_.end() || !isLate(first->first, now)) return std::nullopt;
    return first->second;
}

}  // namespace hushtally::LocalHistoryLink
