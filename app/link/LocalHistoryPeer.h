#pragma once

#include "base/Date.h"
#include "base/Json.h"

#include <string>

namespace hushtally {

// The other side of the phone link: the computer sends its own in the reply (its name and when it
// stored the snapshot), and keeps the phone's as the paired phone.
struct LocalHistoryPeer {
    std::string name;
    Date syncedAt;

    friend bool operator==(const LocalHistoryPeer&, const LocalHistoryPeer&) = default;
};

namespace Json {
template <>
struct Coder<LocalHistoryPeer> {
    static Value encode(const LocalHistoryPeer& peer, const CodingPath& path);
    static LocalHistoryPeer decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
