#pragma once

#include "kit/HeadphoneArtwork.h"
#include "preview/ListeningPreview.h"
#include "stats/StatsAnalysis.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace hushtally {

// How one headphone's sticker picture is obtained, in the order tried: the user's own photo, the
// catalog picture (never both), the built-in asset.
struct StickerSource {
    std::string asset;
    std::optional<QByteArray> customArtwork;  // PNG bytes as stored, possibly from another machine
    std::optional<HeadphoneArtworkSource::Product> catalogArtwork;

    friend bool operator==(const StickerSource&, const StickerSource&) = default;
};

using StickerSources = std::map<std::string, StickerSource>;

// One finished preparation: the sources it started from and the pictures it got. A key whose picture
// could not be obtained has no thumbnail.
struct StickerSet {
    StickerSources sources;
    std::map<std::string, QImage> thumbnails;

    friend bool operator==(const StickerSet&, const StickerSet&) = default;
};

namespace CalendarStickers {

// Longest side of a thumbnail, in pixels.
inline constexpr int thumbnailSide = 48;

// The sources of the month's most-worn headphones; a key that is no preview headphone has none.
StickerSources sources(const StatsAnalysis& analysis, const ListeningPreview& preview, HeadphoneArtworkSource& catalog);

// The photo turned straight into a thumbnail (raster formats only, orientation applied, the declared
// size checked before any pixel is allocated); none when the bytes are no picture or too large.
std::optional<QImage> thumbnail(const QByteArray& png);

// The picture reduced to at most 48 pixels on its longer side, proportions kept with each side rounded
// half away from zero and at least 1, premultiplied; a smaller picture comes back as it is.
std::optional<QImage> scaled(const QImage& image);

}  // namespace CalendarStickers

// Walks the sources on the main thread, one key after the other, and ends with a whole new set or,
// when cancelled, with nothing. Decoding and scaling run on the pool; catalog pictures are awaited from
// the artwork source, which calls back on the main thread.
class StickerPreparation : public QObject {
    Q_OBJECT

public:
    using Decoder = std::function<std::optional<QImage>(const QByteArray& png)>;
    using AssetImages = std::function<std::optional<QImage>(const QString& name)>;
    using Done = std::function<void(StickerSet)>;

    struct Services {
        HeadphoneArtworkSource* catalog = nullptr;  // none: no catalog pictures
        Decoder decoder;                            // none: CalendarStickers::thumbnail
        AssetImages assetImages;                    // none: no built-in pictures ship
        QThreadPool* pool = nullptr;                // none: the global pool
    };

    explicit StickerPreparation(Services services, QObject* parent = nullptr);
    ~StickerPreparation() override;

    // Cancels a running preparation and starts one over `sources`; `previous` lends thumbnails of
    // unchanged sources. `done` is called on the main thread unless the run is cancelled. Empty
    // sources, or the sources `previous` was made from, start nothing.
    void start(StickerSources sources, std::optional<StickerSet> previous, Done done);
    void cancel();
    bool isRunning() const { return run_ != nullptr; }
    HeadphoneArtworkSource& catalog() { return *services_.catalog; }

private:
    struct Run;
    void visit(std::shared_ptr<Run> run);
    void store(const std::shared_ptr<Run>& run, const std::string& key, std::optional<QImage> image);
    void next(std::shared_ptr<Run> run);
    void tryCatalog(std::shared_ptr<Run> run);
    void tryAsset(std::shared_ptr<Run> run);
    void scaleInto(std::shared_ptr<Run> run, QImage image);

    Services services_;
    std::unique_ptr<HeadphoneArtworkSource> noCatalog_;
    std::shared_ptr<Run> run_;
};

}  // namespace hushtally
