#pragma once

#include "base/Date.h"
#include "base/Uuid.h"
#include "models/SoundReduction.h"
#include "records/ListeningRecord.h"
#include "wear/WearEdit.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {

// The phone's whole listening history as it sends it in one piece. The computer keeps the last one
// it accepted; the preview and the headphone store read it from there.
struct PhoneHistorySnapshot {
    // Name and model of a device the phone knows, under the record's device key.
    struct Device {
        std::string name;
        std::string model;

        friend bool operator==(const Device&, const Device&) = default;
    };

    int version = 1;  // only 1 is accepted
    UUID phoneID;
    Date capturedAt;
    std::vector<ListeningRecord> records;  // in the phone's order
    std::vector<WearEdit> wearEdits;
    std::map<std::string, Device, std::less<>> devices;
    std::optional<Date> wearEditsModifiedAt;
    // Its mere presence, even empty, asks for the reply with the computer's peer record.
    std::optional<std::string> phoneName;
    // Absent and empty differ: only an absent list takes over the samples of the snapshot before.
    std::optional<std::vector<PhoneSoundReductionSample>> soundReduction;

    static constexpr int currentVersion = 1;

    friend bool operator==(const PhoneHistorySnapshot&, const PhoneHistorySnapshot&) = default;
};

}  // namespace hushtally
