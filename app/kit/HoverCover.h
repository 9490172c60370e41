#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace hushtally {

// Laid over what a modal popup covers: once shown, every control behind it is told the pointer left.
// While a modal popup is open Qt gives the pointer to the popup alone, so what was hovered as it
// opened (the button that opened it, under the pointer) would keep its hover face under the popup
// until it closed; the next move after that hovers it again.
class HoverCover : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit HoverCover(QQuickItem* parent = nullptr);

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void leaveBehind();
};

}  // namespace hushtally
