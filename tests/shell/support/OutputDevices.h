#pragma once

#include "monitoring/MacOutputDevice.h"

#include <cstdint>
#include <optional>
#include <string>

namespace hushtally::testing {

// One of this computer's outputs, "mac-output:<uid>", with a sync identity ending in `sync` when given.
inline MacOutputDevice output(std::string uid, std::optional<std::uint8_t> sync = std::nullopt) {
    MacOutputDevice device{.id = "mac-output:" + uid, .name = uid};
    if (sync) {
        UUID::Bytes raw{};
        raw[15] = *sync;
        device.syncID = UUID(raw);
    }
    return device;
}

}  // namespace hushtally::testing
