#pragma once

#include "base/Date.h"
#include "base/Json.h"
#include "base/Uuid.h"
#include "records/ListeningRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally {

// One stretch during which a Mac played audio to a headphone, shared so that the user's other Macs
// count it too: the payload of "macOutput" entries, keyed by the id of the record it describes.
struct MacOutputPatch {
    struct Headphone {
        UUID id;  // the headphone's sync identity, the same on every Mac that recorded it
        std::string name;
        std::optional<std::string> model;

        friend bool operator==(const Headphone&, const Headphone&) = default;
    };

    Date start;
    Date end;
    std::optional<Headphone> headphone;

    // The largest gap between two pieces that `mergeAdjacentRecords` closes.
    static constexpr double adjacentRecordGap = 60;

    // A later end than start, a finite length, and a headphone name that is not blank.
    bool isValid() const;
    // The headphone as a device whose key is the application's key of its sync identity.
    std::optional<HeadphoneDevice> deviceInfo() const;
    // The final Mac record this patch describes, under the given id.
    ListeningRecord listeningRecord(std::string_view id) const;

    // Joins the pieces one Mac stored of continuous listening: records sorted by start (then id), and
    // a Mac record that starts before `before`, on the same device as the previous kept record and at
    // most 60 s after its end (overlaps too) is folded into it. The joined record keeps the first
    // piece's id, so the same input always gives the same ids. Fewer than two records come back as
    // they are.
    static std::vector<ListeningRecord> mergeAdjacentRecords(std::vector<ListeningRecord> records, Date before);

    friend bool operator==(const MacOutputPatch&, const MacOutputPatch&) = default;
};

namespace Json {
template <>
struct Coder<MacOutputPatch::Headphone> {
    static Value encode(const MacOutputPatch::Headphone& headphone, const CodingPath& path);
    static MacOutputPatch::Headphone decode(const Reader& reader);
};

template <>
struct Coder<MacOutputPatch> {
    static Value encode(const MacOutputPatch& patch, const CodingPath& path);
    static MacOutputPatch decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
