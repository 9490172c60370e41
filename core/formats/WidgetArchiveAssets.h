#pragma once

#include "base/Base64.h"
#include "base/Date.h"
#include "base/Json.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hushtally {

// The images the widgets draw beside the snapshot's figures: per headphone an artwork, a sticker
// and a background in its accent colour, and one sticker per mood, as PNG bytes.
struct WidgetArchiveAssets {
    // Where a headphone's artwork came from; one of three cases.
    struct ArtworkSource {
        // An image the user supplied.
        struct Custom {
            std::uint64_t number = 0;
            Date modified;
            friend bool operator==(const Custom&, const Custom&) = default;
        };
        // An image from the application's built-in assets.
        struct Bundled {
            std::string asset;
            std::optional<Date> catalogModified;
            friend bool operator==(const Bundled&, const Bundled&) = default;
        };
        // An image downloaded from `url`, with the version of the cut-out applied to it.
        struct Remote {
            std::string url;
            std::optional<std::int64_t> cutoutVersion;
            friend bool operator==(const Remote&, const Remote&) = default;
        };

        std::variant<Custom, Bundled, Remote> value;

        friend bool operator==(const ArtworkSource&, const ArtworkSource&) = default;
    };

    struct Device {
        std::string deviceKey;
        std::int64_t accentHex = 0;  // 0xRRGGBB the background was made for
        std::optional<Bytes> artworkPNG;
        std::optional<Bytes> stickerPNG;
        std::optional<Bytes> backgroundPNG;
        std::optional<ArtworkSource> artworkSource;

        // The background, only when it was made for `accentHex`: a background in an earlier colour
        // of the headphone is not shown. Null when there is none.
        const Bytes* background(std::int64_t accentHex) const;

        friend bool operator==(const Device&, const Device&) = default;
    };

    // The images one reader wants. Reading with a selection converts only those images from Base64,
    // drops the headphones outside it and treats a broken selected image as missing.
    struct Selection {
        using Keys = std::set<std::string, std::less<>>;

        // The artwork of each headphone in `deviceKeys`.
        struct Artwork {
            Keys deviceKeys;
        };
        // The sticker of each headphone in `deviceKeys` and the images of `moods`.
        struct Stickers {
            Keys deviceKeys;
            Keys moods;
        };
        // The artwork and background of each headphone in `deviceKeys`.
        struct Poster {
            Keys deviceKeys;
        };

        // What several readers want together, for one read of the file: per headphone the images any
        // of them selects, and every mood any of them selects.
        struct Combined {
            Keys deviceKeys;  // every headphone any of them names
            Keys artwork;
            Keys sticker;
            Keys background;
            Keys moods;
        };

        std::variant<Artwork, Stickers, Poster, Combined> value;

        // The selections together; a reader of one of them finds its images in the read of the whole.
        static Selection combined(const std::vector<Selection>& selections);

        const Keys& deviceKeys() const;
        // The moods whose images are wanted.
        const Keys& moods() const;
        // No headphone and no mood: there is nothing to read.
        bool isEmpty() const;
    };

    std::optional<std::vector<Device>> devices;
    std::optional<std::map<std::string, Bytes>> moods;

    // Decodes the file's content. Without a selection everything is decoded and any bad member
    // fails the read; with one, only the selected images are decoded (see Selection).
    [[nodiscard]] static std::expected<WidgetArchiveAssets, Json::JsonError> decode(
        std::string_view bytes, const std::optional<Selection>& selecting = std::nullopt);
    // The same for the file's content handed over whole: the text is freed once it is parsed, before
    // any image is decoded, so a large file is never held three times (text, parsed, images).
    [[nodiscard]] static std::expected<WidgetArchiveAssets, Json::JsonError> decodeOwned(
        std::string bytes, const std::optional<Selection>& selecting = std::nullopt);

    // The first device with exactly this key; null when there is none.
    const Device* device(std::string_view deviceKey) const;

    friend bool operator==(const WidgetArchiveAssets&, const WidgetArchiveAssets&) = default;
};

namespace Json {
template <>
struct Coder<WidgetArchiveAssets::ArtworkSource> {
    static Value encode(const WidgetArchiveAssets::ArtworkSource& source, const CodingPath& path);
    static WidgetArchiveAssets::ArtworkSource decode(const Reader& reader);
};

template <>
struct Coder<WidgetArchiveAssets::Device> {
    static Value encode(const WidgetArchiveAssets::Device& device, const CodingPath& path);
    static WidgetArchiveAssets::Device decode(const Reader& reader);
};

template <>
struct Coder<WidgetArchiveAssets> {
    static Value encode(const WidgetArchiveAssets& assets, const CodingPath& path);
    static WidgetArchiveAssets decode(const Reader& reader);
};
}  // namespace Json

}  // namespace hushtally
