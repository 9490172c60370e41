/*
 * Holds the current wallpaper request and the layers loaded for it. setRequest stores the request,
 * clears the old layers and starts a load, whose result fills layers_ and raises layersChanged.
 */
#include "kit/MacPhotoWallpaperModel.h"

namespace hushtally {

MacPhotoWallpaperModel::MacPhotoWallpaperModel(QObject* parent) : QObject(parent) {}

QVariant MacPhotoWallpaperModel::request() const { return request_ ? QVariant::fromValue(*request_) : QVariant(); }

void MacPhotoWallpaperModel::setRequest(const QVariant& request) {
    // A value of another type counts as no request.
    setRequest(request.canConvert<MacWallpaperRequest>() && request.isValid()
                   ? std::optional<MacWallpaperRequest>(request.value<MacWallpaperRequest>())
                   : std::nullopt);
}

void MacPhotoWallpaperModel::setRequest(const std::optional<MacWallpaperRequest>& request) {
    // An equal request keeps the loaded layers and leaves a running load alone.
    if (request == request_) return;
    request_ = request;
    emit requestChanged();
    if (layers_) {
        layers_.reset();
        emit layersChanged();
    }
    if (!request_) {
        task_.cancel();
        return;
    }
    // In the result, the outer optional tells whether the load itself completed, the inner one
    // whether the photo gave layers.
    task_.run(
        *request_,
        [request = *request_](std::stop_token stop) -> std::optional<std::optional<MacWallpaperImage::Layers>> {
            return MacWallpaperImage::load(request, Cancellation::whenStopRequested(stop));
        },
        [this](auto outcome) {
            // A load that failed on its own (out of memory) shows nothing, like an unreadable photo.
            if (outcome && *outcome) {
                layers_ = std::move(**outcome);
                emit layersChanged();
            }
            // Sent for a load without layers too, so a listener waiting for the end is not left
            // hanging.
            emit loaded();
        });
}

}  // namespace hushtally
