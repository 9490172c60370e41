#pragma once

#include "base/Date.h"
#include "base/Json.h"
#include "base/Shared.h"
#include "base/Uuid.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace hushtally {

// A headphone as a source describes it. Its device key (`id`) is the text by which every figure
// groups, sums, links and syncs headphones.
struct HeadphoneDevice {
    std::string name;
    std::optional<std::string> manufacturer;
    std::optional<std::string> model;
    std::optional<std::string> localIdentifier;
    std::optional<UUID> appDeviceID;

    static constexpr std::string_view appDeviceKeyPrefix = "hushtally-headphone:";
    static constexpr std::string_view describedKeyPrefix = "hkdevice:";

    // "hushtally-headphone:" and the upper-case UUID when the application assigned an id; otherwise
    // "hkdevice:" with the folded manufacturer and model (or name) as length-prefixed parts.
    std::string id() const;
    static std::string appDeviceKey(const UUID& appDeviceID);

    friend bool operator==(const HeadphoneDevice&, const HeadphoneDevice&) = default;
};

// One stretch of time during which a headphone played, as one source reported it. Texts that
// repeat across a history (the device description, the source fields) are shared between copies.
struct ListeningRecord {
    std::string id;
    Date start;
    Date end;
    std::optional<double> decibels;
    SharedText device;
    Shared<HeadphoneDevice> deviceInfo;
    SharedText sourceProductType;
    SharedText sourceName;
    SharedText sourceBundleIdentifier;
    SharedText sourceVersion;
    SharedText sourceOSVersion;
    std::optional<bool> wearTimeIsFinal;

    // The key of every record that names no device.
    static constexpr std::string_view unknownDeviceKey = "未知设备";

    std::string deviceKey() const;

    // Remembers the keys of the last few device descriptions seen, so a pass over records that
    // alternate between a few headphones builds each key once.
    struct DeviceKeys {
        struct Remembered {
            Shared<HeadphoneDevice> info;
            std::string key;
        };
        static constexpr std::size_t rememberedCount = 8;

        std::array<Remembered, rememberedCount> remembered;
        std::size_t next = 0;

        // The record's device key; valid until the next call or until the record goes away.
        std::string_view keyFor(const ListeningRecord& record);
    };

    friend bool operator==(const ListeningRecord&, const ListeningRecord&) = default;
};

// Every device key among the records. Decoding shares one description among the records that repeat
// it, so each stored description is keyed once and a pass over years of records compares addresses.
std::set<std::string, std::less<>> deviceKeysOf(std::span<const ListeningRecord> records);

namespace Json {
template <>
struct Coder<HeadphoneDevice> {
    static Value encode(const HeadphoneDevice& device, const CodingPath& path);
    static HeadphoneDevice decode(const Reader& reader);
};

template <>
struct Coder<ListeningRecord> {
    static Value encode(const ListeningRecord& record, const CodingPath& path);
    static ListeningRecord decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
