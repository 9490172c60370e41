#pragma once

#include "base/Date.h"
#include "sync/DeviceSyncState.h"

namespace hushtally::Clock {

// The wall clock. Services take "the current time" as a function; the program hands them this one,
// tests hand fixed or stepped ones.
Date now();

// The settings journal's clock in the program: the wall clock and random UUIDs.
DeviceSyncClock deviceSync();

}  // namespace hushtally::Clock
