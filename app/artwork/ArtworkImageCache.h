#pragma once

#include <QImage>

#include <cstddef>
#include <list>
#include <map>
#include <optional>
#include <string>

namespace hushtally {

// Decoded pictures by image address, kept in memory so that views can draw at once. Holds at most
// `maxCount` entries and `maxCost` in total, the cost of an entry being its rows times its bytes per
// row; the least recently used entries go first. An entry is never replaced while present, so every
// waiter gets the one picture held. Main thread only.
class ArtworkImageCache {
public:
    static constexpr std::size_t defaultMaxCount = 30;
    static constexpr std::size_t defaultMaxCost = 20'971'520;

    explicit ArtworkImageCache(std::size_t maxCount = defaultMaxCount, std::size_t maxCost = defaultMaxCost)
        : maxCount_(maxCount), maxCost_(maxCost) {}

    [[nodiscard]] static std::size_t costOf(const QImage& image);

    // The picture held for the address, marked as just used.
    [[nodiscard]] std::optional<QImage> find(const std::string& address);
    // Adds the picture unless one is held for the address; returns the picture held afterwards. A
    // picture dearer than the whole limit is returned but not kept.
    QImage insertIfAbsent(const std::string& address, const QImage& image);

    std::size_t count() const { return entries_.size(); }
    std::size_t totalCost() const { return totalCost_; }

private:
    struct Entry {
        std::string address;
        QImage image;
        std::size_t cost = 0;
    };
    void evictBeyondLimits();

    std::size_t maxCount_;
    std::size_t maxCost_;
    std::size_t totalCost_ = 0;
    std::list<Entry> entries_;  // most recently used first
    std::map<std::string, std::list<Entry>::iterator> byAddress_;
};

}  // namespace hushtally
