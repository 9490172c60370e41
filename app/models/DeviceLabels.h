#pragma once

#include "records/ListeningRecord.h"
#include "sessions/ListeningSession.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

// How a device, a record and a session span are labelled on every page. Names that the core stores
// in Simplified Chinese (its AirPods model names, the unknown device, "耳机（…）") are looked up again
// when shown; names the user or a source gave are shown as they are. Callable from any thread.
namespace hushtally {

// The label of a headphone identity: its own name when the application gave it an id, else the
// localised AirPods model name of its model code, else its name re-localised.
QString deviceLabel(const HeadphoneDevice& device);
// The label of a record's device; the period statistics and the device pages name devices by it.
QString deviceLabel(const ListeningRecord& record);

namespace DeviceCatalog {

// The AirPods model names of the core's catalog, marked as keys so that the translation tables hold
// them; the labels look them up by the catalog's answer at run time.
const std::vector<std::string_view>& localizedModelNameKeys();

// The localised AirPods model name for the code, or none when the catalog knows none.
std::optional<QString> localizedModelName(std::optional<std::string_view> model,
                                          std::optional<std::string_view> manufacturer);
// A stored device name with its Simplified Chinese forms looked up again.
QString localizedDeviceName(std::string_view name);
// The label of the key taken from its newest record among `records`; the unknown device without one.
QString latestDeviceLabel(std::string_view deviceKey, const std::vector<ListeningRecord>& records);

}  // namespace DeviceCatalog

namespace DeviceHistoryAnalyzer {

// The playback device's name, preferring the model's marketing name over a bare family name.
std::optional<std::string> modelPlaybackDeviceName(std::optional<std::string_view> productType,
                                                   std::optional<std::string_view> sourceName);

}  // namespace DeviceHistoryAnalyzer

namespace SessionDateLabel {

// "<start date and time> – <end>", the end without its date when the system's calendar puts both on
// the same day.
QString text(const ListeningSession& session);

}  // namespace SessionDateLabel
}  // namespace hushtally
