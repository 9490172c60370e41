/*
 * Draws one picture through the Qt Quick scene graph, scaled to cover the item. setImage stores
 * the picture and raises imageIsNew_; updatePaintNode, which Qt runs while the GUI thread waits,
 * uploads the texture and clears the flag. A resize therefore only changes rectangles.
 */
#include "kit/WallpaperImageItem.h"

#include <QQuickWindow>
#include <QSGImageNode>

namespace hushtally {

WallpaperImageItem::WallpaperImageItem(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
    setClip(true);
}

void WallpaperImageItem::setImage(const QImage& image) {
    if (image.cacheKey() == image_.cacheKey()) return;
    image_ = image;
    imageIsNew_ = true;
    emit imageChanged();
    update();
}

QRectF WallpaperImageItem::sourceRect(QSizeF imageSize, QSizeF itemSize) {
    if (imageSize.isEmpty() || itemSize.isEmpty()) return {};
    // The larger ratio covers the item: 4000 × 3000 in 1000 × 1000 gives max(0.25, 0.333), so 3000
    // × 3000 pixels show, from x = 500.
    const double scale = std::max(itemSize.width() / imageSize.width(), itemSize.height() / imageSize.height());
    const QSizeF shown(itemSize.width() / scale, itemSize.height() / scale);
    return {(imageSize.width() - shown.width()) / 2, (imageSize.height() - shown.height()) / 2, shown.width(), shown.height()};
}

QSGNode* WallpaperImageItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGImageNode*>(oldNode);
    if (image_.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        // The texture goes with the node, so the next node has to upload even an unchanged
        // picture.
        imageIsNew_ = true;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        imageIsNew_ = true;
    }
    if (imageIsNew_) {
        node->setTexture(window()->createTextureFromImage(image_));
        imageIsNew_ = false;
    }
    node->setRect(boundingRect());
    node->setSourceRect(sourceRect(image_.size(), size()));
    return node;
}

}  // namespace hushtally
