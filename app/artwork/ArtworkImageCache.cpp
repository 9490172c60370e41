/*
 * Keeps a list in order of use and a map from address to list node in step. A lookup moves its
 * node to the front; an insertion adds at the front, then trims from the back until count and cost
 * both fit.
 */
#include "artwork/ArtworkImageCache.h"

namespace hushtally {

std::size_t ArtworkImageCache::costOf(const QImage& image) {
    return static_cast<std::size_t>(image.height()) * static_cast<std::size_t>(image.bytesPerLine());
}

std::optional<QImage> ArtworkImageCache::find(const std::string& address) {
    const auto found = byAddress_.find(address);
    if (found == byAddress_.end()) return std::nullopt;
    // Splicing relinks the node without moving it, so the iterator kept in the map stays valid.
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->image;
}

QImage ArtworkImageCache::insertIfAbsent(const std::string& address, const QImage& image) {
    if (auto held = find(address)) return *held;
    const std::size_t cost = costOf(image);
    if (cost > maxCost_ || maxCount_ == 0) return image;
    entries_.push_front(Entry{address, image, cost});
    byAddress_[address] = entries_.begin();
    totalCost_ += cost;
    evictBeyondLimits();
    return image;
}

void ArtworkImageCache::evictBeyondLimits() {
    while (entries_.size() > maxCount_ || totalCost_ > maxCost_) {
        const Entry& last = entries_.back();
        totalCost_ -= last.cost;
        // This reference points into the last node, so cost and address must be used before
        // pop_back destroys it.
        byAddress_.erase(last.address);
        entries_.pop_back();
    }
}

}  // namespace hushtally
