#pragma once

#include <optional>
#include <string>
#include <string_view>

// Display names for the device that recorded or played audio, from its hardware product identifier
// (such as "iPhone15,2") and the name its owner gave it.
namespace hushtally::DeviceHistoryAnalyzer {

// The owner's name when it is a usable Apple device name, else the marketing name of the identifier
// or of a name that looks like one, else the family that the identifier names ("iPhone", "Apple
// Watch"). With `preferModelOverDeviceFamily`, a bare family name ("iPhone", "apple watch") gives
// way to the identifier's marketing name. Absent when neither field names an Apple device.
std::optional<std::string> playbackDeviceName(std::optional<std::string_view> productType,
                                              std::optional<std::string_view> sourceName,
                                              bool preferModelOverDeviceFamily);

// The marketing name of an exact, case-sensitive product identifier; absent for one not listed.
// The name lives as long as the process.
std::optional<std::string_view> marketingName(std::string_view productType);

// True when the lower-cased text contains "iphone", "ipad", "ipod", "watch" or "mac".
bool isAppleDeviceName(std::string_view text);

}  // namespace hushtally::DeviceHistoryAnalyzer
