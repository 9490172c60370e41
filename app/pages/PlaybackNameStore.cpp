/*
 * Forwards playback device names to and from the headphone store.
 */
#include "pages/PlaybackNameStore.h"

#include "store/MacHeadphoneStore.h"

namespace hushtally {

std::optional<std::string> HeadphoneStorePlaybackNames::name(const std::string& key) const {
    return store_.playbackDeviceName(key);
}

std::expected<void, std::string> HeadphoneStorePlaybackNames::setName(const std::optional<std::string>& name,
                                                                      const std::string& key) {
    // Callers get only the message of the store's error, so this interface does not depend on the
    // store's error type.
    if (auto stored = store_.setPlaybackDeviceName(name, key); !stored) return std::unexpected(stored.error().message);
    return {};
}

}  // namespace hushtally
