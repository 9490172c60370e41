/*
 * Turns the JSON archive of widget images into values and back. A read parses the text into a
 * document and then goes one of two ways: without a selection the Coder specialisations decode
 * each member strictly, and with one decodeSelected walks the members by hand and converts only
 * the images asked for. A decoding failure is thrown as Json::CodingFailure, which decodeDocument
 * turns into the error of the std::expected on the selective way. Both ways and the encoders spell
 * the member names themselves, so a renamed member must change in all of them. A selective read
 * leaves artworkSource unset, so its result is not a full copy to write back.
 */
#include "formats/WidgetArchiveAssets.h"

#include <algorithm>

namespace hushtally {
namespace {

using Selection = WidgetArchiveAssets::Selection;
using Json::CodingPath;
using Json::JsonError;
using Json::Reader;
using Json::Element;
using Json::Value;

constexpr std::string_view invalidURLMessage = "Invalid URL string.";
constexpr std::string_view remoteAddressKey = "_0";

bool isAsciiHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "%" is left out of the marks on purpose: isValidURLText handles it before it asks here. Bytes
// above ASCII fail each range too, so other text must already be percent-encoded.
bool isURLCharacter(char c) {
    constexpr std::string_view marks = "-._~:/?#[]@!$&'()*+,;=";
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           marks.find(c) != std::string_view::npos;
}

// A URL text: non-empty, only the characters a URL may hold, every "%" starting an escape.
bool isValidURLText(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // The bounds test comes first, so that a cut-off escape is never read past the end: in
            // "%4" i is 0 and 0 + 2 reaches the size of 2, which refuses the text, while "%4A" has
            // size 3 and goes on to its two digits.
            if (i + 2 >= text.size() || !isAsciiHexDigit(text[i + 1]) || !isAsciiHexDigit(text[i + 2])) {
                return false;
            }
            // Steps over the two digits just checked; the loop's own increment then leaves the
            // escape.
            i += 2;
        } else if (!isURLCharacter(text[i])) {
            return false;
        }
    }
    return true;
}

// The overload chosen by std::visit gives the JSON member name of the case. The three names must
// equal those that the decode of ArtworkSource lists and compares, or a written source could not
// be read back.
std::string_view caseName(const WidgetArchiveAssets::ArtworkSource::Custom&) { return "custom"; }
std::string_view caseName(const WidgetArchiveAssets::ArtworkSource::Bundled&) { return "bundled"; }
std::string_view caseName(const WidgetArchiveAssets::ArtworkSource::Remote&) { return "remote"; }

struct SelectedImages {
    bool artwork = false;
    bool sticker = false;
    bool background = false;
};

// The images wanted of one selected headphone.
SelectedImages imagesOf(const Selection& selection, std::string_view deviceKey) {
    // One overload per kind of selection, so a new kind without its own overload does not compile.
    // The first three ignore the key and answer for any headphone, hence the caller must already
    // know that the key is in the selection's deviceKeys; both callers do.
    struct Images {
        std::string_view key;
        SelectedImages operator()(const Selection::Artwork&) const { return {.artwork = true}; }
        SelectedImages operator()(const Selection::Stickers&) const { return {.sticker = true}; }
        SelectedImages operator()(const Selection::Poster&) const { return {.artwork = true, .background = true}; }
        // Only here does the answer differ from one headphone to the next. A key found in artwork
        // and background but not in sticker gives true, false, true; a key in none of them gives
        // no image, and the device is then kept with its key and colour alone.
        SelectedImages operator()(const Selection::Combined& combined) const {
            return {.artwork = combined.artwork.contains(key),
                    .sticker = combined.sticker.contains(key),
                    .background = combined.background.contains(key)};
        }
    };
    return std::visit(Images{deviceKey}, selection.value);
}

// A selected image: one that is missing, not a string or not Base64 is treated as missing, so one
// broken image does not cost the widget every other image.
std::optional<Bytes> selectedImage(const Reader& object, std::string_view key) {
    const Element* member = object.find(key);
    if (member == nullptr || !member->isString()) {
        return std::nullopt;
    }
    return Base64::decoded(member->stringValue());
}

// The key and colour are required and checked for every device; the images are read only for a
// selected device, and only those of the selection's kind. Unselected devices give nothing.
std::optional<WidgetArchiveAssets::Device> selectedDevice(const Reader& reader, const Selection& selection) {
    WidgetArchiveAssets::Device device{
        .deviceKey = reader.required<std::string>("deviceKey"),
        .accentHex = reader.required<std::int64_t>("accentHex"),
    };
    // Tested only after both required members have been read, so an unselected device with a bad
    // colour still fails the read.
    if (!selection.deviceKeys().contains(device.deviceKey)) {
        return std::nullopt;
    }
    // An image that is not wanted stays empty, just like one that is missing or broken, so the
    // caller cannot tell these apart in the result.
    const SelectedImages images = imagesOf(selection, device.deviceKey);
    if (images.artwork) {
        device.artworkPNG = selectedImage(reader, "artworkPNG");
    }
    if (images.sticker) {
        device.stickerPNG = selectedImage(reader, "stickerPNG");
    }
    if (images.background) {
        device.backgroundPNG = selectedImage(reader, "backgroundPNG");
    }
    return device;
}

std::optional<std::vector<WidgetArchiveAssets::Device>> selectedDevices(const Reader& reader,
                                                                         const Selection& selection) {
    // When no headphone is wanted the member is not even looked at, so a read for moods alone
    // cannot fail on a malformed device list.
    if (selection.deviceKeys().empty()) {
        return std::nullopt;
    }
    const Element* member = reader.find("devices");
    // Null counts as absent and gives no list. A list without a selected device gives a present
    // but empty vector instead.
    if (member == nullptr || member->isNull()) {
        return std::nullopt;
    }
    const CodingPath path(reader.path(), "devices");
    std::vector<WidgetArchiveAssets::Device> kept;
    Reader(*member, path, reader.context()).forEachElement([&](const Reader& element, std::size_t) {
        // Devices stay in file order and a repeated key is kept twice; the lookup by key then
        // finds the earlier one.
        if (auto device = selectedDevice(element, selection)) {
            kept.push_back(std::move(*device));
        }
    });
    return kept;
}

// Mood images are optional extras: a missing or malformed mood member, or a broken image in it,
// leaves the affected moods out without failing the read.
std::optional<std::map<std::string, Bytes>> selectedMoods(const Reader& reader, const Selection& selection) {
    const Selection::Keys& wanted = selection.moods();
    if (wanted.empty()) {
        return std::nullopt;
    }
    const Element* member = reader.find("moods");
    if (member == nullptr || !member->isObject()) {
        return std::nullopt;
    }
    const CodingPath path(reader.path(), "moods");
    const Reader moods(*member, path, reader.context());
    std::map<std::string, Bytes> images;
    // Walks the wanted moods, not the members of the file, so an image nobody asked for is never
    // converted. If two moods are wanted and one is stored, the map has one entry; if none is
    // stored, the map is present but empty.
    for (const auto& mood : wanted) {
        if (auto image = selectedImage(moods, mood)) {
            images.emplace(mood, std::move(*image));
        }
    }
    return images;
}

WidgetArchiveAssets decodeSelected(const Reader& reader, const Selection& selection) {
    // With an empty selection both helpers below return before they touch the reader, so this is
    // then the only check on the shape of the document.
    reader.expectObject();
    return WidgetArchiveAssets{
        .devices = selectedDevices(reader, selection),
        .moods = selectedMoods(reader, selection),
    };
}

}  // namespace

// The pointer leads into this device and is good only while the device lives and its background is
// not replaced. A device read with a selection that did not ask for the background gives null as
// well, even if the file holds one in the right colour.
const Bytes* WidgetArchiveAssets::Device::background(std::int64_t currentAccentHex) const {
    return accentHex == currentAccentHex && backgroundPNG ? &*backgroundPNG : nullptr;
}

const WidgetArchiveAssets::Selection::Keys& WidgetArchiveAssets::Selection::deviceKeys() const {
    // Works for each kind because all of them have a member deviceKeys. The explicit reference
    // return type is needed: without it the lambda would return a copy, and the function a
    // reference to a set already destroyed.
    return std::visit([](const auto& selected) -> const Keys& { return selected.deviceKeys; }, value);
}

const WidgetArchiveAssets::Selection::Keys& WidgetArchiveAssets::Selection::moods() const {
    // Artwork and Poster have no moods, yet a reference must be returned, so they share this one
    // empty set that lives as long as the program.
    static const Keys none;
    if (const auto* stickers = std::get_if<Stickers>(&value)) {
        return stickers->moods;
    }
    if (const auto* combined = std::get_if<Combined>(&value)) {
        return combined->moods;
    }
    return none;
}

// The image sets of a Combined are not asked, because an image is read only for a key that is also
// in deviceKeys.
bool WidgetArchiveAssets::Selection::isEmpty() const { return deviceKeys().empty() && moods().empty(); }

// Merges per headphone, not per kind. Artwork of "a", Stickers of "a" and Poster of "b" give the
// keys "a" and "b", with artwork for both, a sticker for "a" only and a background for "b" only.
// The input may itself hold Combined selections, since imagesOf and the accessors handle them; an
// empty input gives an empty selection.
WidgetArchiveAssets::Selection WidgetArchiveAssets::Selection::combined(const std::vector<Selection>& selections) {
    Combined all;
    for (const Selection& selection : selections) {
        for (const auto& key : selection.deviceKeys()) {
            const SelectedImages images = imagesOf(selection, key);
            // Inserted whatever the images are, so a headphone wanted without any image still
            // appears in the result.
            all.deviceKeys.insert(key);
            if (images.artwork) {
                all.artwork.insert(key);
            }
            if (images.sticker) {
                all.sticker.insert(key);
            }
            if (images.background) {
                all.background.insert(key);
            }
        }
        all.moods.insert(selection.moods().begin(), selection.moods().end());
    }
    return Selection{std::move(all)};
}

namespace {

std::expected<WidgetArchiveAssets, Json::JsonError> decodeDocument(const Json::Document& document,
                                                                   const std::optional<Selection>& selecting) {
    // No selection and an empty selection are different requests: the first decodes everything,
    // the second nothing.
    if (!selecting) {
        return Json::decodeValue<WidgetArchiveAssets>(document);
    }
    try {
        const CodingPath root;
        Json::DecodeContext context;
        return decodeSelected(Reader(document.root(), root, context), *selecting);
    } catch (const Json::CodingFailure& failure) {
        return std::unexpected(failure.error());
    }
}

}  // namespace

std::expected<WidgetArchiveAssets, Json::JsonError> WidgetArchiveAssets::decodeOwned(
    std::string bytes, const std::optional<Selection>& selecting) {
    // Moving hands the text over without a copy; a caller who passes a named string without moving
    // it pays for one. The parsed document is a local here because decodeDocument reads from it
    // until it returns.
    const auto document = Json::Document::parseOwned(std::move(bytes));
    if (!document) {
        return std::unexpected(document.error());
    }
    return decodeDocument(*document, selecting);
}

std::expected<WidgetArchiveAssets, Json::JsonError> WidgetArchiveAssets::decode(
    std::string_view bytes, const std::optional<Selection>& selecting) {
    // The text is only borrowed, so the caller keeps it alive during the call. Text that does not
    // parse returns here, before the selection plays any part.
    const auto document = Json::parse(bytes);
    if (!document) {
        return std::unexpected(document.error());
    }
    return decodeDocument(*document, selecting);
}

const WidgetArchiveAssets::Device* WidgetArchiveAssets::device(std::string_view deviceKey) const {
    if (!devices) {
        return nullptr;
    }
    // Compares keys byte for byte in list order. The pointer returned leads into the vector, so it
    // ends when the list is changed or the archive is destroyed.
    const auto found = std::ranges::find(*devices, deviceKey, &Device::deviceKey);
    return found == devices->end() ? nullptr : &*found;
}

namespace Json {

using Source = WidgetArchiveAssets::ArtworkSource;

// The coders of the three cases stand before the one for ArtworkSource, because a specialisation
// must be declared before the first use that would instantiate it.
template <>
struct Coder<Source::Custom> {
    static Value encode(const Source::Custom& custom, const CodingPath& path) {
        return ObjectWriter(path).field("number", custom.number).field("modified", custom.modified).take();
    }
    static Source::Custom decode(const Reader& reader) {
        return Source::Custom{
            .number = reader.required<std::uint64_t>("number"),
            .modified = reader.required<Date>("modified"),
        };
    }
};

template <>
struct Coder<Source::Bundled> {
    static Value encode(const Source::Bundled& bundled, const CodingPath& path) {
        return ObjectWriter(path)
            .field("asset", bundled.asset)
            .optional("catalogModified", bundled.catalogModified)
            .take();
    }
    static Source::Bundled decode(const Reader& reader) {
        return Source::Bundled{
            .asset = reader.required<std::string>("asset"),
            .catalogModified = reader.optional<Date>("catalogModified"),
        };
    }
};

// The address is the case's unlabelled value, hence "_0". A text that is no URL is refused both
// ways, so no file is written that a reader would reject.
template <>
struct Coder<Source::Remote> {
    static Value encode(const Source::Remote& remote, const CodingPath& path) {
        // Checked before anything is written. The kind of error tells the direction: invalidValue
        // for a value that cannot be written, dataCorrupted for a text that was read; both point
        // at the "_0" member.
        if (!isValidURLText(remote.url)) {
            Json::fail(JsonError::Kind::invalidValue, CodingPath(path, remoteAddressKey), std::string(invalidURLMessage));
        }
        return ObjectWriter(path)
            .field(remoteAddressKey, remote.url)
            .optional("cutoutVersion", remote.cutoutVersion)
            .take();
    }
    static Source::Remote decode(const Reader& reader) {
        auto url = reader.required<std::string>(remoteAddressKey);
        if (!isValidURLText(url)) {
            Json::fail(JsonError::Kind::dataCorrupted, CodingPath(reader.path(), remoteAddressKey),
                       std::string(invalidURLMessage));
        }
        return Source::Remote{.url = std::move(url), .cutoutVersion = reader.optional<std::int64_t>("cutoutVersion")};
    }
};

Value Coder<Source>::encode(const Source& source, const CodingPath& path) {
    // Wraps the case in an object with a single member named after it, for example {"custom":
    // {"number": 3, "modified": ...}}. The inner object comes from the coder of that case.
    return std::visit(
        [&](const auto& selectedCase) {
            return ObjectWriter(path).field(caseName(selectedCase), selectedCase).take();
        },
        source.value);
}

Source Coder<Source>::decode(const Reader& reader) {
    // The last return takes whatever is left as remote, so it relies on singleMember letting only
    // the listed names through. A new case needs an entry here, a branch below and a caseName
    // overload; with the entry alone it would be read as remote.
    const auto [name, member] = reader.singleMember({"custom", "bundled", "remote"});
    // Adds the case name to the path, so a failure in the inner object is reported below that
    // case.
    const CodingPath casePath(reader.path(), name);
    const Reader values(*member, casePath, reader.context());
    if (name == "custom") {
        return Source{values.decode<Source::Custom>()};
    }
    if (name == "bundled") {
        return Source{values.decode<Source::Bundled>()};
    }
    return Source{values.decode<Source::Remote>()};
}

Value Coder<WidgetArchiveAssets::Device>::encode(const WidgetArchiveAssets::Device& device, const CodingPath& path) {
    return ObjectWriter(path)
        .field("deviceKey", device.deviceKey)
        .field("accentHex", device.accentHex)
        .optional("artworkPNG", device.artworkPNG)
        .optional("stickerPNG", device.stickerPNG)
        .optional("backgroundPNG", device.backgroundPNG)
        .optional("artworkSource", device.artworkSource)
        .take();
}

// A member added to Device must be read here and, if selective reads need it, in selectedDevice
// too, since the two share no code.
WidgetArchiveAssets::Device Coder<WidgetArchiveAssets::Device>::decode(const Reader& reader) {
    return WidgetArchiveAssets::Device{
        .deviceKey = reader.required<std::string>("deviceKey"),
        .accentHex = reader.required<std::int64_t>("accentHex"),
        .artworkPNG = reader.optional<Bytes>("artworkPNG"),
        .stickerPNG = reader.optional<Bytes>("stickerPNG"),
        .backgroundPNG = reader.optional<Bytes>("backgroundPNG"),
        .artworkSource = reader.optional<WidgetArchiveAssets::ArtworkSource>("artworkSource"),
    };
}

// Both members go through optional, so a list that was never supplied stays distinct from an empty
// one.
Value Coder<WidgetArchiveAssets>::encode(const WidgetArchiveAssets& assets, const CodingPath& path) {
    return ObjectWriter(path).optional("devices", assets.devices).optional("moods", assets.moods).take();
}

WidgetArchiveAssets Coder<WidgetArchiveAssets>::decode(const Reader& reader) {
    return WidgetArchiveAssets{
        .devices = reader.optional<std::vector<WidgetArchiveAssets::Device>>("devices"),
        .moods = reader.optional<std::map<std::string, Bytes>>("moods"),
    };
}

}  // namespace Json
}  // namespace hushtally
