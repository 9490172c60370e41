#pragma once

#include "base/Json.h"
#include "link/LocalHistoryLink.h"
#include "models/PhoneHistorySnapshot.h"

#include <expected>
#include <string>
#include <string_view>
#include <variant>

namespace hushtally {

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
