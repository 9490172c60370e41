#pragma once

#include "formats/WidgetArchiveAssets.h"
#include "widgets/WidgetEntry.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace hushtally {

// The pictures a timeline's entries draw, decoded where the timeline is made (the host's worker) at
// the size their kind draws them: the thread that draws only looks them up, and reads no file. Made
// once per timeline and shared, immutable, by its entries, like their archive read.
struct WidgetEntryPictures {
    // The archive read the pictures were decoded from: an entry with another read finds none here.
    std::shared_ptr<const WidgetArchiveAssets> assets;
    // By the address of the PNG bytes inside `assets` (which the pointer above keeps alive); a null
    // image where the bytes did not decode.
    std::map<const Bytes*, QImage> archive;
    // The archive widget's aura pictures by accent colour, for each colour whose file was read; a null
    // image where the file did not decode. A colour without a file is absent.
    std::map<std::int64_t, QImage> auras;

    // Decodes `png`, one of `assets`' images, to fit `pixels`, unless it was decoded before.
    void add(const Bytes* png, QSize pixels);
    void addAura(std::int64_t accentHex, const QByteArray& png, QSize pixels);
};

namespace EntryPictures {

// The decoded picture of `png`, one of the entry's archive images; null for none, for bytes that did
// not decode, and for an entry whose pictures were not decoded from its own archive read.
QImage archive(const WidgetEntry& entry, const Bytes* png);
// The aura picture of the colour; none when its file was not read for the entry's timeline.
std::optional<QImage> aura(const WidgetEntry& entry, std::int64_t accentHex);

// The artworks of the selected headphones in the entries' archive read, fitted to `pixels`.
std::shared_ptr<const WidgetEntryPictures> artworks(const std::vector<WidgetEntry>& entries, QSize pixels,
                                                    const WidgetArchiveAssets::Selection& selection);
// The stickers of the selected headphones and the selected moods' pictures in the entries' archive
// read, fitted to `pixels`.
std::shared_ptr<const WidgetEntryPictures> stickers(const std::vector<WidgetEntry>& entries, QSize pixels,
                                                    const WidgetArchiveAssets::Selection& selection);

}  // namespace EntryPictures

}  // namespace hushtally
