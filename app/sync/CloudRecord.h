#pragma once

#include "sync/CloudFields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace hushtally {

// The owner name by which the signed-in user names the zones of their own private database.
inline constexpr std::string_view cloudDefaultOwnerName = "__defaultOwner__";

// A record zone of the private database: a named set of records with its own change history.
struct CloudZoneID {
    std::string zoneName;
    std::string ownerName{cloudDefaultOwnerName};

    friend bool operator==(const CloudZoneID&, const CloudZoneID&) = default;
};

struct CloudRecordID {
    std::string recordName;
    CloudZoneID zoneID;

    friend bool operator==(const CloudRecordID&, const CloudRecordID&) = default;
};

struct CloudRecord {
    CloudRecordID recordID;
    std::string recordType;
    CloudFields fields;
    // Present exactly on records that came from the database: it names the stored version, and a
    // save with it succeeds only while that version is still the stored one.
    std::optional<std::string> recordChangeTag;

    const CloudValue* value(std::string_view key) const {
        const auto found = fields.find(key);
        return found == fields.end() ? nullptr : &found->second;
    }
    template <class T>
    const T* valueAs(std::string_view key) const {
        const CloudValue* stored = value(key);
        return stored == nullptr ? nullptr : std::get_if<T>(stored);
    }
    // The same, for taking the value out of a record that is no longer needed.
    template <class T>
    T* valueAs(std::string_view key) {
        return const_cast<T*>(std::as_const(*this).valueAs<T>(key));
    }

    friend bool operator==(const CloudRecord&, const CloudRecord&) = default;
};

// Where a zone-change read stopped; handed back to read only what changed after it. Opaque to
// callers.
struct CloudChangeToken {
    std::string data;

    friend bool operator==(const CloudChangeToken&, const CloudChangeToken&) = default;
};

}  // namespace hushtally
