/*
 * Chooses what stands for a headphone and keeps it current while a catalog picture loads.
 * artworkDisplay() makes the choice, artworkDrawing() turns it into what is painted, and
 * HeadphoneArtworkModel stores that drawing for its property getters. setHeadphone() starts or
 * drops a load and then redraws; a result that arrives later redraws again and emits changed.
 * Results carry the address they were asked for, which ties a picture to its product.
 */
#include "kit/HeadphoneArtwork.h"

#include "artwork/ArtworkImageDecoder.h"
#include "kit/BatteryBadge.h"
#include "kit/MacTheme.h"
#include "platform/L10n.h"
#include "platform/SymbolNames.h"

#include <QPointer>

namespace hushtally {

// The photo comes from another machine: the artwork decoder reads it within its memory limit.
std::optional<QImage> decodedCustomArtwork(const PreviewHeadphone& headphone) {
    const auto& artwork = headphone.preferences.customArtwork;
    // An entry without bytes counts as no photo.
    if (!artwork || artwork->png.empty()) return std::nullopt;
    const QByteArray bytes(reinterpret_cast<const char*>(artwork->png.data()), static_cast<qsizetype>(artwork->png.size()));
    return ArtworkImageDecoder::decode(bytes, ArtworkImageDecoder::photoSide);
}

ArtworkDisplay artworkDisplay(const PreviewHeadphone& headphone, bool showsCatalogStatus,
                              const std::optional<ArtworkResult>& result, HeadphoneArtworkSource& source) {
    using Kind = ArtworkDisplay::Kind;
    // A photo that fails to decode gives none as well, so the choice goes on to the catalog
    // instead of showing an error.
    if (auto custom = decodedCustomArtwork(headphone)) return ArtworkDisplay{Kind::customImage, std::move(*custom), {}, {}, {}};
    const auto product = source.product(headphone);
    if (product) {
        // The result may still be the previous headphone's, since it stays until the next one
        // arrives; the address check keeps that picture from appearing here.
        if (result && result->imageAddress == product->imageAddress && result->image) {
            return ArtworkDisplay{Kind::catalogImage, *result->image, {}, {}, {}};
        }
        if (auto cached = source.cachedImage(*product)) return ArtworkDisplay{Kind::catalogImage, std::move(*cached), {}, {}, {}};
    }
    // No picture is at hand from here on. The asset is used only for a headphone without a
    // product; a known product with the status hidden gets the symbol, even if an asset exists.
    if (!product || !showsCatalogStatus) {
        const std::string asset = headphone.artworkAsset();
        if (!product && !asset.empty()) return ArtworkDisplay{Kind::asset, {}, QString::fromStdString(asset), {}, {}};
        return ArtworkDisplay{Kind::symbol, {}, {}, QString::fromStdString(PreviewHeadphone::symbolName(headphone.modelName)),
                              paleAccentColor(headphone)};
    }
    // A matching result with an image has returned above, so a match here means the download ended
    // without one.
    const bool finished = result && result->imageAddress == product->imageAddress;
    return ArtworkDisplay{finished ? Kind::failure : Kind::loading, {}, {}, {}, {}};
}

ArtworkDrawing artworkDrawing(const ArtworkDisplay& display, const PreviewHeadphone& headphone) {
    using Kind = ArtworkDisplay::Kind;
    constexpr double symbolInset = 6;
    switch (display.kind) {
    case Kind::customImage:
    case Kind::catalogImage:
        return ArtworkDrawing{ArtworkDrawing::Kind::picture, display.image, {}, {}, 0, {}};
    case Kind::asset:
        return ArtworkDrawing{ArtworkDrawing::Kind::icon, {},
                              SymbolNames::iconName(PreviewHeadphone::symbolName(headphone.modelName)),
                              MacTheme::color(headphone.accentColor()), 0, {}};
    // The symbol and its colour were settled in the display, while the asset case takes both from
    // the headphone. Only this case has an inset.
    case Kind::symbol:
        return ArtworkDrawing{ArtworkDrawing::Kind::icon, {}, SymbolNames::iconName(display.symbol.toStdString()),
                              display.symbolColor, symbolInset, {}};
    case Kind::failure:
        return ArtworkDrawing{ArtworkDrawing::Kind::failure, {}, SymbolNames::iconName("photo.badge.exclamationmark"),
                              {}, 0, L10n::string("图片加载失败")};
    case Kind::loading:
        return ArtworkDrawing{ArtworkDrawing::Kind::loading, {}, {}, {}, 0, L10n::string("正在加载图片")};
    }
    // Reached only for a value outside the enum; gives an empty icon drawing.
    return {};
}

HeadphoneArtworkModel::HeadphoneArtworkModel(HeadphoneArtworkSource& source, QObject* parent)
    : QObject(parent), source_(source) {}

void HeadphoneArtworkModel::setHeadphone(const PreviewHeadphone& headphone, bool showsCatalogStatus) {
    headphone_ = headphone;
    showsCatalogStatus_ = showsCatalogStatus;
    // A photo of the user's own needs no catalog picture.
    load(decodedCustomArtwork(headphone) ? std::nullopt : source_.product(headphone));
    // Must follow load(), which may clear the result the drawing depends on. It is needed even
    // when the address stays the same, as the photo, colour or status setting may have changed.
    redraw();
    emit changed();
}

ArtworkDisplay HeadphoneArtworkModel::display() const {
    if (!headphone_) return ArtworkDisplay{};
    return artworkDisplay(*headphone_, showsCatalogStatus_, result_, source_);
}

// Has to run after each change of the headphone, the status setting or the result, because the
// property getters read only the stored drawing.
void HeadphoneArtworkModel::redraw() {
    drawing_ = headphone_ ? artworkDrawing(display(), *headphone_) : ArtworkDrawing{};
}

QString HeadphoneArtworkModel::kindName() const {
    switch (drawing_.kind) {
    case ArtworkDrawing::Kind::picture: return QStringLiteral("picture");
    case ArtworkDrawing::Kind::icon: return QStringLiteral("icon");
    case ArtworkDrawing::Kind::failure: return QStringLiteral("failure");
    case ArtworkDrawing::Kind::loading: return QStringLiteral("loading");
    }
    return QStringLiteral("icon");
}

void HeadphoneArtworkModel::load(const std::optional<HeadphoneArtworkSource::Product>& product) {
    const std::optional<QString> address = product ? std::optional(product->imageAddress) : std::nullopt;
    // The same address keeps its running download or its finished result, a failed one included,
    // so setting the headphone again does not retry.
    if (address == loadingAddress_) return;
    loadingAddress_ = address;
    // Raised even without a product, so that a download still running is ignored when it ends.
    // After a switch from A to B and back to A, the first answer for A carries an old number and
    // is dropped, which an address check alone would not do.
    const std::uint64_t generation = ++generation_;
    if (!product) {
        result_.reset();
        return;
    }
    // Becomes null when the model is destroyed, so a late answer does not touch a deleted object.
    QPointer<HeadphoneArtworkModel> self(this);
    source_.image(*product, [self, generation, address = *address](std::optional<QImage> image) {
        if (!self || self->generation_ != generation) return;
        // Stored even without an image: that is how artworkDisplay() tells a failure from a
        // download still running.
        self->result_ = ArtworkResult{address, std::move(image)};
        self->redraw();
        emit self->changed();
    });
}

}  // namespace hushtally
