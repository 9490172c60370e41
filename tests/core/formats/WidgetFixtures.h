#pragma once

#include "base/Calendar.h"
#include "formats/WidgetArchiveAssets.h"
#include "formats/WidgetSnapshot.h"

namespace hushtally::WidgetFixtures {

Calendar berlin();
Date berlinDate(int year, int month, int day, int hour = 0, int minute = 0);

// 45 days in Berlin ending 2024-04-10 (across the spring change), with varied optional fields and
// one archive device.
WidgetSnapshot snapshot();

// Three devices "k1", "k2", "k3" with all three images and one artwork source of each case, and
// the mood images "calm" and "happy".
WidgetArchiveAssets archive();
Bytes png(std::uint8_t tag);

}  // namespace hushtally::WidgetFixtures
