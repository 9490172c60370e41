/*
 * Converts wear edits and their optional headphone to and from JSON, the edit's coder relying on
 * the device's, and supplies one shared device for the unknown key.
 */
#include "wear/WearEdit.h"

#include "base/Text.h"

namespace hushtally {

const WearEdit::Device& WearEdit::Device::unspecified() {
    // Built on the first call; later calls return the same object.
    static const Device device{std::string(ListeningRecord::unknownDeviceKey), std::nullopt};
    return device;
}

namespace Json {

Value Coder<WearEdit::Device>::encode(const WearEdit::Device& device, const CodingPath& path) {
    return ObjectWriter(path).field("key", device.key).optional("info", device.info).take();
}

WearEdit::Device Coder<WearEdit::Device>::decode(const Reader& reader) {
    // Canonicalising makes equivalent spellings of a key compare equal.
    return WearEdit::Device{
        hushtally::Text::canonical(reader.required<std::string>("key")),
        reader.shared<HeadphoneDevice>("info"),
    };
}

Value Coder<WearEdit>::encode(const WearEdit& edit, const CodingPath& path) {
    return ObjectWriter(path)
        .field("start", edit.start)
        .field("end", edit.end)
        .field("isListening", edit.isListening)
        .optional("assignedDevice", edit.assignedDevice)
        .take();
}

WearEdit Coder<WearEdit>::decode(const Reader& reader) {
    // Members are filled by position: swapping the two dates would still compile but reverse the
    // interval.
    return WearEdit{
        reader.required<Date>("start"),
        reader.required<Date>("end"),
        reader.required<bool>("isListening"),
        reader.optional<WearEdit::Device>("assignedDevice"),
    };
}

}  // namespace Json
}  // namespace hushtally
