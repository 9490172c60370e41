#include "kit/HeadphoneArtwork.h"

#include "artwork/ArtworkImageDecoder.h"
#include "kit/BatteryBadge.h"

#include <QPointer>

namespace hushtally {

// The photo comes from another machine: the artwork decoder reads it within its memory limit.
std::optional<QImage> decodedCustomArtwork(const PreviewHeadphone& headphone) {
    const auto& artwork = headphone.preferences.customArtwork;
    if (!artwork || artwork->png.empty()) return std::nullopt;
    const QByteArray bytes(reinterpret_cast<const char*>(artwork->png.data()), static_cast<qsizetype>(artwork->png.size()));
    return ArtworkImageDecoder::decode(bytes, ArtworkImageDecoder::photoSide);
}

ArtworkDisplay artworkDisplay(const PreviewHeadphone& headphone, bool showsCatalogStatus,
                              const std::optional<ArtworkResult>& result, HeadphoneArtworkSource& source) {
    using Kind = ArtworkDisplay::Kind;
    if (auto custom = decodedCustomArtwork(headphone)) return ArtworkDisplay{Kind::customImage, std::move(*custom), {}, {}, {}};
    const auto product = source.product(headphone);
    if (product) {
        if (result && result->imageAddress == product->imageAddress && result->image) {
            return ArtworkDisplay{Kind::catalogImage, *result->image, {}, {}, {}};
        }
        if (auto cached = source.cachedImage(*product)) return ArtworkDisplay{Kind::catalogImage, std::move(*cached), {}, {}, {}};
    }
    if (!product || !showsCatalogStatus) {
        const std::string asset = headphone.artworkAsset();
        if (!product && !asset.empty()) return ArtworkDisplay{Kind::asset, {}, QString::fromStdString(asset), {}, {}};
        return ArtworkDisplay{Kind::symbol, {}, {}, QString::fromStdString(PreviewHeadphone::symbolName(headphone.modelName)),
                              paleAccentColor(headphone)};
    }
    const bool finished = result && result->imageAddress == product->imageAddress;
    return ArtworkDisplay{finished ? Kind::failure : Kind::loading, {}, {}, {}, {}};
}

HeadphoneArtworkModel::HeadphoneArtworkModel(HeadphoneArtworkSource& source, QObject* parent)
    : QObject(parent), source_(source) {}

void HeadphoneArtworkModel::setHeadphone(const PreviewHeadphone& headphone, bool showsCatalogStatus) {
    headphone_ = headphone;
    showsCatalogStatus_ = showsCatalogStatus;
    // A photo of the user's own needs no catalog picture.
    load(decodedCustomArtwork(headphone) ? std::nullopt : source_.product(headphone));
    emit changed();
}

ArtworkDisplay HeadphoneArtworkModel::display() const {
    if (!headphone_) return ArtworkDisplay{};
    return artworkDisplay(*headphone_, showsCatalogStatus_, result_, source_);
}

void HeadphoneArtworkModel::load(const std::optional<HeadphoneArtworkSource::Product>& product) {
    const std::optional<QString> address = product ? std::optional(product->imageAddress) : std::nullopt;
    if (address == loadingAddress_) return;
    loadingAddress_ = address;
    const std::uint64_t generation = ++generation_;
    if (!product) {
        result_.reset();
        return;
    }
    QPointer<HeadphoneArtworkModel> self(this);
    source_.image(*product, [self, generation, address = *address](std::optional<QImage> image) {
        if (!self || self->generation_ != generation) return;
        self->result_ = ArtworkResult{address, std::move(image)};
        emit self->changed();
    });
}

}  // namespace hushtally
