/*
 * Remembers when each address last failed, for a limited time and a limited number of addresses. A
 * later proof erases the entry at once.
 */
#include "link/SuspectAddresses.h"

namespace hushtally::LocalHistoryLink {

void SuspectAddresses::failed(const Address& address, std::chrono::milliseconds now) {
    if (const auto known = failedAt_.find(std::string_view(address)); known != failedAt_.end()) {
        known->second = now;
        return;
    }
    // Expired entries are cleared only when the table is full; if it stays full, the new address
    // goes unrecorded.
    if (failedAt_.size() >= most_) forgetExpired(now);
    if (failedAt_.size() < most_) failedAt_.emplace(std::pmr::string(address, &pool_), now);
}

void SuspectAddresses::proved(const Address& address) {
    if (const auto known = failedAt_.find(std::string_view(address)); known != failedAt_.end()) failedAt_.erase(known);
}

std::chrono::milliseconds SuspectAddresses::suspectUntil(const Address& address) const {
    const auto known = failedAt_.find(std::string_view(address));
    // The minimum lies before any real time, so an unknown address is never suspect.
    return known == failedAt_.end() ? std::chrono::milliseconds::min() : known->second + memory_;
}

// A pass over every address: at most once a second, however many more fail while all are kept.
void SuspectAddresses::forgetExpired(std::chrono::milliseconds now) {
    // After a pass at 5000 ms, the next runs no earlier than 6000 ms.
    if (forgottenAt_.count() >= 0 && now - forgottenAt_ < std::chrono::seconds(1)) return;
    forgottenAt_ = now;
    std::erase_if(failedAt_, [&](const auto& entry) { return now - entry.second >= memory_; });
}

}  // namespace hushtally::LocalHistoryLink
