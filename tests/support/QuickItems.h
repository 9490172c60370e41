#pragma once

#include <QQuickItem>
#include <QString>

#include <vector>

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

// Whether a loader below `root` is still making its item (Loader.Loading): a page made over several
// frames is whole only once none is.
inline bool isStillLoading(const QQuickItem* root) {
    if (!root) return false;
    if (root->inherits("QQuickLoader") && root->property("status").toInt() == 2) return true;
    for (const QQuickItem* child : root->childItems()) {
        if (isStillLoading(child)) return true;
    }
    return false;
}

// Whether every page below `root` that makes its parts in stages has opened its last stage.
inline bool allStagesOpen(const QQuickItem* root) {
    if (!root) return true;
    if (root->inherits("hushtally::PageStages") && root->property("stage").toInt() < root->property("count").toInt()) {
        return false;
    }
    for (const QQuickItem* child : root->childItems()) {
        if (!allStagesOpen(child)) return false;
    }
    return true;
}

// The focus rings below `root` that a person sees: shown, of some size, in no part drawn transparent
// (a page hidden behind the one shown). A part a loader still makes between frames, kept transparent
// until made, already stands in the tree meanwhile, and its rings with it: shown, of no size and
// around nothing, since their bindings are the last thing made.
inline void focusRingsSeen(QQuickItem* item, std::vector<QQuickItem*>& rings) {
    if (!item->isVisible() || item->opacity() <= 0) return;
    if (item->objectName() == QLatin1String("focusRing") && item->width() > 0 && item->height() > 0) rings.push_back(item);
    for (QQuickItem* child : item->childItems()) focusRingsSeen(child, rings);
}
inline std::vector<QQuickItem*> focusRingsSeen(QQuickItem* root) {
    std::vector<QQuickItem*> rings;
    if (root) focusRingsSeen(root, rings);
    return rings;
}

}  // namespace hushtally::testing
