#pragma once

#include "base/Date.h"

#include <array>
#include <optional>
#include <string_view>

namespace hushtally {

class ListeningPreview;

// The spans the Devices page reports on, in the order of its period control. The raw value is also
// the key of the period's title.
enum class DevicePeriod { week, month, all };

inline constexpr std::array<DevicePeriod, 3> allDevicePeriods{DevicePeriod::week, DevicePeriod::month,
                                                             DevicePeriod::all};

std::string_view rawValue(DevicePeriod period);
// Exactly one of the three raw values; anything else (even with a blank more) is none.
std::optional<DevicePeriod> devicePeriod(std::string_view rawValue);

// Today and the 6 (week) or 29 (month) calendar days before it; or from the preview's history start
// to the end of today. The first day's start is found as a day start, so a day whose midnight a
// daylight-saving change skipped starts where it really begins.
DateInterval interval(DevicePeriod period, const ListeningPreview& preview);

}  // namespace hushtally
