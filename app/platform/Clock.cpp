/*
 * Supplies the current time as fractional seconds since the Unix epoch, and bundles that function
 * with a random UUID source.
 */
#include "platform/Clock.h"

#include <chrono>

namespace hushtally {

Date Clock::now() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return Date::fromUnixSeconds(std::chrono::duration<double>(sinceEpoch).count());
}

DeviceSyncClock Clock::deviceSync() {
    return DeviceSyncClock{now, [] { return UUID::random(); }};
}

}  // namespace hushtally
