#pragma once

#include <expected>
#include <optional>
#include <string>

namespace hushtally {

class MacHeadphoneStore;

// Where the user's names for playback devices live: the headphone store's journal.
class PlaybackNameStore {
public:
    virtual ~PlaybackNameStore() = default;
    virtual std::optional<std::string> name(const std::string& key) const = 0;
    // The store's own error text on failure; an unchanged name writes nothing.
    [[nodiscard]] virtual std::expected<void, std::string> setName(const std::optional<std::string>& name,
                                                                   const std::string& key) = 0;
};

class HeadphoneStorePlaybackNames final : public PlaybackNameStore {
public:
    explicit HeadphoneStorePlaybackNames(MacHeadphoneStore& store) : store_(store) {}
    std::optional<std::string> name(const std::string& key) const override;
    [[nodiscard]] std::expected<void, std::string> setName(const std::optional<std::string>& name,
                                                           const std::string& key) override;

private:
    MacHeadphoneStore& store_;
};

}  // namespace hushtally
