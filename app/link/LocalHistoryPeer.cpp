/*
 * Converts a peer record to JSON and back; both directions must keep the same two keys, or records
 * already stored stop decoding.
 */
#include "link/LocalHistoryPeer.h"

namespace hushtally::Json {

Value Coder<LocalHistoryPeer>::encode(const LocalHistoryPeer& peer, const CodingPath& path) {
    return ObjectWriter(path).field("name", peer.name).field("syncedAt", peer.syncedAt).take();
}

LocalHistoryPeer Coder<LocalHistoryPeer>::decode(const Reader& reader) {
    return LocalHistoryPeer{reader.required<std::string>("name"), reader.required<Date>("syncedAt")};
}

}  // namespace hushtally::Json
