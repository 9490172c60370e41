#pragma once

#include "kit/MacCardGridLayout.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace hushtally {

// Lays its children out as cards in equal columns (see MacCardGridLayout). Each child is measured by
// giving it the column width and reading its implicit height; the layout runs in the polish step, so
// a child that grows moves the cards after it without a binding loop.
class MacCardGrid : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<int> columns READ columns WRITE setColumns NOTIFY columnsChanged)
    Q_PROPERTY(qreal minimumWidth READ minimumWidth WRITE setMinimumWidth NOTIFY minimumWidthChanged)
    Q_PROPERTY(int columnCount READ columnCount NOTIFY columnCountChanged)

public:
    explicit MacCardGrid(QQuickItem* parent = nullptr);

    QList<int> columns() const { return columns_; }
    void setColumns(const QList<int>& columns);
    qreal minimumWidth() const { return minimumWidth_; }
    void setMinimumWidth(qreal width);
    int columnCount() const { return columnCount_; }

signals:
    void columnsChanged();
    void minimumWidthChanged();
    void columnCountChanged();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void watch(QQuickItem* child);
    void relayout();
    std::vector<QQuickItem*> cards() const;

    QList<int> columns_{1};
    qreal minimumWidth_ = MacCardGridLayout::defaultMinimumWidth;
    int columnCount_ = 1;
    bool laying_ = false;
};

}  // namespace hushtally
