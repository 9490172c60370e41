#pragma once

#include "base/Date.h"
#include "base/Json.h"
#include "base/Uuid.h"
#include "link/LocalHistoryLink.h"
#include "models/SoundReduction.h"
#include "records/ListeningRecord.h"
#include "wear/WearEdit.h"

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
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

// Why a snapshot's bytes were refused: the decoder's own error, or `invalidSnapshot` when it decoded
// but failed the check.
using SnapshotError = std::variant<Json::JsonError, LocalHistoryLink::LinkError>;
std::string description(const SnapshotError& error);

// Decodes a snapshot and checks it: version 1, every record and wear edit starting strictly before it
// ends (a record's length also finite), every sound-reduction sample valid. Snapshots reach 64 MiB:
// records and wear edits are decoded element by element, never as one document tree. Pure; callable
// from any thread.
std::expected<PhoneHistorySnapshot, SnapshotError> decodeChecked(std::string_view bytes);

// The check alone, on a decoded snapshot.
bool passesCheck(const PhoneHistorySnapshot& snapshot);

// The snapshot's JSON: keys in field order, absent optionals left out, the lists written element by
// element. Fails only on a value JSON cannot hold (a NaN or infinite number).
std::expected<std::string, Json::JsonError> encoded(const PhoneHistorySnapshot& snapshot);

namespace Json {
template <>
struct Coder<PhoneHistorySnapshot::Device> {
    static Value encode(const PhoneHistorySnapshot::Device& device, const CodingPath& path);
    static PhoneHistorySnapshot::Device decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
