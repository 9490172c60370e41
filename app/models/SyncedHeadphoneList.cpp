/*
 * Codes the synced headphone list as an object holding one "headphones" array, whose entries carry
 * a key, a name and a model.
 */
#include "models/SyncedHeadphoneList.h"

#include "base/Text.h"

namespace hushtally::Json {

Value Coder<SyncedHeadphoneList::Headphone>::encode(const SyncedHeadphoneList::Headphone& headphone,
                                                    const CodingPath& path) {
    return ObjectWriter(path)
        .field("key", headphone.key)
        .field("name", headphone.name)
        .field("model", headphone.model)
        .take();
}

SyncedHeadphoneList::Headphone Coder<SyncedHeadphoneList::Headphone>::decode(const Reader& reader) {
    // The key alone passes through Text::canonical, and only when read: encode writes it as held,
    // so a key that was not canonical can come back changed from a round trip.
    return SyncedHeadphoneList::Headphone{
        hushtally::Text::canonical(reader.required<std::string>("key")),
        reader.required<std::string>("name"),
        reader.required<std::string>("model"),
    };
}

Value Coder<SyncedHeadphoneList>::encode(const SyncedHeadphoneList& list, const CodingPath& path) {
    return ObjectWriter(path).field("headphones", list.headphones).take();
}

SyncedHeadphoneList Coder<SyncedHeadphoneList>::decode(const Reader& reader) {
    return SyncedHeadphoneList{reader.required<std::vector<SyncedHeadphoneList::Headphone>>("headphones")};
}

}  // namespace hushtally::Json
