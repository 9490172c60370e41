#include "kit/ScrollReveal.h"

#include <QQuickItem>

#include <algorithm>

namespace hushtally {

double revealedOffset(double offset, double viewLength, double start, double end, double minimum, double maximum) {
    double wanted = offset;
    if (end - start > viewLength || start < offset) wanted = start;
    else if (end > offset + viewLength) wanted = end - viewLength;
    return std::clamp(wanted, minimum, std::max(minimum, maximum));
}

namespace {

double number(const QObject& object, const char* name) { return object.property(name).toDouble(); }

// The properties of one axis of a Flickable: the offset, the content's length, origin and margins.
struct Axis {
    const char* offset;
    const char* contentLength;
    const char* origin;
    const char* leadingMargin;
    const char* trailingMargin;
};
constexpr Axis vertical{"contentY", "contentHeight", "originY", "topMargin", "bottomMargin"};
constexpr Axis horizontal{"contentX", "contentWidth", "originX", "leftMargin", "rightMargin"};

// Scrolls `flickable` along `axis` to show [start, end) of its content.
void scroll(QQuickItem& flickable, const Axis& axis, double viewLength, double start, double end) {
    const double origin = number(flickable, axis.origin);
    const double minimum = origin - number(flickable, axis.leadingMargin);
    const double maximum = origin + number(flickable, axis.contentLength) + number(flickable, axis.trailingMargin) - viewLength;
    const double offset = number(flickable, axis.offset);
    const double wanted = revealedOffset(offset, viewLength, start, end, minimum, maximum);
    if (wanted == offset) return;
    // A glide the wheel or a flick began would carry the view on past the place set.
    QMetaObject::invokeMethod(&flickable, "cancelFlick");
    flickable.setProperty(axis.offset, wanted);
}

}  // namespace

void revealInScrollers(const QQuickItem& item, double margin, bool whileMoving) {
    for (QQuickItem* around = item.parentItem(); around; around = around->parentItem()) {
        if (!around->inherits("QQuickFlickable")) continue;
        if (!whileMoving && around->property("moving").toBool()) continue;
        auto* content = around->property("contentItem").value<QQuickItem*>();
        if (!content) continue;
        // The item's own rectangle: a text field's bounding rectangle is its text's.
        const QRectF shown = item.mapRectToItem(content, QRectF(-margin, -margin, item.width() + 2 * margin, item.height() + 2 * margin));
        scroll(*around, vertical, around->height(), shown.top(), shown.bottom());
        if (number(*around, horizontal.contentLength) > around->width()) {
            scroll(*around, horizontal, around->width(), shown.left(), shown.right());
        }
    }
}

}  // namespace hushtally
