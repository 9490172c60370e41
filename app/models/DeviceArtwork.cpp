/*
 * Converts a headphone's picture to and from its JSON object; the field names must agree in both
 * directions.
 */
#include "models/DeviceArtwork.h"

namespace hushtally::Json {

Value Coder<DeviceArtwork>::encode(const DeviceArtwork& artwork, const CodingPath& path) {
    return ObjectWriter(path)
        .field("png", artwork.png)
        .optional("originalPNG", artwork.originalPNG)
        .field("removesBackground", artwork.removesBackground)
        .optional("cutoutVersion", artwork.cutoutVersion)
        .take();
}

DeviceArtwork Coder<DeviceArtwork>::decode(const Reader& reader) {
    // The values fill the struct by position, so their order must follow its declaration. Only the
    // original and the cut-out version may be absent.
    return DeviceArtwork{
        reader.required<Bytes>("png"),
        reader.optional<Bytes>("originalPNG"),
        reader.required<bool>("removesBackground"),
        reader.optional<int>("cutoutVersion"),
    };
}

}  // namespace hushtally::Json
