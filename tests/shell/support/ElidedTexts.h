#pragma once

#include <QQuickItem>
#include <QStringList>

namespace hushtally::testing {

// The texts of shown text items below `item` that had to cut their text to fit.
inline QStringList elidedTexts(QQuickItem* item) {
    QStringList found;
    if (!item->isVisible()) return found;
    if (item->inherits("QQuickText") && item->property("truncated").toBool()) found << item->property("text").toString();
    for (QQuickItem* child : item->childItems()) found << elidedTexts(child);
    return found;
}

}  // namespace hushtally::testing
