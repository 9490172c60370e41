#include "kit/HoverCover.h"

#include <QCoreApplication>
#include <QHoverEvent>
#include <QQuickWindow>

namespace hushtally {
namespace {

void leaveHovered(QQuickItem& item) {
    if (!item.isVisible()) return;
    if (item.inherits("QQuickControl") && item.property("hovered").toBool()) {
        const QPointF away(-1, -1);
        QHoverEvent leave(QEvent::HoverLeave, away, item.mapToGlobal(away), away);
        QCoreApplication::sendEvent(&item, &leave);
    }
    for (QQuickItem* child : item.childItems()) leaveHovered(*child);
}

}  // namespace

HoverCover::HoverCover(QQuickItem* parent) : QQuickItem(parent) {}

void HoverCover::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    // Once the popup is stacked over the window: its shade comes before it.
    if ((change == ItemVisibleHasChanged && data.boolValue) || (change == ItemSceneChange && data.window)) {
        QMetaObject::invokeMethod(this, &HoverCover::leaveBehind, Qt::QueuedConnection);
    }
}

// What lies behind: the window's content and the overlay's items stacked below the one this is in
// (the shade of its popup, which Qt stacks right below the popup).
void HoverCover::leaveBehind() {
    QQuickWindow* shown = window();
    if (!shown || !isVisible()) return;
    leaveHovered(*shown->contentItem());
    QQuickItem* layer = this;
    while (layer->parentItem() && layer->parentItem() != shown->contentItem()->parentItem()) {
        if (layer->parentItem()->inherits("QQuickOverlay")) break;
        layer = layer->parentItem();
    }
    QQuickItem* overlay = layer->parentItem();
    if (!overlay || !overlay->inherits("QQuickOverlay")) return;
    for (QQuickItem* below : overlay->childItems()) {
        if (below == layer) break;
        if (below->z() <= layer->z()) leaveHovered(*below);
    }
}

}  // namespace hushtally
