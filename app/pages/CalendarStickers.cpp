/*
 * Turns the most worn headphones of the analysed buckets into small pictures, one key at a time.
 * The collected sources say what could be shown for a key; the preparation walks them in visit,
 * reusing an earlier thumbnail or looking for a new picture. Decoding of photos and scaling run on
 * a thread pool, and their continuations return to the object's thread, where the run's state is
 * changed. A shared Run holds that state, and its cancelled flag makes late results come to
 * nothing.
 */
#include "pages/CalendarStickers.h"

#include "artwork/ArtworkImageDecoder.h"

#include <QPainter>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace hushtally {

namespace CalendarStickers {

StickerSources sources(const StatsAnalysis& analysis, const ListeningPreview& preview, HeadphoneArtworkSource& catalog) {
    // A set, so a device that leads several buckets is looked up once.
    std::set<std::string> keys;
    for (const auto& bucket : analysis.buckets) {
        if (bucket.mostWornDevice) keys.insert(bucket.mostWornDevice->key);
    }
    StickerSources result;
    for (const auto& key : keys) {
        const PreviewHeadphone* headphone = preview.headphone(key);
        if (!headphone) continue;
        StickerSource source{headphone->artworkAsset(), std::nullopt, std::nullopt};
        const auto& custom = headphone->preferences.customArtwork;
        if (custom) {
            source.customArtwork = QByteArray(reinterpret_cast<const char*>(custom->png.data()),
                                              static_cast<qsizetype>(custom->png.size()));
        } else {
            source.catalogArtwork = catalog.product(*headphone);
        }
        result.emplace(key, std::move(source));
    }
    return result;
}

std::optional<QImage> thumbnail(const QByteArray& png) { return ArtworkImageDecoder::decode(png, thumbnailSide); }

std::optional<QImage> scaled(const QImage& image) {
    const int longest = std::max(image.width(), image.height());
    if (longest <= thumbnailSide) return image;
    const double factor = static_cast<double>(thumbnailSide) / longest;
    // Rounding could give a very thin image a side of 0: at a factor of 0.1, 4 pixels round to 0
    // and are raised to 1.
    const auto side = [factor](int pixels) { return std::max(1, static_cast<int>(std::lround(pixels * factor))); };
    QImage result(side(image.width()), side(image.height()), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull()) return std::nullopt;
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, result.width(), result.height()), image);
    painter.end();
    return result;
}

}  // namespace CalendarStickers

// Shared with the callbacks still to come, so it can outlive cancel. The position points into the
// sources of the same object, which therefore stay unchanged until the run ends.
struct StickerPreparation::Run {
    StickerSources sources;
    std::optional<StickerSet> previous;
    Done done;
    StickerSources::const_iterator position;
    std::map<std::string, QImage> thumbnails;
    // Read by the pool's work as well.
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
};

StickerPreparation::StickerPreparation(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // The fallback catalog is owned here, so the pointer in services_ stays valid. Asset images
    // get no fallback; tryAsset checks for them.
    if (!services_.catalog) {
        noCatalog_ = std::make_unique<NoArtworkCatalog>();
        services_.catalog = noCatalog_.get();
    }
    if (!services_.decoder) services_.decoder = CalendarStickers::thumbnail;
    if (!services_.pool) services_.pool = QThreadPool::globalInstance();
}

StickerPreparation::~StickerPreparation() { cancel(); }

// Callbacks keep their own reference to the Run and find the flag set; done is not called for a
// cancelled run.
void StickerPreparation::cancel() {
    if (run_) run_->cancelled->store(true);
    run_.reset();
}

void StickerPreparation::start(StickerSources sources, std::optional<StickerSet> previous, Done done) {
    // Comes before the check below, so a run for outdated sources cannot report even when there is
    // nothing new to prepare. In that case the new done is not called either.
    cancel();
    // Nothing to show, or already prepared: a key left without a picture is not tried again.
    if (sources.empty() || (previous && previous->sources == sources)) return;
    auto run = std::make_shared<Run>();
    run->sources = std::move(sources);
    run->previous = std::move(previous);
    run->done = std::move(done);
    run->position = run->sources.begin();
    run_ = run;
    visit(std::move(run));
}

// One key: a reused thumbnail, else the photo, else the catalog picture, else the asset.
void StickerPreparation::visit(std::shared_ptr<Run> run) {
    while (true) {
        if (run->cancelled->load()) return;
        if (run->position == run->sources.end()) {
            // Cleared before done is called, so that done may start another run without cancelling
            // this one.
            run_.reset();
            run->done(StickerSet{std::move(run->sources), std::move(run->thumbnails)});
            return;
        }
        const auto& [key, source] = *run->position;
        if (run->previous) {
            const auto& old = run->previous->sources;
            const auto oldSource = old.find(key);
            const auto thumbnail = run->previous->thumbnails.find(key);
            // Needs both an equal source and a picture: once some other key has changed, a key
            // left without a picture is tried again.
            if (oldSource != old.end() && oldSource->second == source && thumbnail != run->previous->thumbnails.end()) {
                run->thumbnails.emplace(key, thumbnail->second);
                ++run->position;
                continue;
            }
        }
        break;
    }
    const StickerSource& source = run->position->second;
    if (!source.customArtwork) {
        tryCatalog(std::move(run));
        return;
    }
    QPointer<StickerPreparation> self(this);
    auto cancelled = run->cancelled;
    // The work holds copies of the decoder and the bytes and does not touch this object, which may
    // be destroyed meanwhile; the continuation runs in this object's thread.
    QtConcurrent::run(services_.pool, [decoder = services_.decoder, bytes = *source.customArtwork, cancelled]() {
        return cancelled->load() ? std::optional<QImage>() : decoder(bytes);
    }).then(this, [self, run](std::optional<QImage> image) {
        if (!self || run->cancelled->load()) return;
        if (image) {
            self->store(run, run->position->first, std::move(image));
            self->next(run);
        } else {
            // A photo that cannot be decoded falls through. Entries made by
            // CalendarStickers::sources have no catalog artwork beside a photo, so for them this
            // leads to the asset.
            self->tryCatalog(run);
        }
    });
}

void StickerPreparation::store(const std::shared_ptr<Run>& run, const std::string& key, std::optional<QImage> image) {
    // An absent or null image is not an error: the key gets no thumbnail, and the run goes on.
    if (image && !image->isNull()) run->thumbnails.insert_or_assign(key, std::move(*image));
}

void StickerPreparation::next(std::shared_ptr<Run> run) {
    ++run->position;
    visit(std::move(run));
}

// A catalog product that yields no picture leaves the key without one: the asset is not tried.
void StickerPreparation::tryCatalog(std::shared_ptr<Run> run) {
    const StickerSource& source = run->position->second;
    if (!source.catalogArtwork) {
        tryAsset(std::move(run));
        return;
    }
    QPointer<StickerPreparation> self(this);
    services_.catalog->image(*source.catalogArtwork, [self, run](std::optional<QImage> image) {
        if (!self || run->cancelled->load()) return;
        if (image && !image->isNull()) {
            self->scaleInto(run, std::move(*image));
        } else {
            self->next(run);
        }
    });
}

void StickerPreparation::tryAsset(std::shared_ptr<Run> run) {
    const StickerSource& source = run->position->second;
    // The asset is the last resort: without a name, a service or an image the key ends up with no
    // picture.
    if (source.asset.empty() || run->cancelled->load() || !services_.assetImages) {
        next(std::move(run));
        return;
    }
    auto image = services_.assetImages(QString::fromStdString(source.asset));
    if (!image || image->isNull()) {
        next(std::move(run));
        return;
    }
    scaleInto(std::move(run), std::move(*image));
}

void StickerPreparation::scaleInto(std::shared_ptr<Run> run, QImage image) {
    QPointer<StickerPreparation> self(this);
    auto cancelled = run->cancelled;
    // A cancelled run skips the scaling if the pool has not begun it; the check in the
    // continuation catches a later cancellation.
    QtConcurrent::run(services_.pool, [image = std::move(image), cancelled]() {
        return cancelled->load() ? std::optional<QImage>() : CalendarStickers::scaled(image);
    }).then(this, [self, run](std::optional<QImage> image) {
        if (!self || run->cancelled->load()) return;
        self->store(run, run->position->first, std::move(image));
        self->next(run);
    });
}

}  // namespace hushtally
