#pragma once

#include <QQuickItem>
#include <QString>

namespace hushtally::testing {

// The first item of that name in the visual tree below `root`: delegates and loaded items are not
// QObject children, so QObject::findChild misses them. With `visibleOnly`, only an item that shows.
inline QQuickItem* findItem(QQuickItem* root, const QString& name, bool visibleOnly = false) {
    if (!root) return nullptr;
    if (root->objectName() == name && (!visibleOnly || root->isVisible())) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name, visibleOnly)) return found;
    }
    return nullptr;
}

}  // namespace hushtally::testing
