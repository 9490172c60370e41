#pragma once

#include "base/Json.h"
#include "base/Uuid.h"

#include <functional>
#include <optional>
#include <string>

namespace hushtally {

struct PreviewHeadphone;

// Where fresh identities come from: random UUIDs in the application, a fixed sequence in tests.
using RandomUUID = std::function<UUID()>;

// One headphone output of this computer, as the output detection names it. Its `id` ("mac-output:"
// and the sound server's name for the output) is also the `device` of every record made for it; its
// `syncID` is the identity other machines know it by, kept stable through the identities file.
struct MacOutputDevice {
    std::string id;
    std::string name;
    std::optional<std::string> modelName;
    std::optional<UUID> syncID;

    static constexpr std::string_view keyPrefix = "mac-output:";

    // "hushtally-headphone:" and the sync identity: the key under which the headphone store and cloud
    // sync know the output. Absent until the output has an identity.
    std::optional<std::string> cloudKey() const;

    // How the pages show the output: as the built-in sample of the AirPods model its model name (else
    // its name) stands for, else with the picture and colour its names give, under its own name.
    PreviewHeadphone previewHeadphone() const;

    friend bool operator==(const MacOutputDevice&, const MacOutputDevice&) = default;
};

namespace Json {
template <>
struct Coder<MacOutputDevice> {
    static Value encode(const MacOutputDevice& device, const CodingPath& path);
    static MacOutputDevice decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
