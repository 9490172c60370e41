#pragma once

#include "base/Date.h"
#include "base/Json.h"
#include "base/Shared.h"
#include "records/ListeningRecord.h"

#include <optional>
#include <string>

namespace hushtally {

// The user's correction of wear time over one interval: either they were listening (the interval
// counts as worn, optionally on a named headphone) or they were not (nothing in it counts, whatever
// the sources recorded). Lists of edits arrive from the user's other devices as JSON.
struct WearEdit {
    // The headphone that listening time created for an edit is credited to.
    struct Device {
        // A device key in the usual forms.
        std::string key;
        Shared<HeadphoneDevice> info;

        // The unknown device key without a description.
        static const Device& unspecified();

        friend bool operator==(const Device&, const Device&) = default;
    };

    Date start;
    // Exclusive. A valid edit ends strictly after it starts; decoding does not check it.
    Date end;
    bool isListening = false;
    // When absent, the wear timeline takes the device from the surrounding records.
    std::optional<Device> assignedDevice;

    // A copy with other bounds, unchecked.
    WearEdit withBounds(Date newStart, Date newEnd) const {
        return WearEdit{newStart, newEnd, isListening, assignedDevice};
    }

    friend bool operator==(const WearEdit&, const WearEdit&) = default;
};

namespace Json {
template <>
struct Coder<WearEdit::Device> {
    static Value encode(const WearEdit::Device& device, const CodingPath& path);
    static WearEdit::Device decode(const Reader& reader);
};

template <>
struct Coder<WearEdit> {
    static Value encode(const WearEdit& edit, const CodingPath& path);
    static WearEdit decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
