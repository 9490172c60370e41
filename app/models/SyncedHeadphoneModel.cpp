/*
 * Maps headphone models to and from their stored names and works out which model a device key
 * stands for. Stored text must match exactly, while text taken from a device key is compared
 * without regard to case.
 */
#include "models/SyncedHeadphoneModel.h"

#include "base/Text.h"
#include "models/RawValueCoding.h"
#include "records/DeviceCatalog.h"

#include <algorithm>
#include <string>

namespace hushtally {
namespace SyncedHeadphoneModels {
namespace {

// Must keep the order of the enumeration and of allCases, because positions convert between them:
// index 1 is both airPodsPro3 and "AirPods Pro 3".
constexpr std::array<std::string_view, 3> rawValues{"AirPods Max 2", "AirPods Pro 3", "AirPods 4"};

std::optional<SyncedHeadphoneModel> nameMatch(std::string_view text) {
    const std::string lower = Text::lowercased(text);
    for (const auto model : allCases) {
        if (lower == Text::lowercased(rawValue(model))) return model;
    }
    return std::nullopt;
}

}  // namespace

std::string_view rawValue(SyncedHeadphoneModel model) { return rawValues[static_cast<std::size_t>(model)]; }

std::optional<SyncedHeadphoneModel> fromRawValue(std::string_view text) {
    const auto found = std::ranges::find(rawValues, text);
    if (found == rawValues.end()) return std::nullopt;
    return allCases[static_cast<std::size_t>(found - rawValues.begin())];
}

std::optional<SyncedHeadphoneModel> forDeviceKey(std::string_view key) {
    const auto identity = DeviceCatalog::identity(key);
    if (!identity) return nameMatch(key);
    if (const auto name = DeviceCatalog::airPodsModelName(identity->model, identity->manufacturer)) {
        // A catalog name outside the raw values does not end the search; the checks below still
        // run.
        if (const auto model = fromRawValue(*name)) return model;
    }
    // Another maker's headphone is refused before its model text is compared, so a text such as
    // "AirPods 4" cannot match there.
    if (!identity->manufacturer.empty() && !DeviceCatalog::isAppleManufacturer(identity->manufacturer)) {
        return std::nullopt;
    }
    return nameMatch(identity->model);
}

}  // namespace SyncedHeadphoneModels

namespace Json {

Value Coder<SyncedHeadphoneModel>::encode(SyncedHeadphoneModel value, const CodingPath& path) {
    return encodeRawValue(value, SyncedHeadphoneModels::rawValue, path);
}

SyncedHeadphoneModel Coder<SyncedHeadphoneModel>::decode(const Reader& reader) {
    return decodeRawValue(reader, SyncedHeadphoneModels::fromRawValue, "SyncedHeadphoneModel");
}

}  // namespace Json
}  // namespace hushtally
