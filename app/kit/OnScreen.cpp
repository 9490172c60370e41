/*
 * The item's rectangle in scene coordinates is cut down by the window and by its clipping
 * ancestors, and whatever area remains decides the answer. The attached object repeats this test
 * on signals of the item and its window, and emits shownChanged only when the result differs from
 * the last one.
 */
#include "kit/OnScreen.h"

#include <QQuickWindow>

namespace hushtally {

bool isOnScreen(const QQuickItem& item) {
    const QQuickWindow* window = item.window();
    if (!window || !window->isVisible() || window->visibility() == QWindow::Minimized) return false;
    if (!item.isVisible()) return false;
    QRectF seen = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    seen &= QRectF(0, 0, window->width(), window->height());
    for (const QQuickItem* level = &item; level; level = level->parentItem()) {
        if (level->opacity() <= 0) return false;
        // The item's own clip is passed over, as it cuts the item's children and not the item.
        if (level != &item && level->clip()) seen &= level->mapRectToScene(level->boundingRect());
    }
    return !seen.isEmpty();
}

OnScreenAttached::OnScreenAttached(QObject* owner) : QObject(owner), item_(qobject_cast<QQuickItem*>(owner)) {
    if (!item_) return;
    connect(item_, &QQuickItem::windowChanged, this, &OnScreenAttached::followWindow);
    connect(item_, &QQuickItem::visibleChanged, this, &OnScreenAttached::look);
    followWindow(item_->window());
}

void OnScreenAttached::followWindow(QQuickWindow* window) {
    // The old connections go first, or a window the item has left would keep calling look.
    disconnect(frames_);
    disconnect(visibility_);
    window_ = window;
    if (window) {
        frames_ = connect(window, &QQuickWindow::afterAnimating, this, &OnScreenAttached::look);
        visibility_ = connect(window, &QWindow::visibilityChanged, this, &OnScreenAttached::look);
    }
    look();
}

void OnScreenAttached::look() {
    const bool shown = item_ && isOnScreen(*item_);
    if (shown == shown_) return;
    shown_ = shown;
    emit shownChanged();
}

}  // namespace hushtally
