#pragma once

#include "kit/MacWallpaperImage.h"
#include "kit/MacWallpaperRequest.h"
#include "platform/KeyedTask.h"

#include <QImage>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace hushtally {

// Loads the layers of a page's photo wallpaper for the drawing in QML. Each new request clears the
// shown layers at once (the old photo never stays up as the new one loads) and starts a load on a
// worker keyed by the request; a load for a request that is no longer current is dropped.
class MacPhotoWallpaperModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant request READ request WRITE setRequest NOTIFY requestChanged)
    Q_PROPERTY(QImage base READ base NOTIFY layersChanged)
    Q_PROPERTY(QImage scrolled READ scrolled NOTIFY layersChanged)
    Q_PROPERTY(bool hasLayers READ hasLayers NOTIFY layersChanged)
    Q_PROPERTY(bool hasScrolledLayer READ hasScrolledLayer NOTIFY layersChanged)

public:
    explicit MacPhotoWallpaperModel(QObject* parent = nullptr);

    QVariant request() const;
    // A MacWallpaperRequest, or nothing for no wallpaper.
    void setRequest(const QVariant& request);
    void setRequest(const std::optional<MacWallpaperRequest>& request);

    QImage base() const { return layers_ ? layers_->base : QImage(); }
    QImage scrolled() const { return layers_ && layers_->scrolled ? *layers_->scrolled : QImage(); }
    bool hasLayers() const { return layers_.has_value(); }
    bool hasScrolledLayer() const { return layers_ && layers_->scrolled; }
    bool isLoading() const { return task_.isRunning(); }

signals:
    void requestChanged();
    void layersChanged();
    // A load ended (with layers or without); for tests and the benchmark.
    void loaded();

private:
    std::optional<MacWallpaperRequest> request_;
    std::optional<MacWallpaperImage::Layers> layers_;
    KeyedTask<MacWallpaperRequest, std::optional<MacWallpaperImage::Layers>> task_;
};

}  // namespace hushtally
