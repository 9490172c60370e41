/*
 * Resolves a colour by walking up the item tree and announces changes by walking down it. Setting
 * or resetting a colour notifies the owner first, then the descendants whose resolved colour may
 * differ.
 */
#include "kit/MacData.h"

#include <QtQml/qqml.h>

namespace hushtally {
namespace {

MacDataAttached* attachedTo(QObject* object) {
    // Passing false looks up an existing attached object without creating one, so walking the tree
    // adds nothing to it.
    return qobject_cast<MacDataAttached*>(qmlAttachedPropertiesObject<MacData>(object, false));
}

}  // namespace

MacDataAttached::MacDataAttached(QObject* owner) : QObject(owner) {}

void MacDataAttached::setTextColor(const QColor& color) {
    // An unset colour equals no QColor, so even an invalid colour counts as set.
    if (textColor_ == color) return;
    textColor_ = color;
    emit textColorChanged();
    emit resolvedChanged();
    notifyBelow(qobject_cast<QQuickItem*>(parent()));
}

void MacDataAttached::resetTextColor() {
    if (!textColor_) return;
    textColor_.reset();
    emit textColorChanged();
    emit resolvedChanged();
    notifyBelow(qobject_cast<QQuickItem*>(parent()));
}

std::optional<QColor> MacDataAttached::resolved() const {
    if (textColor_) return textColor_;
    // The parent is the object this is attached to; one that is not an item can resolve only its
    // own colour.
    const auto* item = qobject_cast<const QQuickItem*>(parent());
    for (QQuickItem* ancestor = item ? item->parentItem() : nullptr; ancestor; ancestor = ancestor->parentItem()) {
        if (const MacDataAttached* attached = attachedTo(ancestor); attached && attached->textColor_) return attached->textColor_;
    }
    return std::nullopt;
}

void MacDataAttached::notifyBelow(QQuickItem* item) {
    if (!item) return;
    for (QQuickItem* child : item->childItems()) {
        if (MacDataAttached* attached = attachedTo(child)) {
            if (attached->textColor_) continue;  // its own colour shadows ours below it
            emit attached->resolvedChanged();
        }
        // Descends through children without an attached object too, since items deeper down may
        // have one.
        notifyBelow(child);
    }
}

}  // namespace hushtally
