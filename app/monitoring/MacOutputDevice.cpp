/*
 * Turns a detected headphone output into the forms other code needs: a sync key, a preview for the
 * pages, and JSON. The preview is built by looking for a known model first and falling back to the
 * palettes that the output's names suggest. The helpers try the model name before the output's own
 * name, so a renamed headphone can still be recognised.
 */
#include "monitoring/MacOutputDevice.h"

#include "base/Text.h"
#include "models/AirPodsMax.h"
#include "models/PreviewHeadphone.h"
#include "models/SyncedHeadphoneModel.h"
#include "records/ListeningRecord.h"

#include <algorithm>

namespace hushtally {

std::optional<std::string> MacOutputDevice::cloudKey() const {
    if (!syncID) {
        return std::nullopt;
    }
    return HeadphoneDevice::appDeviceKey(*syncID);
}

namespace {

// The output's name is tried not only when the model name is absent but also when it is present
// and stands for no known model.
std::optional<SyncedHeadphoneModel> syncedModel(const MacOutputDevice& device) {
    if (device.modelName) {
        if (auto model = SyncedHeadphoneModels::forDeviceKey(*device.modelName)) {
            return model;
        }
    }
    return SyncedHeadphoneModels::forDeviceKey(device.name);
}

// The pointer refers into the list that samples() returns, so callers do not own it. Null means
// either no model or a model without a sample.
const PreviewHeadphone* sampleOf(std::optional<SyncedHeadphoneModel> model) {
    if (!model) {
        return nullptr;
    }
    const auto& samples = PreviewHeadphone::samples();
    const auto sample = std::ranges::find(samples, SyncedHeadphoneModels::rawValue(*model), &PreviewHeadphone::modelName);
    return sample == samples.end() ? nullptr : &*sample;
}

std::optional<std::string> artworkAssetOf(const MacOutputDevice& device) {
    if (device.modelName) {
        if (auto asset = AirPodsMaxPalettes::artworkAsset(*device.modelName, std::nullopt, std::nullopt)) {
            return asset;
        }
    }
    return AirPodsMaxPalettes::artworkAsset(device.name, std::nullopt, std::nullopt);
}

}  // namespace

PreviewHeadphone MacOutputDevice::previewHeadphone() const {
    const PreviewHeadphone* sample = sampleOf(syncedModel(*this));
    const HeadphoneDevice info{name, std::nullopt, modelName, std::nullopt, std::nullopt};
    const auto product = AirPodsMaxPalettes::productName(name, info);
    const auto palette = product ? AirPodsMaxPalettes::detect(*product) : std::nullopt;

    std::optional<AirPodsMaxColor> color;
    // Colour is chosen apart from artwork and tone: a sample without a default colour still
    // supplies those two, while the colour comes from the detected palette, or stays absent if
    // there is none.
    if (sample && sample->defaultColor) {
        color = sample->defaultColor;
    } else if (palette) {
        color = AirPodsMaxPalettes::defaultColor(*palette);
    }
    return PreviewHeadphone{
        id,
        name,
        sample ? sample->defaultArtwork : artworkAssetOf(*this).value_or(""),
        sample ? sample->defaultTone : AuraTone::blue,
        color,
        std::nullopt,
        info,
        HeadphonePreferences{},
    };
}

namespace Json {

Value Coder<MacOutputDevice>::encode(const MacOutputDevice& device, const CodingPath& path) {
    return ObjectWriter(path)
        .field("id", device.id)
        .field("name", device.name)
        .optional("modelName", device.modelName)
        .optional("syncID", device.syncID)
        .take();
}

MacOutputDevice Coder<MacOutputDevice>::decode(const Reader& reader) {
    // MacOutputHistory looks devices up by canonical id, so an id stored with a decomposed accent
    // must be normalised here or it would be added a second time.
    return MacOutputDevice{
        hushtally::Text::canonical(reader.required<std::string>("id")),
        reader.required<std::string>("name"),
        reader.optional<std::string>("modelName"),
        reader.optional<UUID>("syncID"),
    };
}

}  // namespace Json
}  // namespace hushtally
