/*
 * Writes a headphone's preferences as a JSON object and reads them back. Both directions spell the
 * same six keys, so a key renamed in one must be renamed in the other or stored choices are no
 * longer found. The card colour alone goes through a private wrapper, which gives it a coder of
 * its own with a range check.
 */
#include "models/HeadphonePreferences.h"

#include <limits>

namespace hushtally {
namespace {

// A card colour as the stored form writes it: a whole JSON number that fits 32 bits unsigned.
struct PackedColor {
    std::uint32_t value = 0;
};

}  // namespace

namespace Json {

template <>
struct Coder<PackedColor> {
    static Value encode(PackedColor color, const CodingPath& path) {
        return Coder<std::uint64_t>::encode(color.value, path);
    }
    static PackedColor decode(const Reader& reader) {
        const auto wide = Coder<std::uint64_t>::decode(reader);
        // Must come before the cast, which would wrap silently: 4294967296 would turn into 0 and
        // pass for a real colour.
        if (wide > std::numeric_limits<std::uint32_t>::max()) {
            reader.fail(JsonError::Kind::typeMismatch, "Expected to decode UInt32 but the number does not fit it.");
        }
        return PackedColor{static_cast<std::uint32_t>(wide)};
    }
};

Value Coder<HeadphonePreferences>::encode(const HeadphonePreferences& preferences, const CodingPath& path) {
    // Rewrapped so that the writer picks the range-checked coder; no colour stays no colour.
    const auto cardColor =
        preferences.cardColor ? std::optional(PackedColor{*preferences.cardColor}) : std::optional<PackedColor>();
    return ObjectWriter(path)
        .optional("displayName", preferences.displayName)
        .optional("productColor", preferences.productColor)
        .optional("cardColor", cardColor)
        .optional("historyStart", preferences.historyStart)
        .optional("artworkSelectionID", preferences.artworkSelectionID)
        .optional("customArtwork", preferences.customArtwork)
        .take();
}

HeadphonePreferences Coder<HeadphonePreferences>::decode(const Reader& reader) {
    // Filled by position, so the order must follow the struct's fields. The third slot, the card
    // colour, stays empty here because it is read as another type below.
    HeadphonePreferences preferences{
        reader.optional<std::string>("displayName"),
        reader.optional<AirPodsMaxColor>("productColor"),
        std::nullopt,
        reader.optional<Date>("historyStart"),
        reader.optional<std::string>("artworkSelectionID"),
        reader.optional<DeviceArtwork>("customArtwork"),
    };
    if (const auto cardColor = reader.optional<PackedColor>("cardColor")) preferences.cardColor = cardColor->value;
    return preferences;
}

}  // namespace Json
}  // namespace hushtally
