#include "monitoring/MacOutputDevice.h"

#include "records/ListeningRecord.h"

namespace hushtally {

std::optional<std::string> MacOutputDevice::cloudKey() const {
    if (!syncID) {
        return std::nullopt;
    }
    return HeadphoneDevice::appDeviceKey(*syncID);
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
    return MacOutputDevice{
        reader.required<std::string>("id"),
        reader.required<std::string>("name"),
        reader.optional<std::string>("modelName"),
        reader.optional<UUID>("syncID"),
    };
}

}  // namespace Json
}  // namespace hushtally
