#pragma once

#include "records/ListeningRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// AirPods model names from the codes that sources report, Apple as a manufacturer, described-device
// keys read back into their parts, and small questions about the devices in a list of records.
namespace hushtally::DeviceCatalog {

// The manufacturer and model parts of a described-device key, folded as the key stores them.
struct Identity {
    std::string manufacturer;
    std::string model;

    friend bool operator==(const Identity&, const Identity&) = default;
};

// The AirPods model name for a product id ("device1," and a decimal number), a model number
// ("A2698") or a model identifier ("AirPods3,4"); absent for other codes and when the manufacturer
// is given and is not Apple. The name lives as long as the process.
std::optional<std::string_view> airPodsModelName(std::optional<std::string_view> model,
                                                 std::optional<std::string_view> manufacturer);

// "apple", "apple inc" or "apple inc." in any letter case; the text is not trimmed.
bool isAppleManufacturer(std::string_view manufacturer);

// Exactly one of the model names (case and spacing as stored).
bool isKnownModelName(std::string_view name);

// Every model name of the table, in table order. The application keeps its own list of them as
// translation keys and checks it against this one.
std::vector<std::string_view> modelNames();

// The parts of a "hkdevice:" key. Keys arrive from other machines, so anything that is not exactly
// two well-formed length-prefixed parts with a non-empty model gives nothing.
std::optional<Identity> identity(std::string_view uncachedKey);

// The distinct device keys of the records, in ascending order.
std::vector<std::string> keys(const std::vector<ListeningRecord>& records);

// The record of the key with the latest end; the first in list order among equal ends.
std::optional<ListeningRecord> latestRecord(std::string_view deviceKey, const std::vector<ListeningRecord>& records);

// The description that the latest record of the key carries.
std::optional<HeadphoneDevice> info(std::string_view deviceKey, const std::vector<ListeningRecord>& records);

}  // namespace hushtally::DeviceCatalog
