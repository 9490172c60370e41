/*
 * Decodes the selected PNGs of one archive read into a set shared by a timeline's entries, and
 * finds them again for an entry. `artworks` and `stickers` start from the first entry's read, walk
 * its devices (and, for stickers, its moods) and hand each selected picture to `add`. `archive`
 * and `aura` are the other end: lookups by address or by colour that decode nothing.
 */
#include "widgets/WidgetEntryPictures.h"

#include "widgets/WidgetImage.h"

namespace hushtally {

void WidgetEntryPictures::add(const Bytes* png, QSize pixels) {
    // The key is the address, not the content: a second call for the same bytes keeps the first
    // picture, even when `pixels` differs.
    if (!png || archive.contains(png)) return;
    archive.emplace(png, WidgetImage::decode(*png, pixels, WidgetImage::Fit::inside));
}

void WidgetEntryPictures::addAura(std::int64_t accentHex, const QByteArray& png, QSize pixels) {
    if (auras.contains(accentHex)) return;
    auras.emplace(accentHex, WidgetImage::decode(QByteArrayView(png), pixels, WidgetImage::Fit::inside));
}

namespace EntryPictures {
namespace {

// An empty set for the entries' archive read, which they share; null when they have none.
std::shared_ptr<WidgetEntryPictures> forSharedAssets(const std::vector<WidgetEntry>& entries) {
    // The first entry speaks for all of them. An entry holding another read gets null images from
    // `archive`.
    if (entries.empty() || !entries.front().assets) return nullptr;
    auto pictures = std::make_shared<WidgetEntryPictures>();
    pictures->assets = entries.front().assets;
    return pictures;
}

}  // namespace

QImage archive(const WidgetEntry& entry, const Bytes* png) {
    // An address means something only within the read that owns it, so the two reads must be the
    // same object before the key is looked up.
    if (!png || !entry.pictures || !entry.assets || entry.pictures->assets != entry.assets) return {};
    const auto found = entry.pictures->archive.find(png);
    return found == entry.pictures->archive.end() ? QImage() : found->second;
}

std::optional<QImage> aura(const WidgetEntry& entry, std::int64_t accentHex) {
    if (!entry.pictures) return std::nullopt;
    const auto found = entry.pictures->auras.find(accentHex);
    if (found == entry.pictures->auras.end()) return std::nullopt;
    // May be a null image inside a filled optional: the file was read but did not decode.
    return found->second;
}

std::shared_ptr<const WidgetEntryPictures> artworks(const std::vector<WidgetEntry>& entries, QSize pixels,
                                                    const WidgetArchiveAssets::Selection& selection) {
    auto pictures = forSharedAssets(entries);
    if (pictures && pictures->assets->devices) {
        for (const auto& device : *pictures->assets->devices) {
            // `&*` points at the bytes where the read holds them, so `device` must stay a
            // reference: the address of a copy's bytes would dangle and match no later lookup.
            if (device.artworkPNG && selection.deviceKeys().contains(device.deviceKey)) pictures->add(&*device.artworkPNG, pixels);
        }
    }
    return pictures;
}

std::shared_ptr<const WidgetEntryPictures> stickers(const std::vector<WidgetEntry>& entries, QSize pixels,
                                                    const WidgetArchiveAssets::Selection& selection) {
    auto pictures = forSharedAssets(entries);
    if (!pictures) return nullptr;
    if (const auto& devices = pictures->assets->devices) {
        for (const auto& device : *devices) {
            if (device.stickerPNG && selection.deviceKeys().contains(device.deviceKey)) pictures->add(&*device.stickerPNG, pixels);
        }
    }
    if (const auto& moods = pictures->assets->moods) {
        for (const auto& [mood, png] : *moods) {
            if (selection.moods().contains(mood)) pictures->add(&png, pixels);
        }
    }
    return pictures;
}

}  // namespace EntryPictures

}  // namespace hushtally
