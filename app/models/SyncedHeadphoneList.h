#pragma once

#include "base/Json.h"

#include <string>
#include <string_view>
#include <vector>

namespace hushtally {

// The account's headphones as one synced value, in the user's order.
struct SyncedHeadphoneList {
    struct Headphone {
        std::string key;
        std::string name;
        std::string model;

        friend bool operator==(const Headphone&, const Headphone&) = default;
    };

    std::vector<Headphone> headphones;

    // The list travels as the one journal entry "headphoneList:all".
    static constexpr std::string_view itemKey = "all";
    static constexpr std::string_view entryID = "headphoneList:all";

    friend bool operator==(const SyncedHeadphoneList&, const SyncedHeadphoneList&) = default;
};

namespace Json {
template <>
struct Coder<SyncedHeadphoneList::Headphone> {
    static Value encode(const SyncedHeadphoneList::Headphone& headphone, const CodingPath& path);
    static SyncedHeadphoneList::Headphone decode(const Reader& reader);
};

template <>
struct Coder<SyncedHeadphoneList> {
    static Value encode(const SyncedHeadphoneList& list, const CodingPath& path);
    static SyncedHeadphoneList decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
