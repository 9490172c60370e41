#pragma once

#include "base/Json.h"

#include <array>
#include <optional>
#include <string_view>

namespace hushtally {

// The AirPods model the user assigned to a headphone: the payload of "headphoneModel" entries, a
// top-level JSON string of the raw value.
enum class SyncedHeadphoneModel {
    airPodsMax2,
    airPodsPro3,
    airPods4,
};

namespace SyncedHeadphoneModels {

inline constexpr std::array<SyncedHeadphoneModel, 3> allCases{
    SyncedHeadphoneModel::airPodsMax2, SyncedHeadphoneModel::airPodsPro3, SyncedHeadphoneModel::airPods4};

// "AirPods Max 2", "AirPods Pro 3", "AirPods 4".
std::string_view rawValue(SyncedHeadphoneModel model);
// Exactly one of the raw values; anything else gives none.
std::optional<SyncedHeadphoneModel> fromRawValue(std::string_view rawValue);

// The model a device key stands for. A described-device key goes by the catalog's name of its model
// code, else (for Apple or an unnamed maker only) by its model text; any other key by the whole text.
// Texts match a raw value ignoring case, without trimming or partial matches.
std::optional<SyncedHeadphoneModel> forDeviceKey(std::string_view key);

}  // namespace SyncedHeadphoneModels

namespace Json {
template <>
struct Coder<SyncedHeadphoneModel> {
    static Value encode(SyncedHeadphoneModel model, const CodingPath& path);
    static SyncedHeadphoneModel decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
