#pragma once

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace hushtally {

// One wallpaper layer: the picture filling the item with its aspect kept, the overflow cut off. The
// picture is uploaded as a texture once when it changes; opacity changes while scrolling only redraw.
class WallpaperImageItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)

public:
    explicit WallpaperImageItem(QQuickItem* parent = nullptr);

    QImage image() const { return image_; }
    void setImage(const QImage& image);
    // The part of a picture of `imageSize` shown in an item of `itemSize` (centred, aspect filled).
    static QRectF sourceRect(QSizeF imageSize, QSizeF itemSize);

signals:
    void imageChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    QImage image_;
    bool imageIsNew_ = false;
};

}  // namespace hushtally
