/*
 * Reads a phone's history snapshot from JSON, checks it, and writes it back as JSON. Decoding
 * splits the top-level object into members and decodes each value from its own span; the first
 * failure is thrown as a MemberFailure, which decodeSnapshot catches and returns as an error, so
 * it never leaves this code. decodeChecked then runs passesCheck on the result. Encoding runs no
 * check: a snapshot of another version is written all the same, and refused when it is read again.
 */
#include "link/PhoneHistorySnapshot.h"

#include "link/JsonObjectMembers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hushtally {
namespace {

using Json::JsonError;

// The members decodeSnapshot reads by name, which validateOthers therefore skips. A name listed
// here but not read there would go through without its value ever being looked at, so a new field
// belongs in both places and in encoded.
constexpr std::array<std::string_view, 9> fieldNames = {
    "version",       "phoneID", "capturedAt", "records",       "wearEdits",
    "devices", "wearEditsModifiedAt", "phoneName", "soundReduction",
};

// Compares the raw JSON text, so a string that spells null, with its quotes, is not taken for one.
bool isNull(std::string_view value) { return value == "null"; }

// Ends decoding at the first member that fails.
struct MemberFailure {
    JsonError error;
};

// Reads the snapshot's members one by one from their spans of the text.
class MemberDecoder {
public:
    explicit MemberDecoder(const std::vector<Json::ObjectMember>& members) : members_(members) {}

    // A missing key and an explicit null are different errors: the first names the key only in its
    // message, the second carries it as a field of its own.
    template <class T>
    T required(std::string_view key) {
        const Json::ObjectMember* member = Json::findMember(members_, key);
        if (member == nullptr) {
            throw MemberFailure{JsonError{JsonError::Kind::keyNotFound, "",
                                                "No value associated with key \"" + std::string(key) + "\"."}};
        }
        if (isNull(member->value)) {
            throw MemberFailure{
                JsonError{JsonError::Kind::valueNotFound, std::string(key), "Expected a value but found null instead."}};
        }
        return decoded<T>(*member);
    }

    // Absent and null both give none, but a value that is present and malformed still throws:
    // optional does not mean lenient.
    template <class T>
    std::optional<T> optional(std::string_view key) {
        const Json::ObjectMember* member = Json::findMember(members_, key);
        if (member == nullptr || isNull(member->value)) {
            return std::nullopt;
        }
        return decoded<T>(*member);
    }

    // Members the snapshot does not know must still be valid JSON.
    void validateOthers() {
        for (const auto& member : members_) {
            if (std::ranges::find(fieldNames, member.key) != fieldNames.end()) continue;
            if (auto valid = Json::validateIgnored(member.value); !valid) {
                throw MemberFailure{Json::atMember(valid.error(), member.key)};
            }
        }
    }

private:
    template <class T>
    T decoded(const Json::ObjectMember& member) {
        // The value is decoded apart from the text around it, so its error cannot know which
        // member it was in; atMember adds the key.
        auto value = Json::decode<T>(member.value);
        if (!value) {
            throw MemberFailure{Json::atMember(value.error(), member.key)};
        }
        return std::move(*value);
    }

    // Only a reference: the list must outlive the decoder, as the local one in decodeSnapshot
    // does.
    const std::vector<Json::ObjectMember>& members_;
};

std::expected<PhoneHistorySnapshot, JsonError> decodeSnapshot(std::string_view bytes) {
    auto members = Json::objectMembers(bytes);
    if (!members) {
        return std::unexpected(members.error());
    }
    try {
        MemberDecoder decoder(*members);
        // The values stand in the order of the struct's fields. Braces evaluate them left to
        // right, so when several members are bad, the error is that of the first in this order,
        // not of the first in the text.
        PhoneHistorySnapshot snapshot{
            decoder.required<int>("version"),
            decoder.required<UUID>("phoneID"),
            decoder.required<Date>("capturedAt"),
            decoder.required<std::vector<ListeningRecord>>("records"),
            decoder.required<std::vector<WearEdit>>("wearEdits"),
            decoder.required<std::map<std::string, PhoneHistorySnapshot::Device, std::less<>>>("devices"),
            decoder.optional<Date>("wearEditsModifiedAt"),
            decoder.optional<std::string>("phoneName"),
            decoder.optional<std::vector<PhoneSoundReductionSample>>("soundReduction"),
        };
        // Comes last, so an error in a known member is reported before one in an unknown member.
        decoder.validateOthers();
        return snapshot;
    } catch (const MemberFailure& failure) {
        return std::unexpected(failure.error);
    }
}

bool startsBeforeItEnds(Date start, Date end) { return start < end; }

}  // namespace

std::string description(const SnapshotError& error) {
    if (const auto* json = std::get_if<Json::JsonError>(&error)) {
        return json->description();
    }
    return std::string(LocalHistoryLink::description(std::get<LocalHistoryLink::LinkError>(error)));
}

// Empty lists pass, and so does an absent soundReduction.
bool passesCheck(const PhoneHistorySnapshot& snapshot) {
    if (snapshot.version != PhoneHistorySnapshot::currentVersion) {
        return false;
    }
    const bool recordsValid = std::ranges::all_of(snapshot.records, [](const ListeningRecord& record) {
        // 1e308 against -1e308 starts before it ends, but its length overflows.
        return startsBeforeItEnds(record.start, record.end) && std::isfinite(record.end - record.start);
    });
    const bool samplesValid =
        !snapshot.soundReduction || std::ranges::all_of(*snapshot.soundReduction, &PhoneSoundReductionSample::isValid);
    // Edits are checked for order alone: one from -1e308 to 1e308 passes here, while a record of
    // that span fails.
    const bool editsValid = std::ranges::all_of(
        snapshot.wearEdits, [](const WearEdit& edit) { return startsBeforeItEnds(edit.start, edit.end); });
    return recordsValid && samplesValid && editsValid;
}

std::expected<PhoneHistorySnapshot, SnapshotError> decodeChecked(std::string_view bytes) {
    auto snapshot = decodeSnapshot(bytes);
    if (!snapshot) {
        return std::unexpected(snapshot.error());
    }
    if (!passesCheck(*snapshot)) {
        return std::unexpected(LocalHistoryLink::LinkError::invalidSnapshot);
    }
    // Moved, as returning the dereferenced value would copy every list of the snapshot.
    return std::move(*snapshot);
}

std::expected<std::string, Json::JsonError> encoded(const PhoneHistorySnapshot& snapshot) {
    // Written member by member in field order, the long lists element by element, so that a
    // carried-over snapshot of 64 MiB is never one tree.
    std::string out = "{";
    auto member = [&](std::string_view key, std::expected<std::string, JsonError> value) -> bool {
        if (!value) return false;
        // Only the opening brace makes the size 1, so the first member gets no comma before it and
        // each later one does.
        if (out.size() > 1) out += ',';
        out += '"';
        out += key;  // the field names need no escaping
        out += '"';
        out += ':';
        out += *value;
        return true;
    };
    std::optional<JsonError> failure;
    auto add = [&](std::string_view key, auto&& value) {
        // Once a member fails, the later ones are not encoded; the first failure is the one
        // returned, and the text built so far is dropped.
        if (failure) return;
        auto text = Json::encode(value);
        // Passed as a copy, not moved, because its error is still read here after the call.
        if (!member(key, text)) failure = Json::atMember(text.error(), key);
    };
    add("version", snapshot.version);
    add("phoneID", snapshot.phoneID);
    add("capturedAt", snapshot.capturedAt);
    add("records", snapshot.records);
    add("wearEdits", snapshot.wearEdits);
    add("devices", snapshot.devices);
    // The decoder reads a missing key as none, so an optional left out comes back as it was.
    if (snapshot.wearEditsModifiedAt) add("wearEditsModifiedAt", *snapshot.wearEditsModifiedAt);
    if (snapshot.phoneName) add("phoneName", *snapshot.phoneName);
    if (snapshot.soundReduction) add("soundReduction", *snapshot.soundReduction);
    if (failure) {
        return std::unexpected(*failure);
    }
    out += '}';
    return out;
}

namespace Json {

Value Coder<PhoneHistorySnapshot::Device>::encode(const PhoneHistorySnapshot::Device& device, const CodingPath& path) {
    return ObjectWriter(path).field("name", device.name).field("model", device.model).take();
}

// Both keys are required and must match those that encode writes.
PhoneHistorySnapshot::Device Coder<PhoneHistorySnapshot::Device>::decode(const Reader& reader) {
    return PhoneHistorySnapshot::Device{reader.required<std::string>("name"), reader.required<std::string>("model")};
}

}  // namespace Json
}  // namespace hushtally
