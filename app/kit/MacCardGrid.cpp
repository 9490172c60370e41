/*
 * Places visible child items as cards, deferring the work to the polish step. Changes to the
 * properties, the grid's width, the set of children, or a child's implicit height or visibility
 * all lead to relayout(), which requests a polish. updatePolish() then measures the cards,
 * positions them and publishes the resulting height and column count. The laying_ flag keeps
 * changes made by that pass from requesting another one.
 */
#include "kit/MacCardGrid.h"

namespace hushtally {

MacCardGrid::MacCardGrid(QQuickItem* parent) : QQuickItem(parent) {}

void MacCardGrid::setColumns(const QList<int>& columns) {
    if (columns == columns_) return;
    columns_ = columns;
    emit columnsChanged();
    relayout();
}

void MacCardGrid::setMinimumWidth(qreal width) {
    if (width == minimumWidth_) return;
    minimumWidth_ = width;
    emit minimumWidthChanged();
    relayout();
}

// Several requests before the next frame collapse into one pass.
void MacCardGrid::relayout() {
    if (!laying_) polish();
}

void MacCardGrid::watch(QQuickItem* child) {
    connect(child, &QQuickItem::implicitHeightChanged, this, &MacCardGrid::relayout);
    connect(child, &QQuickItem::visibleChanged, this, &MacCardGrid::relayout);
}

void MacCardGrid::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemChildAddedChange) {
        watch(data.item);
        relayout();
    } else if (change == ItemChildRemovedChange) {
        // Without this, an item moved to another parent would go on triggering layouts here.
        disconnect(data.item, nullptr, this, nullptr);
        relayout();
    }
    QQuickItem::itemChange(change, data);
}

void MacCardGrid::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height is ignored because the column count and the card sizes depend on width alone.
    if (newGeometry.width() != oldGeometry.width()) relayout();
}

std::vector<QQuickItem*> MacCardGrid::cards() const {
    std::vector<QQuickItem*> visible;
    for (QQuickItem* child : childItems()) {
        // A Repeater sits among the cards it makes but is none of them.
        if (child->isVisible() && !child->inherits("QQuickRepeater")) visible.push_back(child);
    }
    return visible;
}

void MacCardGrid::updatePolish() {
    laying_ = true;
    const std::vector<QQuickItem*> children = cards();
    const std::vector<int> counts(columns_.begin(), columns_.end());
    // An implicit width is not an offered one: without an explicit width the grid measures at its
    // minimum.
    const double width = MacCardGridLayout::measuringWidth(widthValid() ? std::optional(double(this->width())) : std::nullopt,
                                                           minimumWidth_);
    const auto rows = MacCardGridLayout::measure(width, counts, minimumWidth_, static_cast<int>(children.size()),
                                                 [&](int index, double columnWidth) {
                                                     QQuickItem* child = children[static_cast<std::size_t>(index)];
                                                     // The width must be set before the implicit height
                                                     // is read, since wrapped content changes height with
                                                     // it.
                                                     child->setWidth(columnWidth);
                                                     return double(child->implicitHeight());
                                                 });
    const auto frames = MacCardGridLayout::frames(rows, static_cast<int>(children.size()));
    for (std::size_t index = 0; index < frames.size(); ++index) {
        children[index]->setPosition(frames[index].topLeft());
        // Stretches each card to the height of its row, which may exceed its own implicit height.
        children[index]->setSize(frames[index].size());
    }
    // With an explicit width the implicit width stays as it was and only the height is published.
    setImplicitSize(widthValid() ? implicitWidth() : width, MacCardGridLayout::height(rows));
    if (rows.columns != columnCount_) {
        columnCount_ = rows.columns;
        emit columnCountChanged();
    }
    laying_ = false;
}

}  // namespace hushtally
